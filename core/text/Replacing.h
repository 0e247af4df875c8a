#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisano {

class WordFinder;
class WorkTicker;

struct ReplaceStep
{
    std::size_t consumed = 0; // bytes of the input settled and written out
    std::size_t count = 0;    // replacements made
};

// Where the output goes: behind what out holds, or from an offset on, the
// bytes out holds from there being free to overwrite. A buffer that held a
// text of about the same size is then used again without clearing it first.
struct OutputAt
{
    std::string& out;
    std::size_t start = std::string::npos; // npos: out's end
};

// Appends input to out with every occurrence of the finder's word replaced:
// left to right, non-overlapping, never searching what was inserted. With
// more input still to come (final false), the tail that could begin an
// occurrence completed by that input is left unconsumed for the next call.
// sites, when given, receives the offset in out of every inserted replacement.
// Returns nullopt, with out cut back to where the output started, when out
// would grow past outLimit bytes. ticker, when given, hears of the input as it is
// worked through. firstAt, when the caller has searched already, is where
// the first occurrence starts, so the search goes on from there.
std::optional<ReplaceStep> replaceInto(std::string_view input, bool final, const WordFinder& finder,
                                       std::string_view replacement, OutputAt output,
                                       std::vector<std::size_t>* sites, std::size_t outLimit,
                                       WorkTicker* ticker = nullptr, std::optional<std::size_t> firstAt = {});

} // namespace brisano
