#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brisano {

// Finds one word in texts again and again, faster than a general substring
// search for the words people replace: it compares two of the word's rarest
// bytes at sixteen positions at once and checks the whole word only where both
// fit. Texts made of the word's own bytes (where that filter lets everything
// through) fall back to memmem, so the worst case stays linear.
class WordFinder
{
public:
    WordFinder() = default;
    explicit WordFinder(std::string_view word);

    // Position of the first occurrence starting at or after from, or npos.
    std::size_t find(std::string_view text, std::size_t from) const;

    std::string_view word() const { return m_word; }

private:
    std::size_t findSlow(std::string_view text, std::size_t from) const;

    std::string m_word;
    std::size_t m_first = 0;  // offset of the rarest byte in the word
    std::size_t m_second = 0; // offset of the next rarest, elsewhere in the word
};

} // namespace brisano
