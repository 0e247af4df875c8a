#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brisano {

class WorkTicker;

// Builds the text of a file the way it is read line by line: a line ends at
// CR LF or at a lone CR, a LF without CR is an ordinary character, lines are
// joined with CR LF, and the line end behind the last line is not part of the
// text. One pass; text is overwritten and its capacity reused.
void buildLineText(std::string_view bytes, std::string& text, WorkTicker* ticker = nullptr);

// True when every CR in bytes has a LF behind it: the text is then the bytes
// themselves, less a final CR LF, and needs no copy.
bool lineEndsAreCrLf(std::string_view bytes);
// The text of a file read whole into bytes[0, size): bytes itself, less its
// last line end, when its lines already end in CR LF (text then takes the
// buffer over and bytes gets text's old one); built into text otherwise.
void takeLineText(std::string& bytes, std::size_t size, std::string& text, WorkTicker* ticker = nullptr);

} // namespace brisano
