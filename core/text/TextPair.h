#pragma once

#include <string_view>

namespace brisano {

// A pair as the text steps see it: bytes in the file's own encoding, viewed
// from strings the caller keeps alive.
struct TextPair
{
    std::string_view word;
    std::string_view replacement;
};

} // namespace brisano
