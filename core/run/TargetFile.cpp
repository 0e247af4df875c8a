#include "core/run/TargetFile.h"

#include "core/files/FileSystemCalls.h"
#include "core/files/FolderPaths.h"
#include "core/files/ResolvedFolders.h"
#include "core/files/SystemError.h"
#include "core/base/WorkTicker.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace brisano {

namespace {

FileFailure failureFor(int error)
{
    const RowOutcome outcome =
        (error == ENOENT || error == ENOTDIR) ? RowOutcome::NotFound : RowOutcome::NotReadable;
    return {outcome, errorText(error)};
}

} // namespace

TargetFile::TargetFile() : m_calls(&systemFileCalls()) {}

TargetFile::~TargetFile()
{
    close();
}

void TargetFile::close()
{
    if (m_fd >= 0)
        (void)m_calls->close(m_fd); // read only: nothing to lose
    m_fd = -1;
}

std::optional<FileFailure> TargetFile::open(const std::string& path, ResolvedFolders* folders)
{
    close();
    if (path.empty())
        return failureFor(ENOENT);
    // O_NONBLOCK: a FIFO must not hang the run; it is refused below anyway.
    constexpr int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // In a folder resolved already, a last name that is no link names the
    // file itself; a link is resolved the whole way below.
    if (std::string inFolder; folders && folders->withFolderResolved(path, inFolder)) {
        if (inFolder.empty())
            return failureFor(errno);
        m_fd = m_calls->open(inFolder.c_str(), flags | O_NOFOLLOW, 0);
        if (m_fd >= 0)
            m_resolvedPath = std::move(inFolder);
        else if (errno != ELOOP)
            return failureFor(errno);
    }
    if (m_fd < 0) {
        char resolved[PATH_MAX];
        if (m_calls->realpath(path.c_str(), resolved) == nullptr)
            return failureFor(errno);
        m_resolvedPath = resolved;
        m_fd = m_calls->open(resolved, flags, 0);
    }
    if (m_fd < 0)
        return failureFor(errno);
    if (m_calls->fstat(m_fd, &m_info) != 0) {
        const int error = errno;
        close();
        return failureFor(error);
    }
    if (S_ISDIR(m_info.st_mode)) {
        close();
        return FileFailure{RowOutcome::NotReadable, errorText(EISDIR)};
    }
    if (!S_ISREG(m_info.st_mode)) {
        close();
        return FileFailure{RowOutcome::NotReadable, "not a regular file"};
    }
    return std::nullopt;
}

std::optional<FileFailure> TargetFile::checkWritable() const
{
    if ((m_info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return FileFailure{RowOutcome::ReadOnly, errorText(EACCES)};
    if (m_calls->faccessat(AT_FDCWD, m_resolvedPath.c_str(), W_OK, AT_EACCESS) != 0)
        return FileFailure{RowOutcome::ReadOnly, errorText(errno)};
    return std::nullopt;
}

std::optional<FileFailure> TargetFile::checkFolderWritable() const
{
    const std::string folder = folderOf(m_resolvedPath);
    // The new content is made in the folder and renamed over the file.
    if (m_calls->faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return FileFailure{RowOutcome::WriteFailed, errorText(errno)};
    struct stat info{};
    if (m_calls->stat(folder.c_str(), &info) != 0)
        return FileFailure{RowOutcome::WriteFailed, errorText(errno)};
    // In a sticky folder only the owner of the file or of the folder may
    // replace the file; root may always.
    const uid_t user = ::geteuid();
    if ((info.st_mode & S_ISVTX) != 0 && user != 0 && user != info.st_uid && user != m_info.st_uid)
        return FileFailure{RowOutcome::WriteFailed, errorText(EPERM)};
    return std::nullopt;
}

std::optional<FileFailure> TargetFile::readSome(char* buffer, std::size_t size, std::size_t& got)
{
    for (;;) {
        const ssize_t n = m_calls->read(m_fd, buffer, size);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return std::nullopt;
        }
        if (errno != EINTR)
            return FileFailure{RowOutcome::NotReadable, errorText(errno)};
    }
}

std::optional<FileFailure> TargetFile::readWhole(std::string& buffer, std::size_t& got, std::size_t maxBytes,
                                                 WorkTicker* ticker)
{
    got = 0;
    if (static_cast<std::uintmax_t>(m_info.st_size) > maxBytes)
        return FileFailure{RowOutcome::TooLarge, {}};
    try {
        // One byte more than the size, so the end shows up at once; a file
        // that grows meanwhile gets more room up to the limit.
        std::size_t capacity = static_cast<std::size_t>(m_info.st_size) + 1;
        for (;;) {
            // Room for the text to grow by half as well: the buffer goes on
            // to hold the text after the pairs, and dense replacements
            // that lengthen the words grow it by a sixth or more. Room
            // never written is never touched.
            if (buffer.capacity() < capacity) {
                buffer.clear(); // nothing in it to keep
                buffer.reserve(capacity + capacity / 2 + 64);
            }
            if (buffer.size() < capacity)
                buffer.resize(capacity);
            std::size_t n = 0;
            if (auto failure = readSome(buffer.data() + got, capacity - got, n))
                return failure;
            if (n == 0)
                return std::nullopt;
            got += n;
            if (ticker)
                ticker->advance(n);
            if (got > maxBytes)
                return FileFailure{RowOutcome::TooLarge, {}};
            if (got == capacity)
                capacity = maxBytes - capacity < capacity ? maxBytes + 1 : capacity * 2;
        }
    } catch (const std::bad_alloc&) {
        return FileFailure{RowOutcome::TooLarge, {}};
    }
}

std::optional<FileFailure> TargetFile::rewind()
{
    if (m_calls->lseek(m_fd, 0, SEEK_SET) != 0)
        return FileFailure{RowOutcome::NotReadable, errorText(errno)};
    return std::nullopt;
}

} // namespace brisano
