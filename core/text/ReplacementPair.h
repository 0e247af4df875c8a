#pragma once

#include <string>

namespace brisano {

// One row of the pair list: the text to find and what to put in its place,
// in UTF-8.
struct ReplacementPair
{
    std::string word;        // the text to find
    std::string replacement; // what to put in its place

    bool operator==(const ReplacementPair&) const = default;
};

} // namespace brisano
