#pragma once

#include "core/text/TwoWaySearch.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace brisano {

// Finds one word in texts again and again, faster than a general substring
// search for the words people replace: it compares two of the word's rarest
// bytes at sixteen positions at once and checks the whole word only where both
// fit. Where the text is full of near copies of the word, so that the filter
// lets many starts through and each fails late, it goes on with a two-way
// search once the bytes compared in vain outgrow the bytes passed over: the
// worst case stays linear in the text and the word.
class WordFinder
{
public:
    WordFinder() = default;
    explicit WordFinder(std::string_view word);

    // Position of the first occurrence starting at or after from, or npos.
    std::size_t find(std::string_view text, std::size_t from) const;

    std::string_view word() const { return m_word; }
    // The offsets of the two bytes the filter compares first: the word's
    // rarest, and the next rarest elsewhere in it (the same for one byte).
    std::size_t rareOffset() const { return m_first; }
    std::size_t nextRareOffset() const { return m_second; }

private:
    std::size_t findSlow(std::string_view text, std::size_t from) const;

    std::string m_word;
    TwoWaySearch m_twoWay;
    std::size_t m_first = 0;  // offset of the rarest byte in the word
    std::size_t m_second = 0; // offset of the next rarest, elsewhere in the word
    std::size_t m_third = 0;  // and the next, for the 32-at-once filter
    bool m_useThird = false;  // when even the rarest byte is a common one
};

} // namespace brisano
