// The safe-write floor: what rewriting the listed files safely costs with no replacing
// at all. Each file is read whole, written to a temporary file in its own folder with
// the original's permission bits, flushed, and renamed over the original: the I/O that
// any run which never loses a file has to pay.
//
// --flush=fdatasync   flush each temporary file before its rename (default)
// --flush=fsync-dir   fsync each temporary file, rename, then fsync the folder
// --flush=syncfs      write every temporary file, flush them all with one syncfs,
//                     rename, syncfs again
// --flush=none        no flush (not safe; shows what the flush costs)
//
// usage: bench_floor [--flush=MODE] <list.txt>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum class Flush { PerFile, PerFileAndFolder, Batch, None };

struct Pending {
    std::string temp;
    std::string target;
};

[[noreturn]] void fail(const std::string& what)
{
    std::cerr << "bench_floor: " << what << ": " << std::strerror(errno) << '\n';
    std::exit(1);
}

bool readAll(int fd, std::vector<char>& buffer, std::size_t& size)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    if (buffer.size() < static_cast<std::size_t>(st.st_size) + 1)
        buffer.resize(static_cast<std::size_t>(st.st_size) + 1);
    size = 0;
    for (;;) {
        if (size == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t got = ::read(fd, buffer.data() + size, buffer.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        size += static_cast<std::size_t>(got);
    }
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Flush flush = Flush::PerFile;
    std::string listPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--flush=fdatasync")
            flush = Flush::PerFile;
        else if (arg == "--flush=fsync-dir")
            flush = Flush::PerFileAndFolder;
        else if (arg == "--flush=syncfs")
            flush = Flush::Batch;
        else if (arg == "--flush=none")
            flush = Flush::None;
        else
            listPath = arg;
    }
    if (listPath.empty()) {
        std::cerr << "usage: bench_floor [--flush=fdatasync|fsync-dir|syncfs|none] <list.txt>\n";
        return 2;
    }
    std::ifstream list(listPath);
    std::vector<std::string> paths;
    for (std::string line; std::getline(list, line);)
        paths.push_back(line);

    std::vector<char> buffer; // reused: new memory is slow to touch the first time
    std::vector<Pending> pending;
    for (const std::string& path : paths) {
        const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            fail(path);
        struct stat st {};
        std::size_t size = 0;
        if (fstat(in, &st) != 0 || !readAll(in, buffer, size))
            fail(path);
        ::close(in);

        const auto slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string temp = dir + "/." + name + ".XXXXXX";
        const int out = ::mkstemp(temp.data());
        if (out < 0)
            fail(temp);
        if (fchmod(out, st.st_mode & 07777) != 0 || !writeAll(out, buffer.data(), size))
            fail(temp);
        if (flush == Flush::PerFile && fdatasync(out) != 0)
            fail(temp);
        if (flush == Flush::PerFileAndFolder && fsync(out) != 0)
            fail(temp);
        ::close(out);
        if (flush == Flush::Batch) {
            pending.push_back({std::move(temp), path});
            continue;
        }
        if (::rename(temp.c_str(), path.c_str()) != 0)
            fail(path);
        if (flush == Flush::PerFileAndFolder) {
            const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0 || fsync(folder) != 0)
                fail(dir);
            ::close(folder);
        }
    }
    // One syncfs for every temporary file at once, then the renames.
    if (flush == Flush::Batch && !pending.empty()) {
        const auto slash = pending.front().target.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : pending.front().target.substr(0, slash);
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || syncfs(fd) != 0)
            fail("syncfs");
        ::close(fd);
        for (const Pending& p : pending)
            if (::rename(p.temp.c_str(), p.target.c_str()) != 0)
                fail(p.target);
        const int again = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (again < 0 || syncfs(again) != 0)
            fail("syncfs");
        ::close(again);
    }
    return 0;
}
