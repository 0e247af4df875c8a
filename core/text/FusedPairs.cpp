#include "core/text/FusedPairs.h"

#include "core/base/ShortBytes.h"
#include "core/text/WordFinder.h"

#include <algorithm>
#include <cstring>

namespace brisano {

namespace {

// Beyond this many replacements next to each other, telling what surrounds
// one of them is not worth it: the pairs are then taken to see each other.
constexpr std::size_t kMostSitesWalked = 64;
constexpr std::size_t kCopySlack = kShortCopySlack;
constexpr std::size_t kSegmentCopy = 32;

} // namespace

// Appends every offset at which word, laid over replacement, shares bytes
// with it (or, for an empty replacement, spans the place it was) and agrees
// with it on all of them. False when word lies whole inside replacement.
bool FusedPairs::overlapsOf(std::string_view word, std::string_view replacement, std::uint32_t later,
                            std::vector<Overlap>& out)
{
    const auto wordLength = static_cast<std::ptrdiff_t>(word.size());
    const auto length = static_cast<std::ptrdiff_t>(replacement.size());
    const std::ptrdiff_t last = length > 0 ? length - 1 : -1;
    for (std::ptrdiff_t offset = 1 - wordLength; offset <= last; ++offset) {
        const std::ptrdiff_t from = std::max<std::ptrdiff_t>(offset, 0);
        const std::ptrdiff_t to = std::min(offset + wordLength, length);
        if (from < to &&
            replacement.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)) !=
                word.substr(static_cast<std::size_t>(from - offset), static_cast<std::size_t>(to - from)))
            continue;
        if (offset >= 0 && offset + wordLength <= length)
            return false;
        const std::ptrdiff_t wordEnd = offset + wordLength;
        out.push_back({later, static_cast<std::int32_t>(offset),
                       offset < 0 ? word.substr(0, static_cast<std::size_t>(-offset)) : std::string_view(),
                       wordEnd > length ? word.substr(static_cast<std::size_t>(length - offset)) : std::string_view()});
    }
    return true;
}

void FusedPairs::setPairs(const std::vector<TextPair>& pairs)
{
    m_pairs = pairs;
    m_groupEnds.clear();
    m_overlaps.assign(pairs.size(), {});
    const auto fits = [](const TextPair& pair) {
        return !pair.word.empty() && pair.word.size() <= kMostLength && pair.replacement.size() <= kMostLength;
    };
    std::size_t first = 0;
    for (std::size_t j = 1; j < pairs.size(); ++j) {
        bool joins = j - first < kMostPairs && fits(pairs[first]) && fits(pairs[j]);
        for (std::size_t i = first; i < j && joins; ++i) {
            joins = pairs[i].word != pairs[j].word &&
                    overlapsOf(pairs[j].word, pairs[i].replacement, static_cast<std::uint32_t>(j), m_overlaps[i]) &&
                    m_overlaps[i].size() <= kMostOverlaps;
        }
        if (joins)
            continue;
        for (std::size_t i = first; i < j; ++i) {
            while (!m_overlaps[i].empty() && m_overlaps[i].back().later == j)
                m_overlaps[i].pop_back();
        }
        m_groupEnds.push_back(j);
        first = j;
    }
    if (!pairs.empty())
        m_groupEnds.push_back(pairs.size());
    // The two bytes a word's finder would filter on first.
    m_filters.clear();
    for (const TextPair& pair : pairs) {
        Filter filter;
        if (!pair.word.empty()) {
            const WordFinder finder(pair.word);
            filter = {finder.rareOffset(), finder.nextRareOffset(), 0, pair.word[finder.rareOffset()],
                      pair.word[finder.nextRareOffset()]};
            filter.reach = std::max(filter.first, filter.second);
        }
        m_filters.push_back(filter);
    }
    // The replacements again, each with room behind it to read sixteen bytes.
    m_paddedReplacements.clear();
    std::vector<std::size_t> paddedAt;
    for (const TextPair& pair : pairs) {
        paddedAt.push_back(m_paddedReplacements.size());
        m_paddedReplacements.append(pair.replacement);
        m_paddedReplacements.append(kCopySlack, '\0');
    }
    // What writing a pair's site takes, in one place.
    m_writes.clear();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        m_writes.push_back({m_paddedReplacements.data() + paddedAt[i],
                            static_cast<std::uint32_t>(pairs[i].replacement.size()),
                            static_cast<std::uint32_t>(pairs[i].word.size()), !m_overlaps[i].empty()});
    }
    m_atOnceMisses.assign(pairs.size(), 0);
    m_beside.assign(pairs.size(), {});
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        for (const Overlap& overlap : m_overlaps[i]) {
            if (!overlap.before.empty())
                m_beside[i].before.set(static_cast<unsigned char>(overlap.before.back()));
            if (!overlap.after.empty())
                m_beside[i].after.set(static_cast<unsigned char>(overlap.after.front()));
        }
    }
}

