#include "core/text/WordFinder.h"

#include "core/base/ShortBytes.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brisano {

namespace {

// How rare a byte is in the text people edit (web pages, prose, code): higher
// is rarer. A rough guess is enough; it only steers which bytes filter first.
constexpr bool oneOf(unsigned char c, std::string_view set)
{
    return set.find(static_cast<char>(c)) != std::string_view::npos;
}

constexpr int rarityOf(unsigned char c)
{
    if (c == ' ')
        return 0;
    if (oneOf(c, "eanrtsilodk"))
        return 1;
    if ((c >= 'a' && c <= 'z') || oneOf(c, "<>\"/=.,\r\n\t") || c == 0xC3)
        return 2;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80)
        return 3;
    return 4;
}

// Looked up per byte of every word: with thousands of pairs it adds up.
constexpr auto kRarity = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(rarityOf(static_cast<unsigned char>(c)));
    return table;
}();

int rarity(unsigned char c)
{
    return kRarity[c];
}

// Letters this common or more fill most text.
constexpr int kCommonRarity = 2;

} // namespace

WordFinder::WordFinder(std::string_view word) : m_word(word), m_twoWay(word)
{
    if (m_word.size() < 2)
        return;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(m_word[i]); };
    std::size_t first = 0;
    for (std::size_t i = 1; i < m_word.size(); ++i) {
        if (rarity(at(i)) > rarity(at(first)))
            first = i;
    }
    // A different byte value filters more than the same one again.
    std::size_t second = first == 0 ? 1 : 0;
    const auto score = [&](std::size_t i) { return rarity(at(i)) * 2 + (at(i) != at(first) ? 1 : 0); };
    for (std::size_t i = 0; i < m_word.size(); ++i) {
        if (i != first && score(i) > score(second))
            second = i;
    }
    m_first = first;
    m_second = second;
    // A word made of common letters ("och", "att") passes two of them at most
    // of the places they stand together; where the processor compares
    // thirty-two starts at once, a third byte then costs less than the near
    // misses it keeps out. With a rarer byte it only costs.
    m_third = second;
    for (std::size_t i = 0; i < m_word.size(); ++i) {
        if (i != first && i != second && (m_third == second || score(i) > score(m_third)))
            m_third = i;
    }
    m_useThird = m_third != second && rarity(at(first)) <= kCommonRarity;
}

std::size_t WordFinder::findSlow(std::string_view text, std::size_t from) const
{
    return m_twoWay.find(text, from, m_word);
}

namespace {

enum class Verdict { Match, Miss, GiveUp };

// Checks the starts the filter lets through: the first bytes, then the rest.
// Each failure is charged what it may have cost; once that outgrows a few
// times the bytes passed over, the filter is not paying for itself.
class StartChecker
{
public:
    static constexpr std::size_t kHead = 16;

    StartChecker(const char* text, std::string_view word, std::size_t from)
            : m_text(text), m_word(word), m_from(from), m_slack(64 + 4 * word.size())
    {
    }

