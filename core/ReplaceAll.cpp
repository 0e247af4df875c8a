#include "core/ReplaceAll.h"

#include "core/WorkTicker.h"

#include <algorithm>
#include <cstring>

namespace brisano {

namespace {

// Position of the next occurrence at or after from, or npos. The text is
// searched in windows: a search tool that checks the whole remaining text on
// every call (as memory checkers do with memmem) would otherwise take time
// that grows with the square of the text.
std::size_t findFrom(std::string_view text, std::size_t from, std::string_view word)
{
    constexpr std::size_t kWindow = std::size_t{64} << 10;
    const std::size_t wl = word.size();
    while (from <= text.size() && text.size() - from >= wl) {
        // Every match starting inside the window lies wholly in it.
        const std::size_t length = std::min(text.size() - from, kWindow + wl - 1);
        const void* hit = ::memmem(text.data() + from, length, word.data(), wl);
        if (hit)
            return static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        from += kWindow;
    }
    return std::string_view::npos;
}

void advanceTicker(WorkTicker* ticker, std::size_t bytes)
{
    if (ticker)
        ticker->advance(bytes);
}

} // namespace

std::optional<std::size_t> replaceAll(std::string& text, std::string_view word, std::string_view replacement,
                                      std::string& scratch, std::size_t maxTextBytes, WorkTicker* ticker)
{
    if (word.empty())
        return 0;
    std::size_t at = findFrom(text, 0, word);
    if (at == std::string_view::npos) {
        advanceTicker(ticker, text.size());
        return 0;
    }

    std::size_t count = 0;
    const std::size_t wl = word.size();
    const std::size_t rl = replacement.size();

    if (rl <= wl) {
        // Never longer than before: compact in place. The write position
        // never passes the read position, so the part still to be searched
        // is untouched.
        char* const base = text.data();
        std::size_t read = 0;
        std::size_t write = 0;
        while (at != std::string_view::npos) {
            const std::size_t run = at - read;
            if (write != read && run > 0)
                std::memmove(base + write, base + read, run);
            write += run;
            std::memcpy(base + write, replacement.data(), rl);
            write += rl;
            read = at + wl;
            ++count;
            advanceTicker(ticker, run + wl);
            at = findFrom(text, read, word);
        }
        const std::size_t tail = text.size() - read;
        if (write != read && tail > 0)
            std::memmove(base + write, base + read, tail);
        text.resize(write + tail);
        advanceTicker(ticker, tail);
        return count;
    }

    // Growing: build the result in scratch, then swap it in.
    const std::size_t growth = rl - wl;
    scratch.clear();
    scratch.reserve(std::min(maxTextBytes, text.size() + text.size() / 8 + rl));
    std::size_t read = 0;
    std::size_t resultSize = text.size();
    while (at != std::string_view::npos) {
        if (maxTextBytes < growth || resultSize > maxTextBytes - growth)
            return std::nullopt;
        resultSize += growth;
        scratch.append(text, read, at - read);
        scratch.append(replacement);
        advanceTicker(ticker, at - read + wl);
        read = at + wl;
        ++count;
        at = findFrom(text, read, word);
    }
    scratch.append(text, read, std::string::npos);
    advanceTicker(ticker, text.size() - read);
    text.swap(scratch);
    return count;
}

} // namespace brisano
