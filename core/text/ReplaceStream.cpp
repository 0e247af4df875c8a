#include "core/text/ReplaceStream.h"

#include "core/text/WordFinder.h"

#include <limits>

namespace brisano {

void ReplaceStream::reset(const WordFinder& finder, std::string_view replacement)
{
    m_finder = &finder;
    m_replacement = replacement;
    m_pending.clear();
    m_written = 0;
}

std::optional<std::size_t> ReplaceStream::feed(std::string_view piece, bool final, std::string& out,
                                               std::size_t outLimit)
{
    const std::size_t before = out.size();
    const std::size_t room = outLimit >= m_written ? outLimit - m_written : 0;
    const std::size_t limit = room > std::numeric_limits<std::size_t>::max() - before
                                  ? std::numeric_limits<std::size_t>::max()
                                  : before + room;
    const std::size_t length = m_finder->word().size();
    std::size_t count = 0;
    std::size_t skip = 0; // bytes at the piece's start taken by an occurrence begun earlier
    if (!m_pending.empty() && length > 0 && piece.size() + 1 < length) {
        // A piece shorter than the word. Gathered until the bytes waiting
        // reach twice the word, then settled together: memory stays within
        // a few words and a piece, and each byte is searched a few times.
        m_pending.append(piece);
        if (!final && m_pending.size() < 2 * length)
            return 0;
        const std::optional<ReplaceStep> step =
            replaceInto(m_pending, final, *m_finder, m_replacement, {out}, nullptr, limit);
        if (!step) {
            out.resize(before);
            return std::nullopt;
        }
        m_written += out.size() - before;
        m_pending.erase(0, step->consumed);
        return step->count;
    }
    if (!m_pending.empty() && length > 0) {
        // An occurrence that begins in the pending bytes ends within the
        // piece's first length - 1 bytes, so only those join them; the rest of
        // the piece is searched where it lies.
        const std::size_t pendingSize = m_pending.size();
        m_pending.append(piece.substr(0, length - 1));
        const std::string_view joined = m_pending;
        std::size_t pos = 0;
        for (std::size_t at = m_finder->find(joined, 0); at != std::string_view::npos && at < pendingSize;
             at = m_finder->find(joined, pos)) {
            out.append(joined.substr(pos, at - pos));
            out.append(m_replacement);
            ++count;
            pos = at + length;
        }
        if (pos < pendingSize)
            out.append(joined.substr(pos, pendingSize - pos));
        else
            skip = pos - pendingSize;
        m_pending.clear();
        if (out.size() > limit) {
            out.resize(before);
            return std::nullopt;
        }
    }
    const std::string_view rest = piece.substr(skip);
    const std::optional<ReplaceStep> step = replaceInto(rest, final, *m_finder, m_replacement, {out}, nullptr, limit);
    if (!step) {
        out.resize(before);
        return std::nullopt;
    }
    m_written += out.size() - before;
    m_pending.assign(rest.substr(step->consumed));
    return count + step->count;
}

} // namespace brisano
