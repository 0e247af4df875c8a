#include "core/files/WriteBatch.h"

#include "core/files/AttributeCopy.h"
#include "core/files/FileSystemCalls.h"
#include "core/files/FileVersion.h"
#include "core/files/FolderPaths.h"
#include "core/files/SystemError.h"
#include "core/files/UndoRecorder.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace brisano {

namespace {

// At most this many buffers, and about this many bytes, wait for the helper
// thread; the caller waits beyond that, so memory stays bounded.
constexpr std::size_t kMaxBuffersOut = 8;
constexpr std::size_t kMaxBytesOut = std::size_t{64} << 20;
// A spare buffer longer than twice a text and this is kept for a longer one.
constexpr std::size_t kSpareSlack = std::size_t{64} << 10;
// A large file is handed to the disk in steps of this size while it is still
// being written, so the final flush has less to wait for.
constexpr std::size_t kWriteBackStep = std::size_t{16} << 20;
// A finished file of this size or more is handed to the disk at once; smaller
// ones wait for the group's flush, which sends them together: a web site's
// pages of a few KB each cost the disk a request of their own otherwise.
constexpr std::size_t kEarlyWriteBackFrom = std::size_t{64} << 10;
// A named temporary file's name: ".<name>.brisano-" and six letters or digits.
constexpr std::string_view kMarker = ".brisano-";
constexpr std::size_t kRandomLetters = 6;
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool outOfSpace(const std::error_code& error)
{
    return error == std::errc::no_space_on_device || error.value() == EDQUOT;
}

// The name through which an open file can be linked into a folder.
std::string procPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

WriteBatch::WriteBatch() : WriteBatch(systemFileCalls()) {}

WriteBatch::WriteBatch(const FileSystemCalls& calls, GroupLimits limits) : m_calls(calls), m_limits(limits) {}

WriteBatch::~WriteBatch()
{
    abandon();
    // A group committing in the background finishes: its files are renamed
    // or left as they were, each whole.
    if (m_committer.joinable())
        m_committer.join();
    if (m_thread.joinable()) {
        post(Task{Step::Stop, nullptr, {}});
        m_thread.join();
    }
    // Whatever was not committed is dropped; the files keep their content.
    for (const auto& entry : m_group->finished)
        discard(*entry);
    closeSystems(*m_group);
}

void WriteBatch::post(Task task)
{
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable() && !m_inline) {
        try {
            m_thread = std::thread([this] { work(); });
        } catch (const std::system_error&) {
            m_inline = true; // no thread to be had: write on the caller's
        }
    }
    ++m_tasksPosted;
    if (m_inline) {
        lock.unlock();
        if (task.step != Step::Stop)
            run(task);
        lock.lock();
        if (task.step == Step::Write)
            returnBuffer(std::move(task.data));
        ++m_tasksDone;
        return;
    }
    m_tasks.push_back(std::move(task));
    m_changed.notify_all();
}

void WriteBatch::waitWritten(const Group& group)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_tasksDone >= group.lastTask; });
}

