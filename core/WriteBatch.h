#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace brisano {

class UndoRecorder;

// Rewrites files safely in groups: each new content goes to a temporary file
// beside its file, and commit() flushes all of them with one syncfs per file
// system, renames each over its file, and flushes again. Until its rename a
// file keeps its old content, so whatever happens, each file holds either its
// old or its new content. One flush for many files costs far less than one
// per file.
//
// The writing itself happens on a helper thread, in the order it was asked
// for, while the caller works on the next file; failures of it show in the
// results of commit(). The caller must commit before it reads a file that is
// waiting in the group (holds() tells), so it sees the new content.
class WriteBatch
{
public:
    WriteBatch() = default;
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Told of every file commit() replaces, so the run can be undone.
    void setUndo(UndoRecorder* undo) { m_undo = undo; }

    // Starts the new content of the file at path (resolved, no link), whose
    // status is original: a temporary file with its owner and permission bits.
    void open(const std::string& path, const struct stat& original);
    // Hands over the bytes in buffer to be written next; buffer comes back
    // empty, with room kept from earlier writes.
    void write(std::string& buffer);
    void write(std::string_view data);
    // Queues the new content for the next commit; returns its ticket, the
    // index commit() reports it under.
    std::size_t finish();
    // Drops the content being written, if any.
    void abandon();

    bool holds(dev_t device, ino_t inode) const;
    std::size_t pending() const { return m_finished.size(); }

    // Waits for the writing, flushes, renames and flushes again; returns one
    // result per ticket, in ticket order, and starts a new group. A failed
    // entry's temporary file is removed and its file left as it was.
    std::vector<std::error_code> commit();

private:
    struct Entry
    {
        std::string target;
        struct stat original {};
        // Written by the helper thread, read by the caller after waitIdle().
        std::string temporary;
        int fd = -1;
        std::size_t written = 0;
        std::size_t startedWriteBack = 0;
        std::error_code error;
    };
    enum class Step { Open, Write, Finish, Abandon, Stop };
    struct Task
    {
        Step step = Step::Stop;
        std::shared_ptr<Entry> entry;
        std::string data;
    };

    void post(Task task);
    void waitIdle();
    std::string spareBuffer(std::size_t bytes);
    void returnBuffer(std::string&& buffer); // with the lock held
    void work();
    void run(Task& task);
    void closeSystems();

    UndoRecorder* m_undo = nullptr;
    std::shared_ptr<Entry> m_current;
    std::vector<std::shared_ptr<Entry>> m_finished;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;
    std::vector<std::string> m_spare; // written buffers, kept for their room
    std::size_t m_buffersOut = 0;     // buffers queued or being written
    std::size_t m_bytesOut = 0;       // and the bytes in them
    bool m_busy = false;
    bool m_inline = false; // the system gave no thread: tasks run at once
    std::thread m_thread;
    // Helper thread only: an open file on each file system written to since
    // the last commit (syncfs reports the write-back errors seen since its
    // descriptor was opened).
    std::vector<std::pair<dev_t, int>> m_systems;
};

} // namespace brisano
