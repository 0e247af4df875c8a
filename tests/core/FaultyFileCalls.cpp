/*
 * Wraps the real file system calls in a table that can be told to fail, so tests can see how
 * callers cope with errors. Tests set the failures through the static setters, which write one
 * shared State, and hand the table from calls() to the code under test. Each entry first asks the
 * helpers whether to fail; if so it sets errno and returns the error value, otherwise it passes
 * its arguments on to the system table. Since the state lasts for the whole process, a test should
 * call reset() so that settings from an earlier one do not leak in.
 */
#include "FaultyFileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>

using brisano::FileSystemCalls;
using brisano::systemFileCalls;

namespace {

// The simple settings are atomic because calls may come from several threads. The two
// std::function members are not, so they must be set while no other thread is using the table.
struct State
{
    std::array<std::atomic<int>, static_cast<std::size_t>(FileCall::Count)> counts{};
    // -1 matches no call, so nothing is armed until failNth() stores a real one.
    std::atomic<int> target{-1};
    std::atomic<int> nth{-1};
    std::atomic<int> error{0};
    std::atomic<bool> fired{false};
    std::atomic<bool> noUnnamed{false};
    std::atomic<bool> noProc{false};
    // Has an effect only while offThreadError is not 0.
    std::atomic<std::thread::id> readsOnlyOn{};
    std::atomic<int> offThreadError{0};
    std::function<void(FileCall, const char*)> before;
    std::function<int(FileCall)> failWhen;
};

State& state()
{
    // Built on first use and shared by the setters and the table entries, which capture nothing.
    static State s;
    return s;
}

// True when this call is the one to fail; errno is set for it.
bool fails(FileCall call, const char* path = nullptr)
{
    State& s = state();
    // The value before the increment is kept, so calls are numbered from 0 and each thread gets
    // its own number. The call is counted whether or not it then fails.
    const int n = s.counts[static_cast<std::size_t>(call)]++;
    // Runs before the failure is decided, so the hook sees failing calls too, and any errno it
    // leaves behind is overwritten when the call fails. The path is null for calls that work on a
    // descriptor.
    if (s.before)
        s.before(call, path);
    // The rule is asked before the armed failure and wins over it. A result of 0 means no
    // objection; any other value becomes errno. This route leaves fired unchanged.
    if (s.failWhen) {
        if (const int error = s.failWhen(call); error != 0) {
            errno = error;
            return true;
        }
    }
    // Matches a single call number: after failNth(FileCall::Read, 2, EIO), reads 0 and 1 go
    // through, read 2 fails with EIO, and read 3 goes through again.
    if (s.target == static_cast<int>(call) && s.nth == n) {
        s.fired = true;
        errno = s.error;
        return true;
    }
    return false;
}

// A path under /proc while /proc is to look missing; errno is set for it.
bool missingProc(const char* path)
{
    // The trailing slash is part of the match: "/proc/self/fd/3" is hidden, while "/proc" itself
    // and "/process" are not. A path shorter than six characters simply fails to match.
    if (!state().noProc || path == nullptr || std::string_view(path).substr(0, 6) != "/proc/")
        return false;
    errno = ENOENT;
    return true;
}

// A read on a thread other than the chosen one, while such reads fail.
bool failsOffThread()
{
    State& s = state();
    // An error of 0 switches the check off, whatever thread is stored.
    if (s.offThreadError == 0 || std::this_thread::get_id() == s.readsOnlyOn.load())
        return false;
    s.fired = true;
    errno = s.offThreadError;
    return true;
}

const FileSystemCalls& real()
{
    return systemFileCalls();
}

} // namespace

const char* fileCallName(FileCall call)
{
    // Indexed by the numeric value of the call, so the names must stay in the order of the
    // FileCall enumerators.
    static const char* const names[] = {"open",   "read",      "write",      "close",     "fstat",    "stat",
                                        "realpath", "lseek",  "faccessat",  "syncfs",    "fchmod",   "fchown",
                                        "flock",  "getAcl",    "setAcl",     "flistxattr", "fgetxattr", "fsetxattr",
                                        "linkat", "rename",    "unlink",     "openat",    "fstatat",  "mkdirat",
                                        "unlinkat", "renameat", "fsync",     "fdatasync", "sendfile", "listFolder"};
    return names[static_cast<std::size_t>(call)];
}

