#pragma once

#include <cstddef>
#include <cstdint>

namespace brisano {

class FileList;
class PairList;

// Shows a run's progress in the lists, as the user sees it: the row of the
// file at hand is selected, and once its pairs are applied the pair list's
// selection ends as selecting each pair in turn leaves it (on the last pair,
// synced as for clicks). Whatever thread the run works on, this runs where
// the lists live.
class RunSelections
{
public:
    RunSelections(FileList& files, PairList& pairs) : m_files(files), m_pairs(pairs) {}

    void fileStarted(std::size_t row);
    void pairsApplied(std::int16_t pairCount);

private:
    FileList& m_files;
    PairList& m_pairs;
};

} // namespace brisano
