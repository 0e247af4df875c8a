#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brisano {

// Tells in one pass which of many words occur in a text, so a run can pass
// over the pairs whose word is nowhere in a file instead of searching the file
// once per pair. Words of four bytes or more are indexed by their first four
// bytes; shorter words are not indexed and count as present everywhere.
class PairScanner
{
public:
    static constexpr std::size_t kMinIndexedLength = 4;

    // Replaces the word set. Cheap to call with the same words again.
    void setWords(const std::vector<std::string_view>& words);
    bool sameWords(const std::vector<std::string_view>& words) const;

    bool indexed(std::size_t word) const { return m_words[word].size() >= kMinIndexedLength; }

    // Sets found[i] for every indexed word i that lies wholly inside
    // text[begin, end) and is not marked yet, lowering missing for each and
    // adding i to newlyFound when given; stops early once missing is 0.
    // found has one entry per word.
    void scan(std::string_view text, std::size_t begin, std::size_t end, std::vector<char>& found,
              std::size_t& missing, std::vector<std::uint32_t>* newlyFound = nullptr) const;
    // Adds to words every indexed word that occurs in text, once each, in
    // no particular order; seen is scratch with one entry per word, all 0.
    void collect(std::string_view text, std::vector<char>& seen, std::vector<std::uint32_t>& words) const;

private:
    static constexpr unsigned kHashBits = 16;
    static std::uint32_t hash(std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kHashBits); }

    std::vector<std::string> m_words;
    std::vector<std::uint64_t> m_present;     // one bit per hash value
    std::vector<std::uint32_t> m_bucketStart; // words of hash h: m_bucket[start[h], start[h + 1])
    std::vector<std::uint32_t> m_bucket;
    std::vector<std::uint32_t> m_keys;        // first four bytes of each word
    std::vector<std::uint32_t> m_tails;       // last four bytes: words that share a start differ there
};

} // namespace brisano