void FaultyFileCalls::reset()
{
    // The error value can stay, because it is read only when target and nth match, and failNth()
    // sets it anew.
    State& s = state();
    for (auto& count : s.counts)
        count = 0;
    s.target = -1;
    s.nth = -1;
    s.fired = false;
    s.noUnnamed = false;
    s.noProc = false;
    s.offThreadError = 0;
    s.readsOnlyOn = std::thread::id{};
    s.before = nullptr;
    s.failWhen = nullptr;
}

void FaultyFileCalls::setFailWhen(std::function<int(FileCall)> rule)
{
    state().failWhen = std::move(rule);
}

// Counting restarts here, so nth is relative to this call and 0 means the very next one. Only one
// failure can be armed at a time; a second call replaces the first. The hook, the rule and the
// other switches stay in force.
void FaultyFileCalls::failNth(FileCall call, int nth, int error)
{
    State& s = state();
    for (auto& count : s.counts)
        count = 0;
    s.fired = false;
    s.error = error;
    s.nth = nth;
    // Stored last, so a thread that sees the new target also sees its nth and error.
    s.target = static_cast<int>(call);
}

// Counts since the last reset() or failNth(). Calls refused by the /proc, unnamed file or
// off-thread checks are not included, as those return before counting.
int FaultyFileCalls::count(FileCall call)
{
    return state().counts[static_cast<std::size_t>(call)];
}

// Tells a test whether its armed failure was really reached, or an off-thread read was refused.
bool FaultyFileCalls::fired()
{
    return state().fired;
}

void FaultyFileCalls::setBefore(std::function<void(FileCall, const char*)> hook)
{
    state().before = std::move(hook);
}

void FaultyFileCalls::setNoUnnamedFiles(bool noUnnamed)
{
    state().noUnnamed = noUnnamed;
}

void FaultyFileCalls::setNoProc(bool noProc)
{
    state().noProc = noProc;
}

void FaultyFileCalls::failReadsOffThread(std::thread::id thread, int error)
{
    // The thread goes in before the error that turns the check on, so a reader seeing the new
    // error compares against the right thread.
    state().readsOnlyOn = thread;
    state().offThreadError = error;
}

