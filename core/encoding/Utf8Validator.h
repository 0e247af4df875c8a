#pragma once

#include <string>
#include <string_view>

namespace brisano {

// Tells whether bytes that arrive in pieces are valid UTF-8 as a whole, with
// the same verdict as isValidUtf8 on all of them: a character cut by the end
// of a piece is checked once the next piece completes it.
class Utf8Validator
{
public:
    void reset();
    void feed(std::string_view bytes);
    // The verdict on everything fed since reset.
    bool valid() const { return m_valid && m_tail.empty(); }
    // Whether the bytes fed so far rule UTF-8 out, whatever follows.
    bool failed() const { return !m_valid; }

private:
    std::string m_tail; // the start of a character cut by the piece's end
    bool m_valid = true;
};

} // namespace brisano
