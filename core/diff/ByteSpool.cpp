/*
 * Pieces gather in a string until the next one would pass the bound; then all held so far moves to
 * the file, and later pieces follow it there. A failed write sticks: write() and readAt() refuse
 * from then on, until clear() makes the spool empty and usable again. Reads go by offset, so they
 * may alternate with writes.
 */
#include "core/diff/ByteSpool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unnamed file for this process alone in $TMPDIR, or /tmp when that names
// no folder; where the file system makes no unnamed files, a named one is
// unlinked at once.
std::FILE* unnamedTemporaryFile()
{
    const char* given = std::getenv("TMPDIR");
    struct stat info{};
    const std::string folder = given && *given && ::stat(given, &info) == 0 && S_ISDIR(info.st_mode) ? given : "/tmp";
    // O_EXCL beside O_TMPFILE keeps the file from being linked to a name later.
    int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        std::string name = folder + "/brisano-diff-XXXXXX";
        descriptor = ::mkostemp(name.data(), O_CLOEXEC);
        if (descriptor < 0)
            return nullptr;
        ::unlink(name.c_str());
    }
    // Once this succeeds, fclose() closes the descriptor too; only after a failure must it be
    // closed by hand.
    std::FILE* file = ::fdopen(descriptor, "w+b");
    if (!file)
        ::close(descriptor);
    return file;
}

} // namespace

ByteSpool::~ByteSpool()
{
    if (m_file)
        std::fclose(m_file);
}

void ByteSpool::clear()
{
    m_memory.clear();
    if (m_file) {
        // The file's room goes back to the disk with it.
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_size = 0;
    m_ok = true;
}

bool ByteSpool::write(std::string_view bytes)
{
    if (!m_ok)
        return false;
    // With a bound of 10 and 6 bytes held, 4 more stay in memory, but 5 more move the 6 out first.
    if (!m_file && m_memory.size() + bytes.size() > m_memoryBytes) {
        m_file = unnamedTemporaryFile();
        if (!m_file || std::fwrite(m_memory.data(), 1, m_memory.size(), m_file) != m_memory.size())
            m_ok = false;
        m_memory.clear();
        m_memory.shrink_to_fit();
    }
    if (m_ok && m_file) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
            m_ok = false;
    } else if (m_ok) {
        m_memory.append(bytes);
    }
    m_size += bytes.size();
    return m_ok;
}

long long ByteSpool::readAt(std::uint64_t offset, char* into, std::size_t bytes)
{
    if (!m_ok)
        return -1;
    if (offset >= m_size)
        return 0;
    // At offset 90 of 100 bytes, a request for 64 is cut to 10.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, m_size - offset));
    if (!m_file) {
        std::memcpy(into, m_memory.data() + offset, count);
        return static_cast<long long>(count);
    }
    // pread() bypasses the stream's buffer, so bytes still in it must reach the file first. It
    // leaves the file position alone, where the next append goes.
    if (std::fflush(m_file) != 0)
        return -1;
    const ssize_t got = ::pread(fileno(m_file), into, count, static_cast<off_t>(offset));
    return got < 0 ? -1 : static_cast<long long>(got);
}

bool ByteSpool::copyTo(std::FILE* out)
{
    if (!m_file)
        return std::fwrite(m_memory.data(), 1, m_memory.size(), out) == m_memory.size();
    std::string piece(std::size_t{64} << 10, '\0');
    for (std::uint64_t at = 0; at < m_size;) {
        const long long got = readAt(at, piece.data(), piece.size());
        // Below m_size there must be bytes, so reading none is a failure too; going on would loop
        // forever.
        if (got <= 0 || std::fwrite(piece.data(), 1, static_cast<std::size_t>(got), out) != static_cast<std::size_t>(got))
            return false;
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}
