#pragma once

#include "core/text/StartFilter.h"
#include "core/text/TextPair.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brisano {

// Tells in one pass which of many words occur in a text, so a run can pass
// over the pairs whose word is nowhere in a file instead of searching the file
// once per pair. Words of four bytes or more are indexed; shorter words are
// not indexed and count as present everywhere. A first table on a word's
// first four bytes filters text positions; words that pass are told apart by
// their length and last four bytes as well (a bit per last four bytes first,
// then a table), so many words sharing a start (numbered names, a long chain
// of pairs) cost one look per length, not one per word.
// Where the words begin in few ways, a long text is first filtered on their
// first three bytes, sixty-four positions at once (StartFilter).
class PairScanner
{
public:
    static constexpr std::size_t kMinIndexedLength = 4;

    // Replaces the word set with the pairs' words. The pairs are viewed, not
    // copied (thousands of them cost memory that is slow to touch): the
    // vector and the strings it views must stay alive and unchanged while
    // the scanner is used.
    void setWords(const std::vector<TextPair>& pairs);

    bool indexed(std::size_t word) const { return this->word(word).size() >= kMinIndexedLength; }

    // Sets found[i] for every indexed word i that lies wholly inside
    // text[begin, end) and is not marked yet, lowering missing for each and
    // adding i to newlyFound when given; stops early once missing is 0.
    // found has one entry per word.
    void scan(std::string_view text, std::size_t begin, std::size_t end, std::vector<char>& found, std::size_t& missing,
              std::vector<std::uint32_t>* newlyFound = nullptr) const;
    // Adds to words every indexed word that occurs in text, once each, in
    // no particular order; seen is scratch with one entry per word, all 0.
    void collect(std::string_view text, std::vector<char>& seen, std::vector<std::uint32_t>& words) const;

private:
    static constexpr unsigned kStartBits = 16;
    static std::uint32_t startHash(std::uint32_t head) { return (head * 0x9E3779B1u) >> (32 - kStartBits); }
    static unsigned tailBit(std::uint32_t tail) { return (tail * 0x85EBCA6Bu) >> 26; }
    std::uint32_t wordHash(std::uint32_t head, std::uint32_t tail, std::size_t length) const
    {
        std::uint64_t key = (std::uint64_t{head} << 32 | tail) ^ (length * 0xD6E8FEB86659FD93ull);
        key ^= key >> 31;
        key *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::uint32_t>(key >> m_wordShift);
    }

    std::string_view word(std::size_t index) const { return (*m_pairs)[index].word; }

    const std::vector<TextPair>* m_pairs = nullptr;
    std::vector<std::uint64_t> m_present; // one bit per start hash
    // The word lengths met under the start hash of rank r among those in
    // use: m_lengths[start[r], start[r + 1]). A hash's rank is the count of
    // m_present's bits before it: m_rankBefore per word of m_present, and
    // the bits before it in that word.
    std::vector<std::uint32_t> m_rankBefore;
    std::vector<std::uint32_t> m_lengthStart;
    std::vector<std::uint32_t> m_lengths;
    std::vector<std::uint64_t> m_tailMasks; // per entry of m_lengths: a bit per tail
    // Words of word hash g: m_bucket[start[g], start[g + 1]).
    unsigned m_wordShift = 64;
    std::vector<std::uint32_t> m_bucketStart;
    std::vector<std::uint32_t> m_bucket;
    std::vector<std::uint32_t> m_heads; // first four bytes of each word
    std::vector<std::uint32_t> m_tails; // last four bytes

    // Up to this many different starts, a few per group of the filter.
    static constexpr std::size_t kMostFilteredStarts = 3 * StartFilter::kGroups;
    // Shorter stretches are looked at place by place. From one block on the
    // filter pays, also around the insertions of a pair, which a long text
    // may hold by the thousand.
    static constexpr std::size_t kFilterFrom = StartFilter::kBlock;
    static constexpr std::size_t kFilterSlice = std::size_t{16} << 10;
    // Once more than one place in this many passes, the filter costs more
    // than it keeps out.
    static constexpr std::size_t kMostPassedPart = 8;
    bool m_useStartFilter = false;
    StartFilter m_startFilter;
};

} // namespace brisano