    __attribute__((always_inline)) Verdict check(std::size_t start)
    {
        const char* const at = m_text + start;
        const std::size_t length = m_word.size();
        // The words people replace are mostly short: compared whole without
        // a call. A longer one is compared by its head first.
        if (length <= kHead) {
            if (sameBytes(at, m_word.data(), length))
                return Verdict::Match;
            m_wasted += length;
        } else if (std::memcmp(at, m_word.data(), kHead) != 0) {
            m_wasted += kHead;
        } else if (std::memcmp(at + kHead, m_word.data() + kHead, length - kHead) == 0) {
            return Verdict::Match;
        } else {
            m_wasted += m_word.size();
        }
        return m_wasted > m_slack + 4 * (start - m_from) ? Verdict::GiveUp : Verdict::Miss;
    }

private:
    const char* m_text;
    std::string_view m_word;
    std::size_t m_from;
    std::size_t m_slack;
    std::size_t m_wasted = 0;
};

#if defined(__x86_64__)
struct Hit
{
    std::size_t at = std::string_view::npos;
    Verdict verdict = Verdict::Miss;
};

// The same filter on thirty-two starts at once, where the processor has AVX2,
// each start that passes checked before the next block is loaded. Looks at
// blocks of starts from p on while a whole block lies below starts; returns
// the first start that matches or gives up, or npos with p at the first start
// it did not look at.
template <bool kThird>
__attribute__((target("avx2"))) Hit scanAvx2(const char* base, std::size_t& p, std::size_t starts,
                                             const std::size_t (&offsets)[3], const char (&bytes)[3],
                                             StartChecker& checker)
{
    const __m256i va = _mm256_set1_epi8(bytes[0]);
    const __m256i vb = _mm256_set1_epi8(bytes[1]);
    const __m256i vc = _mm256_set1_epi8(bytes[2]);
    for (; p + 32 <= starts; p += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + p + offsets[0]));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + p + offsets[1]));
        __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(x, va), _mm256_cmpeq_epi8(y, vb));
        if constexpr (kThird) {
            const __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + p + offsets[2]));
            both = _mm256_and_si256(both, _mm256_cmpeq_epi8(z, vc));
        }
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(both));
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t candidate = p + static_cast<std::size_t>(__builtin_ctz(mask));
            const Verdict verdict = checker.check(candidate);
            if (verdict != Verdict::Miss)
                return {candidate, verdict};
        }
    }
    return {};
}
#endif

} // namespace

std::size_t WordFinder::find(std::string_view text, std::size_t from) const
{
    const std::size_t length = m_word.size();
    if (length == 0 || from > text.size() || text.size() - from < length)
        return length == 0 && from <= text.size() ? from : std::string_view::npos;
    if (length == 1) {
        const void* hit = std::memchr(text.data() + from, m_word[0], text.size() - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
    }
#if defined(__SSE2__)
    const char* const base = text.data();
    StartChecker checker(base, m_word, from);
    const __m128i first = _mm_set1_epi8(m_word[m_first]);
    const __m128i second = _mm_set1_epi8(m_word[m_second]);
    // Candidate starts p with p + 15 + length - 1 < size may load 16 bytes at
    // p + offset for both offsets.
    const std::size_t lastBlock = text.size() - length + 1 >= 16 ? text.size() - length + 1 - 16 : 0;
    std::size_t p = from;
#if defined(__x86_64__)
    if (hasAvx2()) {
        const std::size_t offsets[3] = {m_first, m_second, m_third};
        const char bytes[3] = {m_word[m_first], m_word[m_second], m_word[m_third]};
        const std::size_t starts = text.size() - length + 1;
        const Hit hit = m_useThird ? scanAvx2<true>(base, p, starts, offsets, bytes, checker)
                                   : scanAvx2<false>(base, p, starts, offsets, bytes, checker);
        if (hit.verdict == Verdict::Match)
            return hit.at;
        if (hit.verdict == Verdict::GiveUp)
            return findSlow(text, hit.at + 1);
    }
#endif
    if (text.size() - length + 1 >= 16) {
        for (; p <= lastBlock; p += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p + m_first));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p + m_second));
            unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
            while (mask != 0) {
                const std::size_t candidate = p + static_cast<std::size_t>(__builtin_ctz(mask));
                const Verdict verdict = checker.check(candidate);
                if (verdict == Verdict::Match)
                    return candidate;
                if (verdict == Verdict::GiveUp)
                    return findSlow(text, candidate + 1);
                mask &= mask - 1;
            }
        }
    }
    // The last few starts, one by one.
    for (; p + length <= text.size(); ++p) {
        if (base[p + m_first] != m_word[m_first])
            continue;
        const Verdict verdict = checker.check(p);
        if (verdict == Verdict::Match)
            return p;
        if (verdict == Verdict::GiveUp)
            return findSlow(text, p + 1);
    }
    return std::string_view::npos;
#else
    return findSlow(text, from);
#endif
}

} // namespace brisano
