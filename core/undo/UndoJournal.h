#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace brisano {

struct FileSystemCalls;

// One file of the last run, as its journal records it.
struct UndoEntry
{
    std::size_t id = 0;
    std::string path;
    // Where the version from before the run is kept: the old inode itself
    // (linked) or a copy of its content and attributes.
    std::string kept;
    bool linked = false;
    dev_t oldDevice = 0;
    ino_t oldInode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;

    // What the run put in its place, once renamed.
    bool renamed = false;
    dev_t newDevice = 0;
    ino_t newInode = 0;
    std::int64_t newSize = 0;
    std::int64_t newMtimeSeconds = 0;
    std::int64_t newMtimeNanoseconds = 0;
    // Changed by any write or change of attributes, also by one that puts
    // the modification time back.
    std::int64_t newCtimeSeconds = 0;
    std::int64_t newCtimeNanoseconds = 0;

    bool restored = false; // an undo already put it back
    bool dropped = false;  // its kept version is not to be trusted or was given up
};

struct UndoJournalContents
{
    std::vector<std::string> folders; // every folder kept versions were put in
    std::vector<UndoEntry> entries;
    // The file is there but may have been written by someone else (a link,
    // not the user's, or writable by others): nothing in it is used.
    bool refused = false;
};

// The durable record of the last run's undo: a text file of one record per
// line, only ever appended to between two restarts. A record is whole once its
// line end is written, so a line cut short by a kill is ignored on reading;
// flush() makes what was appended survive a crash of the system.
class UndoJournal
{
public:
    static constexpr const char* kName = "undo.journal";

    // The journal in the held folder (see HeldFolder); the folder is the
    // caller's, and outlives every call.
    explicit UndoJournal(const FileSystemCalls& calls) : m_calls(calls) {}
    ~UndoJournal();
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    void setFolder(int folder) { m_folder = folder; }

    // What the file holds; empty when there is none.
    UndoJournalContents read() const;
    // Replaces the file, atomically and durably, by one that lists only
    // folders and the entries kept (with what their records said), and opens
    // it for appending.
    std::error_code restart(const std::vector<std::string>& folders, const std::vector<UndoEntry>& kept = {});
    // Opens the file as it is for appending.
    std::error_code open();
    void close();

    std::error_code addFolder(const std::string& folder);
    // Held until the next record that is written at once, or flush(): the
    // kept versions of a group of files go in with one write, and count only
    // once flushed anyway. Every other record is written when added, after
    // those held, so the file keeps the order they were added in.
    std::error_code addKept(const UndoEntry& entry);
    std::error_code addRenamed(std::size_t id, const struct stat& newFile);
    std::error_code addRestored(std::size_t id);
    std::error_code addDropped(std::size_t id);
    // Writes the records held, then makes the file survive a crash; fails
    // also where records held since the last flush were lost to a failed write.
    std::error_code flush();

private:
    std::error_code append(const std::string& line, bool now = true);
    std::error_code writeHeld();

    const FileSystemCalls& m_calls;
    int m_folder = -1;
    int m_fd = -1;
    std::string m_held; // records added, not yet written
    // A write of held records failed since the last flush, which reports it.
    std::error_code m_heldLost;
};

} // namespace brisano
