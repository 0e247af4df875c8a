#include "core/FileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace brisano {

namespace {

std::error_code lastError()
{
    return {errno, std::system_category()};
}

// ".<name>.brisano-XXXXXX" in the file's folder; mkostemp fills in the X's and
// never takes a name that exists. Long names are cut to stay under NAME_MAX.
std::string temporaryTemplate(const std::string& path)
{
    const std::size_t nameStart = path.rfind('/') + 1; // 0 when there is no folder part
    constexpr std::size_t kMaxKept = 200;
    const std::string name = path.substr(nameStart, kMaxKept);
    return path.substr(0, nameStart) + "." + name + ".brisano-XXXXXX";
}

std::error_code writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Makes the rename itself durable. Called after the rename, so it must not
// throw: the caller has to be told the write succeeded.
void syncFolder(const std::string& path) noexcept
{
    char folder[PATH_MAX];
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash >= sizeof folder)
        return;
    const std::size_t length = slash == 0 ? 1 : slash;
    path.copy(folder, length);
    folder[length] = '\0';
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // The rename is done; a failed folder flush only weakens durability
        // after a power cut, so it is not a failure of the write.
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::error_code writeFileAtomically(const std::string& path, std::string_view data, const struct stat& original)
{
    std::string temporary = temporaryTemplate(path);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return lastError();

    const auto fail = [&](std::error_code error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return error;
    };

    // Owner first: changing it may clear set-id bits that fchmod then restores.
    // Only root may give a file away, so a refusal here is expected and fine.
    if (::fchown(fd, original.st_uid, original.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), original.st_gid);
    if (::fchmod(fd, original.st_mode & 07777) != 0)
        return fail(lastError());
    if (const std::error_code error = writeAll(fd, data))
        return fail(error);
    if (::fsync(fd) != 0)
        return fail(lastError());
    if (::close(fd) != 0) {
        const std::error_code error = lastError();
        ::unlink(temporary.c_str());
        return error;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::error_code error = lastError();
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolder(path);
    return {};
}

} // namespace brisano
