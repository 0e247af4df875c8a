/*
 * Counts finished files and bytes and redraws the totals over one terminal line; fileDone() only
 * counts, so its numbers show at the next draw().
 */
#include "cli/ProgressLine.h"

namespace {

// 1536 bytes are divided once and give "1.5 KiB", while 1023 stays "1023 B". TiB is the last unit,
// so larger sizes just get a larger number.
std::string readableSize(std::uintmax_t bytes)
{
    constexpr const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double size = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (size >= 1024.0 && unit + 1 < std::size(units)) {
        size /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", size, units[unit]);
    return text;
}

} // namespace

ProgressLine::ProgressLine(std::FILE* terminal, std::size_t totalFiles, std::uintmax_t totalBytes)
    : m_terminal(terminal), m_totalFiles(totalFiles), m_totalBytes(totalBytes)
{
}

void ProgressLine::fileDone(std::uintmax_t bytes)
{
    ++m_filesDone;
    m_bytesDone += bytes;
}

void ProgressLine::draw()
{
    // Carriage return, the line, then erase whatever a longer line left.
    std::fprintf(m_terminal, "\r%zu/%zu files, %s of %s\033[K", m_filesDone, m_totalFiles,
                 readableSize(m_bytesDone).c_str(), readableSize(m_totalBytes).c_str());
    // The line has no newline, so a line-buffered stream would hold it back without this.
    std::fflush(m_terminal);
    m_shown = true;
}

void ProgressLine::clear()
{
    if (!m_shown)
        return;
    std::fputs("\r\033[K", m_terminal);
    std::fflush(m_terminal);
    m_shown = false;
}
