#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace brisano {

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

    bool restored = false; // an undo already put it back
};

struct UndoJournalContents
{
    std::vector<std::string> folders; // every folder kept versions were put in
    std::vector<UndoEntry> entries;
};

// The durable record of the last run's undo: a text file of one record per
// line, only ever appended to between two restarts. A record is whole once its
// line end is written, so a line cut short by a kill is ignored on reading;
// flush() makes what was appended survive a crash of the system.
class UndoJournal
{
public:
    explicit UndoJournal(std::string path) : m_path(std::move(path)) {}
    ~UndoJournal();
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    const std::string& path() const { return m_path; }

    // What the file holds; empty when there is none.
    UndoJournalContents read() const;
    // Replaces the file, atomically and durably, by one that lists only
    // folders, and opens it for appending.
    std::error_code restart(const std::vector<std::string>& folders);
    // Opens the file as it is for appending.
    std::error_code open();
    void close();

    std::error_code addFolder(const std::string& folder);
    std::error_code addKept(const UndoEntry& entry);
    std::error_code addRenamed(std::size_t id, const struct stat& newFile);
    std::error_code addRestored(std::size_t id);
    std::error_code flush();

private:
    std::error_code append(const std::string& line);

    std::string m_path;
    int m_fd = -1;
};

} // namespace brisano
