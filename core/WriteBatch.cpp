#include "core/WriteBatch.h"

#include "core/UndoRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brisano {

namespace {

// At most this many buffers, and about this many bytes, wait for the helper
// thread; the caller waits beyond that, so memory stays bounded.
constexpr std::size_t kMaxBuffersOut = 8;
constexpr std::size_t kMaxBytesOut = std::size_t{64} << 20;
// A large file is handed to the disk in steps of this size while it is still
// being written, so the final flush has less to wait for.
constexpr std::size_t kWriteBackStep = std::size_t{16} << 20;

std::error_code lastError()
{
    return {errno, std::system_category()};
}

// ".<name>.brisano-XXXXXX" beside the file; mkostemp fills in the X's and never
// takes a name that exists. Long names are cut to stay under NAME_MAX.
std::string temporaryTemplate(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    constexpr std::size_t kMaxKept = 200;
    if (name.size() > kMaxKept)
        name.resize(kMaxKept);
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    return folder + "/." + name + ".brisano-XXXXXX";
}

// Flushes the file system that holds fd: every file written there so far.
std::error_code flushFileSystem(int fd)
{
    if (fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    return ::syncfs(fd) == 0 ? std::error_code{} : lastError();
}

} // namespace

WriteBatch::~WriteBatch()
{
    abandon();
    if (m_thread.joinable()) {
        post(Task{Step::Stop, nullptr, {}});
        m_thread.join();
    }
    // Whatever was not committed is dropped; the files keep their content.
    for (const auto& entry : m_finished) {
        if (!entry->temporary.empty())
            ::unlink(entry->temporary.c_str());
    }
    closeSystems();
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
    if (m_inline) {
        lock.unlock();
        if (task.step != Step::Stop)
            run(task);
        if (task.step == Step::Write) {
            lock.lock();
            returnBuffer(std::move(task.data));
        }
        return;
    }
    m_tasks.push_back(std::move(task));
    m_changed.notify_all();
}

void WriteBatch::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

std::string WriteBatch::spareBuffer(std::size_t bytes)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        return m_buffersOut == 0 || (m_buffersOut < kMaxBuffersOut && m_bytesOut + bytes <= kMaxBytesOut);
    });
    ++m_buffersOut;
    m_bytesOut += bytes;
    if (m_spare.empty())
        return {};
    std::string buffer = std::move(m_spare.back());
    m_spare.pop_back();
    return buffer;
}

void WriteBatch::returnBuffer(std::string&& buffer)
{
    m_bytesOut -= buffer.size();
    --m_buffersOut;
    buffer.clear();
    m_spare.push_back(std::move(buffer));
}

void WriteBatch::open(const std::string& path, const struct stat& original)
{
    abandon();
    m_current = std::make_shared<Entry>();
    m_current->target = path;
    m_current->original = original;
    m_current->temporary = temporaryTemplate(path);
    Task task{Step::Open, m_current, {}};
    // The status travels in the data, as raw bytes, to keep Task small.
    task.data.assign(reinterpret_cast<const char*>(&original), sizeof original);
    post(std::move(task));
}

void WriteBatch::write(std::string& buffer)
{
    std::string data = spareBuffer(buffer.size());
    data.swap(buffer);
    post(Task{Step::Write, m_current, std::move(data)});
}

void WriteBatch::write(std::string_view data)
{
    std::string buffer = spareBuffer(data.size());
    buffer.assign(data);
    post(Task{Step::Write, m_current, std::move(buffer)});
}

std::size_t WriteBatch::finish()
{
    post(Task{Step::Finish, m_current, {}});
    m_finished.push_back(std::move(m_current));
    m_current.reset();
    return m_finished.size() - 1;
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
    return std::any_of(m_finished.begin(), m_finished.end(),
                       [&](const auto& e) { return e->original.st_dev == device && e->original.st_ino == inode; });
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
            m_busy = true;
        }
        run(task);
        {
            std::unique_lock lock(m_mutex);
            if (task.step == Step::Write)
                returnBuffer(std::move(task.data));
            m_busy = false;
            m_changed.notify_all();
        }
    }
}

