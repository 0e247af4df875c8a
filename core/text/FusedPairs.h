#pragma once

#include "core/text/TextPair.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisano {

class WorkTicker;

// Applies a group of consecutive pairs in one pass over a text instead of one
// pass each, where that gives exactly what applying them one after another
// gives. In a given text it does not when an occurrence of one pair's word
// overlaps another's (one after another, the earlier pair takes the bytes
// first), or when a replacement, with what surrounds it once its pair is
// done, holds the word of a later pair of the group (that pair would replace
// it). Both are found out before the result is handed back (out is only a
// scratch buffer until then), and the caller then applies the pairs one by
// one.
//
// The pairs are grouped once: a pair starts a group of its own where a word
// lies whole inside an earlier replacement (a chain: the later pair would
// always see the earlier one's work), repeats an earlier word, is long, or
// meets many places where it could overlap an earlier replacement.
class FusedPairs
{
public:
    // As many as the start filter has groups: each word gets one.
    static constexpr std::size_t kMostPairs = 8;
    // Longer words and replacements stay alone: the places where they could
    // overlap are set up in time of the product of their lengths.
    static constexpr std::size_t kMostLength = 256;
    // Per pair: each is looked at for every replacement the pair makes.
    static constexpr std::size_t kMostOverlaps = 16;

    enum class Outcome { Applied, Unchanged, NotTogether, TooLarge };

    // Whether one pass is faster here than a pass per pair: it filters the
    // words' starts together, sixty-four at a time, where the processor can.
    static bool fast();

    // The views must stay valid while the pairs are used.
    void setPairs(const std::vector<TextPair>& pairs);
    // The groups in order, each as the index one past its last pair.
    const std::vector<std::size_t>& groupEnds() const { return m_groupEnds; }

    // Applies pairs [first, end), a group, to text: on Applied, out holds the
    // result and counts[i] the replacements pair i made; Unchanged when no
    // word occurs (out is left alone); TooLarge when the text would grow past
    // maxBytes after one of the pairs, as applying them one by one would
    // have found. ticker, when given, hears of the text as it is searched.
    Outcome apply(std::size_t first, std::size_t end, std::string_view text, std::size_t maxBytes, std::string& out,
                  std::vector<std::size_t>& counts, WorkTicker* ticker = nullptr);

    // A word's two rare bytes, as its finder chose them, and where they lie
    // in it: what the search filters on.
    struct Filter
    {
        std::size_t first = 0;
        std::size_t second = 0;
        std::size_t reach = 0; // the larger of the two
        char firstByte = 0;
        char secondByte = 0;
    };

private:
    // Where a later pair's word could lie over a replacement: its first byte
    // at offset from the replacement's first, the bytes they share equal.
    struct Overlap
    {
        std::uint32_t later = 0;
        std::int32_t offset = 0;
        // The parts of the later word that lie before and after the
        // replacement: what the text around it must hold for the word.
        std::string_view before;
        std::string_view after;
    };
    // Half the memory of a wider one, written and read once per
    // occurrence: texts of 4 GiB and more go one pair at a time.
    struct Site
    {
        std::uint32_t at; // in the text as it was
        std::uint32_t pair;
    };
    class SiteGatherer;
    class SiteWriter;

    static bool overlapsOf(std::string_view word, std::string_view replacement, std::uint32_t later,
                           std::vector<Overlap>& out);
    bool findSites(std::size_t first, std::size_t end, std::string_view text, std::vector<std::size_t>& counts,
                   WorkTicker* ticker);
    // Finds the sites and writes them in the same pass, which needs no list
    // of them, where no site needs a look at the next one (see SiteWriter);
    // nothing where that pass cannot tell, and findSites must.
    std::optional<Outcome> applyAtOnce(std::size_t first, std::size_t end, std::string_view text,
                                       std::size_t maxBytes, std::string& out, std::vector<std::size_t>& counts,
                                       WorkTicker* ticker);
    // The size of a text of size bytes once pairs [first, end) made counts
    // replacements in it; nothing when it is past maxBytes after one of them.
    std::optional<std::size_t> sizeAfter(std::size_t first, std::size_t end, std::size_t size, std::size_t maxBytes,
                                         const std::vector<std::size_t>& counts) const;
    bool formsLaterWord(std::string_view text, std::size_t site) const;
    // A quick first look for formsLaterWord: whether a byte right beside
    // site s could belong to a later word lying over its replacement, or
    // another site touches it.
    bool besideLaterWord(std::string_view text, std::size_t s) const;
    // Whether need lies just before (or just after) site s in the text as it
    // is once the pairs up to s's own are applied.
    bool endsBefore(std::string_view text, std::size_t s, std::string_view need) const;
    bool startsAfter(std::string_view text, std::size_t s, std::string_view need) const;
    std::size_t siteEnd(std::size_t s) const { return m_sites[s].at + m_pairs[m_sites[s].pair].word.size(); }

    std::vector<TextPair> m_pairs;
    std::vector<std::size_t> m_groupEnds;
    std::vector<std::vector<Overlap>> m_overlaps; // per pair, with the later pairs of its group
    std::vector<Filter> m_filters; // per pair, as a word finder would filter
    // The replacements again, each with room behind it to read sixteen bytes.
    std::string m_paddedReplacements;
    struct SiteWrite
    {
        const char* replacement = nullptr; // in m_paddedReplacements
        std::uint32_t replacementLength = 0;
        std::uint32_t wordLength = 0;
        bool mayFormLaterWord = false;
    };
    std::vector<SiteWrite> m_writes; // per pair
    // A set of bytes and of the text's edges, looked up without a branch:
    // the sites of a pair that may form a later word are mixed with the
    // others in no order the processor could guess.
    struct ByteSet
    {
        static constexpr unsigned kEdge = 256; // no byte: the text starts or ends there
        std::uint64_t bits[5] = {};
        void set(unsigned char byte) { bits[byte >> 6] |= std::uint64_t{1} << (byte & 63u); }
        bool test(unsigned member) const { return ((bits[member >> 6] >> (member & 63u)) & 1u) != 0; }
    };
    // Per pair, the bytes that a later word lying over its replacement puts
    // right before it and right after it.
    struct BesideBytes
    {
        ByteSet before;
        ByteSet after;
        // Whether one of them stands beside [at, end) in text.
        bool around(std::string_view text, std::size_t at, std::size_t end) const
        {
            const unsigned first = at > 0 ? static_cast<unsigned char>(text[at - 1]) : ByteSet::kEdge;
            const unsigned next = end < text.size() ? static_cast<unsigned char>(text[end]) : ByteSet::kEdge;
            return before.test(first) | after.test(next);
        }
        // The same where text holds a byte on either side.
        bool between(const char* text, std::size_t at, std::size_t end) const
        {
            return before.test(static_cast<unsigned char>(text[at - 1])) |
                   after.test(static_cast<unsigned char>(text[end]));
        }
    };
    std::vector<BesideBytes> m_beside;
    // Per group, by its first pair: passes at once that could not tell.
    std::vector<std::uint8_t> m_atOnceMisses;
    // [0, m_siteCount) in use. Room for the most sites a text may have,
    // never cleared: only the part a text fills is ever touched.
    std::unique_ptr<Site[]> m_sites;
    std::size_t m_siteRoom = 0;
    std::size_t m_siteCount = 0;
};

} // namespace brisano
