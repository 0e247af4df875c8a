/*
 * Chooses, for each device, the folder that will hold kept versions and whether a hard link can
 * reach it. The first answer for a device stays in m_known and is returned from then on, until
 * copyOn switches it to plain copies.
 */
#include "core/KeptPlaces.h"

#include "core/FolderPaths.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace brisano {

std::string KeptPlaces::copyFolder()
{
    const std::string folder = m_stateFolder + "/kept";
    return makeFolders(folder) ? folder : std::string{};
}

KeptPlaces::Place KeptPlaces::placeFor(const std::string& path, dev_t device)
{
    const auto known = std::find_if(m_known.begin(), m_known.end(), [&](const auto& k) { return k.first == device; });
    if (known != m_known.end())
        return known->second;
    Place place;
    if (m_linksAllowed) {
        struct stat state {};
        // The folder has to exist before stat can tell which device it lies on.
        if (makeFolders(m_stateFolder) && ::stat(m_stateFolder.c_str(), &state) == 0 && state.st_dev == device)
            place = {copyFolder(), true};
        else
            place = {hiddenFolderAtTop(path, device), true};
    }
    // Also reached when a linkable choice came back with an empty folder. The result is remembered
    // even if it is empty again.
    if (place.folder.empty())
        place = {copyFolder(), false};
    m_known.emplace_back(device, place);
    return place;
}

void KeptPlaces::copyOn(dev_t device)
{
    const Place copies{copyFolder(), false};
    // A device placeFor has not answered for yet is not in the list, so nothing is noted for it.
    for (auto& [knownDevice, place] : m_known) {
        if (knownDevice == device)
            place = copies;
    }
}

// "<top>/.brisano-<uid>", where top is the mount point of path's file system.
// Like the desktop trash's own folder there, it is refused when it is a link,
// not the user's, or open to others.
std::string KeptPlaces::hiddenFolderAtTop(const std::string& path, dev_t device) const
{
    std::string top = folderOf(path);
    struct stat status {};
    if (::stat(top.c_str(), &status) != 0 || status.st_dev != device)
        return {};
    // With a disk mounted at /mnt/usb, /mnt/usb/a climbs to /mnt/usb and stops there, as /mnt is
    // on another device.
    while (top != "/" && top != ".") {
        const std::string parent = folderOf(top);
        if (::stat(parent.c_str(), &status) != 0 || status.st_dev != device)
            break;
        top = parent;
    }
    const std::string folder = (top == "/" ? std::string{} : top) + "/.brisano-" + std::to_string(m_user);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // A folder that already existed gets the same checks; lstat looks at a link itself, where stat
    // would follow it.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != m_user ||
        (status.st_mode & 077) != 0 || status.st_dev != device)
        return {};
    return folder;
}

} // namespace brisano
