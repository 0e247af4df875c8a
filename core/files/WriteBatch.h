#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace brisano {

struct FileSystemCalls;
class UndoRecorder;

// When a group is committed, at the latest: a bound on the files waiting
// (each holds an open temporary file), on the bytes written and on the time
// since the group began, so little work waits unflushed.
struct GroupLimits
{
    std::size_t files = 256;
    std::size_t bytes = std::size_t{64} << 20;
    std::chrono::milliseconds time{1000};
    // Earlier once it holds this many bytes while no group commits: its
    // flush and renames then take their time beside the work on the next
    // files rather than after the last one.
    std::size_t bytesWhenIdle = std::size_t{16} << 20;
};

// How one file of a group fared at commit().
struct WriteResult
{
    std::error_code error;         // the new content could not take the file's place
    bool changedMeanwhile = false; // another program changed or replaced the file first
    // The new content took the file's place, but the flush after the rename
    // failed with this: it is not confirmed on disk.
    std::error_code unconfirmed;
    // The new file, as the path names it now; 0 and 0 when unknown.
    dev_t device = 0;
    ino_t inode = 0;
    // The new content took the file's place (confirmed or not).
    bool ok() const { return !error && !changedMeanwhile; }
};

// Rewrites files safely in groups: each new content goes to an unnamed
// temporary file in its file's folder (a named, locked one where the file
// system has no unnamed ones), and commit() flushes all of them with one
// syncfs per file system, gives each a name and renames it over its file, and
// flushes again. Until its rename a file keeps its old content, so whatever
// happens, each file holds either its old or its new content. Only temporary
// files this batch made are ever removed, never a file found by the shape of
// its name: a killed run leaves nothing of its unnamed ones, but may leave
// its named ones (those given a name for the rename, and every one where the
// file system has no unnamed files). One flush for many files costs far less
// than one per file.
//
// The writing itself happens on a helper thread, in the order it was asked
// for, while the caller works on the next file; failures of it show in the
// results of commit(). A group may also commit on a thread of its own
// (commitInBackground()) while the next group is written: the disk's flush
// and the renames then take their time beside the caller's work. The caller
// must commit before it reads a file that is waiting in a group (holds()
// tells), so it sees the new content.
class WriteBatch
{
public:
    WriteBatch();
    explicit WriteBatch(const FileSystemCalls& calls, GroupLimits limits = {});
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Told of every file commit() replaces, so the run can be undone.
    void setUndo(UndoRecorder* undo) { m_undo = undo; }

    // Starts the new content of the file at path (resolved, no link), open
    // as source, whose status when read is original. The new file gets its
    // owner, ACL, extended attributes and permission bits once written.
    void open(const std::string& path, const struct stat& original, int source);
    // Hands over the bytes in buffer to be written next; buffer comes back
    // with room kept from earlier writes, holding bytes of no meaning that
    // are there to be written over.
    void write(std::string& buffer);
    void write(std::string_view data);
    // Queues the new content for the next commit; returns its ticket, the
    // index commit() reports it under.
    std::size_t finish();
    // Drops the content being written, if any.
    void abandon();

    // Whether the file waits in the group or in the one committing.
    bool holds(dev_t device, ino_t inode) const;
    std::size_t pending() const { return m_group->finished.size(); }
    // True once the group has reached one of its limits, or a write found
    // the disk full: committing now frees the room the old files take.
    bool shouldCommit() const;
    // A write of the group found the disk full.
    bool ranOutOfSpace() const { return m_group->outOfSpace.load(); }

