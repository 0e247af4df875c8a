#include "core/FusedPairs.h"

#include "core/ShortBytes.h"
#include "core/WordFinder.h"
#include "core/WorkTicker.h"

#include <algorithm>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brisano {

namespace {

// Beyond this many replacements next to each other, telling what surrounds
// one of them is not worth it: the pairs are then taken to see each other.
constexpr std::size_t kMostSitesWalked = 64;
// Bytes compared in vain that the one-pass search may spend beyond a few per
// byte of text passed over.
constexpr std::size_t kWasteAllowed = std::size_t{1} << 16;
constexpr std::size_t kSliceBytes = std::size_t{256} << 10;
constexpr std::size_t kCopySlack = kShortCopySlack;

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
        out.push_back({later, static_cast<std::int32_t>(offset)});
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
    m_paddedAt.clear();
    for (const TextPair& pair : pairs) {
        m_paddedAt.push_back(m_paddedReplacements.size());
        m_paddedReplacements.append(pair.replacement);
        m_paddedReplacements.append(kCopySlack, '\0');
    }
}

FusedPairs::Outcome FusedPairs::apply(std::size_t first, std::size_t end, std::string_view text,
                                      std::size_t maxBytes, std::string& out, std::vector<std::size_t>& counts,
                                      WorkTicker* ticker)
{
    if (!findSites(first, end, text, ticker))
        return Outcome::NotTogether;
    for (std::size_t s = 0; s < m_sites.size(); ++s) {
        if (!m_overlaps[m_sites[s].pair].empty() && formsLaterWord(text, s))
            return Outcome::NotTogether;
    }
    std::fill(counts.begin() + static_cast<std::ptrdiff_t>(first), counts.begin() + static_cast<std::ptrdiff_t>(end),
              0);
    if (m_sites.empty())
        return Outcome::Unchanged;
    for (const Site& site : m_sites)
        ++counts[site.pair];
    // One after another, each pair's result must stay within the limit.
    std::size_t size = text.size();
    for (std::size_t i = first; i < end; ++i) {
        size = size - counts[i] * m_pairs[i].word.size() + counts[i] * m_pairs[i].replacement.size();
        if (size > maxBytes)
            return Outcome::TooLarge;
    }
    // Room for the next text of about this size, so the buffer is kept, and
    // for the sixteen bytes a short copy may write past its end.
    if (out.capacity() < size + kCopySlack)
        out.reserve(size + size / 8 + 64);
    out.resize(size + kCopySlack);
    char* to = out.data();
    std::size_t from = 0;
    const auto copy = [&](const char* source, std::size_t bytes, bool readSixteen) {
        copyShort(to, source, bytes, readSixteen);
        to += bytes;
    };
    for (const Site& site : m_sites) {
        copy(text.data() + from, site.at - from, from + kCopySlack <= text.size());
        const std::size_t length = m_pairs[site.pair].replacement.size();
        copy(m_paddedReplacements.data() + m_paddedAt[site.pair], length, true);
        from = site.at + m_pairs[site.pair].word.size();
    }
    copy(text.data() + from, text.size() - from, false);
    out.resize(size);
    return Outcome::Applied;
}

namespace {

// The starts in [from, stop) where word k's two rare bytes lie in place, as
// bit k of words, in order; take(start, words) false stops the search.
template <class Take>
bool filterEach(std::string_view text, std::size_t from, std::size_t stop, std::span<const FusedPairs::Filter> filters,
                Take& take)
{
    for (std::size_t start = from; start < stop; ++start) {
        std::uint32_t words = 0;
        for (std::size_t k = 0; k < filters.size(); ++k) {
            const FusedPairs::Filter& filter = filters[k];
            if (start + filter.reach < text.size() && text[start + filter.first] == filter.firstByte &&
                text[start + filter.second] == filter.secondByte)
                words |= std::uint32_t{1} << k;
        }
        if (words != 0 && !take(start, words))
            return false;
    }
    return true;
}

#if defined(__x86_64__)
// The same on thirty-two starts at once, while a whole block of them can be
// loaded for every word; from is left at the first start not looked at.
template <class Take>
__attribute__((target("avx2"))) bool filterBlocksAvx2(std::string_view text, std::size_t& from, std::size_t stop,
                                                      std::span<const FusedPairs::Filter> filters,
                                                      std::size_t reach, Take& take)
{
    const std::size_t count = filters.size();
    __m256i firsts[FusedPairs::kMostPairs];
    __m256i seconds[FusedPairs::kMostPairs];
    for (std::size_t k = 0; k < count; ++k) {
        firsts[k] = _mm256_set1_epi8(filters[k].firstByte);
        seconds[k] = _mm256_set1_epi8(filters[k].secondByte);
    }
    const char* const base = text.data();
    std::uint32_t masks[FusedPairs::kMostPairs];
    for (; from + 32 <= stop && from + 32 + reach <= text.size(); from += 32) {
        std::uint32_t any = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + from + filters[k].first));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + from + filters[k].second));
            masks[k] = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(x, firsts[k]), _mm256_cmpeq_epi8(y, seconds[k]))));
            any |= masks[k];
        }
        for (; any != 0; any &= any - 1) {
            const auto bit = static_cast<unsigned>(__builtin_ctz(any));
            std::uint32_t words = 0;
            for (std::size_t k = 0; k < count; ++k)
                words |= (masks[k] >> bit & 1u) << k;
            if (!take(from + bit, words))
                return false;
        }
    }
    return true;
}
#endif

} // namespace