std::string WriteBatch::spareBuffer(std::size_t bytes)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        return m_buffersOut == 0 || (m_buffersOut < kMaxBuffersOut && m_bytesOut + bytes <= kMaxBytesOut);
    });
    ++m_buffersOut;
    m_bytesOut += bytes;
    // The caller writes its next text, of about this length, into the buffer
    // it gets, and a std::string that grows again is filled with zeros first:
    // it gets the spare nearest in length. One far longer is kept for a long
    // text rather than left short.
    const auto distance = [bytes](const std::string& spare) {
        return spare.size() > bytes ? spare.size() - bytes : bytes - spare.size();
    };
    const auto nearest = std::min_element(m_spare.begin(), m_spare.end(),
                                          [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    if (nearest == m_spare.end() || nearest->size() > 2 * bytes + kSpareSlack)
        return {};
    std::string buffer = std::move(*nearest);
    m_spare.erase(nearest);
    return buffer;
}

void WriteBatch::returnBuffer(std::string&& buffer)
{
    m_bytesOut -= buffer.size();
    --m_buffersOut;
    // Not cleared: the next text written over it then finds its bytes in
    // place, and resizing the buffer does not fill it with zeros first. No
    // more spares than buffers may be out: texts of ever other lengths
    // (which get fresh buffers) do not pile them up.
    if (m_spare.size() < kMaxBuffersOut)
        m_spare.push_back(std::move(buffer));
}

// On the caller's thread, while the file is open: what the new file must
// carry besides its bytes. Most files have no extended attributes at all,
// which one call tells.
std::error_code WriteBatch::readMetadata(int source, Metadata& metadata) const
{
    std::vector<std::string> names;
    if (const std::error_code error = listExtendedAttributes(m_calls, source, names))
        return error;
    for (const std::string& name : names) {
        if (name == "system.posix_acl_access") {
            if (m_calls.getAcl(source, metadata.acl) != 0)
                return lastError();
            continue;
        }
        // The system's own attributes (a folder's default ACL and the like)
        // are not the file's to carry.
        if (name.starts_with("system."))
            continue;
        std::string value;
        if (const std::error_code error = readExtendedAttribute(m_calls, source, name, value))
            return error;
        metadata.attributes.emplace_back(name, std::move(value));
    }
    return {};
}

void WriteBatch::open(const std::string& path, const struct stat& original, int source)
{
    abandon();
    if (m_group->finished.empty() && m_group->bytes == 0)
        m_group->started = std::chrono::steady_clock::now();
    m_current = std::make_shared<Entry>();
    m_current->group = m_group.get();
    m_current->target = path;
    m_current->original = original;
    m_current->error = readMetadata(source, m_current->metadata);
    post(Task{Step::Open, m_current, {}});
}

void WriteBatch::write(std::string& buffer)
{
    m_group->bytes += buffer.size();
    std::string data = spareBuffer(buffer.size());
    data.swap(buffer);
    post(Task{Step::Write, m_current, std::move(data)});
}

void WriteBatch::write(std::string_view data)
{
    m_group->bytes += data.size();
    std::string buffer = spareBuffer(data.size());
    buffer.assign(data);
    post(Task{Step::Write, m_current, std::move(buffer)});
}

std::size_t WriteBatch::finish()
{
    post(Task{Step::Finish, m_current, {}});
    m_group->finished.push_back(std::move(m_current));
    m_current.reset();
    return m_group->finished.size() - 1;
}

void WriteBatch::abandon()
{
    if (!m_current)
        return;
    post(Task{Step::Abandon, std::move(m_current), {}});
    m_current.reset();
}

bool WriteBatch::holds(dev_t device, ino_t inode) const
{
    // The committing group's list stays as it was while it commits.
    const auto heldIn = [&](const Group* group) {
        return group && std::any_of(group->finished.begin(), group->finished.end(), [&](const auto& e) {
                   return e->original.st_dev == device && e->original.st_ino == inode;
               });
    };
    return heldIn(m_group.get()) || heldIn(m_committing.get());
}

bool WriteBatch::shouldCommit() const
{
    const Group& group = *m_group;
    if (group.finished.empty())
        return false;
    if (group.finished.size() >= m_limits.files || group.bytes >= m_limits.bytes ||
        std::chrono::steady_clock::now() - group.started >= m_limits.time || group.outOfSpace.load())
        return true;
    if (group.bytes < m_limits.bytesWhenIdle)
        return false;
    if (!m_committing)
        return true;
    const std::lock_guard lock(m_mutex);
    return m_committed.has_value(); // the committing group is done
}

void WriteBatch::work()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_tasks.empty(); });
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            if (task.step == Step::Stop)
                return;
        }
        run(task);
        {
            std::unique_lock lock(m_mutex);
            if (task.step == Step::Write)
                returnBuffer(std::move(task.data));
            ++m_tasksDone;
            m_changed.notify_all();
        }
    }
}

void WriteBatch::setError(Entry& entry, std::error_code error)
{
    if (entry.error)
        return;
    entry.error = error;
    if (outOfSpace(error))
        entry.group->outOfSpace = true;
}

// "<folder>/.<name>.brisano-XXXXXX", the X's random; long names are cut to
// stay under NAME_MAX.
std::string WriteBatch::randomName(const std::string& target)
{
    std::string name = nameOf(target);
    constexpr std::size_t kMaxKept = 200;
    if (name.size() > kMaxKept)
        name.resize(kMaxKept);
    std::string result = folderOf(target) + "/." + name + std::string(kMarker);
    const std::lock_guard lock(m_namesMutex);
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        result += kLetters[m_names() % kLetters.size()];
    return result;
}

