#pragma once

#include "core/files/FileSystemCalls.h"

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

// A table of file calls that behaves like the real one, counts every call by
// kind and makes one chosen call fail, as a failing disk or file system
// would. One table for the whole test program: the run's helper thread calls
// it too, so its state is atomic.
enum class FileCall {
    Open, Read, Write, Close, Fstat, Stat, Realpath, Lseek, Faccessat, Syncfs, Fchmod, Fchown, Flock,
    GetAcl, SetAcl, Flistxattr, Fgetxattr, Fsetxattr, Linkat, Rename, Unlink,
    Openat, Fstatat, Mkdirat, Unlinkat, Renameat, Fsync, Fdatasync, Sendfile, ListFolder, Count
};

const char* fileCallName(FileCall call);

class FaultyFileCalls
{
public:
    // Counts only, fails nothing.
    static void reset();
    // The nth call (from 0) of kind call fails with error; error 0 makes a
    // write return 0 instead, as a device that takes nothing would.
    static void failNth(FileCall call, int nth, int error);
    static int count(FileCall call);
    static bool fired();
    // Runs before every call of kind call is made (after the count); for
    // tests that play another program at a chosen moment.
    static void setBefore(std::function<void(FileCall, const char* path)> hook);
    // Every call for which rule gives an error number fails with it, until
    // the rule is cleared (null); for failures that last, as a full disk.
    static void setFailWhen(std::function<int(FileCall)> rule);
    // When set, an open for an unnamed file fails as on a file system
    // without them.
    static void setNoUnnamedFiles(bool noUnnamed);
    // When set, every path under /proc is missing, as where /proc is not
    // mounted.
    static void setNoProc(bool noProc);
    // When set, every read made on a thread other than thread fails with
    // error: the reads of a helper thread, leaving the caller's own alone.
    static void failReadsOffThread(std::thread::id thread, int error);

    static const brisano::FileSystemCalls& calls();
};
