#include "core/FusedPairs.h"

#include "core/ShortBytes.h"
#include "core/StartFilter.h"
#include "core/WordFinder.h"
#include "core/WorkTicker.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brisano {

static_assert(FusedPairs::kMostPairs <= StartFilter::kGroups, "each word of a group has a group of the filter");

namespace {

// Beyond this many replacements next to each other, telling what surrounds
// one of them is not worth it: the pairs are then taken to see each other.
constexpr std::size_t kMostSitesWalked = 64;
// Bytes compared in vain that the one-pass search may spend beyond a few per
// byte of text passed over.
constexpr std::size_t kWasteAllowed = std::size_t{1} << 16;
constexpr std::size_t kSliceBytes = std::size_t{256} << 10;
constexpr std::size_t kCopySlack = kShortCopySlack;
constexpr std::size_t kSegmentCopy = 32;
// A site takes eight bytes. Past one site in this many bytes of text the
// pairs go one by one, which needs no list of them: the list stays within
// twice the text, however many times its words occur.
constexpr std::size_t kBytesPerSite = 4;

// Which of words (bit k for pairs[k]'s word) stand at start in text; those
// in whole the filter has compared already. The bytes compared in vain are
// added to wasted.
__attribute__((always_inline)) inline std::uint32_t wordsAt(std::string_view text, std::size_t start,
                                                             std::uint32_t words, std::uint32_t whole,
                                                             const TextPair* pairs, std::size_t& wasted)
{
    std::uint32_t found = words & whole;
    for (std::uint32_t rest = words & ~whole; rest != 0; rest &= rest - 1) {
        const auto k = static_cast<unsigned>(__builtin_ctz(rest));
        const std::string_view word = pairs[k].word;
        if (text.size() - start >= word.size() && sameBytes(text.data() + start, word.data(), word.size()))
            found |= std::uint32_t{1} << k;
        else
            wasted += word.size();
    }
    return found;
}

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

namespace {

// The filters below hand the starts they let through, in order, to
// sites.take(start, words), where bit k of words is word k; false stops the
// search.

// The starts in [from, stop) where word k's two rare bytes lie in place.
template <class Sites>
bool filterEach(std::string_view text, std::size_t from, std::size_t stop, std::span<const FusedPairs::Filter> filters,
                Sites& sites)
{
    bool going = true;
    for (std::size_t start = from; start < stop && going; ++start) {
        std::uint32_t words = 0;
        for (std::size_t k = 0; k < filters.size(); ++k) {
            const FusedPairs::Filter& filter = filters[k];
            if (start + filter.reach < text.size() && text[start + filter.first] == filter.firstByte &&
                text[start + filter.second] == filter.secondByte)
                words |= std::uint32_t{1} << k;
        }
        going = words == 0 || sites.take(start, words);
    }
    return going;
}

#if defined(__x86_64__)
// Each word of the group gets a group of its own in a filter on the words'
// first three bytes, thirty-two starts at once: for the short, common words
// that stand close together in dense texts it passes exactly their places.
// from is left at the first start not looked at.
template <class Sites>
__attribute__((target("avx2"))) bool filterStartsAvx2(std::string_view text, std::size_t& from, std::size_t stop,
                                                      std::span<const TextPair> pairs, Sites& sites)
{
    StartFilter filter;
    for (std::size_t k = 0; k < pairs.size(); ++k)
        filter.add(pairs[k].word, static_cast<unsigned>(k));
    struct Take
    {
        Sites& sites;
        __attribute__((always_inline)) bool operator()(std::size_t start, std::uint32_t words)
        {
            return sites.take(start, words);
        }
        __attribute__((always_inline)) bool takeBlock(std::size_t block, std::uint32_t places,
                                                      const std::uint8_t* groups)
        {
            if constexpr (requires { sites.takeBlock(block, places, groups); })
                return sites.takeBlock(block, places, groups);
            return false;
        }
    } take{sites};
    return filter.find(text, from, stop, take);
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

// Takes the starts the filters let through, in order: keeps the words'
// occurrences as sites, counts them, and tells where one pass cannot give
// what the pairs give one after another.
class FusedPairs::SiteGatherer
{
public:
    // sites has room for mostSites(text).
    SiteGatherer(std::string_view text, std::size_t first, const TextPair* pairs, Site* sites)
            : m_text(text), m_first(static_cast<std::uint32_t>(first)), m_pairs(pairs), m_data(sites),
              m_mostSites(mostSites(text))
    {
    }

    static std::size_t mostSites(std::string_view text) { return text.size() / kBytesPerSite + 64; }

    // The words the filter at work compares whole: their starts need no check.
    void setWholeWords(std::uint32_t words) { m_wholeWords = words; }

    __attribute__((always_inline)) bool take(std::size_t start, std::uint32_t words)
    {
        const std::uint32_t found = wordsAt(m_text, start, words, m_wholeWords, m_pairs, m_wasted);
        if (m_wasted > kWasteAllowed + 4 * start)
            return false;
        if (found == 0)
            return true;
        // Inside the last occurrence only the same word may start again:
        // one after another, another word would take bytes it holds.
        if (start < m_siteEnd)
            return (found & ~m_siteWord) == 0;
        if ((found & (found - 1)) != 0)
            return false;
        if (m_count == m_mostSites)
            return false;
        const auto k = static_cast<unsigned>(__builtin_ctz(found));
        m_data[m_count++] = {static_cast<std::uint32_t>(start), m_first + k};
        ++m_made[k];
        m_siteEnd = start + m_pairs[k].word.size();
        m_siteWord = found;
        return true;
    }

    std::size_t count() const { return m_count; }
    std::size_t made(std::size_t k) const { return m_made[k]; }

private:
    std::string_view m_text;
    std::uint32_t m_first;
    const TextPair* m_pairs; // the group's
    Site* m_data;
    std::size_t m_mostSites;
    std::size_t m_count = 0;
    std::size_t m_made[kMostPairs] = {};
    std::uint32_t m_wholeWords = 0;
    std::size_t m_siteEnd = 0;
    std::uint32_t m_siteWord = 0;
    std::size_t m_wasted = 0; // bytes compared in vain
};

// One after another, every pair replaces the same occurrences as in one pass
// exactly when no occurrence of one word starts inside another's taken, nor
// at the same place. Texts full of near copies of the words let the filter
// through everywhere; once comparing them has cost a few times the text
// passed over, the pairs go one by one, which stays linear.
bool FusedPairs::findSites(std::size_t first, std::size_t end, std::string_view text,
                           std::vector<std::size_t>& counts, WorkTicker* ticker)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::size_t room = SiteGatherer::mostSites(text);
    if (m_siteRoom < room) {
        m_siteRoom = std::max(room, 2 * m_siteRoom);
        m_sites = std::make_unique_for_overwrite<Site[]>(m_siteRoom);
    }
    const std::span<const Filter> filters(m_filters.data() + first, end - first);
    SiteGatherer sites(text, first, m_pairs.data() + first, m_sites.get());
    // In slices, so that a long text still lets the caller hear of progress.
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t sliceStart = from;
        const std::size_t stop = std::min(text.size(), from + kSliceBytes);
#if defined(__x86_64__)
        if (hasAvx2()) {
            const std::span<const TextPair> group = std::span(m_pairs).subspan(first, end - first);
            std::uint32_t whole = 0;
            for (std::size_t k = 0; k < group.size(); ++k)
                whole |= group[k].word.size() <= StartFilter::kBytes ? std::uint32_t{1} << k : 0;
            sites.setWholeWords(whole);
            const bool going = filterStartsAvx2(text, from, stop, group, sites);
            sites.setWholeWords(0);
            if (!going)
                return false;
        }
#endif
        if (!filterEach(text, from, stop, filters, sites))
            return false;
        from = stop;
        if (ticker)
            ticker->advance(stop - sliceStart);
    }
    m_siteCount = sites.count();
    for (std::size_t k = 0; k < end - first; ++k)
        counts[first + k] = sites.made(k);
    return true;
}

// Takes the starts the filters let through, in order, and writes each site
// as it comes: the text since the last one, then the replacement. That needs
// every site to be told from the text around it, without the next site: it
// stops (and the two passes of findSites and apply take over) where a word
// starts inside another's occurrence or at the same place, where a site
// touches the one before and either of them may form a later word, and where
// a byte beside a site may belong to a later word lying over its
// replacement.
class FusedPairs::SiteWriter
{
public:
    SiteWriter(const FusedPairs& fused, std::size_t first, std::string_view text, std::string& out,
               std::size_t maxBytes)
            : m_text(text), m_pairs(fused.m_pairs.data() + first), m_writes(fused.m_writes.data() + first),
              m_beside(fused.m_beside.data() + first), m_out(out), m_maxBytes(maxBytes)
    {
    }