// A named temporary file beside the target, for file systems without unnamed
// ones; locked for as long as it is written. Made with O_EXCL under a random
// name, so it is this run's own: the entry keeps its name, and only that name
// is ever removed.
bool WriteBatch::createNamed(Entry& entry, const std::string& /*folder*/)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = randomName(entry.target);
        const int fd = m_calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            setError(entry, lastError());
            return false;
        }
        struct stat info{};
        if (m_calls.flock(fd, LOCK_EX) != 0 || m_calls.fstat(fd, &info) != 0) {
            setError(entry, lastError());
            (void)m_calls.unlink(name.c_str());
            (void)m_calls.close(fd);
            return false;
        }
        if (info.st_nlink == 0) { // removed by another program before the lock
            (void)m_calls.close(fd);
            continue;
        }
        entry.fd = fd;
        entry.device = info.st_dev;
        entry.inode = info.st_ino;
        entry.madeOwner = info.st_uid;
        entry.madeGroup = info.st_gid;
        entry.temporary = std::move(name);
        return true;
    }
    setError(entry, std::make_error_code(std::errc::file_exists));
    return false;
}

void WriteBatch::createTemporary(Entry& entry)
{
    const std::string folder = folderOf(entry.target);
    entry.fd = m_noProc ? -1 : m_calls.open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (entry.fd >= 0 && !m_procChecked) {
        // An unnamed file is given its name through /proc, which a system may
        // lack (a container, a chroot): then it gets a name of its own from
        // the start, as where the file system has no unnamed files.
        struct stat info{};
        if (m_calls.stat(procPath(entry.fd).c_str(), &info) == 0) {
            m_procChecked = true;
        } else if (errno == ENOENT || errno == ENOTDIR) {
            m_procChecked = true;
            m_noProc = true;
            (void)m_calls.close(entry.fd); // empty and unnamed: nothing is left
            entry.fd = -1;
        } else {
            setError(entry, lastError());
            (void)m_calls.close(entry.fd);
            entry.fd = -1;
            return;
        }
    }
    if (m_noProc) {
        if (!createNamed(entry, folder))
            return;
    } else if (entry.fd >= 0) {
        // Locked too, as every temporary file is while written: a program
        // clearing what it takes for leftovers leaves a locked file alone.
        if (m_calls.flock(entry.fd, LOCK_EX) != 0) {
            setError(entry, lastError());
            (void)m_calls.close(entry.fd);
            entry.fd = -1;
        }
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        // The file system (or kernel) has no unnamed files.
        if (!createNamed(entry, folder))
            return;
    } else {
        setError(entry, lastError());
        return;
    }
    if (entry.fd < 0)
        return;
    // What the new file will be known by once it is renamed (a named one
    // knows already).
    struct stat info{};
    if (entry.temporary.empty()) {
        if (m_calls.fstat(entry.fd, &info) != 0) {
            setError(entry, lastError());
            return;
        }
        entry.device = info.st_dev;
        entry.inode = info.st_ino;
        entry.madeOwner = info.st_uid;
        entry.madeGroup = info.st_gid;
    }
    // The group's first new file on a file system stands for it at commit time.
    auto& systems = entry.group->systems;
    if (std::none_of(systems.begin(), systems.end(), [&](const auto& s) { return s.first == entry.original.st_dev; })) {
        const int system = ::fcntl(entry.fd, F_DUPFD_CLOEXEC, 0);
        if (system < 0)
            setError(entry, lastError());
        else
            systems.emplace_back(entry.original.st_dev, system);
    }
}

