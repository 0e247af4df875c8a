/*
 * Replaces a word in text arriving in pieces, also where an occurrence spans two of them. feed()
 * needs an earlier reset(), which keeps only the finder's address, and bytes that replaceInto
 * leaves unconsumed wait in m_pending to go before the next piece.
 */
#include "core/ReplaceStream.h"

#include "core/WordFinder.h"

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
    // Most of the time nothing is pending and the piece is searched in place.
    std::string_view input = piece;
    if (!m_pending.empty()) {
        m_pending.append(piece);
        input = m_pending;
    }
    const std::size_t before = out.size();
    const std::size_t room = outLimit >= m_written ? outLimit - m_written : 0;
    // outLimit counts all output since reset(), but replaceInto compares its limit with
    // out.size(). With outLimit 100, 90 written and 5 bytes in out, the limit becomes 15.
    const std::size_t limit = room > std::numeric_limits<std::size_t>::max() - before
                                  ? std::numeric_limits<std::size_t>::max()
                                  : before + room;
    const std::optional<ReplaceStep> step = replaceInto(input, final, *m_finder, m_replacement, out, nullptr, limit);
    if (!step)
        return std::nullopt;
    m_written += out.size() - before;
    if (input.data() == m_pending.data()) {
        m_pending.erase(0, step->consumed);
    } else {
        m_pending.assign(input.substr(step->consumed));
    }
    return step->count;
}

} // namespace brisano
