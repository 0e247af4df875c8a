/*
 * Computes line splitting and pair replacement in the plainest way, one byte and one pair at a
 * time. referenceRewrite chains the steps: normalise the line ends, apply the pairs in order, then
 * close the text with a line end.
 */
#include "core/ReferenceText.h"

namespace brisano {

std::string referenceLineText(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) { // the end is tested before each line
        std::string line;
        while (pos < bytes.size() && bytes[pos] != '\r')
            line += bytes[pos++];
        if (pos < bytes.size()) { // at a CR: skip it and a LF right behind it
            ++pos;
            if (pos < bytes.size() && bytes[pos] == '\n')
                ++pos;
        }
        // A CR at the very end adds no empty line: "a\r" gives just "a", while "a\r\rb" gives "a",
        // "" and "b".
        lines.push_back(line);
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::string referenceReplaceAll(std::string_view text, std::string_view word, std::string_view replacement)
{
    // An empty word would be found at from without moving it on, and the loop would never end.
    if (word.empty())
        return std::string(text);
    std::string result;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(word, from);
        if (at == std::string_view::npos)
            break;
        result += text.substr(from, at - from);
        result += replacement;
        // The search goes on behind the match in the original text, so a replacement is not
        // searched again: "aaa" with "aa" to "a" gives "aa".
        from = at + word.size();
    }
    result += text.substr(from);
    return result;
}

std::string referenceApplyPairs(std::string_view text,
                                const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string result(text);
    // Later pairs see what earlier ones inserted: a to b, then b to c, turns "ab" into "cc".
    for (const auto& [word, replacement] : pairs)
        result = referenceReplaceAll(result, word, replacement);
    return result;
}

std::string referenceRewrite(std::string_view fileBytes,
                             const std::vector<std::pair<std::string, std::string>>& pairs)
{
    return referenceApplyPairs(referenceLineText(fileBytes), pairs) + "\r\n";
}

} // namespace brisano