void WriteBatch::writeData(Entry& entry, std::string_view data)
{
    while (!entry.error && entry.fd >= 0 && !data.empty()) {
        const ssize_t written = m_calls.write(entry.fd, data.data(), data.size());
        if (written < 0) {
            if (errno != EINTR)
                setError(entry, lastError());
            continue;
        }
        if (written == 0) { // no progress and no reason: it would never end
            setError(entry, std::make_error_code(std::errc::io_error));
            return;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
        entry.written += static_cast<std::size_t>(written);
    }
    if (!entry.error && entry.fd >= 0 && entry.written - entry.startedWriteBack >= kWriteBackStep) {
        if (::sync_file_range(entry.fd, static_cast<off_t>(entry.startedWriteBack),
                              static_cast<off_t>(entry.written - entry.startedWriteBack), SYNC_FILE_RANGE_WRITE) != 0)
            setError(entry, lastError());
        entry.startedWriteBack = entry.written;
    }
}

// After the last write: writing clears the set-user-ID and set-group-ID bits
// of a file that is not root's, so the bits go on last. Owner first, as
// changing it may clear them too; then attributes, the ACL, and the mode.
void WriteBatch::applyMetadata(Entry& entry)
{
    const struct stat& original = entry.original;
    // The user's own file in the user's group (the usual case) is made so:
    // nothing to change.
    const bool sameOwner = entry.madeOwner == original.st_uid && entry.madeGroup == original.st_gid;
    if (!sameOwner && m_calls.fchown(entry.fd, original.st_uid, original.st_gid) != 0) {
        // Only root may give a file away; an ordinary user keeps the group
        // where it is one of theirs, else the new file is simply theirs.
        if (errno != EPERM) {
            setError(entry, lastError());
            return;
        }
        if (m_calls.fchown(entry.fd, static_cast<uid_t>(-1), original.st_gid) != 0 && errno != EPERM) {
            setError(entry, lastError());
            return;
        }
    }
    for (const auto& [name, value] : entry.metadata.attributes) {
        if (m_calls.fsetxattr(entry.fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            setError(entry, lastError());
            return;
        }
    }
    if (!entry.metadata.acl.empty() && m_calls.setAcl(entry.fd, entry.metadata.acl) != 0) {
        setError(entry, lastError());
        return;
    }
    if (m_calls.fchmod(entry.fd, original.st_mode & 07777) != 0)
        setError(entry, lastError());
}

// On the helper thread.
void WriteBatch::run(Task& task)
{
    Entry& entry = *task.entry;
    switch (task.step) {
    case Step::Open:
        if (!entry.error)
            createTemporary(entry);
        return;
    case Step::Write:
        writeData(entry, task.data);
        return;
    case Step::Finish:
        if (entry.fd < 0 || entry.error)
            return;
        // The disk may start on it now, while the caller works on the next
        // files; the commit's flush then has less left to wait for.
        if (entry.written > entry.startedWriteBack && entry.written >= kEarlyWriteBackFrom &&
            ::sync_file_range(entry.fd, static_cast<off_t>(entry.startedWriteBack), 0, SYNC_FILE_RANGE_WRITE) != 0) {
            setError(entry, lastError());
            return;
        }
        applyMetadata(entry);
        return;
    case Step::Abandon:
        discard(entry);
        return;
    case Step::Stop:
        return;
    }
}

// Drops the entry's temporary file: its name first, while it is still locked.
void WriteBatch::discard(Entry& entry)
{
    if (!entry.temporary.empty())
        (void)m_calls.unlink(entry.temporary.c_str());
    entry.temporary.clear();
    if (entry.fd >= 0)
        (void)m_calls.close(entry.fd); // nothing of it is kept
    entry.fd = -1;
}

void WriteBatch::closeSystems(Group& group)
{
    for (const auto& [device, fd] : group.systems) {
        if (fd >= 0)
            (void)m_calls.close(fd); // flushed and checked already
    }
    group.systems.clear();
}

// An unnamed file gets a name beside its target, which rename() needs.
std::error_code WriteBatch::giveName(Entry& entry)
{
    if (!entry.temporary.empty())
        return {};
    const std::string handle = procPath(entry.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = randomName(entry.target);
        if (m_calls.linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            entry.temporary = std::move(name);
            return {};
        }
        if (errno != EEXIST)
            return lastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

WriteResult WriteBatch::replaceTarget(Entry& entry, const struct stat& expected)
{
    WriteResult result;
    if (entry.error) {
        result.error = entry.error;
        return result;
    }
    if (auto error = giveName(entry)) {
        result.error = error;
        return result;
    }
    // The path must still name the file that was read, as it was read;
    // otherwise another program has saved it meanwhile and its version stays.
    struct stat now{};
    if (m_calls.stat(entry.target.c_str(), &now) != 0) {
        if (errno == ENOENT)
            result.changedMeanwhile = true;
        else
            result.error = lastError();
        return result;
    }
    if (!sameVersion(now, expected)) {
        result.changedMeanwhile = true;
        return result;
    }
    if (m_calls.rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
        result.error = lastError();
        return result;
    }
    entry.temporary.clear(); // the name is the file's now
    return result;
}

std::vector<WriteResult> WriteBatch::commit()
{
    // Groups commit in order: a later file may replace one of an earlier group.
    if (m_committer.joinable()) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_committed.has_value(); });
        }
        m_committer.join();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_group->lastTask = m_tasksPosted;
    }
    std::vector<WriteResult> results = commitGroup(*m_group);
    m_group = std::make_unique<Group>();
    return results;
}