    // Waits for the writing, flushes, renames and flushes again; returns one
    // result per ticket, in ticket order, and starts a new group. A file that
    // no longer is what was read keeps the other program's version. A failed
    // entry's temporary file is removed and its file left as it was. A group
    // committing in the background is done first; its results stay for
    // takeCommitted().
    std::vector<WriteResult> commit();
    // Between files: the group commits as commit() does, on a thread of its
    // own, and a new group starts at once. The results of an earlier
    // background commit must have been taken.
    void commitInBackground();
    // The results of the group committing in the background, once it is
    // done (waiting for it when wait is set); nullopt while it works or when
    // there is none.
    std::optional<std::vector<WriteResult>> takeCommitted(bool wait);
    // A group commits in the background, or its results wait to be taken.
    bool committing() const { return m_committing != nullptr; }

private:
    struct Metadata
    {
        std::vector<std::pair<std::string, std::string>> attributes; // name, value
        std::string acl; // external form; empty when the file has no ACL
    };
    struct Group;
    struct Entry
    {
        Group* group = nullptr; // the group the file is written in
        std::string target;
        struct stat original{};
        Metadata metadata;
        // Written by the helper thread, read by whoever commits after waitWritten().
        std::string temporary; // its name, once it has one
        int fd = -1;
        dev_t device = 0; // the temporary file's, once made
        ino_t inode = 0;
        uid_t madeOwner = static_cast<uid_t>(-1); // and its owner and group as made
        gid_t madeGroup = static_cast<gid_t>(-1);
        std::size_t written = 0;
        std::size_t startedWriteBack = 0;
        std::error_code error;
    };
    // Files written and waiting to be committed together.
    struct Group
    {
        std::vector<std::shared_ptr<Entry>> finished;
        // Helper thread while the group fills, then whoever commits it: an
        // open file on each file system written to (syncfs reports the
        // write-back errors seen since its descriptor was opened).
        std::vector<std::pair<dev_t, int>> systems;
        std::size_t bytes = 0;
        std::chrono::steady_clock::time_point started{};
        std::atomic<bool> outOfSpace = false;
        std::size_t lastTask = 0; // tasks posted before the group closed
    };
    enum class Step { Open, Write, Finish, Abandon, Stop };
    struct Task
    {
        Step step = Step::Stop;
        std::shared_ptr<Entry> entry;
        std::string data;
    };

    void post(Task task);
    // Until the helper thread has done every task posted before the group closed.
    void waitWritten(const Group& group);
    std::vector<WriteResult> commitGroup(Group& group);
    std::string spareBuffer(std::size_t bytes);
    void returnBuffer(std::string&& buffer); // with the lock held
    void work();
    void run(Task& task);
    std::error_code readMetadata(int source, Metadata& metadata) const;
    void createTemporary(Entry& entry);
    bool createNamed(Entry& entry, const std::string& folder);
    void writeData(Entry& entry, std::string_view data);
    void applyMetadata(Entry& entry);
    std::error_code giveName(Entry& entry);
    // Renames the entry's new file over its target, when the target is still
    // the version expected (as read, with what keeping it for undo changed).
    WriteResult replaceTarget(Entry& entry, const struct stat& expected);
    void discard(Entry& entry);
    std::string randomName(const std::string& target);
    void setError(Entry& entry, std::error_code error);
    void closeSystems(Group& group);

    const FileSystemCalls& m_calls;
    GroupLimits m_limits;
    UndoRecorder* m_undo = nullptr;
    std::shared_ptr<Entry> m_current;
    std::unique_ptr<Group> m_group = std::make_unique<Group>();

    // The group committing in the background, its thread and its results;
    // m_committed is set under m_mutex once the thread is done.
    std::unique_ptr<Group> m_committing;
    std::thread m_committer;
    std::optional<std::vector<WriteResult>> m_committed;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;
    std::size_t m_tasksPosted = 0;
    std::size_t m_tasksDone = 0;
    std::vector<std::string> m_spare; // written buffers, kept for their room
    std::size_t m_buffersOut = 0;     // buffers queued or being written
    std::size_t m_bytesOut = 0;       // and the bytes in them
    bool m_inline = false; // the system gave no thread: tasks run at once
    // Whoever makes temporary files (the helper thread, or the caller when
    // there is none): whether /proc was looked for, and found missing.
    bool m_procChecked = false;
    bool m_noProc = false;
    std::thread m_thread;
    // Helper thread and committer both name files.
    std::mutex m_namesMutex;
    std::mt19937_64 m_names{std::random_device{}()};
};

} // namespace brisano
