/*
 * Opens a folder without following a link in its last name, then checks the opened descriptor
 * rather than the path. A HeldFolder gets its descriptor only after both checks pass; on failure
 * it stays closed and carries the error. Moving passes the descriptor on, so one object closes it.
 */
#include "core/files/HeldFolder.h"

#include "core/files/FileSystemCalls.h"
#include "core/files/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace brisano {

bool onlyUserMayChange(uid_t owner, unsigned mode)
{
    return owner == ::geteuid() && (mode & (S_IWGRP | S_IWOTH)) == 0;
}

HeldFolder::~HeldFolder()
{
    close();
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : m_calls(other.m_calls), m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error), m_unsafe(other.m_unsafe)
{
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
{
    if (this != &other) {
        // Must come before m_calls is replaced: the old descriptor is closed through the table it
        // was opened with.
        close();
        m_calls = other.m_calls;
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_unsafe = other.m_unsafe;
    }
    return *this;
}

void HeldFolder::close()
{
    if (m_fd >= 0 && m_calls)
        (void)m_calls->close(m_fd);
    m_fd = -1;
}

HeldFolder HeldFolder::open(const FileSystemCalls& calls, int folder, const std::string& name, bool create)
{
    HeldFolder held;
    held.m_calls = &calls;
    // A folder that already exists is no error here; it still has to pass the checks below.
    if (create && calls.mkdirat(folder, name.c_str(), 0700) != 0 && errno != EEXIST) {
        held.m_error = lastError();
        return held;
    }
    const int fd = calls.openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        held.m_error = lastError();
        // A link, or something else, where the folder should be (a link
        // gives ENOTDIR or ELOOP, as a missing folder higher up may).
        struct stat status {};
        // errno is still openat's here, and is tested before fstatat can overwrite it. A missing
        // name gives ENOENT, so it is not marked unsafe.
        held.m_unsafe = (errno == ELOOP || errno == ENOTDIR) &&
                        calls.fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                        !S_ISDIR(status.st_mode);
        return held;
    }
    struct stat status {};
    if (calls.fstat(fd, &status) != 0) {
        held.m_error = lastError();
        (void)calls.close(fd);
        return held;
    }
    if (!S_ISDIR(status.st_mode) || !onlyUserMayChange(status.st_uid, status.st_mode)) {
        held.m_error = std::make_error_code(std::errc::permission_denied);
        held.m_unsafe = true;
        (void)calls.close(fd);
        return held;
    }
    held.m_fd = fd;
    return held;
}

} // namespace brisano