void WriteBatch::commitInBackground()
{
    assert(!m_committing && "the results of the last background commit are taken first");
    std::unique_ptr<Group> group = std::exchange(m_group, std::make_unique<Group>());
    {
        const std::lock_guard lock(m_mutex);
        group->lastTask = m_tasksPosted;
    }
    m_committing = std::move(group);
    try {
        m_committer = std::thread([this, group = m_committing.get()] {
            std::vector<WriteResult> results = commitGroup(*group);
            const std::lock_guard lock(m_mutex);
            m_committed = std::move(results);
            m_changed.notify_all();
        });
    } catch (const std::system_error&) {
        m_committed = commitGroup(*m_committing); // no thread to be had: here and now
    }
}

std::optional<std::vector<WriteResult>> WriteBatch::takeCommitted(bool wait)
{
    if (!m_committing)
        return std::nullopt;
    {
        std::unique_lock lock(m_mutex);
        if (wait)
            m_changed.wait(lock, [this] { return m_committed.has_value(); });
        else if (!m_committed)
            return std::nullopt;
    }
    if (m_committer.joinable())
        m_committer.join();
    std::vector<WriteResult> results = std::move(*m_committed);
    m_committed.reset();
    m_committing.reset();
    return results;
}

// On the caller's thread or the committer's: the entries' files are written
// by then, and nothing else touches them.
std::vector<WriteResult> WriteBatch::commitGroup(Group& group)
{
    waitWritten(group);
    const auto& finished = group.finished;
    std::vector<WriteResult> results(finished.size());
    // One flush per file system: its new files' data is on disk before any
    // of them takes a file's place.
    for (const auto& [device, fd] : group.systems) {
        if (m_calls.syncfs(fd) != 0) {
            const std::error_code error = lastError();
            for (const auto& entry : finished) {
                if (entry->original.st_dev == device)
                    setError(*entry, error);
            }
        }
    }
    // Each file must still be as it was read when it is replaced; keeping
    // its old version may change its status, and says what to expect then.
    std::vector<struct stat> expected(finished.size());
    for (std::size_t i = 0; i < finished.size(); ++i)
        expected[i] = finished[i]->original;
    // The old versions are kept, and durably so, before any rename.
    if (m_undo) {
        for (std::size_t i = 0; i < finished.size(); ++i) {
            if (!finished[i]->error)
                (void)m_undo->keepBeforeRename(finished[i]->target, expected[i]);
        }
        m_undo->makeKeptDurable();
    }
    for (std::size_t i = 0; i < finished.size(); ++i) {
        Entry& entry = *finished[i];
        results[i] = replaceTarget(entry, expected[i]);
        if (results[i].ok()) {
            results[i].device = entry.device;
            results[i].inode = entry.inode;
        }
        // The new file, still open, as an undo will find it at the path.
        struct stat replacement {};
        if (m_undo && results[i].ok() && entry.fd >= 0 && m_calls.fstat(entry.fd, &replacement) == 0)
            m_undo->renamed(entry.target, replacement);
        discard(entry); // the temporary file, where it did not take the file's place
    }
    // The renames themselves reach the disk before the run says they are
    // done; when they cannot, the run says the new content is in place but
    // not confirmed. It is never written again: the file is the new one.
    for (const auto& [device, fd] : group.systems) {
        if (m_calls.syncfs(fd) != 0) {
            const std::error_code error = lastError();
            for (std::size_t i = 0; i < finished.size(); ++i) {
                if (finished[i]->original.st_dev == device && results[i].ok())
                    results[i].unconfirmed = error;
            }
        }
    }
    closeSystems(group);
    return results;
}

} // namespace brisano
