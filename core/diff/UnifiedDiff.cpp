/*
 * Both files are read line by line into windows of hashed lines, and each round compares the
 * windows' keys and turns the result into calls of same() and changed(). Those two keep the line
 * counters and decide where hunks open and close, while putLine() fetches the shown bytes again by
 * offset, since a Line holds none. A failure below write() only sets m_failed, which write()
 * checks after each round and at the end. The calls must come in file order, because hunk
 * positions and context follow from what was passed before.
 */
#include "core/diff/UnifiedDiff.h"

#include "core/diff/DiffSource.h"

#include <algorithm>
#include <cstring>
#include <span>

using brisano::LineEdit;
using brisano::LineEditRun;
using brisano::LineKey;

namespace {

constexpr std::size_t kContext = 3;
constexpr const char* kReset = "\x1b[m";

// The name as git writes it: C-quoted when it holds a quote, a backslash or
// a control character; followed by a tab when it holds a space, so that
// readers taking a space for the end of the name know better.
std::string headerName(const std::string& path)
{
    const bool quoted = std::any_of(path.begin(), path.end(), [](char c) {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
        // negative and count as control characters.
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    // A quoted name needs no tab for its spaces, as the closing quote marks its end.
    if (!quoted)
        return path.find(' ') != std::string::npos ? path + '\t' : path;
    std::string name = "\"";
    for (const char c : path) {
        switch (c) {
        case '"': name += "\\\""; break;
        case '\\': name += "\\\\"; break;
        case '\t': name += "\\t"; break;
        case '\n': name += "\\n"; break;
        case '\r': name += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char octal[5];
                // Five chars hold the backslash, three digits and the closing zero: byte 0x01
                // becomes \001.
                std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
                name += octal;
            } else {
                name += c;
            }
        }
    }
    return name + '"';
}

// " -3,2" for lines 3 and 4; a single line needs no count, and no lines
// are told by the line before them.
std::string range(char sign, std::uint64_t first, std::uint64_t count)
{
    // first is the number of lines before the range. After 2 lines, a range of two gives "3,2" and
    // an empty one "2,0"; in an empty file it is "0,0".
    std::string text = std::string(1, sign) + std::to_string(count == 0 ? first : first + 1);
    if (count != 1)
        text += "," + std::to_string(count);
    return text;
}

} // namespace

// The lines of a source, one after another, each with its place and key.
class UnifiedDiff::LineReader
{
public:
    explicit LineReader(DiffSource& source) : m_source(source), m_buffer(std::size_t{64} << 10, '\0') {}

