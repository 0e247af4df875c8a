#pragma once

#include "core/text/FusedPairs.h"
#include "core/text/PairScanner.h"
#include "core/text/TextPair.h"
#include "core/text/WordFinder.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brisano {

class WorkTicker;

// Applies pairs one after another to a text held in memory, with the result
// of applying every pair in full, but without searching the text for words
// that cannot be in it. With many pairs, one scan tells which words occur at
// all; after a pair has replaced something, only the stretches around what it
// inserted can hold a word that was absent before, so only those are scanned
// again, and only when a word still absent could be formed there. In a long
// text, the pairs whose words occur go through it in one pass where none of
// them can form a word still absent. Setting up costs time in proportion to
// the pairs' length, never to their number squared. Buffers are kept from
// text to text: touching fresh memory is slow.
class PairApplier
{
public:
    // From this many pairs on, the scan costs less than it saves.
    static constexpr std::size_t kScanFromPairs = 8;

    // Counting a part of an absent word costs about as much as rescanning
    // this many bytes: a hash table update against a few compares per byte.
    static constexpr std::size_t kPartCost = 8;

    // partCost other than kPartCost only to steer which way is taken: 0
    // counts at once, a huge one rescans every insertion.
    explicit PairApplier(std::size_t partCost = kPartCost) : m_partCost(partCost) { }
    // The scanner views the pairs held here.
    PairApplier(const PairApplier&) = delete;
    PairApplier& operator=(const PairApplier&) = delete;

    // The pairs for the texts to come, their strings copied. Rebuilds the
    // search tables only when they change.
    void setPairs(const std::vector<TextPair>& pairs);
    // The same without copying: the vector and the strings it views stay
    // alive and unchanged while the applier is used (a run's own pairs,
    // which would otherwise be held twice in memory that is slow to touch).
    void viewPairs(const std::vector<TextPair>& pairs);
    std::size_t pairCount() const { return m_pairs->size(); }
    const TextPair& pair(std::size_t index) const { return (*m_pairs)[index]; }
    const WordFinder& finder(std::size_t index);

    // Which words may occur in a text, as start() finds out first.
    struct Presence
    {
        std::vector<char> mayOccur; // per pair
        std::size_t absent = 0;     // indexed words known to be absent
    };
    // Finds that out for a text without changing the applier, so another
    // thread may do it for the next text while this one is worked on; not
    // while setPairs() or viewPairs() is called. False when the applier
    // does not scan: every word may then occur.
    bool findPresence(std::string_view text, Presence& presence) const;

    // Takes the text to work on (its buffer is swapped in) and finds out
    // which words occur in it.
    void start(std::string& text, WorkTicker* ticker = nullptr);
    // The same with presence found for text beforehand (swapped in).
    void start(std::string& text, Presence& presence, WorkTicker* ticker = nullptr);
    // The same for a text read where it lies, which must stay there
    // unchanged until the next start: the first pair that changes it writes
    // the result to a buffer of the applier's, and a text no pair changes is
    // never copied unless text() is asked for.
    void startView(std::string_view text, WorkTicker* ticker = nullptr);
    // Applies pair index (in order, each at most once per text). Returns the
    // number of replacements, or nullopt when the text would grow past
    // maxBytes; the text is then as before this pair.
    std::optional<std::size_t> apply(std::size_t index, std::size_t maxBytes, WorkTicker* ticker = nullptr);
    // Applies every pair in order, with the same result and counts (per
    // pair, into counts) as apply() for each, but a group of pairs that
    // cannot see each other's work in this text goes in one pass. False when
    // the text would grow past maxBytes; the text is then as a pair before
    // the one that failed left it.
    bool applyAll(std::size_t maxBytes, std::vector<std::size_t>& counts, WorkTicker* ticker = nullptr);
    // The text as the pairs applied so far left it.
    std::string& text();

private:
    std::string_view current() const { return m_viewed ? m_view : std::string_view(m_text); }
    void findPresentWords(WorkTicker* ticker);
    void takePresence(Presence& presence, WorkTicker* ticker);
    // Swaps in the buffers kept for texts of this size.
    void useBuffersFor(std::size_t bytes);
    // Takes the text written to m_scratch as the text from now on.
    void takeScratch();
    // Points at pairs; sameWords: their words are those pointed at so far.
    void usePairs(const std::vector<TextPair>& pairs, bool sameWords);
    // Applies pairs [first, end) with apply(), their counts into counts.
    bool applyOneByOne(std::size_t first, std::size_t end, std::size_t maxBytes, std::vector<std::size_t>& counts,
                       WorkTicker* ticker);
    // applyAll() with many pairs: the pairs whose words occur go through the
    // text together where they allow it.
    bool applyScanned(std::size_t maxBytes, std::vector<std::size_t>& counts, WorkTicker* ticker);
    // Applies m_present's pairs, [first, end) of m_presentFused, in one pass
    // or one by one.
    bool applyPresent(std::size_t first, std::size_t end, std::size_t maxBytes, std::vector<std::size_t>& counts,
                      WorkTicker* ticker);
    void rescanAround(std::size_t index, std::size_t reach);
    // Whether inserting pair index's replacement may form a later word that
    // is still absent.
    bool mayFormAbsentWord(std::size_t index);
    void buildPartsFrom(std::size_t first);
    void countAbsentLaterWords(std::size_t index);
    void forget(std::uint32_t word);