    // As SiteGatherer's; with blocks, no word of the group is longer than
    // three bytes, none starts another, and takeBlock() may take blocks.
    void setWholeWords(std::uint32_t words, bool blocks)
    {
        m_wholeWords = words;
        m_blocks = blocks;
    }
    void setMayFormLaterWord(std::uint32_t words) { m_mayForm = words; }

    __attribute__((always_inline)) bool take(std::size_t start, std::uint32_t words)
    {
        if (m_stopped)
            return false;
        const std::uint32_t found = wordsAt(m_text, start, words, m_wholeWords, m_pairs, m_wasted);
        if (m_wasted > kWasteAllowed + 4 * start)
            return stop();
        if (found == 0)
            return true;
        if (start < m_siteEnd)
            return (found & ~m_siteWord) == 0 || stop();
        if ((found & (found - 1)) != 0)
            return stop();
        const auto k = static_cast<unsigned>(__builtin_ctz(found));
        if (m_count > 0 && start == m_siteEnd && ((m_mayForm >> k & 1u) != 0 || (m_mayForm & m_siteWord) != 0))
            return stop();
        return put(start, k);
    }

    // A block whose places stand more than three bytes apart, the first more
    // than three past the last site, holds one whole word at each: no two
    // touch, so only the bytes beside each site are left to look at.
    __attribute__((always_inline)) bool takeBlock(std::size_t block, std::uint32_t places,
                                                  const std::uint8_t* groups)
    {
        if (!m_blocks || (places & ((places >> 1) | (places >> 2) | (places >> 3))) != 0 ||
            block + static_cast<unsigned>(std::countr_zero(places)) <= m_siteEnd)
            return false;
        do {
            const auto bit = static_cast<unsigned>(std::countr_zero(places));
            const auto k = static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(groups[bit])));
            if (!put(block + bit, k))
                return false;
            places &= places - 1;
        } while (places != 0);
        return true;
    }

    // Writes what follows the last site; false once the writing stopped.
    bool finish()
    {
        if (m_stopped)
            return false;
        const std::size_t rest = m_text.size() - m_from;
        if (!makeRoom(rest))
            return false;
        std::memcpy(m_to, m_text.data() + m_from, rest);
        m_to += rest;
        m_out.resize(static_cast<std::size_t>(m_to - m_out.data()));
        return true;
    }

    bool stopped() const { return m_stopped; }
    bool tooLarge() const { return m_tooLarge; }
    std::size_t count() const { return m_count; }
    std::size_t made(std::size_t k) const { return m_made[k]; }

