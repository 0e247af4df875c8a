#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

namespace brisano {

// Every system call through which a run touches files, as a table the run
// calls through. The default is the real calls; tests put in their own to
// make any one of them fail, the way disks and file systems do. Each entry
// behaves like the call it is named after: -1 and errno on failure.
struct FileSystemCalls
{
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* info);
    int (*stat)(const char* path, struct stat* info);
    // The path with every link, "." and ".." resolved, into resolved (PATH_MAX bytes).
    char* (*realpath)(const char* path, char* resolved);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*faccessat)(int folder, const char* path, int mode, int flags);
    int (*syncfs)(int fd);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*flock)(int fd, int operation);
    // The access ACL in libacl's external form (acl_copy_ext), read from and
    // set on an open file.
    int (*getAcl)(int fd, std::string& external);
    int (*setAcl)(int fd, const std::string& external);
    ssize_t (*flistxattr)(int fd, char* names, std::size_t size);
    ssize_t (*fgetxattr)(int fd, const char* name, void* value, std::size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    // Calls relative to a held folder, so a path is resolved once and a
    // folder swapped for a link meanwhile is never followed.
    int (*openat)(int folder, const char* name, int flags, mode_t mode);
    int (*fstatat)(int folder, const char* name, struct stat* info, int flags);
    int (*mkdirat)(int folder, const char* name, mode_t mode);
    int (*unlinkat)(int folder, const char* name, int flags);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*fsync)(int fd);
    int (*fdatasync)(int fd);
    ssize_t (*sendfile)(int to, int from, off_t* offset, std::size_t count);
    // The names in the open folder fd (without "." and ".."); fd stays open.
    int (*listFolder)(int fd, std::vector<std::string>& names);
};

// The real system calls.
const FileSystemCalls& systemFileCalls();

} // namespace brisano
