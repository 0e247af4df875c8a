#pragma once

#include <string>
#include <sys/stat.h>

namespace brisano {

// What a replacement run tells about the files it rewrites, so their earlier
// versions can be given back. The run calls, in this order:
//   beginRun() once, before its first rename;
//   for each group of renames: keepBeforeRename() for every file about to be
//   replaced, then makeKeptDurable() once, then the renames, each followed by
//   renamed() when it succeeded;
//   endRun() once at the end (also after a stop).
class UndoRecorder
{
public:
    virtual ~UndoRecorder() = default;

    // Drops the undo of the previous run and starts an empty one.
    virtual void beginRun() = 0;
    // Keeps the version now at path (resolved, no link), whose status old
    // was taken when the run read it; false when this file cannot be undone.
    // A file that is no longer as old says is not kept: the run must not
    // replace it. Any other file is rewritten either way. Where keeping the
    // version changes its status (a hard link to it moves its change time),
    // old becomes the status it left, which the run's check before the
    // rename then expects.
    virtual bool keepBeforeRename(const std::string& path, struct stat& old) = 0;
    // Makes every version kept so far, and its record, survive a crash: the
    // run calls it before the renames that follow the keeps.
    virtual void makeKeptDurable() = 0;
    // The rename over path succeeded; newFile is the status of what now
    // stands there, which an undo checks before it puts the old one back.
    virtual void renamed(const std::string& path, const struct stat& newFile) = 0;
    // The disk is full: gives up the kept versions of the files this run
    // has already replaced, so their room is free for the file that did not
    // fit; each of them can no longer be undone. True when any was given up
    // (the file is worth trying again).
    virtual bool releaseKeptForRoom() { return false; }
    virtual void endRun() = 0;
};

} // namespace brisano
