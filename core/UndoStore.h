#pragma once

#include "core/KeptPlaces.h"
#include "core/UndoJournal.h"
#include "core/UndoRecorder.h"
#include "core/UndoReport.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace brisano {

struct UndoStoreOptions
{
    // Holds the journal and the copies; empty: $XDG_STATE_HOME/brisano, or
    // ~/.local/state/brisano when that is not set.
    std::string stateFolder;
    // Copies, made where no hard link can keep the old inode, stop at this
    // many bytes in all; a file beyond it cannot be undone.
    std::uint64_t copyCapBytes = std::uint64_t{1} << 30;
    // False keeps copies only, as if every file lay on another file system.
    bool linksAllowed = true;
};

// Keeps the version from before the last run of every file the run rewrote,
// and gives them back on undo. Only the last run is kept: beginRun() drops
// what an earlier run left, on a thread of its own while the run works, and
// endRun() waits for that. The journal in the state folder lets the undo
// outlive the program. One run or undo at a time across all copies of the
// program: a second one finds the store busy and goes without.
class UndoStore final : public UndoRecorder
{
public:
    explicit UndoStore(UndoStoreOptions options = {});
    ~UndoStore() override;
    UndoStore(const UndoStore&) = delete;
    UndoStore& operator=(const UndoStore&) = delete;

    static std::string defaultStateFolder();
    const std::string& stateFolder() const { return m_options.stateFolder; }

    void beginRun() override;
    bool keepBeforeRename(const std::string& path, const struct stat& old) override;
    void makeKeptDurable() override;
    void renamed(const std::string& path, const struct stat& newFile) override;
    void endRun() override;

    // The files of the current or last run (in this object) that were
    // rewritten without a way back: no room for a copy, or no place at all.
    const std::vector<std::string>& notUndoable() const { return m_notUndoable; }

    // Whether the journal holds a run to undo.
    bool canUndo() const;
    // Puts back every file of the last run that still holds what the run
    // wrote; reports each file it did not put back, and each it did.
    UndoResult undoLastRun();

private:
    struct RunFile
    {
        std::string path;
        std::size_t id = 0;
        dev_t oldDevice = 0;
        ino_t oldInode = 0;
        bool renamed = false;
        dev_t newDevice = 0;
        ino_t newInode = 0;
    };

    bool lock();
    void unlock();
    bool keepByLink(UndoEntry& entry, const std::string& folder, const struct stat& old);
    bool keepByCopy(UndoEntry& entry, const struct stat& old);
    std::string keptName(const std::string& folder);
    // The kept versions in folders, by path: those of the journal and any a
    // kill left between its link and its record.
    static std::vector<std::string> listKept(const std::vector<std::string>& folders);
    static void removeAll(const std::vector<std::string>& paths);
    void waitForDrop();
    bool noteFolder(const std::string& folder);

    UndoStoreOptions m_options;
    UndoJournal m_journal;
    KeptPlaces m_places;
    int m_lockFd = -1;
    bool m_active = false; // a run is being recorded
    std::vector<RunFile> m_files;
    std::vector<std::string> m_folders;      // in the journal
    std::vector<std::string> m_unflushed;    // folders with names not yet flushed
    std::vector<std::string> m_notUndoable;
    std::uint64_t m_copiedBytes = 0;
    bool m_copiesUnflushed = false; // copies made since makeKeptDurable()
    std::string m_runToken;
    std::size_t m_nextName = 0;
    std::vector<std::string> m_dropList; // the earlier run's kept versions
    std::thread m_dropping;              // removes them
};

} // namespace brisano