    // False at the end, or when the reading failed (failed() then).
    bool next(Line& line)
    {
        line = Line{};
        line.offset = m_offset;
        // Two hashes of different kinds: FNV-1a and a multiply-rotate mix.
        std::uint64_t first = 0xcbf29ce484222325ULL;
        std::uint64_t second = 0x9e3779b97f4a7c15ULL;
        for (;;) {
            if (m_at == m_held) {
                if (m_end)
                    break;
                // The buffer is used up here, so m_offset is also the place of the first byte not
                // yet read. A line may run across several refills; its hashes and length simply
                // carry on.
                const long long got = m_source.readAt(m_offset, m_buffer.data(), m_buffer.size());
                if (got < 0) {
                    m_failed = true;
                    return false;
                }
                m_at = 0;
                m_held = static_cast<std::size_t>(got);
                if (got == 0) {
                    m_end = true;
                    break;
                }
            }
            const char c = m_buffer[m_at++];
            ++m_offset;
            ++line.length;
            const auto byte = static_cast<unsigned char>(c);
            first = (first ^ byte) * 0x100000001b3ULL;
            second = (second + byte + 1) * 0xff51afd7ed558ccdULL;
            second ^= second >> 29;
            if (c == '\n') {
                line.ended = true;
                break;
            }
        }
        // Lines are matched by this key alone, their bytes are not compared again. At the end of
        // the file, a last line without LF still has a length and is returned; the call after it
        // finds nothing and returns false.
        line.key = LineKey{first, second ^ line.length};
        return line.length > 0;
    }
    bool atEnd() const { return m_end && m_at == m_held; }
    bool failed() const { return m_failed; }

private:
    DiffSource& m_source;
    std::string m_buffer;
    std::size_t m_at = 0;
    std::size_t m_held = 0;
    std::uint64_t m_offset = 0;
    bool m_end = false;
    bool m_failed = false;
};

long long UnifiedDiff::ReadCache::read(DiffSource& source, std::uint64_t offset, char* into, std::size_t count)
{
    // A miss reads a new block starting at the wanted offset. A failed read leaves the block
    // empty, so the next call misses again instead of using stale bytes.
    if (offset < start || offset >= start + bytes.size()) {
        bytes.resize(std::size_t{256} << 10);
        const long long got = source.readAt(offset, bytes.data(), bytes.size());
        if (got < 0) {
            bytes.clear();
            return got;
        }
        bytes.resize(static_cast<std::size_t>(got));
        start = offset;
    }
    const std::size_t at = static_cast<std::size_t>(offset - start);
    // May give less than asked for when the block ends first; putLine() asks again for the rest.
    const std::size_t taken = std::min(count, bytes.size() - at);
    std::memcpy(into, bytes.data() + at, taken);
    return static_cast<long long>(taken);
}

bool UnifiedDiff::write(const std::string& path, DiffSource& before, DiffSource& after)
{
    // The caches know only offsets, so blocks left from an earlier pair of files would pass for
    // bytes of this one.
    m_beforeCache = {};
    m_afterCache = {};
    m_path = path;
    m_before = &before;
    m_after = &after;
    m_failed = false;
    m_headerWritten = false;
    m_beforeLine = m_afterLine = 0;
    m_lead.clear();
    m_trail.clear();
    m_inHunk = false;

    LineReader beforeLines(before);
    LineReader afterLines(after);
    std::deque<Line> a;
    std::deque<Line> b;
    std::vector<LineKey> aKeys;
    std::vector<LineKey> bKeys;
    const auto fill = [](LineReader& reader, std::deque<Line>& window) {
        Line line;
        // The size is tested first because next() uses up a line: the other way round, a line read
        // for a full window would be lost.
        while (window.size() < kWindowLines && reader.next(line))
            window.push_back(line);
    };
    // The lines compared at once: fewer where changes are dense, so that the
    // search stays short; more again once they thin out.
    std::size_t view = kWindowLines;
    for (;;) {
        fill(beforeLines, a);
        fill(afterLines, b);
        // next() returns false for a failure as well as for the end; unchecked, a window cut short
        // by a failed read would pass for the file's end below.
        if (beforeLines.failed() || afterLines.failed())
            return false;
        const std::size_t na = std::min(a.size(), view);
        const std::size_t nb = std::min(b.size(), view);
        // Whether the lines in view reach the file's end.
        const bool aEnded = a.size() < kWindowLines && na == a.size();
        const bool bEnded = b.size() < kWindowLines && nb == b.size();
        aKeys.clear();
        bKeys.clear();
        for (std::size_t i = 0; i < na; ++i)
            aKeys.push_back(a[i].key);
        for (std::size_t i = 0; i < nb; ++i)
            bKeys.push_back(b[i].key);
        bool gaveUp = false;
        const std::vector<LineEditRun> runs = brisano::diffLines(aKeys, bKeys, kMostDifferences, gaveUp);
        // Nothing has been taken from the windows yet, so the same lines are compared again in a
        // smaller view. If that gives up too, its result is used as it is.
        if (gaveUp && view > kFewestWindowLines) {
            view = kFewestWindowLines;
            continue;
        }
        // After a dense stretch the view grows back from 256 to 512 and then 1024, one step per
        // round.
        if (!gaveUp)
            view = std::min(view * 2, kWindowLines);

        // Where to stop this window: at both ends, the end; otherwise as far
        // into the last lines alike as leaves a quarter of each window behind
        // for the next one to line up with, or at worst the end of the last
        // lines alike; with none alike, the whole window is a change.
        std::size_t aCut = na;
        std::size_t bCut = nb;
        if (!(aEnded && bEnded)) {
            const std::size_t aLimit = aEnded ? na : na - na / 4;
            const std::size_t bLimit = bEnded ? nb : nb - nb / 4;
            std::size_t ia = 0;
            std::size_t ib = 0;
            bool found = false;
            std::size_t lastA = 0;
            std::size_t lastB = 0;
            bool anySame = false;
            for (const LineEditRun& run : runs) {
                if (run.edit == LineEdit::Same) {
                    anySame = true;
                    lastA = ia + run.count;
                    lastB = ib + run.count;
                    if (ia < aLimit && ib < bLimit) {
                        const std::size_t take = std::min({run.count, aLimit - ia, bLimit - ib});
                        aCut = ia + take;
                        bCut = ib + take;
                        found = true;
                    }
                }
                if (run.edit != LineEdit::Added)
                    ia += run.count;
                if (run.edit != LineEdit::Removed)
                    ib += run.count;
            }
            if (!found && anySame) {
                aCut = lastA;
                bCut = lastB;
            }
        }

        std::size_t ia = 0;
        std::size_t ib = 0;
        for (const LineEditRun& run : runs) {
            for (std::size_t i = 0; i < run.count; ++i) {
                if (run.edit == LineEdit::Same) {
                    // A cut found among the runs lies in or at the end of a Same run, so ia and ib
                    // reach it together. This break leaves only the inner loop, but the later runs
                    // then stop at their own checks.
                    if (ia >= aCut || ib >= bCut)
                        break;
                    same(a[ia++]);
                    ++ib;
                } else if (run.edit == LineEdit::Removed) {
                    if (ia >= aCut)
                        break;
                    changed(LineEdit::Removed, a[ia++]);
                } else {
                    if (ib >= bCut)
                        break;
                    changed(LineEdit::Added, b[ib++]);
                }
            }
        }
        a.erase(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(ia));
        b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(ib));
        if (m_failed)
            return false;
        // Empty windows alone do not prove the end: a round may have used up all the lines held
        // while the files go on.
        if (a.empty() && b.empty() && beforeLines.atEnd() && afterLines.atEnd())
            break;
    }
    finish();
    return !m_failed;
}

