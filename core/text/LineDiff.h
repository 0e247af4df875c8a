#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brisano {

// What stands for a line when two texts are compared: two independent
// hashes of its bytes, so that lines of any length compare in constant time
// and memory.
struct LineKey
{
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool operator==(const LineKey&) const = default;
};

enum class LineEdit : std::uint8_t { Same, Removed, Added };

// A run of lines alike in what happens to them.
struct LineEditRun
{
    LineEdit edit = LineEdit::Same;
    std::size_t count = 0;
};

// The shortest way from before to after in lines removed and added (Myers'
// O(ND) difference), as runs in order; between two runs of Same lines, the
// Removed lines come before the Added ones. Time and memory grow with the
// square of the number of differing lines: past maxDifferences the search
// gives up, sets gaveUp and answers every line between the lines alike at
// both ends as removed and added (true, not shortest).
std::vector<LineEditRun> diffLines(std::span<const LineKey> before, std::span<const LineKey> after,
                                   std::size_t maxDifferences, bool& gaveUp);

} // namespace brisano
