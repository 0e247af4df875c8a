// The safe-write floor: what rewriting the listed files safely costs with no replacing
// at all, done the way the program does its I/O. Each file is read in pieces of 1 MB
// into reused buffers; a helper thread writes them to a temporary file beside the
// original (same owner and permission bits), as many bytes as the program's new
// content of the file has (--sizes; the file's own bytes, cut short or followed by
// bytes of no meaning, so replacements that lengthen the text cost the floor the same
// writing as the program), hands every 16 MB and each finished file of 64 KB or more
// to the disk early (sync_file_range), and once every file is written the floor flushes
// them all with one syncfs, renames each over its original, and flushes again (in
// groups of at most 256 files, 64 MB or one second, as the program does, so that
// little work waits unflushed; and, as in the program, of 16 MB or more once no group
// is committing). As in the program, a group commits on a thread of its own while the
// next group is read and written.
//
// --flush=syncfs      as above (default; what the program does)
// --flush=none        no flush at all (not safe; shows what the flush costs)
// --sizes=<file>      the length of each listed file's new content, one per line in
//                     the list's order; without it each file is written as it is
// --keep=<folder>     keeps each old file as the program's undo does: a hard link to
//                     it in <folder> before its rename, a journal record per group of
//                     kept files at the group's flush and one per rename; so the
//                     renames free no old files, as the program's do not
//
// usage: bench_floor [--flush=syncfs|none] [--sizes=<file>] [--keep=<folder>] <list.txt>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kWriteBackStep = std::size_t{16} << 20;
// Finished files smaller than this wait for the group's flush, as in the program.
constexpr std::size_t kEarlyWriteBackFrom = std::size_t{64} << 10;
constexpr std::size_t kBuffers = 8; // pieces waiting for the writer at most
// A group is flushed once it holds this many files or bytes, or is this old, as the
// program's groups are.
constexpr std::size_t kGroupFiles = 256;
constexpr std::size_t kGroupBytes = std::size_t{64} << 20;
constexpr std::chrono::milliseconds kGroupTime{1000};
// Earlier, once it holds this many bytes and no group is committing.
constexpr std::size_t kGroupBytesWhenIdle = std::size_t{16} << 20;

[[noreturn]] void fail(const std::string& what)
{
    std::cerr << "bench_floor: " << what << ": " << std::strerror(errno) << '\n';
    std::exit(1);
}

struct Piece
{
    int fd = -1;            // the temporary file written to
    std::vector<char>* buffer = nullptr;
    std::size_t size = 0;
    bool last = false;      // the file's end: close it after this piece
};

// The writer thread with its queue; buffers go round between it and the reader.
class Writer
{
public:
    Writer() : m_buffers(kBuffers, std::vector<char>(kPieceBytes))
    {
        for (auto& buffer : m_buffers)
            m_free.push_back(&buffer);
        m_thread = std::thread([this] { work(); });
    }
    ~Writer()
    {
        post({-2, nullptr, 0, true});
        m_thread.join();
    }

    std::vector<char>* takeBuffer()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty(); });
        std::vector<char>* buffer = m_free.back();
        m_free.pop_back();
        return buffer;
    }
    void post(Piece piece)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(piece);
        ++m_posted;
        m_changed.notify_all();
    }
    // How many pieces were posted so far; waitWritten() waits for them.
    std::size_t posted()
    {
        std::lock_guard lock(m_mutex);
        return m_posted;
    }
    void waitWritten(std::size_t pieces)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done >= pieces; });
    }

private:
    void work()
    {
        std::size_t written = 0;
        std::size_t startedWriteBack = 0;
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_queue.empty(); });
                piece = m_queue.front();
                m_queue.pop_front();
                if (piece.fd == -2)
                    return;
            }
            const char* data = piece.buffer ? piece.buffer->data() : nullptr;
            std::size_t left = piece.size;
            while (left > 0) {
                const ssize_t put = ::write(piece.fd, data, left);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    fail("write");
                data += put;
                left -= static_cast<std::size_t>(put);
                written += static_cast<std::size_t>(put);
            }
            if (written - startedWriteBack >= kWriteBackStep || (piece.last && written > startedWriteBack && written >= kEarlyWriteBackFrom)) {
                (void)::sync_file_range(piece.fd, static_cast<off_t>(startedWriteBack),
                                        piece.last ? 0 : static_cast<off_t>(written - startedWriteBack),
                                        SYNC_FILE_RANGE_WRITE);
                startedWriteBack = written;
            }
            if (piece.last) {
                if (::close(piece.fd) != 0)
                    fail("close");
                written = startedWriteBack = 0;
            }
            std::lock_guard lock(m_mutex);
            if (piece.buffer)
                m_free.push_back(piece.buffer);
            ++m_done;
            m_changed.notify_all();
        }
    }

    std::vector<std::vector<char>> m_buffers;
    std::vector<std::vector<char>*> m_free;
    std::deque<Piece> m_queue;
    std::size_t m_posted = 0;
    std::size_t m_done = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};

struct Pending
{
    std::string temp;
    std::string target;
};

