#include "core/LineText.h"

#include "core/WorkTicker.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisano {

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

bool lineEndsAreCrLf(std::string_view bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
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
