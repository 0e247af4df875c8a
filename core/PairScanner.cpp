/*
 * Finds which of many words occur in a text by hashing the four bytes at each position. setWords
 * builds a bit table, which turns away most positions cheaply, and buckets of word numbers, which
 * scan then compares in full. collect runs the same scan over a short text and hands back the word
 * numbers.
 */
#include "core/PairScanner.h"

#include <algorithm>
#include <cstring>

namespace brisano {

namespace {

// Copied with memcpy since p may have any alignment. Byte order is irrelevant, as words and text
// are loaded alike.
std::uint32_t load32(const char* p)
{
    std::uint32_t value = 0;
    std::memcpy(&value, p, sizeof value);
    return value;
}

} // namespace

bool PairScanner::sameWords(const std::vector<std::string_view>& words) const
{
    return std::equal(words.begin(), words.end(), m_words.begin(), m_words.end());
}

void PairScanner::setWords(const std::vector<std::string_view>& words)
{
    if (sameWords(words))
        return;
    m_words.assign(words.begin(), words.end());
    m_present.assign((std::size_t{1} << kHashBits) / 64, 0);
    m_bucketStart.assign((std::size_t{1} << kHashBits) + 1, 0);
    m_keys.assign(m_words.size(), 0);
    m_tails.assign(m_words.size(), 0);
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        if (!indexed(i))
            continue;
        m_keys[i] = load32(m_words[i].data());
        m_tails[i] = load32(m_words[i].data() + m_words[i].size() - kMinIndexedLength);
        const std::uint32_t h = hash(m_keys[i]);
        m_present[h / 64] |= std::uint64_t{1} << (h % 64);
        ++m_bucketStart[h + 1];
    }
    // Turns counts into start positions: two words of hash 0 and one of hash 1 give 0, 2, 1, which
    // becomes 0, 2, 3.
    for (std::size_t h = 1; h < m_bucketStart.size(); ++h)
        m_bucketStart[h] += m_bucketStart[h - 1];
    m_bucket.assign(m_bucketStart.back(), 0);
    // A moving copy of the starts, so m_bucketStart itself stays intact while the buckets fill.
    std::vector<std::uint32_t> fill(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        if (indexed(i))
            m_bucket[fill[hash(m_keys[i])]++] = static_cast<std::uint32_t>(i);
    }
}

void PairScanner::scan(std::string_view text, std::size_t begin, std::size_t end, std::vector<char>& found,
                       std::size_t& missing, std::vector<std::uint32_t>* newlyFound) const
{
    end = std::min(end, text.size());
    // A range shorter than four bytes would make last wrap around, and a missing of 0 would wrap
    // when lowered.
    if (missing == 0 || begin >= end || end - begin < kMinIndexedLength)
        return;
    const char* const base = text.data();
    const std::uint64_t* const present = m_present.data();
    const std::size_t last = end - kMinIndexedLength;
    for (std::size_t i = begin; i <= last; ++i) {
        const std::uint32_t key = load32(base + i);
        const std::uint32_t h = hash(key);
        if ((present[h / 64] >> (h % 64) & 1) == 0)
            continue;
        for (std::uint32_t b = m_bucketStart[h]; b < m_bucketStart[h + 1]; ++b) {
            const std::uint32_t word = m_bucket[b];
            // Equal words have separate bucket entries, so each of them gets marked.
            if (found[word] || m_keys[word] != key)
                continue;
            const std::string& w = m_words[word];
            // The length test comes first and keeps the reads before end. For a five-byte word the
            // tail overlaps the key by three bytes, and memcmp checks one.
            if (w.size() > end - i || load32(base + i + w.size() - kMinIndexedLength) != m_tails[word] ||
                std::memcmp(base + i + kMinIndexedLength, w.data() + kMinIndexedLength, w.size() - kMinIndexedLength) != 0)
                continue;
            found[word] = 1;
            if (newlyFound)
                newlyFound->push_back(word);
            if (--missing == 0)
                return;
        }
    }
}

void PairScanner::collect(std::string_view text, std::vector<char>& seen, std::vector<std::uint32_t>& words) const
{
    const std::size_t first = words.size();
    std::size_t unbounded = m_words.size() + 1; // never reaches 0: every occurrence is wanted
    scan(text, 0, text.size(), seen, unbounded, &words);
    // Clears just the entries this call set, so seen is all 0 again for the next text.
    for (std::size_t i = first; i < words.size(); ++i)
        seen[words[i]] = 0;
}

} // namespace brisano