// On the helper thread.
void WriteBatch::run(Task& task)
{
    Entry& entry = *task.entry;
    switch (task.step) {
    case Step::Open: {
        struct stat original {};
        std::memcpy(&original, task.data.data(), sizeof original);
        entry.fd = ::mkostemp(entry.temporary.data(), O_CLOEXEC);
        if (entry.fd < 0) {
            entry.error = lastError();
            entry.temporary.clear();
            return;
        }
        // The first new file on a file system stands for it at commit time.
        if (std::none_of(m_systems.begin(), m_systems.end(), [&](const auto& s) { return s.first == entry.original.st_dev; }))
            m_systems.emplace_back(entry.original.st_dev, ::fcntl(entry.fd, F_DUPFD_CLOEXEC, 0));
        // Owner first: changing it may clear set-id bits that fchmod then
        // restores. Only root may give a file away, so a refusal is fine.
        if (::fchown(entry.fd, original.st_uid, original.st_gid) != 0)
            (void)::fchown(entry.fd, static_cast<uid_t>(-1), original.st_gid);
        if (::fchmod(entry.fd, original.st_mode & 07777) != 0)
            entry.error = lastError();
        return;
    }
    case Step::Write: {
        std::string_view data = task.data;
        while (!entry.error && entry.fd >= 0 && !data.empty()) {
            const ssize_t written = ::write(entry.fd, data.data(), data.size());
            if (written < 0) {
                if (errno != EINTR)
                    entry.error = lastError();
                continue;
            }
            data.remove_prefix(static_cast<std::size_t>(written));
            entry.written += static_cast<std::size_t>(written);
        }
        if (!entry.error && entry.fd >= 0 && entry.written - entry.startedWriteBack >= kWriteBackStep) {
            (void)::sync_file_range(entry.fd, static_cast<off_t>(entry.startedWriteBack),
                                    static_cast<off_t>(entry.written - entry.startedWriteBack),
                                    SYNC_FILE_RANGE_WRITE);
            entry.startedWriteBack = entry.written;
        }
        return;
    }
    case Step::Finish:
        // The disk may start on it now, while the caller works on the next
        // files; the commit's flush then has less left to wait for.
        if (entry.fd >= 0 && !entry.error && entry.written > entry.startedWriteBack)
            (void)::sync_file_range(entry.fd, static_cast<off_t>(entry.startedWriteBack), 0, SYNC_FILE_RANGE_WRITE);
        [[fallthrough]];
    case Step::Abandon:
        if (entry.fd >= 0 && ::close(entry.fd) != 0 && !entry.error)
            entry.error = lastError();
        entry.fd = -1;
        if (task.step == Step::Abandon && !entry.temporary.empty()) {
            ::unlink(entry.temporary.c_str());
            entry.temporary.clear();
        }
        return;
    case Step::Stop:
        return;
    }
}

void WriteBatch::closeSystems()
{
    for (const auto& [device, fd] : m_systems) {
        if (fd >= 0)
            ::close(fd);
    }
    m_systems.clear();
}

std::vector<std::error_code> WriteBatch::commit()
{
    waitIdle();
    std::vector<std::error_code> results(m_finished.size());
    // One flush per file system: its new files' data is on disk before any
    // of them takes a file's place.
    std::vector<std::pair<dev_t, std::error_code>> flushed;
    for (const auto& [device, fd] : m_systems)
        flushed.emplace_back(device, flushFileSystem(fd));
    // The old versions are kept, and durably so, before any rename.
    if (m_undo) {
        for (const auto& entry : m_finished) {
            if (!entry->error)
                (void)m_undo->keepBeforeRename(entry->target, entry->original);
        }
        m_undo->makeKeptDurable();
    }
    for (std::size_t i = 0; i < m_finished.size(); ++i) {
        Entry& entry = *m_finished[i];
        results[i] = entry.error;
        if (!results[i]) {
            const auto system = std::find_if(flushed.begin(), flushed.end(),
                                             [&](const auto& f) { return f.first == entry.original.st_dev; });
            results[i] = system != flushed.end() ? system->second : std::make_error_code(std::errc::io_error);
        }
        // What takes the file's place, as the undo will find it.
        struct stat replacement {};
        const bool known = m_undo && !results[i] && ::lstat(entry.temporary.c_str(), &replacement) == 0;
        if (!results[i] && ::rename(entry.temporary.c_str(), entry.target.c_str()) != 0)
            results[i] = lastError();
        else if (known)
            m_undo->renamed(entry.target, replacement);
        if (results[i] && !entry.temporary.empty())
            ::unlink(entry.temporary.c_str());
    }
    // The renames themselves reach the disk before the run says they are done.
    for (const auto& [device, fd] : m_systems)
        (void)flushFileSystem(fd);
    closeSystems();
    m_finished.clear();
    return results;
}

} // namespace brisano
