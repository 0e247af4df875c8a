/*
 * Each row's new content collects in one spool, which writeDiff() compares with the file on disk
 * and then empties for the next row.
 */
#include "core/diff/DiffWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The file as it is on disk, read where the diff asks.
class FileOnDisk final : public DiffSource
{
public:
    explicit FileOnDisk(const std::string& path) : m_descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileOnDisk() override
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileOnDisk(const FileOnDisk&) = delete;
    FileOnDisk& operator=(const FileOnDisk&) = delete;

    bool opened() const { return m_descriptor >= 0; }
    long long readAt(std::uint64_t offset, char* into, std::size_t bytes) override
    {
        for (;;) {
            const ssize_t got = ::pread(m_descriptor, into, bytes, static_cast<off_t>(offset));
            // A read interrupted by a signal is tried again at the same offset; the end and other
            // errors go back to the caller.
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }

private:
    int m_descriptor = -1;
};

} // namespace

void DiffWriter::started()
{
    m_content.clear();
}

void DiffWriter::write(std::string_view piece)
{
    // The result can be ignored here: the spool remembers a failure, and writeDiff() asks ok()
    // before it compares.
    m_content.write(piece);
}

bool DiffWriter::writeDiff(const std::string& path)
{
    FileOnDisk before(path);
    const bool written = before.opened() && m_content.ok() && m_diff.write(path, before, m_content);
    m_content.clear();
    return written;
}

void DiffWriter::drop()
{
    m_content.clear();
}
