#pragma once

#include <sys/stat.h>

namespace brisano {

// Whether two statuses show the same version of the same file: the same
// file (device and inode) with the same size, modification time and change
// time. Any save, however it keeps the size and sets the modification time
// back, moves the change time, as does a change of mode, owner, ACL or
// extended attributes.
inline bool sameVersion(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace brisano
