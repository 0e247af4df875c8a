#include "core/encoding/TextEncoding.h"

#include "core/base/ShortBytes.h"
#include "core/base/WorkTicker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace brisano {

namespace {

// Work on big files is reported to the ticker in slices of this size.
constexpr std::size_t kSlice = std::size_t{4} << 20;

// Decodes one UTF-8 character at bytes[pos]; returns its length, or 0 when
// the sequence is invalid.
std::size_t decodeUtf8(std::string_view bytes, std::size_t pos, char32_t& cp)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byteAt(pos);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() - pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byteAt(pos + i);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// Windows-1252 bytes 0x80..0x9F; 0 marks the five the code page leaves out.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool encodeWindows1252(char32_t cp, char& byte)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<char>(cp);
        return true;
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == cp) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

#if defined(__x86_64__)
// The sixteen-byte step of validUtf8Span, thirty-two bytes at once; returns
// where it stopped: at a block it could not pass, or at a character the last
// block cut in two. Needs AVX2.
__attribute__((target("avx2"))) const unsigned char* skipTwoByteText(const unsigned char* p,
                                                                     const unsigned char* end)
{
    const __m256i lowestLead = _mm256_set1_epi8(static_cast<char>(0xC0));
    const __m256i belowLead = _mm256_set1_epi8(static_cast<char>(0xC1));
    const __m256i threeByteLead = _mm256_set1_epi8(static_cast<char>(0xE0));
    std::uint32_t carry = 0;
    while (end - p >= 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
        const auto cont = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(lowestLead, bytes)));
        const auto lead = static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpgt_epi8(bytes, belowLead), _mm256_cmpgt_epi8(threeByteLead, bytes))));
        if ((cont | lead) != high || cont != ((lead << 1) | carry))
            break;
        carry = lead >> 31;
        p += 32;
    }
    return p - carry;
}
#endif

bool validUtf8Span(std::string_view bytes)
{
    // The byte ranges of RFC 3629, so no overlong form, no surrogate and
    // nothing above U+10FFFF gets through; the common two-byte letters (å, ä,
    // ö) are checked in place without decoding.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p < end) {
#if defined(__x86_64__)
        if (end - p >= 32 && hasAvx2())
            p = skipTwoByteText(p, end);
#endif
#if defined(__SSE2__)
        // Sixteen bytes at once while they hold only ASCII and two-byte
        // characters (C2..DF and a continuation byte): every continuation byte
        // must follow a lead byte and every lead byte be followed by one. A
        // lead byte in the last place carries over to the next sixteen.
        unsigned carry = 0;
        while (end - p >= 16) {
            const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes16)); // not ASCII
            // Signed compares: 0x80..0xBF are -128..-65, 0xC2..0xDF are -62..-33.
            const __m128i isContinuation = _mm_cmplt_epi8(bytes16, _mm_set1_epi8(static_cast<char>(0xC0)));
            const __m128i isLead = _mm_and_si128(_mm_cmpgt_epi8(bytes16, _mm_set1_epi8(static_cast<char>(0xC1))),
                                                 _mm_cmplt_epi8(bytes16, _mm_set1_epi8(static_cast<char>(0xE0))));
            const auto cont = static_cast<unsigned>(_mm_movemask_epi8(isContinuation));
            const auto lead = static_cast<unsigned>(_mm_movemask_epi8(isLead));
            if ((cont | lead) != high || cont != (((lead << 1) | carry) & 0xFFFF))
                break;
            carry = lead >> 15;
            p += 16;
        }
        p -= carry; // back to the start of a character cut in two
        if (p >= end)
            break;
#endif
        // Most text is ASCII: step over it eight bytes at a time, and straight
        // to the first other byte in the eight.
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            word &= 0x8080808080808080ULL;
            if (word == 0) {
                p += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                p += std::countr_zero(word) / 8;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (end - p < 2 || !continuation(p[1]))
                return false;
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (end - p < 3 || !continuation(p[1]) || !continuation(p[2]))
                return false;
            if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F))
                return false; // overlong, or a surrogate
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
                return false;
            if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F))
                return false; // overlong, or above U+10FFFF
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool holdsNulByte(std::string_view bytes, WorkTicker* ticker)
{
    for (std::size_t pos = 0; pos < bytes.size(); pos += kSlice) {
        const std::size_t span = std::min(kSlice, bytes.size() - pos);
        if (std::memchr(bytes.data() + pos, '\0', span) != nullptr)
            return true;
        if (ticker)
            ticker->advance(span);
    }
    return false;
}

bool startsWithWideMark(std::string_view firstBytes)
{
    // UTF-32 marks start with these too, or hold NUL bytes.
    return firstBytes.starts_with("\xFF\xFE") || firstBytes.starts_with("\xFE\xFF");
}

bool looksLikeText(std::string_view bytes, WorkTicker* ticker)
{
    return !holdsNulByte(bytes, ticker) && !startsWithWideMark(bytes);
}

bool isValidUtf8(std::string_view bytes, WorkTicker* ticker)
{
    // In slices, so the ticker hears about the work in good time. A slice
    // ends before a character's lead byte: valid UTF-8 cut there stays valid
    // piece by piece, and anything invalid stays invalid in its piece.
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = std::min(bytes.size(), pos + kSlice);
        for (int back = 0; back < 3 && end < bytes.size() && end > pos + 1 &&
                           (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80;
             ++back)
            --end;
        if (!validUtf8Span(bytes.substr(pos, end - pos)))
            return false;
        if (ticker)
            ticker->advance(end - pos);
        pos = end;
    }
    return true;
}

bool utf8ToWindows1252(std::string_view utf8, std::string& out)
{
    out.clear();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // ASCII is the same in both: taken over a stretch at a time.
        std::size_t ascii = pos;
        while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80)
            ++ascii;
        out.append(utf8.substr(pos, ascii - pos));
        pos = ascii;
        if (pos == utf8.size())
            break;
        char32_t cp = 0;
        const std::size_t length = decodeUtf8(utf8, pos, cp);
        char byte = 0;
        if (length == 0 || !encodeWindows1252(cp, byte))
            return false;
        out += byte;
        pos += length;
    }
    return true;
}

bool windows1252ToUtf8(std::string_view bytes, std::string& out, std::size_t* badByte)
{
    out.clear();
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        char32_t cp = byte;
        if (byte >= 0x80 && byte < 0xA0) {
            cp = kHighControls[byte - 0x80];
            if (cp == 0) {
                if (badByte)
                    *badByte = pos;
                return false;
            }
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return true;
}

} // namespace brisano
