#include "core/encoding/LineText.h"

#include "core/base/ShortBytes.h"
#include "core/base/WorkTicker.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brisano {

namespace {

#if defined(__x86_64__)
// The sixteen-byte step of lineEndsAreCrLf, thirty-two bytes at once: where
// it stopped, or nullptr at a CR whose next byte is no LF. Needs AVX2.
__attribute__((target("avx2"))) const char* skipCrLfText(const char* p, const char* end)
{
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    for (; end - p > 32; p += 32) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i loneCr = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(here, cr));
        if (!_mm256_testz_si256(loneCr, loneCr))
            return nullptr;
    }
    return p;
}
#endif

} // namespace

void buildLineText(std::string_view bytes, std::string& text, WorkTicker* ticker)
{
    text.clear();
    text.reserve(bytes.size() + 2);
    // Long stretches without CR are copied in slices, so the ticker hears
    // about the work in good time.
    constexpr std::size_t kSlice = std::size_t{4} << 20;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const std::size_t span = std::min(kSlice, static_cast<std::size_t>(end - p));
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', span));
        const char* runEnd = cr ? cr : p + span;
        text.append(p, static_cast<std::size_t>(runEnd - p));
        if (ticker)
            ticker->advance(static_cast<std::size_t>(runEnd - p));
        p = runEnd;
        if (!cr)
            continue;
        text.append("\r\n", 2);
        ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    // The last line's end only closes the line; it does not start another.
    const bool endsWithLineEnd = !bytes.empty() && (bytes.back() == '\r' || bytes.ends_with("\r\n"));
    if (endsWithLineEnd)
        text.resize(text.size() - 2);
}

void takeLineText(std::string& bytes, std::size_t size, std::string& text, WorkTicker* ticker)
{
    const std::string_view read(bytes.data(), size);
    if (!lineEndsAreCrLf(read)) {
        buildLineText(read, text, ticker);
        return;
    }
    // Already the text: taken over, not copied.
    bytes.resize(read.ends_with("\r\n") ? size - 2 : size);
    text.swap(bytes);
}

bool lineEndsAreCrLf(std::string_view bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
#if defined(__x86_64__)
    if (hasAvx2()) {
        p = skipCrLfText(p, end);
        if (p == nullptr)
            return false;
    }
#endif
#if defined(__SSE2__)
    // Sixteen at a time: a CR whose next byte is no LF ends the search.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p > 16; p += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
        if (_mm_movemask_epi8(loneCr) != 0)
            return false;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\r' && (p + 1 == end || p[1] != '\n'))
            return false;
    }
    return true;
}

} // namespace brisano