// The undo's records, as many and as long as the program's: one write for a group's
// kept files, one per rename.
class Journal
{
public:
    explicit Journal(const std::string& folder)
    {
        if (folder.empty())
            return;
        m_fd = ::open((folder + "/journal").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (m_fd < 0)
            fail(folder + "/journal");
    }
    bool on() const { return m_fd >= 0; }
    void write(const std::string& records) const
    {
        if (::write(m_fd, records.data(), records.size()) != static_cast<ssize_t>(records.size()))
            fail("journal");
    }

private:
    int m_fd = -1;
};

void flushSystem(const std::string& anyPath)
{
    const int fd = ::open(anyPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || syncfs(fd) != 0)
        fail("syncfs");
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    bool flush = true;
    std::string listPath;
    std::string sizesPath;
    std::string keptFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--flush=syncfs")
            flush = true;
        else if (arg == "--flush=none")
            flush = false;
        else if (arg.starts_with("--sizes="))
            sizesPath = arg.substr(8);
        else if (arg.starts_with("--keep="))
            keptFolder = arg.substr(7);
        else
            listPath = arg;
    }
    if (listPath.empty()) {
        std::cerr << "usage: bench_floor [--flush=syncfs|none] [--sizes=<file>] [--keep=<folder>] <list.txt>\n";
        return 2;
    }
    std::ifstream list(listPath);
    std::vector<std::string> paths;
    for (std::string line; std::getline(list, line);)
        paths.push_back(line);
    std::vector<std::size_t> sizes;
    if (!sizesPath.empty()) {
        std::ifstream sizesFile(sizesPath);
        for (std::size_t size = 0; sizesFile >> size;)
            sizes.push_back(size);
        if (sizes.size() != paths.size()) {
            std::cerr << "bench_floor: " << sizesPath << " holds " << sizes.size() << " sizes for " << paths.size()
                      << " files\n";
            return 2;
        }
    }

    if (!keptFolder.empty() && ::mkdir(keptFolder.c_str(), 0700) != 0 && errno != EEXIST)
        fail(keptFolder);
    const Journal journal(keptFolder);
    std::vector<Pending> pending;
    std::size_t groupBytes = 0;
    std::chrono::steady_clock::time_point groupStarted{};
    Writer writer;
    std::thread committer;
    std::atomic<bool> committed{true}; // no group is committing
    const auto commit = [&] {
        if (committer.joinable())
            committer.join(); // groups commit in order
        if (pending.empty())
            return;
        committed = false;
        committer = std::thread([&writer, &committed, &journal, flush, written = writer.posted(),
                                 group = std::move(pending)] {
            writer.waitWritten(written);
            if (journal.on()) {
                std::string kept;
                for (const Pending& p : group)
                    kept += "keep " + p.target + "\n";
                journal.write(kept);
            }
            if (flush)
                flushSystem(group.front().target);
            for (const Pending& p : group) {
                if (::rename(p.temp.c_str(), p.target.c_str()) != 0)
                    fail(p.target);
                if (journal.on())
                    journal.write("renamed " + p.target + "\n");
            }
            if (flush)
                flushSystem(group.front().target);
            committed = true;
        });
        pending.clear();
        groupBytes = 0;
    };
    for (std::size_t file = 0; file < paths.size(); ++file) {
        const std::string& path = paths[file];
        const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (in < 0 || fstat(in, &st) != 0)
            fail(path);
        const auto slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string temp = dir + "/." + name + ".XXXXXX";
        const int out = ::mkostemp(temp.data(), O_CLOEXEC);
        if (out < 0)
            fail(temp);
        if (::fchown(out, st.st_uid, st.st_gid) != 0)
            (void)::fchown(out, static_cast<uid_t>(-1), st.st_gid);
        if (::fchmod(out, st.st_mode & 07777) != 0)
            fail(temp);
        // The whole file is read; past its end, a buffer's old bytes are
        // written until the new content's length is reached.
        const std::size_t length = sizes.empty() ? static_cast<std::size_t>(st.st_size) : sizes[file];
        std::size_t left = length;
        bool atEnd = false;
        for (;;) {
            std::vector<char>* buffer = writer.takeBuffer();
            std::size_t got = buffer->size();
            if (!atEnd) {
                ssize_t read = 0;
                do
                    read = ::read(in, buffer->data(), buffer->size());
                while (read < 0 && errno == EINTR);
                if (read < 0)
                    fail(path);
                got = static_cast<std::size_t>(read);
                atEnd = read == 0;
            }
            const std::size_t put = std::min(got, left);
            left -= put;
            const bool last = atEnd && left == 0;
            writer.post({out, buffer, put, last});
            if (last)
                break;
        }
        ::close(in);
        if (!keptFolder.empty() && ::link(path.c_str(), (keptFolder + "/" + std::to_string(file)).c_str()) != 0)
            fail(path);
        if (pending.empty())
            groupStarted = std::chrono::steady_clock::now();
        pending.push_back({std::move(temp), path});
        groupBytes += length;
        if (pending.size() >= kGroupFiles || groupBytes >= kGroupBytes ||
            std::chrono::steady_clock::now() - groupStarted >= kGroupTime ||
            (groupBytes >= kGroupBytesWhenIdle && committed))
            commit();
    }
    commit();
    if (committer.joinable())
        committer.join();
    return 0;
}