// Every overlap has a part before the replacement or after it (one lying
// wholly inside keeps the pairs apart), and that part must end right before
// the site, or start right after it, in the text or in a touching site.
inline bool FusedPairs::besideLaterWord(std::string_view text, std::size_t s) const
{
    const Site site = m_sites[s];
    const BesideBytes& beside = m_beside[site.pair];
    const std::size_t end = site.at + m_writes[site.pair].wordLength;
    if (beside.around(text, site.at, end))
        return true;
    return (s > 0 && siteEnd(s - 1) == site.at) || (s + 1 < m_siteCount && m_sites[s + 1].at == end);
}

// One after another, each pair's result must stay within the limit.
std::optional<std::size_t> FusedPairs::sizeAfter(std::size_t first, std::size_t end, std::size_t size,
                                                 std::size_t maxBytes, const std::vector<std::size_t>& counts) const
{
    for (std::size_t i = first; i < end; ++i) {
        size = size - counts[i] * m_pairs[i].word.size() + counts[i] * m_pairs[i].replacement.size();
        if (size > maxBytes)
            return std::nullopt;
    }
    return size;
}

FusedPairs::Outcome FusedPairs::apply(std::size_t first, std::size_t end, std::string_view text,
                                      std::size_t maxBytes, std::string& out, std::vector<std::size_t>& counts,
                                      WorkTicker* ticker)
{
    const auto clearCounts = [&] {
        std::fill(counts.begin() + static_cast<std::ptrdiff_t>(first),
                  counts.begin() + static_cast<std::ptrdiff_t>(end), 0);
    };
    clearCounts();
#if defined(__x86_64__)
    // A pass that could not tell costs a pass more; a group that meets two
    // such texts is not tried that way again.
    if (hasAvx2() && m_atOnceMisses[first] < 2) {
        if (const std::optional<Outcome> outcome = applyAtOnce(first, end, text, maxBytes, out, counts, ticker))
            return *outcome;
        ++m_atOnceMisses[first];
        clearCounts();
    }
#endif
    if (!findSites(first, end, text, counts, ticker))
        return Outcome::NotTogether;
    if (m_siteCount == 0)
        return Outcome::Unchanged;
    const std::optional<std::size_t> after = sizeAfter(first, end, text.size(), maxBytes, counts);
    if (!after)
        return Outcome::TooLarge;
    const std::size_t size = *after;
    // Room for the next text of about this size, so the buffer is kept, and
    // for the bytes a short copy may write past its end.
    if (out.capacity() < size + kSegmentCopy) {
        out.clear(); // nothing in it to keep
        out.reserve(size + size / 2 + 64);
    }
    out.resize(size + kSegmentCopy);
    char* to = out.data();
    std::size_t from = 0;
    const auto copy = [&](const char* source, std::size_t bytes, bool readSixteen) {
        copyShort(to, source, bytes, readSixteen);
        to += bytes;
    };
    // Whether a replacement forms a later word is told as it is written:
    // out is only a scratch buffer until Applied is returned.
    for (std::size_t s = 0; s < m_siteCount; ++s) {
        const Site site = m_sites[s];
        const SiteWrite& write = m_writes[site.pair];
        if (write.mayFormLaterWord && besideLaterWord(text, s) && formsLaterWord(text, s))
            return Outcome::NotTogether;
        // The text between two sites is mostly short: copied as thirty-two
        // bytes where it fits, so how short does not decide a branch.
        const std::size_t between = site.at - from;
        if (between <= kSegmentCopy && from + kSegmentCopy <= text.size()) {
            std::memcpy(to, text.data() + from, kSegmentCopy);
            to += between;
        } else {
            copy(text.data() + from, between, from + kCopySlack <= text.size());
        }
        copy(write.replacement, write.replacementLength, true);
        from = site.at + write.wordLength;
    }
    copy(text.data() + from, text.size() - from, false);
    out.resize(size);
    return Outcome::Applied;
}

