#pragma once

#include "core/RowReport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace brisano {

class WorkTicker;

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
    TargetFile() = default;
    ~TargetFile();
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    std::optional<FileFailure> open(const std::string& path);
    // Refuses a file the user may not write, and one with no write bit at all
    // (which root could otherwise write).
    std::optional<FileFailure> checkWritable() const;
    // Reads the whole file into bytes (capacity reused). TooLarge, leaving
    // bytes empty, as soon as more than maxBytes turn up.
    std::optional<FileFailure> readAll(std::string& bytes, std::size_t maxBytes, WorkTicker* ticker);
    void close();

    const std::string& resolvedPath() const { return m_resolvedPath; }
    const struct stat& info() const { return m_info; }

private:
    int m_fd = -1;
    std::string m_resolvedPath;
    struct stat m_info{};
};

} // namespace brisano
