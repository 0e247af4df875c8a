#pragma once

#include <string>
#include <string_view>

namespace brisano {

// Builds a file's text from its bytes piece by piece, as buildLineText does
// from all of them at once: CR LF and a lone CR end a line, a lone LF is an
// ordinary character, lines are joined with CR LF, and the line end behind the
// last line is not part of the text. A CR at the end of one piece and a LF at
// the start of the next make one line end.
class LineEndStream
{
public:
    void reset();
    // Appends to text what the bytes add to it.
    void feed(std::string_view bytes, std::string& text);

    // The same for bytes read into the buffer behind the text, so that the
    // usual text, with CR LF line ends only, is never copied: the text is
    // buffer[0, length), and the bytes were read to buffer[length +
    // heldBytes(), + got). Returns the text's new length, which the buffer
    // holds; where no line end changes, the buffer keeps its size. Other
    // bytes are copied to spare and appended as feed() does.
    std::size_t feedInPlace(std::string& buffer, std::size_t length, std::size_t got, std::string& spare);
    // Room to leave before the next bytes read in place: the line end that
    // is held back until bytes follow it.
    std::size_t heldBytes() const { return m_heldEnd ? 2 : 0; }

private:
    bool m_skipLf = false;   // the last piece ended in CR: a LF next belongs to it
    bool m_heldEnd = false;  // a line end not yet written: it may be the last
};

} // namespace brisano