private:
    // Room written past a site: a gap copied as sixty-four bytes, and a
    // replacement copied as sixteen.
    static constexpr std::size_t kWriteAhead = 64 + kCopySlack;
    static constexpr std::size_t kRoomStep = std::size_t{64} << 10;

    __attribute__((always_inline)) bool stop()
    {
        m_stopped = true;
        return false;
    }

    __attribute__((always_inline)) bool put(std::size_t at, unsigned k)
    {
        const SiteWrite& write = m_writes[k];
        // A later word lying over the replacement would bring one of these
        // bytes with it; a pair that can form none has none.
        if (m_beside[k].around(m_text, at, at + write.wordLength))
            return stop();
        const std::size_t from = m_from;
        const std::size_t gap = at - from;
        if (static_cast<std::size_t>(m_end - m_to) < gap + write.replacementLength + kWriteAhead &&
            !makeRoom(gap + write.replacementLength + kWriteAhead))
            return false;
        // The members are done with before the copies: to the compiler, a
        // copy through a char pointer may change any of them.
        char* const to = m_to;
        const char* const text = m_text.data();
        const std::size_t size = m_text.size();
        m_to = to + gap + write.replacementLength;
        m_from = at + write.wordLength;
        m_siteEnd = at + write.wordLength;
        m_siteWord = std::uint32_t{1} << k;
        ++m_made[k];
        ++m_count;
        // The text between two sites is mostly short: copied as sixty-four
        // bytes where it fits, so how short does not decide a branch.
        if (gap <= 64 && from + 64 <= size)
            std::memcpy(to, text + from, 64);
        else
            std::memcpy(to, text + from, gap);
        copyShort(to + gap, write.replacement, write.replacementLength, true);
        return true;
    }

    // Room for bytes more from m_to on. The text written is the start of the
    // text after every pair: past maxBytes, so is the whole.
    bool makeRoom(std::size_t bytes)
    {
        if (m_to != nullptr && static_cast<std::size_t>(m_end - m_to) >= bytes)
            return true;
        const std::size_t written = m_to != nullptr ? static_cast<std::size_t>(m_to - m_out.data()) : 0;
        if (written > m_maxBytes) {
            m_tooLarge = true;
            return stop();
        }
        // The buffer is kept from text to text. Its bytes beyond what it
        // holds are zeroed as it grows, a step at a time, so that no more
        // pages are touched than are written. Its room grows only for a text
        // longer than it holds, by half, as the two passes leave it.
        const std::size_t wanted = written + bytes + kRoomStep;
        if (m_out.capacity() < wanted) {
            if (m_to == nullptr)
                m_out.clear(); // nothing in it to keep
            const std::size_t expected = std::max(wanted, m_to == nullptr ? m_text.size() + kWriteAhead : written);
            m_out.reserve(expected + expected / 2);
        }
        if (m_out.size() < wanted)
            m_out.resize(wanted);
        m_to = m_out.data() + written;
        m_end = m_out.data() + m_out.size();
        return true;
    }

    std::string_view m_text;
    const TextPair* m_pairs;    // the group's
    const SiteWrite* m_writes;  // the group's
    const BesideBytes* m_beside; // the group's
    std::string& m_out;
    std::size_t m_maxBytes;
    char* m_to = nullptr;       // in m_out; set at the first site
    char* m_end = nullptr;
    std::size_t m_from = 0;     // the text is written up to here
    std::size_t m_count = 0;
    std::size_t m_made[kMostPairs] = {};
    std::uint32_t m_wholeWords = 0;
    std::uint32_t m_mayForm = 0;
    bool m_blocks = false;
    bool m_stopped = false;
    bool m_tooLarge = false;
    std::size_t m_siteEnd = 0;
    std::uint32_t m_siteWord = 0;
    std::size_t m_wasted = 0;
};

