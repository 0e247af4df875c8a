/*
 * Compares two lists of line keys and answers with runs of same, removed and added lines. The
 * lines alike at both ends are set aside first, and the search for the fewest differences works on
 * what lies between. Going forward it keeps one row of reached positions per number of
 * differences; going back through those rows gives the steps from last to first. Read in reverse,
 * these are gathered into runs through addRun.
 */
#include "core/text/LineDiff.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace brisano {

namespace {

void addRun(std::vector<LineEditRun>& runs, LineEdit edit, std::size_t count)
{
    // Empty stretches leave no run, so callers pass counts of zero freely.
    if (count == 0)
        return;
    if (!runs.empty() && runs.back().edit == edit)
        runs.back().count += count;
    else
        runs.push_back({edit, count});
}

} // namespace

std::vector<LineEditRun> diffLines(std::span<const LineKey> before, std::span<const LineKey> after,
                                   std::size_t maxDifferences, bool& gaveUp)
{
    gaveUp = false;
    // Lines alike at both ends need no search.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    // Counting stops where head ended, so no line is taken twice: with A before and A A after,
    // head is 1 and tail stays 0.
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const std::span<const LineKey> a = before.subspan(head, before.size() - head - tail);
    const std::span<const LineKey> b = after.subspan(head, after.size() - head - tail);
    const auto n = static_cast<std::ptrdiff_t>(a.size());
    const auto m = static_cast<std::ptrdiff_t>(b.size());

    // For each number of differences d, the furthest x reached on each
    // diagonal k = x - y, kept for the way back.
    std::vector<std::vector<std::ptrdiff_t>> trace;
    // Round d reads diagonals from -d - 1 to d + 1 and d can reach n + m, hence the extra room at
    // both ends.
    std::vector<std::ptrdiff_t> furthest(static_cast<std::size_t>(2 * (n + m) + 3), 0);
    const std::ptrdiff_t offset = n + m + 1;
    std::ptrdiff_t found = -1;
    const std::ptrdiff_t most = std::min(n + m, static_cast<std::ptrdiff_t>(maxDifferences));
    for (std::ptrdiff_t d = 0; d <= most; ++d) {
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            const auto at = [&](std::ptrdiff_t diagonal) -> std::ptrdiff_t& {
                return furthest[static_cast<std::size_t>(diagonal + offset)];
            };
            // Coming from k + 1 adds a line (x stays), from k - 1 removes one; a tie goes to
            // removing.
            std::ptrdiff_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            std::ptrdiff_t y = x - k;
            // The bounds matter even at the start, since x or y may already lie past its end.
            while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            at(k) = x;
        }
        trace.emplace_back(furthest.begin() + (offset - d), furthest.begin() + (offset + d + 1));
        // Untouched diagonals hold 0, which would pass as the end when n is 0: with m = 3, only
        // the check on d holds the search until round 3.
        if (furthest[static_cast<std::size_t>(n - m + offset)] >= n && std::abs(n - m) <= d && (d - (n - m)) % 2 == 0) {
            found = d;
            break;
        }
    }

    if (found < 0) {
        gaveUp = true;
        std::vector<LineEditRun> runs;
        addRun(runs, LineEdit::Same, head);
        addRun(runs, LineEdit::Removed, a.size());
        addRun(runs, LineEdit::Added, b.size());
        addRun(runs, LineEdit::Same, tail);
        return runs;
    }

    // Back from the end, one difference at a time; the steps come out last
    // first.
    std::vector<LineEdit> steps;
    std::ptrdiff_t x = n;
    std::ptrdiff_t y = m;
    for (std::ptrdiff_t d = found; d > 0; --d) {
        const std::vector<std::ptrdiff_t>& previous = trace[static_cast<std::size_t>(d - 1)];
        const auto at = [&](std::ptrdiff_t diagonal) {
            return previous[static_cast<std::size_t>(diagonal + d - 1)];
        };
        const std::ptrdiff_t k = x - y;
        // This must repeat the forward choice, ties included, or the way back leaves the path
        // found.
        const bool added = k == -d || (k != d && at(k - 1) < at(k + 1));
        const std::ptrdiff_t previousK = added ? k + 1 : k - 1;
        const std::ptrdiff_t previousX = at(previousK);
        const std::ptrdiff_t previousY = previousX - previousK;
        for (; x > previousX + (added ? 0 : 1) && y > previousY + (added ? 1 : 0); --x, --y)
            steps.push_back(LineEdit::Same);
        steps.push_back(added ? LineEdit::Added : LineEdit::Removed);
        x = previousX;
        y = previousY;
    }
    for (; x > 0 && y > 0; --x, --y)
        steps.push_back(LineEdit::Same);

    std::vector<LineEditRun> runs;
    addRun(runs, LineEdit::Same, head);
    std::size_t removed = 0;
    std::size_t addedLines = 0;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (*step == LineEdit::Same) {
            // Differences wait until a same line comes, so removed, added, removed becomes two
            // removed, then one added.
            addRun(runs, LineEdit::Removed, std::exchange(removed, 0));
            addRun(runs, LineEdit::Added, std::exchange(addedLines, 0));
            addRun(runs, LineEdit::Same, 1);
        } else {
            ++(*step == LineEdit::Removed ? removed : addedLines);
        }
    }
    addRun(runs, LineEdit::Removed, removed);
    addRun(runs, LineEdit::Added, addedLines);
    addRun(runs, LineEdit::Same, tail);
    return runs;
}

} // namespace brisano
