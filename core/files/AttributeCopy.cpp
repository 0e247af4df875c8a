#include "core/files/AttributeCopy.h"

#include "core/files/FileSystemCalls.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <sys/xattr.h>

namespace brisano {

namespace {

std::error_code lastError()
{
    return {errno, std::system_category()};
}

// The security and trusted name spaces belong to the system and to root: a
// refusal there is no fault of the copy.
bool mayBeRefused(std::string_view name)
{
    return name.starts_with("security.") || name.starts_with("trusted.");
}

} // namespace

std::error_code copyExtendedAttributes(const FileSystemCalls& calls, int from, int to)
{
    std::string names;
    for (;;) {
        const ssize_t size = calls.flistxattr(from, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::error_code{} : lastError();
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = calls.flistxattr(from, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return lastError();
    }
    std::string value;
    for (std::size_t start = 0; start < names.size();) {
        const std::size_t end = names.find('\0', start);
        const std::string name = names.substr(start, end - start);
        start = end == std::string::npos ? names.size() : end + 1;
        if (name.empty())
            continue;
        ssize_t size = calls.fgetxattr(from, name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = calls.fgetxattr(from, name.c_str(), value.data(), value.size());
        }
        if (size < 0) {
            if (errno == ENODATA) // gone meanwhile
                continue;
            return lastError();
        }
        value.resize(static_cast<std::size_t>(size));
        if (calls.fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0 &&
            !((errno == EPERM || errno == ENOTSUP || errno == EACCES) && mayBeRefused(name)))
            return lastError();
    }
    return {};
}

} // namespace brisano
