#include "core/LineText.h"

#include "core/WorkTicker.h"

#include <algorithm>
#include <cstring>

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
    while (p < end) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
        if (cr == nullptr)
            return true;
        if (cr + 1 == end || cr[1] != '\n')
            return false;
        p = cr + 2;
    }
    return true;
}

} // namespace brisano
