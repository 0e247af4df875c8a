#include "core/text/PairScanner.h"

#include "core/base/ShortBytes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace brisano {

void PairScanner::setWords(const std::vector<TextPair>& pairs)
{
    m_pairs = &pairs;
    const std::size_t count = pairs.size();
    m_heads.assign(count, 0);
    m_tails.assign(count, 0);

    // Start hashes: a filter bit each, and the distinct lengths under each,
    // placed by a count per hash rather than sorted (linear in the pairs).
    constexpr std::size_t kStarts = std::size_t{1} << kStartBits;
    m_present.assign(kStarts / 64, 0);
    // Per start hash while the tables are built; kept below for the hashes
    // in use only.
    std::vector<std::uint32_t> lengthStart(kStarts + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (!indexed(i))
            continue;
        const std::string_view word = this->word(i);
        m_heads[i] = load32(word.data());
        m_tails[i] = load32(word.data() + word.size() - kMinIndexedLength);
        const std::uint32_t h = startHash(m_heads[i]);
        m_present[h / 64] |= std::uint64_t{1} << (h % 64);
        ++lengthStart[h];
    }
    for (std::size_t h = 1; h < kStarts; ++h)
        lengthStart[h] += lengthStart[h - 1];
    lengthStart[kStarts] = lengthStart[kStarts - 1];
    // Each hash's entry counts down to where its lengths begin.
    m_lengths.assign(lengthStart[kStarts], 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (indexed(i))
            m_lengths[--lengthStart[startHash(m_heads[i])]] = static_cast<std::uint32_t>(word(i).size());
    }
    // Each length once per hash, in order, moved down in place.
    std::uint32_t kept = 0;
    for (std::size_t h = 0; h < kStarts; ++h) {
        std::uint32_t* const first = m_lengths.data() + lengthStart[h];
        std::uint32_t* last = m_lengths.data() + lengthStart[h + 1];
        lengthStart[h] = kept;
        if (last - first > 1) { // most hashes have one word or none
            std::sort(first, last);
            last = std::unique(first, last);
        }
        for (const std::uint32_t* length = first; length < last; ++length)
            m_lengths[kept++] = *length;
    }
    lengthStart[kStarts] = kept;
    m_lengths.resize(kept);
    // The scan looks the lengths up by a hash's rank among those in use: a
    // table per hash would be too large to stay in the cache next to the
    // text, and most of it empty.
    m_rankBefore.assign(m_present.size(), 0);
    m_lengthStart.clear();
    for (std::size_t w = 0; w < m_present.size(); ++w) {
        m_rankBefore[w] = static_cast<std::uint32_t>(m_lengthStart.size());
        for (std::uint64_t bits = m_present[w]; bits != 0; bits &= bits - 1)
            m_lengthStart.push_back(lengthStart[64 * w + static_cast<std::size_t>(std::countr_zero(bits))]);
    }
    m_lengthStart.push_back(kept);
    // Per start hash and length, the words' last four bytes as a bit each:
    // most places whose start passes end in none of them, and cost no look
    // in the word table. Each hash's lengths are sorted, so a word finds its
    // own in time logarithmic in them, however many words share a start.
    m_tailMasks.assign(kept, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (!indexed(i))
            continue;
        const std::uint32_t h = startHash(m_heads[i]);
        const auto first = m_lengths.begin() + lengthStart[h];
        const auto last = m_lengths.begin() + lengthStart[h + 1];
        const auto length = std::lower_bound(first, last, static_cast<std::uint32_t>(word(i).size()));
        m_tailMasks[static_cast<std::size_t>(length - m_lengths.begin())] |= std::uint64_t{1} << tailBit(m_tails[i]);
    }

    // Word hashes: about two slots per word.
    unsigned bits = 4;
    while ((std::size_t{1} << bits) < 2 * count)
        ++bits;
    m_wordShift = 64 - bits;
    m_bucketStart.assign((std::size_t{1} << bits) + 1, 0);
    std::vector<std::uint32_t> slot(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (!indexed(i))
            continue;
        slot[i] = wordHash(m_heads[i], m_tails[i], word(i).size());
        ++m_bucketStart[slot[i] + 1];
    }
    for (std::size_t g = 1; g < m_bucketStart.size(); ++g)
        m_bucketStart[g] += m_bucketStart[g - 1];
    m_bucket.assign(m_bucketStart.back(), 0);
    std::vector<std::uint32_t> fill(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (indexed(i))
            m_bucket[fill[slot[i]]++] = static_cast<std::uint32_t>(i);
    }

    // Where the words begin in few ways, a filter on their first three
    // bytes passes over most of a text sixty-four places at once.
    std::vector<std::string_view> starts;
    for (std::size_t i = 0; i < count && starts.size() <= kMostFilteredStarts; ++i) {
        if (!indexed(i))
            continue;
        const std::string_view start = word(i).substr(0, StartFilter::kBytes);
        if (std::find(starts.begin(), starts.end(), start) == starts.end())
            starts.push_back(start);
    }
    m_useStartFilter = !starts.empty() && starts.size() <= kMostFilteredStarts;
    m_startFilter = StartFilter();
    if (m_useStartFilter) {
        const std::vector<unsigned> groups = StartFilter::groupsFor(starts);
        for (std::size_t k = 0; k < starts.size(); ++k)
            m_startFilter.add(starts[k], groups[k]);
    }
}

