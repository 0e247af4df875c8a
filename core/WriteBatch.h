#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <vector>

namespace brisano {

// Rewrites files safely in groups: each new content goes to a temporary file
// beside its file, and commit() flushes all of them with one syncfs per file
// system, renames each over its file, and flushes again. Until its rename a
// file keeps its old content, so whatever happens, each file holds either its
// old or its new content. One flush for many files costs far less than one
// per file.
//
// The caller must commit before it reads a file that is waiting in the group
// (holds() tells), so it sees the new content.
class WriteBatch
{
public:
    WriteBatch() = default;
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Starts the new content of the file at path (resolved, no link), whose
    // status is original: a temporary file with its owner and permission bits.
    std::error_code open(const std::string& path, const struct stat& original);
    std::error_code write(std::string_view data);
    // Closes the new content and queues it for the next commit; returns its
    // ticket, the index commit() reports it under.
    std::error_code finish(std::size_t& ticket);
    // Drops the content being written, if any.
    void abandon();

    bool holds(dev_t device, ino_t inode) const;
    std::size_t pending() const { return m_entries.size(); }

    // Flushes, renames and flushes again; returns one result per ticket, in
    // ticket order, and starts a new group. A failed entry's temporary file
    // is removed and its file left as it was.
    std::vector<std::error_code> commit();

private:
    struct Entry
    {
        std::string temporary;
        std::string target;
        dev_t device = 0;
        ino_t inode = 0;
    };

    void closeSystems();

    int m_fd = -1;
    Entry m_current;
    std::vector<Entry> m_entries;
    // An open file on each file system written to since the last commit:
    // syncfs reports the write-back errors seen since its descriptor was opened.
    std::vector<std::pair<dev_t, int>> m_systems;
};

} // namespace brisano
