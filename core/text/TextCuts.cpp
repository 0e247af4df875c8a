#include "core/text/TextCuts.h"

namespace brisano {

void TextCuts::setWords(const std::vector<TextPair>& pairs)
{
    m_inWord.fill(false);
    for (const TextPair& pair : pairs) {
        for (const char c : pair.word)
            m_inWord[static_cast<unsigned char>(c)] = true;
    }
}

std::size_t TextCuts::lastCut(std::string_view text) const
{
    // Text has line ends and spaces every few dozen bytes, and few words
    // hold all of them: the search rarely goes back far.
    for (std::size_t end = text.size(); end > 0; --end) {
        if (!m_inWord[static_cast<unsigned char>(text[end - 1])])
            return end;
    }
    return 0;
}

} // namespace brisano
