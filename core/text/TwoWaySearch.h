#pragma once

#include <cstddef>
#include <string_view>

namespace brisano {

// Substring search whose worst case stays linear in the text plus the word,
// whatever the two look like (Crochemore and Perrin's two-way search, the one
// glibc's memmem uses for long words). Slower per byte than a filter that
// skips ahead on a byte or two, so it serves where such a filter keeps
// failing late: texts full of near copies of the word.
class TwoWaySearch
{
public:
    TwoWaySearch() = default;
    // Prepares the search for word, which each find() call passes again: only
    // the word's split point and period are kept, so the owner may move it.
    explicit TwoWaySearch(std::string_view word);

    // Position of the first occurrence of word starting at or after from, or npos.
    std::size_t find(std::string_view text, std::size_t from, std::string_view word) const;

private:
    std::ptrdiff_t m_split = -1;  // the word is split after this byte
    std::size_t m_period = 1;     // shift after a full mismatch, or the word's period
    bool m_periodic = false;      // the left part repeats within the right part
};

} // namespace brisano
