#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brisano {

// Tells, sixty-four places of a text at once, where a word of up to eight
// groups may start, by the first three bytes of the words in each group.
// Each byte is looked up by its low and high half in two sixteen-entry tables
// per place, one bit per group. A group of one word passes exactly the
// places where its first three bytes (its whole, when shorter) stand; a
// group of several passes a few more, as the halves of their bytes mix.
class StartFilter
{
public:
    static constexpr std::size_t kGroups = 8;
    static constexpr std::size_t kBytes = 3;
    // Places find() looks at as one block.
    static constexpr std::size_t kBlock = 64;

    // Lets the places where word starts pass for group; past the end of a
    // word shorter than three bytes any byte passes.
    void add(std::string_view word, unsigned group)
    {
        const auto bit = static_cast<std::uint8_t>(1u << group);
        for (std::size_t j = 0; j < kBytes; ++j) {
            const auto byte = static_cast<unsigned char>(j < word.size() ? word[j] : 0);
            for (unsigned half = 0; half < 16; ++half) {
                // Each 128-bit lane of the lookup has its own copy of a table.
                if (j >= word.size() || (byte & 15u) == half)
                    m_low[j][half] = m_low[j][half + 16] |= bit;
                if (j >= word.size() || (byte >> 4) == half)
                    m_high[j][half] = m_high[j][half + 16] |= bit;
            }
        }
    }

    // A group for each start, at most kGroups of them, where the halves of
    // their bytes mix least: starts are put together, two groups at a time,
    // where that lets through the fewest three-byte patterns beyond their
    // own (a group passes every mix of the halves its starts have at each
    // byte). Starts that agree on their first bytes cost next to nothing.
    static std::vector<unsigned> groupsFor(const std::vector<std::string_view>& starts)
    {
        struct Halves
        {
            std::uint16_t low[kBytes] = {};
            std::uint16_t high[kBytes] = {};
            std::vector<std::size_t> starts;
        };
        const auto patterns = [](const Halves& h) {
            std::int64_t count = 1;
            for (std::size_t j = 0; j < kBytes; ++j)
                count *= std::popcount(h.low[j]) * std::popcount(h.high[j]);
            return count;
        };
        const auto merged = [](const Halves& a, const Halves& b) {
            Halves m = a;
            for (std::size_t j = 0; j < kBytes; ++j) {
                m.low[j] |= b.low[j];
                m.high[j] |= b.high[j];
            }
            m.starts.insert(m.starts.end(), b.starts.begin(), b.starts.end());
            return m;
        };
        std::vector<Halves> groups(starts.size());
        for (std::size_t k = 0; k < starts.size(); ++k) {
            for (std::size_t j = 0; j < kBytes; ++j) {
                const bool any = j >= starts[k].size(); // any byte passes
                const auto byte = any ? 0u : static_cast<unsigned char>(starts[k][j]);
                groups[k].low[j] = any ? 0xFFFF : static_cast<std::uint16_t>(1u << (byte & 15u));
                groups[k].high[j] = any ? 0xFFFF : static_cast<std::uint16_t>(1u << (byte >> 4));
            }
            groups[k].starts.push_back(k);
        }
        while (groups.size() > kGroups) {
            std::size_t bestA = 0;
            std::size_t bestB = 1;
            std::int64_t bestCost = INT64_MAX;
            for (std::size_t a = 0; a < groups.size(); ++a) {
                for (std::size_t b = a + 1; b < groups.size(); ++b) {
                    const std::int64_t cost =
                        patterns(merged(groups[a], groups[b])) - patterns(groups[a]) - patterns(groups[b]);
                    if (cost < bestCost) {
                        bestCost = cost;
                        bestA = a;
                        bestB = b;
                    }
                }
            }
            groups[bestA] = merged(groups[bestA], groups[bestB]);
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(bestB));
        }
        std::vector<unsigned> groupOf(starts.size(), 0);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (const std::size_t k : groups[g].starts)
                groupOf[k] = static_cast<unsigned>(g);
        }
        return groupOf;
    }

#if defined(__x86_64__)
    // Calls take(place, groups) for every place in [from, stop) where a group
    // may start, in order, while a block of kBlock places and the bytes after
    // them lie inside text; false from take stops the search. from is left at
    // the first place not looked at. A Take with takeBlock(block, places,
    // groups) is offered each block's places first, bit j of places for place
    // block + j with its groups in groups[j]; true means it took them all.
    // Needs AVX2.
    template <class Take>
    __attribute__((target("avx2"))) bool find(std::string_view text, std::size_t& from, std::size_t stop,
                                              Take& take) const
    {
        __m256i lows[kBytes];
        __m256i highs[kBytes];
        for (std::size_t j = 0; j < kBytes; ++j) {
            lows[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m_low[j]));
            highs[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m_high[j]));
        }
        const __m256i nibble = _mm256_set1_epi8(15);
        const char* const base = text.data();
        alignas(32) std::uint8_t groups[kBlock];
        // A block needs its places and the bytes after them.
        const std::size_t end = std::min(stop, text.size() >= kBytes - 1 ? text.size() - (kBytes - 1) : 0);
        for (; from + kBlock <= end; from += kBlock) {
            std::uint64_t places = 0;
            // Two halves of thirty-two: a block takes a dense text's sites
            // in one loop whose end the processor guesses wrong once.
            for (std::size_t half = 0; half < kBlock; half += 32) {
                __m256i passed = _mm256_set1_epi8(-1);
#pragma GCC unroll 3
                for (std::size_t j = 0; j < kBytes; ++j) {
                    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + from + half + j));
                    const __m256i low = _mm256_shuffle_epi8(lows[j], _mm256_and_si256(bytes, nibble));
                    const __m256i high =
                        _mm256_shuffle_epi8(highs[j], _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
                    passed = _mm256_and_si256(passed, _mm256_and_si256(low, high));
                }
                const auto halfPlaces = ~static_cast<std::uint32_t>(
                    _mm256_movemask_epi8(_mm256_cmpeq_epi8(passed, _mm256_setzero_si256())));
                places |= std::uint64_t{halfPlaces} << half;
                _mm256_store_si256(reinterpret_cast<__m256i*>(groups + half), passed);
            }
            if (places == 0)
                continue;
            if constexpr (requires { take.takeBlock(from, places, groups); }) {
                if (take.takeBlock(from, places, groups))
                    continue;
            }
            for (; places != 0; places &= places - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(places));
                if (!take(from + bit, std::uint32_t{groups[bit]})) {
                    from += bit + 1;
                    return false;
                }
            }
        }
        return true;
    }
#endif

private:
    std::uint8_t m_low[kBytes][32] = {};
    std::uint8_t m_high[kBytes][32] = {};
};

} // namespace brisano
