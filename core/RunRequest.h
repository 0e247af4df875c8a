#pragma once

#include <string>
#include <vector>

namespace brisano {

struct ReplacementPair
{
    std::string word;
    std::string replacement;
    bool operator==(const ReplacementPair&) const = default;
};

// Everything a run works on, copied out of the lists before it starts.
struct RunRequest
{
    std::vector<ReplacementPair> pairs;
    std::vector<std::string> paths;
};

} // namespace brisano