void PairScanner::scan(std::string_view text, std::size_t begin, std::size_t end, std::vector<char>& found,
                       std::size_t& missing, std::vector<std::uint32_t>* newlyFound) const
{
    end = std::min(end, text.size());
    if (missing == 0 || begin >= end || end - begin < kMinIndexedLength)
        return;
    const char* const base = text.data();
    const std::uint64_t* const present = m_present.data();
    const std::size_t last = end - kMinIndexedLength;
    // Marks the words that start at i; false once none is missing.
    const auto check = [&](std::size_t i) __attribute__((always_inline)) {
        const std::uint32_t head = load32(base + i);
        const std::uint32_t h = startHash(head);
        const std::uint64_t inUse = present[h / 64];
        if ((inUse >> (h % 64) & 1) == 0)
            return true;
        const std::uint32_t rank = m_rankBefore[h / 64] + static_cast<std::uint32_t>(std::popcount(
                                                               inUse & ((std::uint64_t{1} << (h % 64)) - 1)));
        for (std::uint32_t l = m_lengthStart[rank]; l < m_lengthStart[rank + 1]; ++l) {
            const std::size_t length = m_lengths[l];
            if (length > end - i)
                continue;
            const std::uint32_t tail = load32(base + i + length - kMinIndexedLength);
            if ((m_tailMasks[l] >> tailBit(tail) & 1) == 0)
                continue;
            const std::uint32_t g = wordHash(head, tail, length);
            for (std::uint32_t b = m_bucketStart[g]; b < m_bucketStart[g + 1]; ++b) {
                const std::uint32_t word = m_bucket[b];
                const std::string_view w = this->word(word);
                if (found[word] || m_heads[word] != head || m_tails[word] != tail || w.size() != length ||
                    std::memcmp(base + i + kMinIndexedLength, w.data() + kMinIndexedLength,
                                length - kMinIndexedLength) != 0)
                    continue;
                found[word] = 1;
                if (newlyFound)
                    newlyFound->push_back(word);
                if (--missing == 0)
                    return false;
            }
        }
        return true;
    };
    std::size_t i = begin;
#if defined(__x86_64__)
    if (m_useStartFilter && hasAvx2() && end - begin >= kFilterFrom) {
        // Slice by slice, while the filter keeps most places out; a text
        // full of the words' starts goes on place by place.
        const std::string_view bounded(base, end);
        std::size_t passed = 0;
        const auto take = [&](std::size_t place, std::uint32_t) __attribute__((always_inline)) {
            ++passed;
            return check(place);
        };
        while (i <= last && passed * kMostPassedPart <= i - begin) {
            const std::size_t stop = std::min(last + 1, i + kFilterSlice);
            const std::size_t before = i;
            if (!m_startFilter.find(bounded, i, stop, take))
                return;
            if (i == before)
                break; // too near the end for a whole block
        }
    }
#endif
    for (; i <= last; ++i) {
        if (!check(i))
            return;
    }
}

void PairScanner::collect(std::string_view text, std::vector<char>& seen, std::vector<std::uint32_t>& words) const
{
    const std::size_t first = words.size();
    std::size_t unbounded = m_pairs->size() + 1; // never reaches 0: every occurrence is wanted
    scan(text, 0, text.size(), seen, unbounded, &words);
    for (std::size_t i = first; i < words.size(); ++i)
        seen[words[i]] = 0;
}

} // namespace brisano
