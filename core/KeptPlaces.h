#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace brisano {

// Where the versions an undo needs are kept, per file system. Best is a place
// on the file's own file system, where the old inode itself is kept by a hard
// link: the state folder when it lies there, else a hidden folder of the
// user's at the top of that file system, as the desktop trash keeps one. Where
// neither will do, copies go to the state folder. Nothing is ever put in the
// user's own folders.
class KeptPlaces
{
public:
    struct Place
    {
        std::string folder;
        bool linkable = false; // on the file's file system: a hard link will do
    };

    KeptPlaces(std::string stateFolder, uid_t user, bool linksAllowed)
        : m_stateFolder(std::move(stateFolder)), m_user(user), m_linksAllowed(linksAllowed)
    {
    }

    // The place for the file at path (resolved), on device. Empty folder: no
    // place at all (the state folder cannot be made).
    Place placeFor(const std::string& path, dev_t device);
    // Gives up linking on device (a link there failed): copies from now on.
    void copyOn(dev_t device);

    // The folder copies go to, made if need be; empty when it cannot be.
    std::string copyFolder();

private:
    std::string hiddenFolderAtTop(const std::string& path, dev_t device) const;

    std::string m_stateFolder;
    uid_t m_user = 0;
    bool m_linksAllowed = true;
    std::vector<std::pair<dev_t, Place>> m_known;
};

} // namespace brisano
