#pragma once

#include "core/files/HeldFolder.h"
#include "core/undo/KeptPlaces.h"
#include "core/undo/UndoJournal.h"
#include "core/files/UndoRecorder.h"
#include "core/undo/UndoReport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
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
    // The file calls every step of the undo goes through; null: the real ones.
    const FileSystemCalls* fileCalls = nullptr;
};

// Keeps the version from before the last run of every file the run rewrote,
// and gives them back on undo. Only the last run is kept: beginRun() drops
// what an earlier run left, on a thread of its own while the run works, and
// endRun() waits for that. The journal in the state folder lets the undo
// outlive the program. One run or undo at a time across all copies of the
// program: a second one finds the store busy and goes without. The state
// folder and the journal are used only when none but the user may change
// them; kept versions only from folders checked the same way.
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
    bool keepBeforeRename(const std::string& path, struct stat& old) override;
    void makeKeptDurable() override;
    void renamed(const std::string& path, const struct stat& newFile) override;
    bool releaseKeptForRoom() override;
    void endRun() override;

    // The files of the current or last run (in this object) that were
    // rewritten without a way back: no room for a copy, no place at all, a
    // record that could not be written or made durable, or kept versions
    // given up for room.
    const std::vector<std::string>& notUndoable() const { return m_notUndoable; }
    // Why the current or last run keeps no undo at all, and the system's
    // error text for it where there is one.
    UndoOff undoOff() const { return m_off; }
    const std::string& undoOffError() const { return m_offError; }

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
        int keptFolder = -1; // held by m_places
        std::string keptName;
        bool durable = false; // every record of it is on disk
        bool dropped = false; // its kept version is given up
    };
    struct KeptName
    {
        int folder = -1;
        std::string name;
    };
    enum class Opened { Yes, Missing, Unsafe, Unusable };
    enum class Locked { Yes, Busy, Failed };

    Opened openState(bool create);
    void closeState();
    Locked lock();
    void unlock();
    bool keepByLink(UndoEntry& entry, RunFile& file, const KeptPlaces::Place& place, struct stat& old);
    bool keepByCopy(UndoEntry& entry, RunFile& file, const struct stat& old);
    std::string keptName();
    void drop(RunFile& file);
    void dropUnconfirmed();
    std::optional<UndoFileReport> restoreEntry(const UndoEntry& entry, const std::vector<std::string>& folders,
                                               std::vector<int>& touched);
    std::error_code copyBeside(const UndoEntry& entry, int keptFolder, const std::string& keptName, int folder,
                               const std::string& name, std::string& temporary);
    // The kept versions in folders: those of the journal and any a kill left
    // between its link and its record.
    std::vector<KeptName> listKept(const std::vector<std::string>& folders);
    void removeAll(const std::vector<KeptName>& kept) const;
    void waitForDrop();
    bool noteFolder(const std::string& folder);

    UndoStoreOptions m_options;
    const FileSystemCalls& m_calls;
    HeldFolder m_state;
    UndoJournal m_journal;
    KeptPlaces m_places;
    int m_lockFd = -1;
    bool m_active = false; // a run is being recorded
    UndoOff m_off = UndoOff::No;
    std::string m_offError;
    std::vector<RunFile> m_files;
    // The last of m_files for each path, and those with a record or kept
    // version not yet flushed: a run of many files looks each one up, and
    // flushes in groups, without going through them all.
    std::unordered_map<std::string, std::size_t> m_latest;
    std::vector<std::size_t> m_undurable;
    std::vector<std::string> m_folders;   // in the journal
    std::vector<int> m_unflushed;         // folders with names not yet flushed
    std::vector<std::string> m_notUndoable;
    std::uint64_t m_copiedBytes = 0;
    bool m_copiesUnflushed = false; // copies made since makeKeptDurable()
    std::string m_runToken;
    std::size_t m_nextName = 0;
    std::vector<KeptName> m_dropList; // the earlier run's kept versions
    std::thread m_dropping;           // removes them
};

} // namespace brisano