const FileSystemCalls& FaultyFileCalls::calls()
{
    // Built once, and the returned reference stays valid until the program ends. The entries look
    // up the state on each call, so settings changed later also affect code that already holds the
    // table. Designated initializers must follow the member order of FileSystemCalls.
    static const FileSystemCalls table{
        .open = [](const char* path, int flags, mode_t mode) -> int {
            // O_TMPFILE includes the O_DIRECTORY bit on Linux, so testing for any shared bit would
            // also catch plain folder opens. All its bits have to be present.
            if ((flags & O_TMPFILE) == O_TMPFILE && state().noUnnamed) {
                errno = EOPNOTSUPP;
                return -1;
            }
            if (missingProc(path))
                return -1;
            return fails(FileCall::Open, path) ? -1 : real().open(path, flags, mode);
        },
        .read = [](int fd, void* buffer, std::size_t size) -> ssize_t {
            // Checked before fails(), so refused reads do not use up call numbers meant for
            // failNth().
            if (failsOffThread())
                return -1;
            return fails(FileCall::Read) ? -1 : real().read(fd, buffer, size);
        },
        .write = [](int fd, const void* data, std::size_t size) -> ssize_t {
            // Arming a write with error 0 makes it return 0, a write that took no bytes and
            // reported no error. With any other error it returns -1.
            if (fails(FileCall::Write))
                return errno == 0 ? 0 : -1;
            return real().write(fd, data, size);
        },
        .close = [](int fd) -> int {
            // Closing gives the descriptor back even when it reports an error.
            if (fails(FileCall::Close)) {
                // The real close may change errno, so the chosen error is kept and put back
                // afterwards.
                const int error = errno;
                real().close(fd);
                errno = error;
                return -1;
            }
            return real().close(fd);
        },
        .fstat = [](int fd, struct stat* info) -> int {
            return fails(FileCall::Fstat) ? -1 : real().fstat(fd, info);
        },
        .stat = [](const char* path, struct stat* info) -> int {
            if (missingProc(path))
                return -1;
            return fails(FileCall::Stat, path) ? -1 : real().stat(path, info);
        },
        .realpath = [](const char* path, char* resolved) -> char* {
            if (missingProc(path))
                return nullptr;
            return fails(FileCall::Realpath, path) ? nullptr : real().realpath(path, resolved);
        },
        .lseek = [](int fd, off_t offset, int whence) -> off_t {
            return fails(FileCall::Lseek) ? -1 : real().lseek(fd, offset, whence);
        },
        .faccessat = [](int folder, const char* path, int mode, int flags) -> int {
            if (missingProc(path))
                return -1;
            return fails(FileCall::Faccessat, path) ? -1 : real().faccessat(folder, path, mode, flags);
        },
        .syncfs = [](int fd) -> int { return fails(FileCall::Syncfs) ? -1 : real().syncfs(fd); },
        .fchmod = [](int fd, mode_t mode) -> int { return fails(FileCall::Fchmod) ? -1 : real().fchmod(fd, mode); },
        .fchown = [](int fd, uid_t owner, gid_t group) -> int {
            return fails(FileCall::Fchown) ? -1 : real().fchown(fd, owner, group);
        },
        .flock = [](int fd, int operation) -> int {
            return fails(FileCall::Flock) ? -1 : real().flock(fd, operation);
        },
        .getAcl = [](int fd, std::string& external) -> int {
            return fails(FileCall::GetAcl) ? -1 : real().getAcl(fd, external);
        },
        .setAcl = [](int fd, const std::string& external) -> int {
            return fails(FileCall::SetAcl) ? -1 : real().setAcl(fd, external);
        },
        .flistxattr = [](int fd, char* names, std::size_t size) -> ssize_t {
            return fails(FileCall::Flistxattr) ? -1 : real().flistxattr(fd, names, size);
        },
        .fgetxattr = [](int fd, const char* name, void* value, std::size_t size) -> ssize_t {
            return fails(FileCall::Fgetxattr) ? -1 : real().fgetxattr(fd, name, value, size);
        },
        .fsetxattr = [](int fd, const char* name, const void* value, std::size_t size, int flags) -> int {
            return fails(FileCall::Fsetxattr) ? -1 : real().fsetxattr(fd, name, value, size, flags);
        },
        .linkat = [](int fromFolder, const char* from, int toFolder, const char* to, int flags) -> int {
            // Either end can be under /proc, as when an unnamed file is given a name through its
            // /proc/self/fd entry.
            if (missingProc(from) || missingProc(to))
                return -1;
            // With two paths, the hook is given the destination; rename and renameat do the same.
            return fails(FileCall::Linkat, to) ? -1 : real().linkat(fromFolder, from, toFolder, to, flags);
        },
        .rename = [](const char* from, const char* to) -> int {
            return fails(FileCall::Rename, to) ? -1 : real().rename(from, to);
        },
        .unlink = [](const char* path) -> int { return fails(FileCall::Unlink, path) ? -1 : real().unlink(path); },
        .openat = [](int folder, const char* name, int flags, mode_t mode) -> int {
            return fails(FileCall::Openat, name) ? -1 : real().openat(folder, name, flags, mode);
        },
        .fstatat = [](int folder, const char* name, struct stat* info, int flags) -> int {
            return fails(FileCall::Fstatat, name) ? -1 : real().fstatat(folder, name, info, flags);
        },
        .mkdirat = [](int folder, const char* name, mode_t mode) -> int {
            return fails(FileCall::Mkdirat, name) ? -1 : real().mkdirat(folder, name, mode);
        },
        .unlinkat = [](int folder, const char* name, int flags) -> int {
            return fails(FileCall::Unlinkat, name) ? -1 : real().unlinkat(folder, name, flags);
        },
        .renameat = [](int fromFolder, const char* from, int toFolder, const char* to) -> int {
            return fails(FileCall::Renameat, to) ? -1 : real().renameat(fromFolder, from, toFolder, to);
        },
        .fsync = [](int fd) -> int { return fails(FileCall::Fsync) ? -1 : real().fsync(fd); },
        .fdatasync = [](int fd) -> int { return fails(FileCall::Fdatasync) ? -1 : real().fdatasync(fd); },
        .sendfile = [](int to, int from, off_t* offset, std::size_t count) -> ssize_t {
            return fails(FileCall::Sendfile) ? -1 : real().sendfile(to, from, offset, count);
        },
        .listFolder = [](int fd, std::vector<std::string>& names) -> int {
            return fails(FileCall::ListFolder) ? -1 : real().listFolder(fd, names);
        },
    };
    return table;
}
