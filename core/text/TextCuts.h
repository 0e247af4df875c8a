#pragma once

#include "core/text/TextPair.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace brisano {

// Where a text that arrives in pieces may be cut so that the pairs, applied
// one after another to each part on its own, give exactly what they give to
// the whole text: just behind a byte that no word holds. No occurrence of a
// word can span such a byte, so none is ever replaced, at whatever step;
// each pair's occurrences then fall wholly on one side of it, and are the
// same as in the whole text.
class TextCuts
{
public:
    void setWords(const std::vector<TextPair>& pairs);
    // The length of the longest start of text that ends in such a byte; 0
    // when no byte of text is one.
    std::size_t lastCut(std::string_view text) const;

private:
    std::array<bool, 256> m_inWord{};
};

} // namespace brisano
