/*
 * Works out the expected result of a run with simple loops over whole strings. The bytes are first
 * split into lines and joined with CR LF, then each pair is applied to the result of the one
 * before, and a final CR LF is added. The UTF-8 check stands apart from that chain. The functions
 * share no state and return new values.
 */
#include "ReferenceText.h"

namespace brisano {

std::string referenceLineText(std::string_view bytes)
{
    // "a\rb\r\n" gives the lines "a" and "b" and so "a\r\nb": a line end that closes the text adds
    // no empty line. A lone LF stays in its line as an ordinary byte.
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
    // An empty word would be found at the same place again and again, and the loop would not end.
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
        // The search goes on behind the match in the source, so inserted text is not searched: "a"
        // to "aa" turns "aa" into "aaaa".
        from = at + word.size();
    }
    result += text.substr(from);
    return result;
}

std::string referenceApplyPairs(std::string_view text,
                                const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string result(text);
    for (const auto& [word, replacement] : pairs)
        result = referenceReplaceAll(result, word, replacement);
    return result;
}

std::string referenceRewrite(std::string_view fileBytes,
                             const std::vector<std::pair<std::string, std::string>>& pairs)
{
    return referenceApplyPairs(referenceLineText(fileBytes), pairs) + "\r\n";
}

bool referenceIsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        std::size_t length = 1;
        char32_t cp = lead;
        char32_t smallest = 0;
        if (lead >= 0x80) {
            if (lead >= 0xC0 && lead < 0xE0) {
                length = 2;
                cp = lead & 0x1F;
                smallest = 0x80;
            } else if (lead >= 0xE0 && lead < 0xF0) {
                length = 3;
                cp = lead & 0x0F;
                smallest = 0x800;
            } else if (lead >= 0xF0 && lead < 0xF8) {
                length = 4;
                cp = lead & 0x07;
                smallest = 0x10000;
            } else {
                return false;
            }
        }
        if (bytes.size() - pos < length)
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto c = static_cast<unsigned char>(bytes[pos + i]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused as
        // overlong.
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        pos += length;
    }
    return true;
}

} // namespace brisano
