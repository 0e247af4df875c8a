/*
 * Dry-runs the pairs over one file and turns the unified diff of the result into numbered, bounded
 * blocks of changed lines. The diff goes to a stdio stream whose write callback hands the bytes to
 * DiffReader::take(), which joins them into lines, and line() sorts each by its first character.
 * Lines land directly in the FileChanges that changesOf() returns. Its more flag is both a result
 * and the stop signal, so a write error counts as a failure only while more is unset.
 */
#include "gui/preview/FileChanges.h"

#include "core/diff/DiffWriter.h"

#include "core/run/RunReplacement.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Reads the unified diff the shell writes, as it is written, into blocks of
// changed lines; stops the diff (by failing its writes) once the limits are
// reached.
class DiffReader
{
public:
    DiffReader(FileChanges& changes, const ChangeLimits& limits) : m_changes(changes), m_limits(limits) {}

    // False once the limits are reached: the rest is not wanted.
    bool take(std::string_view bytes)
    {
        for (const char c : bytes) {
            if (c != '\n') {
                // The first byte is the diff's sign, hence one byte beyond the limit: with
                // lineBytes at 4096, up to 4097 are held. m_line outlives the call because a write
                // may end in the middle of a line.
                if (m_line.size() < m_limits.lineBytes + 1)
                    m_line += c;
                else
                    m_lineCut = true;
                continue;
            }
            line();
            m_line.clear();
            m_lineCut = false;
            if (m_changes.more)
                return false;
        }
        return true;
    }

private:
    void line()
    {
        // The two header lines name the file.
        if (m_headerLines < 2) {
            ++m_headerLines;
            return;
        }
        if (m_line.empty())
            return;
        const char sign = m_line[0];
        if (sign == '@') {
            // "@@ -12,3 +12,4 @@": where the hunk starts in each version.
            const char* text = m_line.c_str();
            char* end = nullptr;
            // Skips the four characters "@@ -"; in "@@ -12,3 +14,4 @@" this reads 12, and the
            // search for '+' then leads to 14.
            m_oldNumber = std::strtoull(text + 4, &end, 10);
            const char* plus = std::strchr(end, '+');
            m_newNumber = plus ? std::strtoull(plus + 1, nullptr, 10) : 0;
            m_inChange = false;
            return;
        }
        if (sign == ' ') {
            ++m_oldNumber;
            ++m_newNumber;
            m_inChange = false;
            return;
        }
        // m_inChange stays as it is here, so added lines after this note still join the block of
        // the removed lines before it.
        if (sign != '-' && sign != '+')
            return; // "\ No newline at end of file"
        // Checked before a line is stored, so exactly mostLines changed lines leave more unset;
        // the next one sets it.
        if (m_kept == m_limits.mostLines) {
            m_changes.more = true;
            return;
        }
        if (!m_inChange) {
            m_changes.blocks.emplace_back();
            m_inChange = true;
        }
        ChangedLine changed;
        changed.bytes.assign(m_line, 1, m_limits.lineBytes);
        changed.cut = m_lineCut || m_line.size() - 1 > m_limits.lineBytes;
        // The CR belongs to the line end. Without it, lines that differ in their ends alone have
        // equal bytes. In a cut line the last byte kept is not the end, so it stays.
        if (!changed.bytes.empty() && changed.bytes.back() == '\r' && !changed.cut)
            changed.bytes.pop_back();
        ChangeBlock& block = m_changes.blocks.back();
        if (sign == '-') {
            changed.number = m_oldNumber++;
            block.oldLines.push_back(std::move(changed));
        } else {
            changed.number = m_newNumber++;
            block.newLines.push_back(std::move(changed));
        }
        ++m_kept;
    }

    FileChanges& m_changes;
    const ChangeLimits m_limits;
    std::string m_line;
    bool m_lineCut = false;
    int m_headerLines = 0;
    std::uint64_t m_oldNumber = 0;
    std::uint64_t m_newNumber = 0;
    bool m_inChange = false;
    std::size_t m_kept = 0;
};

ssize_t writeToReader(void* cookie, const char* bytes, std::size_t size)
{
    return static_cast<DiffReader*>(cookie)->take(std::string_view(bytes, size)) ? static_cast<ssize_t>(size) : -1;
}

} // namespace

FileChanges changesOf(const std::vector<brisano::ReplacementPair>& pairs, const std::string& path,
                      const ChangeLimits& limits)
{
    FileChanges changes;
    DiffReader reader(changes, limits);
    cookie_io_functions_t calls{};
    calls.write = writeToReader;
    std::FILE* out = ::fopencookie(&reader, "w", calls);
    if (!out) {
        changes.failed = true;
        return changes;
    }
    {
        DiffWriter diff(out, /*colour=*/false);
        brisano::RunSettings settings;
        settings.dryRun = true;
        settings.dryRunContent = &diff;
        std::vector<brisano::RowReport> reports = brisano::runReplacement({pairs, {path}}, nullptr, settings);
        if (!reports.empty())
            changes.report = std::move(reports.front());
        if (brisano::rewritten(changes.report.outcome)) {
            // A diff stopped at the limits is no failure.
            if (!diff.writeDiff(path) && !changes.more)
                changes.failed = true;
        }
    }
    // Closing flushes what stdio still buffers, so the last lines may reach the reader here. That
    // is why more is tested after fclose() and the reader must outlive the stream.
    if (std::fclose(out) != 0 && !changes.more)
        changes.failed = true;
    return changes;
}
