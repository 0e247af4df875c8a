#include "core/encoding/LineEndStream.h"

#include "core/encoding/LineText.h"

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
    if (p < end) {
        if (m_skipLf && *p == '\n')
            ++p;
        m_skipLf = false;
    }
    // Text with CR LF line ends only (the usual case) stays as it is: one
    // copy, less a final line end that may turn out to be the last.
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    if (!rest.empty() && lineEndsAreCrLf(rest)) {
        if (m_heldEnd)
            text.append("\r\n", 2);
        m_heldEnd = rest.ends_with("\r\n");
        text.append(rest.substr(0, rest.size() - (m_heldEnd ? 2 : 0)));
        return;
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

std::size_t LineEndStream::feedInPlace(std::string& buffer, std::size_t length, std::size_t got, std::string& spare)
{
    const std::size_t at = length + heldBytes();
    const std::string_view bytes(buffer.data() + at, got);
    if (bytes.empty())
        return length; // the end: a held line end was the last
    if (!m_skipLf && lineEndsAreCrLf(bytes)) {
        // As feed(): the held line end goes in, since bytes follow it, in
        // the room left for it, and a final one is held in its turn.
        if (m_heldEnd) {
            buffer[length] = '\r';
            buffer[length + 1] = '\n';
        }
        m_heldEnd = bytes.ends_with("\r\n");
        return at + got - heldBytes();
    }
    spare.assign(bytes);
    buffer.resize(length);
    feed(spare, buffer);
    return buffer.size();
}

} // namespace brisano
