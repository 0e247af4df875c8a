/*
 * Picks, for each device, the folder that takes the old versions an undo needs, and keeps each
 * opened folder in m_held so its descriptor stays usable. placeFor() answers from m_known where it
 * can; for a new device it looks for a folder where a hard link works and otherwise takes the copy
 * folder. copyOn() overwrites that remembered answer. setStateFolder() comes first: without a
 * state folder there are no places at all.
 */
#include "core/undo/KeptPlaces.h"

#include "core/files/FileSystemCalls.h"
#include "core/files/FolderPaths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisano {

namespace {

constexpr const char* kCopyFolder = "kept";

} // namespace

// Places handed out earlier carry descriptors that the entries cleared here own, so none may be
// used after this call.
void KeptPlaces::setStateFolder(int folder, std::string path)
{
    m_known.clear();
    m_held.clear();
    m_stateFd = folder;
    m_statePath = std::move(path);
}

int KeptPlaces::hold(const std::string& path, HeldFolder folder)
{
    if (!folder.isOpen())
        return -1;
    // Read before the move, which hands the descriptor over to the entry in m_held.
    const int fd = folder.fd();
    m_held.emplace_back(path, std::move(folder));
    return fd;
}

KeptPlaces::Place KeptPlaces::copyPlace()
{
    const std::string path = m_statePath + "/" + kCopyFolder;
    if (m_stateFd < 0)
        return {};
    if (const int fd = heldFolder(path); fd >= 0)
        return {path, fd, false};
    return {path, hold(path, HeldFolder::open(m_calls, m_stateFd, kCopyFolder, true)), false};
}

std::string KeptPlaces::hiddenName() const
{
    return ".brisano-" + std::to_string(::geteuid());
}

int KeptPlaces::heldFolder(const std::string& folder)
{
    for (const auto& [path, held] : m_held) {
        if (path == folder)
            return held.fd();
    }
    // Opened without the create flag: looking up a folder named in a journal must not make it.
    if (m_stateFd >= 0 && folder == m_statePath + "/" + kCopyFolder)
        return hold(folder, HeldFolder::open(m_calls, m_stateFd, kCopyFolder, false));
    if (folder.empty() || folder.front() != '/' || nameOf(folder) != hiddenName())
        return -1;
    return hold(folder, HeldFolder::open(m_calls, AT_FDCWD, folder, false));
}

KeptPlaces::Place KeptPlaces::placeFor(const std::string& path, dev_t device)
{
    const auto known = std::find_if(m_known.begin(), m_known.end(), [&](const auto& k) { return k.first == device; });
    if (known != m_known.end())
        return known->second;
    Place place;
    if (m_linksAllowed && m_stateFd >= 0) {
        struct stat state {};
        if (m_calls.fstat(m_stateFd, &state) == 0 && state.st_dev == device) {
            place = copyPlace();
            // Set even if the folder could not be opened; the fallback below then replaces the
            // whole place, flag included.
            place.linkable = true;
        } else if (const std::string hidden = hiddenFolderAtTop(path, device); !hidden.empty()) {
            HeldFolder folder = HeldFolder::open(m_calls, AT_FDCWD, hidden, true);
            struct stat status {};
            if (folder.isOpen() && m_calls.fstat(folder.fd(), &status) == 0 && status.st_dev == device)
                place = {hidden, hold(hidden, std::move(folder)), true};
        }
    }
    if (place.fd < 0)
        place = copyPlace();
    m_known.emplace_back(device, place);
    return place;
}

void KeptPlaces::copyOn(dev_t device)
{
    const Place copies = copyPlace();
    for (auto& [knownDevice, place] : m_known) {
        if (knownDevice == device)
            place = copies;
    }
}

// "<top>/.brisano-<uid>", where top is the mount point of path's file system.
std::string KeptPlaces::hiddenFolderAtTop(const std::string& path, dev_t device) const
{
    std::string top = folderOf(path);
    struct stat status {};
    if (m_calls.stat(top.c_str(), &status) != 0 || status.st_dev != device)
        return {};
    // Climbs while the parent is on the same device. With /mnt/usb a mount and the file
    // /mnt/usb/docs/a, top goes from /mnt/usb/docs to /mnt/usb and stops there, as /mnt is on
    // another device.
    while (top != "/" && top != ".") {
        const std::string parent = folderOf(top);
        if (m_calls.stat(parent.c_str(), &status) != 0 || status.st_dev != device)
            break;
        top = parent;
    }
    if (top == ".")
        return {};
    return (top == "/" ? std::string{} : top) + "/" + hiddenName();
}

} // namespace brisano
