#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brisano {

class WorkTicker;

// False for content that line-end rewriting would corrupt: a NUL byte
// anywhere, or a UTF-16 / UTF-32 byte-order mark at the start.
bool looksLikeText(std::string_view bytes, WorkTicker* ticker = nullptr);

// The two halves of that rule, for a file read in pieces: a NUL byte in any
// piece, and a byte-order mark in the file's first bytes only.
bool holdsNulByte(std::string_view bytes, WorkTicker* ticker = nullptr);
bool startsWithWideMark(std::string_view firstBytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes, WorkTicker* ticker = nullptr);

// Encodes UTF-8 text as Windows-1252 into out. False (out unspecified) when
// the text is not valid UTF-8 or holds a character the code page lacks.
bool utf8ToWindows1252(std::string_view utf8, std::string& out);

// Decodes Windows-1252 bytes into UTF-8 text in out. False (out unspecified)
// at one of the five bytes the code page leaves undefined (81, 8D, 8F, 90,
// 9D), which no character stands for; badByte, when given, is then set to
// where the first of them is.
bool windows1252ToUtf8(std::string_view bytes, std::string& out, std::size_t* badByte = nullptr);

} // namespace brisano
