/*
 * Turns pieces of bytes into text with CR LF line ends, carrying two flags from one feed to the
 * next. Call reset before the first piece of another text.
 */
#include "core/LineEndStream.h"

#include <cstring>

namespace brisano {

void LineEndStream::reset()
{
    m_skipLf = false;
    m_heldEnd = false;
}

void LineEndStream::feed(std::string_view bytes, std::string& text)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // An empty piece must leave m_skipLf set: "a\r", "", "\nb" still gives "a\r\nb", with one line
    // end.
    if (p < end) {
        if (m_skipLf && *p == '\n')
            ++p;
        m_skipLf = false;
    }
    while (p < end) {
        // Something follows the held line end, so it was not the last one.
        if (m_heldEnd) {
            text.append("\r\n", 2);
            m_heldEnd = false;
        }
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
        if (cr == nullptr) {
            text.append(p, static_cast<std::size_t>(end - p));
            return;
        }
        text.append(p, static_cast<std::size_t>(cr - p));
        p = cr + 1;
        if (p == end)
            m_skipLf = true;
        else if (*p == '\n')
            ++p;
        m_heldEnd = true;
    }
}

} // namespace brisano
