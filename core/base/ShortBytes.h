#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brisano {

// Loads, compares and copies of a few bytes without a library call. Where the
// words people replace stand close together, most compares and copies are
// this short, and a call that first works out the length costs more than
// the work.

inline std::uint32_t load32(const char* p)
{
    std::uint32_t value = 0;
    std::memcpy(&value, p, sizeof value);
    return value;
}

inline std::uint64_t load64(const char* p)
{
    std::uint64_t value = 0;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Whether the n bytes at a and at b are the same; reads only those bytes.
inline bool sameBytes(const char* a, const char* b, std::size_t n)
{
    // Up to sixteen bytes, two overlapping loads compare them whole.
    if (n >= 8 && n <= 16)
        return load64(a) == load64(b) && load64(a + n - 8) == load64(b + n - 8);
    if (n >= 4 && n < 8)
        return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    return std::memcmp(a, b, n) == 0;
}

// Room a short copy may write beyond its end.
constexpr std::size_t kShortCopySlack = 16;

// Copies n bytes from source to to. When readSixteen says sixteen bytes may
// be read from source, up to sixteen are copied in one go, so the sixteen
// bytes from to must be writable; otherwise only [to, to + n) is written.
inline void copyShort(char* to, const char* source, std::size_t n, bool readSixteen)
{
    if (n <= kShortCopySlack && readSixteen) {
        std::memcpy(to, source, kShortCopySlack);
    } else if (n >= 8 && n <= 16) {
        std::memcpy(to, source, 8);
        std::memcpy(to + n - 8, source + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, source, 4);
        std::memcpy(to + n - 4, source + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = source[i];
    } else {
        std::memcpy(to, source, n);
    }
}

#if defined(__x86_64__)
// Whether the processor compares thirty-two bytes at once (AVX2); asked once.
inline bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace brisano