std::optional<FusedPairs::Outcome> FusedPairs::applyAtOnce(std::size_t first, std::size_t end, std::string_view text,
                                                           std::size_t maxBytes, std::string& out,
                                                           std::vector<std::size_t>& counts, WorkTicker* ticker)
{
#if defined(__x86_64__)
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const std::span<const TextPair> group = std::span(m_pairs).subspan(first, end - first);
    const std::span<const Filter> filters(m_filters.data() + first, end - first);
    std::uint32_t whole = 0;
    std::uint32_t mayForm = 0;
    bool noneStartsAnother = true;
    for (std::size_t k = 0; k < group.size(); ++k) {
        whole |= group[k].word.size() <= StartFilter::kBytes ? std::uint32_t{1} << k : 0;
        mayForm |= m_writes[first + k].mayFormLaterWord ? std::uint32_t{1} << k : 0;
        for (std::size_t j = 0; j < group.size(); ++j)
            noneStartsAnother = noneStartsAnother && (j == k || !group[j].word.starts_with(group[k].word));
    }
    const bool blocks = whole + 1 == std::uint32_t{1} << group.size() && noneStartsAnother;
    SiteWriter sites(*this, first, text, out, maxBytes);
    sites.setMayFormLaterWord(mayForm);
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t sliceStart = from;
        const std::size_t stop = std::min(text.size(), from + kSliceBytes);
        sites.setWholeWords(whole, blocks);
        if (!filterStartsAvx2(text, from, stop, group, sites))
            break;
        sites.setWholeWords(0, false);
        if (!filterEach(text, from, stop, filters, sites))
            break;
        from = stop;
        if (ticker)
            ticker->advance(stop - sliceStart);
    }
    if (sites.stopped())
        return sites.tooLarge() ? std::optional(Outcome::TooLarge) : std::nullopt;
    if (sites.count() == 0)
        return Outcome::Unchanged;
    for (std::size_t k = 0; k < group.size(); ++k)
        counts[first + k] = sites.made(k);
    if (!sizeAfter(first, end, text.size(), maxBytes, counts))
        return Outcome::TooLarge;
    if (!sites.finish())
        return sites.tooLarge() ? std::optional(Outcome::TooLarge) : std::nullopt;
    return Outcome::Applied;
#else
    (void)first, (void)end, (void)text, (void)maxBytes, (void)out, (void)counts, (void)ticker;
    return std::nullopt;
#endif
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
