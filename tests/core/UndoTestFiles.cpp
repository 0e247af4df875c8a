/*
 * Helpers that undo tests use to set files up, imitate a run and compare the outcome. A test takes
 * a FileSnapshot of a path, lets rewriteLikeTheRun replace the file while reporting to an
 * UndoRecorder, and compares a later snapshot with the first. Failures of the stat, write,
 * attribute and rename calls that are checked surface as std::runtime_error.
 */
#include "UndoTestFiles.h"

#include "TempFolder.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Prints sizes instead of bytes, so binary content stays readable. The stream returns to decimal
// after the mode, otherwise owner and group would print in octal.
void PrintTo(const FileSnapshot& snapshot, std::ostream* out)
{
    *out << snapshot.content.size() << " bytes, mode " << std::oct << snapshot.mode << std::dec << ", owner "
         << snapshot.owner << ':' << snapshot.group << ", attributes";
    for (const auto& [name, value] : snapshot.attributes)
        *out << ' ' << name << '(' << value.size() << ')';
}

FileSnapshot snapshotOf(const std::string& path)
{
    FileSnapshot snapshot;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot stat " + path);
    snapshot.content = readFileBytes(path);
    snapshot.mode = status.st_mode;
    snapshot.owner = status.st_uid;
    snapshot.group = status.st_gid;
    // 65536 bytes is Linux's limit for a name list and for one value, so a single call suffices. A
    // failed listing counts as no attributes.
    std::string names(65536, '\0');
    const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
    names.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    // Names lie end to end, each closed by a NUL: for "user.a" and "user.bc", start goes 0, 7, 15
    // and the loop ends.
    for (std::size_t start = 0; start < names.size();) {
        const std::string name = names.c_str() + start;
        start += name.size() + 1;
        std::string value(65536, '\0');
        const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        snapshot.attributes[name] = value;
    }
    return snapshot;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still reaches the check below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void setAttribute(const std::string& path, const std::string& name, const std::string& value)
{
    if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) != 0)
        throw std::runtime_error("cannot set " + name + " on " + path + ": " + std::strerror(errno));
}

void setNamedUserAcl(const std::string& path, uid_t user)
{
    // The kernel's form: a version, then (tag, permissions, id) per entry,
    // little-endian, in tag order.
    constexpr std::uint32_t kNoId = 0xffffffff;
    // The fields fill 8 bytes without padding, so entries can be appended raw on a little-endian
    // host; five make a 44-byte value with the header.
    struct Entry
    {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, kNoId}, {0x02, 4, user}, {0x04, 4, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}};
    std::string value(4, '\0');
    value[0] = 2;
    for (const Entry& entry : entries)
        value.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    setAttribute(path, "system.posix_acl_access", value);
}

std::vector<std::string> temporaryFilesIn(const fs::path& root)
{
    std::vector<std::string> found;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.path().filename().string().find(".brisano-") != std::string::npos)
            found.push_back(item.path().string());
    }
    return found;
}

void rewriteLikeTheRun(brisano::UndoRecorder& recorder, const std::vector<std::string>& paths,
                       const std::function<std::string(std::size_t)>& newContent, std::size_t renameCount)
{
    recorder.beginRun();
    std::vector<std::string> temporaries;
    std::vector<struct stat> olds(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (::lstat(paths[i].c_str(), &olds[i]) != 0)
            throw std::runtime_error("cannot stat " + paths[i]);
        temporaries.push_back(paths[i] + ".brisano-prov");
        // Ownership is set before the mode because chown can clear the set-user-ID and
        // set-group-ID bits.
        writeBytes(temporaries.back(), newContent(i));
        (void)::chown(temporaries.back().c_str(), olds[i].st_uid, olds[i].st_gid);
        ::chmod(temporaries.back().c_str(), olds[i].st_mode & 07777);
    }
    // Every old file is kept and made durable before the first rename, which takes the old
    // content's name away.
    for (std::size_t i = 0; i < paths.size(); ++i)
        (void)recorder.keepBeforeRename(paths[i], olds[i]);
    recorder.makeKeptDurable();
    // With three paths and renameCount 1, two temporaries stay behind and endRun is skipped.
    for (std::size_t i = 0; i < paths.size() && i < renameCount; ++i) {
        if (::rename(temporaries[i].c_str(), paths[i].c_str()) != 0)
            throw std::runtime_error("cannot rename over " + paths[i]);
        struct stat now {};
        ::lstat(paths[i].c_str(), &now);
        recorder.renamed(paths[i], now);
    }
    if (renameCount >= paths.size())
        recorder.endRun();
}