// Whether the replacement at site s, in the text as it stands once its pair
// is done, lies inside an occurrence of a later pair's word.
bool FusedPairs::formsLaterWord(std::string_view text, std::size_t s) const
{
    // Where no other site touches this one, the text's bytes right beside it
    // rule out most overlaps at once.
    const std::size_t at = m_sites[s].at;
    const std::size_t end = siteEnd(s);
    const bool touchedBefore = s > 0 && siteEnd(s - 1) == at;
    const bool touchedAfter = s + 1 < m_siteCount && m_sites[s + 1].at == end;
    for (const Overlap& overlap : m_overlaps[m_sites[s].pair]) {
        if (!overlap.before.empty() && !touchedBefore && (at == 0 || text[at - 1] != overlap.before.back()))
            continue;
        if (!overlap.after.empty() && !touchedAfter && (end >= text.size() || text[end] != overlap.after.front()))
            continue;
        if (endsBefore(text, s, overlap.before) && startsAfter(text, s, overlap.after))
            return true;
    }
    return false;
}

// The text once pairs up to site s's own are done is the text as it was with
// the replacements of those pairs' sites in place of their words; the sites of
// later pairs still hold their words.
bool FusedPairs::endsBefore(std::string_view text, std::size_t s, std::string_view need) const
{
    const std::uint32_t done = m_sites[s].pair;
    std::size_t at = m_sites[s].at;
    std::size_t k = s; // sites [0, k) lie before at
    std::size_t walked = 0;
    while (!need.empty()) {
        if (k > 0 && siteEnd(k - 1) == at) {
            if (++walked > kMostSitesWalked)
                return true;
            --k;
            if (m_sites[k].pair <= done) {
                const std::string_view replacement = m_pairs[m_sites[k].pair].replacement;
                const std::size_t n = std::min(need.size(), replacement.size());
                if (!sameBytes(replacement.data() + replacement.size() - n, need.data() + need.size() - n, n))
                    return false;
                need.remove_suffix(n);
                at = m_sites[k].at;
                continue;
            }
        }
        const std::size_t stop = k > 0 ? siteEnd(k - 1) : 0;
        if (stop >= at)
            return false; // the text's start
        const std::size_t n = std::min(need.size(), at - stop);
        if (!sameBytes(text.data() + at - n, need.data() + need.size() - n, n))
            return false;
        need.remove_suffix(n);
        at -= n;
    }
    return true;
}

bool FusedPairs::startsAfter(std::string_view text, std::size_t s, std::string_view need) const
{
    const std::uint32_t done = m_sites[s].pair;
    std::size_t at = siteEnd(s);
    std::size_t k = s + 1; // sites [k, end) lie at or after at
    std::size_t walked = 0;
    while (!need.empty()) {
        if (k < m_siteCount && m_sites[k].at == at) {
            if (++walked > kMostSitesWalked)
                return true;
            ++k;
            if (m_sites[k - 1].pair <= done) {
                const std::string_view replacement = m_pairs[m_sites[k - 1].pair].replacement;
                const std::size_t n = std::min(need.size(), replacement.size());
                if (!sameBytes(replacement.data(), need.data(), n))
                    return false;
                need.remove_prefix(n);
                at = siteEnd(k - 1);
                continue;
            }
        }
        const std::size_t stop = k < m_siteCount ? m_sites[k].at : text.size();
        if (stop <= at)
            return false; // the text's end
        const std::size_t n = std::min(need.size(), stop - at);
        if (!sameBytes(text.data() + at, need.data(), n))
            return false;
        need.remove_prefix(n);
        at += n;
    }
    return true;
}

} // namespace brisano
