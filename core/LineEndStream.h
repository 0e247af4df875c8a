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

private:
    bool m_skipLf = false;   // the last piece ended in CR: a LF next belongs to it
    bool m_heldEnd = false;  // a line end not yet written: it may be the last
};

} // namespace brisano
