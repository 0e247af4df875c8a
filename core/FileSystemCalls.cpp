/*
 * Fills one table with the system's file calls, for code that reaches the file system through it.
 * The ACL entries are wrappers that turn libacl's acl_t into bytes in a string and back. They
 * report as system calls do, with 0, or -1 and errno.
 */
#include "core/FileSystemCalls.h"

#include <acl/libacl.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace brisano {

namespace {

int getAcl(int fd, std::string& external)
{
    const acl_t acl = ::acl_get_fd(fd);
    if (acl == nullptr)
        return -1;
    const ssize_t size = ::acl_size(acl);
    int result = -1;
    if (size >= 0) {
        external.resize(static_cast<std::size_t>(size));
        // acl_copy_ext() returns a byte count, reduced here to 0. When it fails, external has
        // already been resized, so its content means nothing.
        result = ::acl_copy_ext(external.data(), acl, size) < 0 ? -1 : 0;
    }
    // acl_free() may change errno, so the value is saved and put back for the caller.
    const int error = errno;
    ::acl_free(acl);
    errno = error;
    return result;
}

int setAcl(int fd, const std::string& external)
{
    // acl_copy_int reads the buffer only, but takes it without const.
    std::string copy = external;
    const acl_t acl = ::acl_copy_int(copy.data());
    if (acl == nullptr)
        return -1;
    const int result = ::acl_set_fd(fd, acl);
    const int error = errno;
    ::acl_free(acl);
    errno = error;
    return result;
}

} // namespace

const FileSystemCalls& systemFileCalls()
{
    // Built once, on the first call, and valid until the program ends. open() is variadic, so a
    // lambda gives it a fixed signature.
    static const FileSystemCalls calls{
        .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        .read = ::read,
        .write = ::write,
        .close = ::close,
        .fstat = ::fstat,
        .stat = ::stat,
        .realpath = ::realpath,
        .lseek = ::lseek,
        .faccessat = ::faccessat,
        .syncfs = ::syncfs,
        .fchmod = ::fchmod,
        .fchown = ::fchown,
        .flock = ::flock,
        .getAcl = getAcl,
        .setAcl = setAcl,
        .flistxattr = ::flistxattr,
        .fgetxattr = ::fgetxattr,
        .fsetxattr = ::fsetxattr,
        .linkat = ::linkat,
        .rename = ::rename,
        .unlink = ::unlink,
    };
    return calls;
}

} // namespace brisano
