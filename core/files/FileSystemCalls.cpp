/*
 * Builds the one table through which file code reaches the operating system, mostly by pointing
 * its entries straight at library functions. Reading an ACL, setting one and listing a folder each
 * take several library calls, so helpers fold these into single entries. The helpers keep the
 * convention of the plain calls: 0 on success, -1 with errno set on failure. The bytes getAcl
 * produces are the form setAcl takes.
 */
#include "core/files/FileSystemCalls.h"

#include <acl/libacl.h>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <sys/sendfile.h>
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
        result = ::acl_copy_ext(external.data(), acl, size) < 0 ? -1 : 0;
    }
    // Freeing the ACL may change errno, so the value is kept across it for the caller.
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

// A duplicate descriptor shares its read position with fd; without the rewind, a second listing of
// the same fd would start where the first stopped. On a read error, names keeps the entries found
// so far.
int listFolder(int fd, std::vector<std::string>& names)
{
    // fdopendir takes the descriptor over: it gets one of its own.
    const int own = ::dup(fd);
    if (own < 0)
        return -1;
    DIR* listing = ::fdopendir(own);
    if (listing == nullptr) {
        // A failed fdopendir leaves the duplicate with us, so it must be closed here.
        const int error = errno;
        ::close(own);
        errno = error;
        return -1;
    }
    ::rewinddir(listing);
    names.clear();
    // readdir returns null both at the end and on error; only an errno cleared before each call
    // tells them apart.
    errno = 0;
    while (const dirent* item = ::readdir(listing)) {
        const std::string_view name = item->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(listing);
    errno = error;
    return error == 0 ? 0 : -1;
}

} // namespace

const FileSystemCalls& systemFileCalls()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // open and openat are variadic and need lambdas to give them a fixed signature.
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
        .openat = [](int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); },
        .fstatat = ::fstatat,
        .mkdirat = ::mkdirat,
        .unlinkat = ::unlinkat,
        .renameat = ::renameat,
        .fsync = ::fsync,
        .fdatasync = ::fdatasync,
        .sendfile = ::sendfile,
        .listFolder = listFolder,
    };
    return calls;
}

} // namespace brisano