void UnifiedDiff::same(const Line& line)
{
    ++m_beforeLine;
    ++m_afterLine;
    if (!m_inHunk) {
        m_lead.push_back(line);
        if (m_lead.size() > kContext)
            m_lead.pop_front();
        return;
    }
    m_trail.push_back(line);
    if (m_trail.size() > 2 * kContext) {
        // Too far from the next change to share its context: the hunk ends.
        closeHunk(kContext);
        // With seven Same lines, the first three close the old hunk, the last three may lead the
        // next, and the fourth is not shown. Six lines between two changes keep them in one hunk.
        // The trail must outlive closeHunk(), which reads it.
        m_lead.assign(m_trail.end() - kContext, m_trail.end());
        m_trail.clear();
    }
}

void UnifiedDiff::changed(LineEdit edit, const Line& line)
{
    // Opening comes before the counters below move, as openHunk() takes the hunk's start from
    // them. In an open hunk, the waiting lines turn out to lie between two changes and are written
    // first; same() has already counted them in the file counters, so only the hunk's counts grow.
    if (!m_inHunk) {
        openHunk();
    } else {
        for (const Line& context : m_trail)
            putLine(' ', nullptr, context, *m_before);
        m_hunkBeforeCount += m_trail.size();
        m_hunkAfterCount += m_trail.size();
        m_trail.clear();
    }
    if (edit == LineEdit::Removed) {
        putLine('-', "\x1b[31m", line, *m_before);
        ++m_hunkBeforeCount;
        ++m_beforeLine;
    } else {
        putLine('+', "\x1b[32m", line, *m_after);
        ++m_hunkAfterCount;
        ++m_afterLine;
    }
}

void UnifiedDiff::openHunk()
{
    m_inHunk = true;
    m_body.clear();
    m_hunkBefore = m_beforeLine - m_lead.size();
    m_hunkAfter = m_afterLine - m_lead.size();
    m_hunkBeforeCount = m_hunkAfterCount = m_lead.size();
    for (const Line& context : m_lead)
        putLine(' ', nullptr, context, *m_before);
    m_lead.clear();
}

void UnifiedDiff::closeHunk(std::size_t trailing)
{
    const std::size_t context = std::min(trailing, m_trail.size());
    for (std::size_t i = 0; i < context; ++i)
        putLine(' ', nullptr, m_trail[i], *m_before);
    m_hunkBeforeCount += context;
    m_hunkAfterCount += context;
    m_inHunk = false;
    // putLine() does not look at the results of its writes to the spool; they are checked here,
    // before anything of this hunk goes out.
    if (!m_body.ok())
        m_failed = true;
    if (m_failed)
        return;
    std::string head;
    // Written with the first hunk only, so two files that are alike give no output at all.
    if (!m_headerWritten) {
        const std::string name = headerName(m_path);
        for (const char* sign : {"--- ", "+++ "})
            head += m_colour ? "\x1b[1m" + std::string(sign) + name + kReset + "\n" : sign + name + "\n";
        m_headerWritten = true;
    }
    // The counts stand ahead of the lines they count and are final only now, which is why the body
    // waited in the spool.
    const std::string numbers = "@@ " + range('-', m_hunkBefore, m_hunkBeforeCount) + " "
        + range('+', m_hunkAfter, m_hunkAfterCount) + " @@";
    head += m_colour ? "\x1b[36m" + numbers + kReset + "\n" : numbers + "\n";
    if (std::fwrite(head.data(), 1, head.size(), m_out) != head.size() || !m_body.copyTo(m_out))
        m_failed = true;
    m_body.clear();
}

void UnifiedDiff::finish()
{
    if (m_inHunk)
        closeHunk(kContext);
}

void UnifiedDiff::putLine(char sign, const char* colour, const Line& line, DiffSource& source)
{
    const bool coloured = m_colour && colour;
    if (coloured)
        m_body.write(colour);
    m_body.write(std::string_view(&sign, 1));
    // The line's bytes as they are, less the LF that ends it.
    const std::uint64_t length = line.length - (line.ended ? 1 : 0);
    m_piece.resize(std::size_t{64} << 10);
    for (std::uint64_t done = 0; done < length;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(m_piece.size(), length - done));
        ReadCache& cache = &source == m_before ? m_beforeCache : m_afterCache;
        const long long got = cache.read(source, line.offset + done, m_piece.data(), want);
        // The line was this long when it was hashed, so finding no bytes means the source has
        // changed or shrunk since.
        if (got <= 0) {
            m_failed = true;
            return;
        }
        m_body.write(std::string_view(m_piece.data(), static_cast<std::size_t>(got)));
        done += static_cast<std::uint64_t>(got);
    }
    if (coloured)
        m_body.write(kReset);
    // The LF follows the colour reset, so that no colour runs on past the line's end. For a last
    // line without LF, the first LF here belongs to the diff, and the marker below it says so.
    m_body.write(line.ended ? "\n" : "\n\\ No newline at end of file\n");
}
