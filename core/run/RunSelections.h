#pragma once

#include <cstddef>
#include <cstdint>

namespace brisano {

class FileList;
class PairList;

// Shows a run's progress in the lists, as the user sees it: the row of the
// file at hand is selected, and once a file's pairs are applied the pair
// list's selection ends as selecting each pair in turn leaves it (on the last
// pair, synced as for clicks). One object per run: it may be told only the
// latest of many steps, and skips what it already shows, so the lists end
// as if told every step. Whatever thread the run works on, this runs where
// the lists live.
class RunSelections
{
public:
    RunSelections(FileList& files, PairList& pairs) : m_files(files), m_pairs(pairs) {}

    void fileStarted(std::size_t row);
    void pairsApplied(std::int16_t pairCount);

private:
    static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

    FileList& m_files;
    PairList& m_pairs;
    std::size_t m_shownRow = kNoRow;
    bool m_pairsShown = false;
};

} // namespace brisano
