#include "core/files/AttributeCopy.h"

#include "core/files/FileSystemCalls.h"
#include "core/files/SystemError.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <sys/xattr.h>

namespace brisano {

namespace {

// The security and trusted name spaces belong to the system and to root: a
// refusal there is no fault of the copy.
bool mayBeRefused(std::string_view name)
{
    return name.starts_with("security.") || name.starts_with("trusted.");
}

} // namespace

std::error_code listExtendedAttributes(const FileSystemCalls& calls, int fd, std::vector<std::string>& names)
{
    names.clear();
    // Most files have no attributes or a few short ones: one call into room
    // at hand tells, and only a longer list asks for its size first.
    std::string list(256, '\0');
    ssize_t got = calls.flistxattr(fd, list.data(), list.size());
    while (got < 0) {
        if (errno == ENOTSUP)
            return {};
        if (errno != ERANGE) // else longer than the room, or grown meanwhile: ask again
            return lastError();
        const ssize_t size = calls.flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::error_code{} : lastError();
        list.resize(static_cast<std::size_t>(size));
        got = calls.flistxattr(fd, list.data(), list.size());
    }
    list.resize(static_cast<std::size_t>(got));
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find('\0', start);
        std::string name = list.substr(start, end - start);
        start = end == std::string::npos ? list.size() : end + 1;
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return {};
}

std::error_code readExtendedAttribute(const FileSystemCalls& calls, int fd, const std::string& name,
                                      std::string& value)
{
    for (;;) {
        const ssize_t size = calls.fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return lastError();
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = calls.fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return {};
        }
        if (errno != ERANGE) // grown meanwhile: ask again
            return lastError();
    }
}

std::error_code copyExtendedAttributes(const FileSystemCalls& calls, int from, int to)
{
    std::vector<std::string> names;
    if (const std::error_code error = listExtendedAttributes(calls, from, names))
        return error;
    std::string value;
    for (const std::string& name : names) {
        if (const std::error_code error = readExtendedAttribute(calls, from, name, value)) {
            if (error.value() == ENODATA) // gone meanwhile
                continue;
            return error;
        }
        if (calls.fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0 &&
            !((errno == EPERM || errno == ENOTSUP || errno == EACCES) && mayBeRefused(name)))
            return lastError();
    }
    return {};
}

} // namespace brisano