bool FusedPairs::fast()
{
#if defined(__x86_64__)
    return hasAvx2();
#else
    return false;
#endif
}

// One after another, every pair replaces the same occurrences as in one pass
// exactly when no occurrence of one word starts inside another's taken, nor
// at the same place. Texts full of near copies of the words let the filter
// through everywhere; once comparing them has cost a few times the text
// passed over, the pairs go one by one, which stays linear.
bool FusedPairs::findSites(std::size_t first, std::size_t end, std::string_view text, WorkTicker* ticker)
{
    m_sites.clear();
    const std::span<const Filter> filters(m_filters.data() + first, end - first);
    std::size_t reach = 0;
    for (const Filter& filter : filters)
        reach = std::max(reach, filter.reach);
    std::size_t siteEnd = 0;
    std::uint32_t siteWord = 0;
    std::size_t wasted = 0;
    const auto take = [&](std::size_t start, std::uint32_t words) __attribute__((always_inline)) {
        std::uint32_t found = 0;
        for (std::uint32_t rest = words; rest != 0; rest &= rest - 1) {
            const auto k = static_cast<unsigned>(__builtin_ctz(rest));
            const std::string_view word = m_pairs[first + k].word;
            if (text.size() - start >= word.size() && sameBytes(text.data() + start, word.data(), word.size()))
                found |= std::uint32_t{1} << k;
            else
                wasted += word.size();
        }
        if (wasted > kWasteAllowed + 4 * start)
            return false;
        if (found == 0)
            return true;
        if (start < siteEnd)
            return (found & ~siteWord) == 0;
        if ((found & (found - 1)) != 0)
            return false;
        const auto k = static_cast<unsigned>(__builtin_ctz(found));
        m_sites.push_back({start, static_cast<std::uint32_t>(first + k)});
        siteEnd = start + m_pairs[first + k].word.size();
        siteWord = found;
        return true;
    };
    // In slices, so that a long text still lets the caller hear of progress.
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t sliceStart = from;
        const std::size_t stop = std::min(text.size(), from + kSliceBytes);
#if defined(__x86_64__)
        if (hasAvx2() && !filterBlocksAvx2(text, from, stop, filters, reach, take))
            return false;
#endif
        if (!filterEach(text, from, stop, filters, take))
            return false;
        from = stop;
        if (ticker)
            ticker->advance(stop - sliceStart);
    }
    return true;
}

// Whether the replacement at site s, in the text as it stands once its pair
// is done, lies inside an occurrence of a later pair's word.
bool FusedPairs::formsLaterWord(std::string_view text, std::size_t s) const
{
    const auto length = static_cast<std::ptrdiff_t>(m_pairs[m_sites[s].pair].replacement.size());
    for (const Overlap& overlap : m_overlaps[m_sites[s].pair]) {
        const std::string_view word = m_pairs[overlap.later].word;
        const std::ptrdiff_t wordEnd = overlap.offset + static_cast<std::ptrdiff_t>(word.size());
        const std::string_view before =
            overlap.offset < 0 ? word.substr(0, static_cast<std::size_t>(-overlap.offset)) : std::string_view();
        const std::string_view after = wordEnd > length
                                           ? word.substr(static_cast<std::size_t>(length - overlap.offset))
                                           : std::string_view();
        if (endsBefore(text, s, before) && startsAfter(text, s, after))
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
        if (k < m_sites.size() && m_sites[k].at == at) {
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
        const std::size_t stop = k < m_sites.size() ? m_sites[k].at : text.size();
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
