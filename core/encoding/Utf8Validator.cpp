#include "core/encoding/Utf8Validator.h"

#include "core/encoding/TextEncoding.h"

#include <algorithm>

namespace brisano {

namespace {

// Bytes a character with this lead byte takes; 1 for ASCII and for bytes that
// cannot lead (the check proper rejects those).
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

void Utf8Validator::reset()
{
    m_tail.clear();
    m_valid = true;
}

void Utf8Validator::feed(std::string_view bytes)
{
    if (!m_valid || bytes.empty())
        return;
    if (!m_tail.empty()) {
        const std::size_t needed = sequenceLength(static_cast<unsigned char>(m_tail[0])) - m_tail.size();
        const std::size_t taken = std::min(needed, bytes.size());
        m_tail.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (taken < needed)
            return;
        m_valid = isValidUtf8(m_tail);
        m_tail.clear();
        if (!m_valid)
            return;
    }
    // Keep back a character that the next piece has to complete.
    std::size_t split = bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        if (c >= 0xC0 && sequenceLength(c) > back)
            split = bytes.size() - back;
        break;
    }
    m_valid = isValidUtf8(bytes.substr(0, split));
    if (m_valid)
        m_tail.assign(bytes.substr(split));
}

} // namespace brisano
