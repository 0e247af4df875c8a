#include "core/text/FusedPairs.h"

#include "core/base/ShortBytes.h"
#include "core/text/StartFilter.h"
#include "core/base/WorkTicker.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The passes of FusedPairs that search a text: the filters that let the
// words' starts through, the sites kept as a list for apply(), and the sites
// written as they are found.

namespace brisano {

static_assert(FusedPairs::kMostPairs <= StartFilter::kGroups, "each word of a group has a group of the filter");

namespace {

// Bytes compared in vain that the one-pass search may spend beyond a few per
// byte of text passed over.
constexpr std::size_t kWasteAllowed = std::size_t{1} << 16;
constexpr std::size_t kSliceBytes = std::size_t{256} << 10;
constexpr std::size_t kCopySlack = kShortCopySlack;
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

#if defined(__x86_64__)
// Bit k set where the group's word k is no longer than the start filter
// compares: the filter then passes exactly its places.
std::uint32_t wholeWords(std::span<const TextPair> group)
{
    std::uint32_t whole = 0;
    for (std::size_t k = 0; k < group.size(); ++k)
        whole |= group[k].word.size() <= StartFilter::kBytes ? std::uint32_t{1} << k : 0;
    return whole;
}
#endif

#if defined(__x86_64__)
// Sixty-four bytes in two moves of thirty-two, which a copy of that size
// is not compiled to.
__attribute__((target("avx2"), always_inline)) inline void copy64(char* to, const char* from)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)));
}
#endif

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
// first three bytes, sixty-four starts at once: for the short, common words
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
        __attribute__((target("avx2"), always_inline)) bool takeBlock(std::size_t block, std::uint64_t places,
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

// Hands sites every start in text that the filters let through, in slices,
// so that a long text still lets the caller hear of progress: per slice the
// filter on three bytes where the processor has it, with the words it
// compares whole, then each word's rare bytes for the starts it left (every
// start without it). False once sites stopped the search.
template <class Sites>
bool filterInSlices(std::string_view text, std::span<const TextPair> group,
                    std::span<const FusedPairs::Filter> filters, Sites& sites, WorkTicker* ticker)
{
#if defined(__x86_64__)
    const bool avx2 = hasAvx2();
    const std::uint32_t whole = avx2 ? wholeWords(group) : 0;
#else
    (void)group;
#endif
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t sliceStart = from;
        const std::size_t stop = std::min(text.size(), from + kSliceBytes);
#if defined(__x86_64__)
        if (avx2) {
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
    return true;
}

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
    const std::span<const TextPair> group = std::span(m_pairs).subspan(first, end - first);
    const std::span<const Filter> filters(m_filters.data() + first, end - first);
    SiteGatherer sites(text, first, m_pairs.data() + first, m_sites.get());
    if (!filterInSlices(text, group, filters, sites, ticker))
        return false;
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

    // As SiteGatherer's.
    void setWholeWords(std::uint32_t words) { m_wholeWords = words; }
    // No word of the group is longer than three bytes, none starts another:
    // takeBlock() may take blocks.
    void setBlocks(bool blocks) { m_blocks = blocks; }
    void setMayFormLaterWord(std::uint32_t words) { m_mayForm = words; }
    void setLongestReplacement(std::size_t bytes) { m_longestReplacement = bytes; }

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

    // A block whose places stand more than three bytes apart, the first
    // beyond the end of the last site, holds one whole word at each: no two
    // touch, so only the bytes beside each site are left to look at. A byte
    // that may belong to a later word stops the pass (and whatever was written
    // with it) at the end of the block: the two passes start over anyway.
    // The text's first block and its last two go place by place, so that
    // every site has a byte on either side and sixty-four to copy after it.
#if defined(__x86_64__)
    __attribute__((target("avx2"), always_inline)) bool takeBlock(std::size_t block, std::uint64_t places,
                                                                  const std::uint8_t* groups)
    {
        constexpr std::size_t kBlock = StartFilter::kBlock;
        if (!m_blocks || block == 0 || block + 2 * kBlock > m_text.size() ||
            (places & ((places >> 1) | (places >> 2) | (places >> 3))) != 0 ||
            block + static_cast<unsigned>(std::countr_zero(places)) <= m_siteEnd)
            return false;
        // Room for the whole block at once: the text up to its end and a
        // replacement for each of its places, one in four at most.
        const std::size_t most = block + kBlock - m_from + kBlock / 4 * m_longestReplacement + kWriteAhead;
        if (static_cast<std::size_t>(m_end - m_to) < most && !makeRoom(most))
            return false;
        // The members are done with before the copies: to the compiler, a
        // copy through a char pointer may change any of them.
        char* to = m_to;
        std::size_t from = m_from;
        const char* const text = m_text.data();
        const SiteWrite* const writes = m_writes;
        const BesideBytes* const beside = m_beside;
        std::size_t* const made = m_made;
        unsigned k = 0;
        bool besideLaterWord = false;
        const std::size_t count = static_cast<std::size_t>(std::popcount(places));
        do {
            const std::size_t at = block + static_cast<unsigned>(std::countr_zero(places));
            k = static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(groups[at - block])));
            const SiteWrite& write = writes[k];
            besideLaterWord |= beside[k].between(text, at, at + write.wordLength);
            // The text between two sites is mostly short: copied as sixty-four
            // bytes, so how short does not decide a branch.
            const std::size_t gap = at - from;
            copy64(to, text + from);
            if (gap > 64) {
                for (std::size_t i = 64; i + 64 < gap; i += 64)
                    copy64(to + i, text + from + i);
                copy64(to + gap - 64, text + at - 64);
            }
            copyShort(to + gap, write.replacement, write.replacementLength, true);
            to += gap + write.replacementLength;
            from = at + write.wordLength;
            ++made[k];
            places &= places - 1;
        } while (places != 0);
        if (besideLaterWord)
            return stop();
        m_to = to;
        m_from = from;
        m_siteEnd = from;
        m_siteWord = std::uint32_t{1} << k;
        m_count += count;
        return true;
    }
#endif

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
    static constexpr std::size_t kRoomStep = std::size_t{4} << 10;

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
        // longer than it holds, at once for the whole text and by half, as
        // the two passes leave it: a buffer that held a short text is not
        // grown and copied again and again.
        const std::size_t wanted = written + bytes + kRoomStep;
        if (m_out.capacity() < wanted) {
            if (m_to == nullptr)
                m_out.clear(); // nothing in it to keep
            const std::size_t expected = std::max({wanted, m_text.size() + kWriteAhead, written});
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
    std::size_t m_longestReplacement = 0;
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
    std::uint32_t mayForm = 0;
    std::size_t longestReplacement = 0;
    bool noneStartsAnother = true;
    for (std::size_t k = 0; k < group.size(); ++k) {
        mayForm |= m_writes[first + k].mayFormLaterWord ? std::uint32_t{1} << k : 0;
        longestReplacement = std::max<std::size_t>(longestReplacement, m_writes[first + k].replacementLength);
        for (std::size_t j = 0; j < group.size(); ++j)
            noneStartsAnother = noneStartsAnother && (j == k || !group[j].word.starts_with(group[k].word));
    }
    SiteWriter sites(*this, first, text, out, maxBytes);
    sites.setMayFormLaterWord(mayForm);
    sites.setLongestReplacement(longestReplacement);
    sites.setBlocks(wholeWords(group) + 1 == std::uint32_t{1} << group.size() && noneStartsAnother);
    if (!filterInSlices(text, group, filters, sites, ticker) || sites.stopped())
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

} // namespace brisano