    std::size_t m_partCost = kPartCost;
    // The caller's pairs or m_ownPairs, which views the copies.
    std::vector<TextPair> m_ownPairs;
    const std::vector<TextPair>* m_pairs = &m_ownPairs;
    std::vector<std::string> m_wordCopies;
    std::vector<std::string> m_replacementCopies;
    // Set up on first use, so most of many pairs never need one; a deque,
    // so those handed out stay where they are.
    static constexpr std::uint32_t kNoFinder = static_cast<std::uint32_t>(-1);
    std::deque<WordFinder> m_finders;
    std::vector<std::uint32_t> m_finderOf; // per pair
    FusedPairs m_fused; // grouped only when the pairs are too few to scan for
    // With many pairs: those whose words occur in the text at hand and can
    // go through it together, and their counts.
    static constexpr std::size_t kPresentFrom = std::size_t{32} << 10; // text bytes
    std::vector<std::size_t> m_present;
    std::vector<TextPair> m_presentPairs;
    std::vector<std::size_t> m_presentCounts;
    FusedPairs m_presentFused;
    // Per group: the last text had at least one replacement per this many
    // bytes, so the next goes in one pass.
    static constexpr std::size_t kDenseBytes = 128;
    std::vector<char> m_denseGroups;
    PairScanner m_scanner;
    bool m_scanning = false;
    std::size_t m_longest = 0; // the longest indexed word
    // An occurrence formed by an insertion lies inside it, holds it whole,
    // or overlaps one end of it, where an end of the word meets an end of
    // the replacement. So per pair, the indexed words inside its replacement;
    // per indexed word, the hashes of its parts that such an overlap needs
    // (its proper prefixes and suffixes, inner four-byte runs, its bytes).
    // Built only once a text needs them, from the last word down; until
    // then, per word an upper bound on its parts, summed over the words
    // before it.
    static constexpr std::size_t kNoPair = static_cast<std::size_t>(-1);
    std::vector<std::size_t> m_partsBound;
    std::size_t m_partsBuiltFrom = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_partsOf; // word j's: m_parts[first, second)
    std::vector<std::uint64_t> m_parts;
    std::vector<std::uint32_t> m_partIds; // the same parts, by id
    std::unordered_map<std::uint64_t, std::uint32_t> m_idOfPart; // each part built so far
    std::size_t m_insideOf = kNoPair; // the pair whose words inside are in m_inside
    std::vector<std::uint32_t> m_inside;
    std::vector<char> m_seen;

    std::vector<char> m_mayOccur; // per pair: its word may be in the text
    std::size_t m_absent = 0; // indexed words known to be absent
    // Indexed words after the pair at hand that are known to be absent, in
    // all and per byte value they hold; counted only once a text needs them.
    bool m_counted = false;
    std::size_t m_rescanSpent = 0; // bytes rescanned in this text without counting
    std::size_t m_countedFrom = 0; // words before this one are no longer counted
    std::size_t m_absentLater = 0;
    // Per part (by its id), the absent later words that have it. Counted in
    // a flat table: a text may count and forget thousands of parts.
    std::vector<std::uint32_t> m_absentWithPart;
    std::vector<std::uint32_t> m_found;

    std::vector<std::size_t> m_sites;
    // The text is m_view, the caller's, until a pair changes it; m_text after.
    std::string_view m_view;
    bool m_viewed = false;
    std::string m_text;
    std::string m_scratch;
    // A std::string is filled with zeros wherever it grows again. A short
    // text, such as a file's last part, gets buffers of its own, so that the
    // long ones keep the length of the last long text for the next one.
    static constexpr std::size_t kShortText = std::size_t{256} << 10;
    bool m_shortBuffers = false;
    std::string m_otherText;
    std::string m_otherScratch;
};

} // namespace brisano
