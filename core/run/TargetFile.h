#pragma once

#include "core/run/RowReport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace brisano {

class ResolvedFolders;
class WorkTicker;
struct FileSystemCalls;

struct FileFailure
{
    RowOutcome outcome = RowOutcome::NotReadable;
    std::string error;
};

// One listed file, opened for reading. A symbolic link is followed, so the
// resolved path names the file that is read and later replaced; the link
// itself is never touched.
class TargetFile final
{
public:
    TargetFile();
    explicit TargetFile(const FileSystemCalls& calls) : m_calls(&calls) {}
    ~TargetFile();
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // With folders, the path's folder is resolved once for the run.
    std::optional<FileFailure> open(const std::string& path, ResolvedFolders* folders = nullptr);
    // Refuses a file the user may not write, and one with no write bit at all
    // (which root could otherwise write).
    std::optional<FileFailure> checkWritable() const;
    // What replacing the file asks of its folder, checked beforehand the way
    // the system will check it: a new file made there, renamed over this one.
    // For a run that writes nothing yet must tell what a real one would do.
    std::optional<FileFailure> checkFolderWritable() const;
    // Reads the next bytes into buffer[0, size); got is 0 at the end.
    std::optional<FileFailure> readSome(char* buffer, std::size_t size, std::size_t& got);
    // Reads the whole file into buffer[0, got), growing buffer but never
    // clearing it, so a buffer kept from file to file costs no fresh memory.
    // TooLarge as soon as more than maxBytes turn up.
    std::optional<FileFailure> readWhole(std::string& buffer, std::size_t& got, std::size_t maxBytes,
                                         WorkTicker* ticker);
    // Back to the first byte, to read the file once more.
    std::optional<FileFailure> rewind();
    void close();

    const std::string& resolvedPath() const { return m_resolvedPath; }
    // The status taken when the file was opened: what it must still be when
    // its new content takes its place.
    const struct stat& info() const { return m_info; }
    int descriptor() const { return m_fd; }

private:
    const FileSystemCalls* m_calls = nullptr;
    int m_fd = -1;
    std::string m_resolvedPath;
    struct stat m_info{};
};

} // namespace brisano
