#pragma once

#include "core/files/HeldFolder.h"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace brisano {

struct FileSystemCalls;

// Where the versions an undo needs are kept, per file system. Best is a place
// on the file's own file system, where the old inode itself is kept by a hard
// link: the state folder when it lies there, else a hidden folder of the
// user's at the top of that file system, as the desktop trash keeps one. Where
// neither will do, copies go to the state folder. Nothing is ever put in the
// user's own folders. Every folder is held open once checked (HeldFolder), and
// only folders none but the user may change are used.
class KeptPlaces
{
public:
    struct Place
    {
        std::string folder;
        int fd = -1;            // held here; -1: no place at all
        bool linkable = false;  // on the file's file system: a hard link will do
    };

    KeptPlaces(const FileSystemCalls& calls, bool linksAllowed) : m_calls(calls), m_linksAllowed(linksAllowed) {}

    // The checked state folder, held by the caller; path names it. Forgets
    // every place found before.
    void setStateFolder(int folder, std::string path);

    // The place for the file at path (resolved), on device.
    Place placeFor(const std::string& path, dev_t device);
    // Gives up linking on device (a link there failed): copies from now on.
    void copyOn(dev_t device);
    // The folder copies go to, made if need be.
    Place copyPlace();

    // The held folder for one named in a journal, when it is one kept
    // versions may lie in (the copy folder, or a hidden folder named for the
    // user) and none but the user may change it; -1 otherwise.
    int heldFolder(const std::string& folder);

private:
    int hold(const std::string& path, HeldFolder folder);
    std::string hiddenFolderAtTop(const std::string& path, dev_t device) const;
    std::string hiddenName() const;

    const FileSystemCalls& m_calls;
    bool m_linksAllowed = true;
    int m_stateFd = -1;
    std::string m_statePath;
    std::vector<std::pair<dev_t, Place>> m_known;
    std::vector<std::pair<std::string, HeldFolder>> m_held;
};

} // namespace brisano
