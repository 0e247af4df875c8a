#include "core/run/RunSelections.h"

#include "core/lists/FileList.h"
#include "core/lists/PairList.h"
#include "core/run/RunRequest.h"

namespace brisano {

void RunSelections::fileStarted(std::size_t row)
{
    // The run's rows are the list's rows; the list holds no more than its
    // 16-bit rows reach. Rows only go forward, and the rows skipped would
    // each have been selected and left again.
    if (row == m_shownRow)
        return;
    m_shownRow = row;
    if (row < static_cast<std::size_t>(m_files.paths().count()))
        m_files.paths().select(static_cast<std::int16_t>(row));
}

void RunSelections::pairsApplied(std::int16_t pairCount)
{
    // Straight to where selecting each pair in turn ends: nothing is painted
    // in between, and with thousands of pairs every step cost the window
    // more than the file's work. Once there, every later file's pairs leave
    // it where it is: nothing else moves the pair selection during a run.
    if (m_pairsShown)
        return;
    m_pairsShown = true;
    m_pairs.selectThrough(pairCount);
}

std::vector<std::string> pathsFromList(const FileList& files)
{
    std::vector<std::string> paths;
    const std::int16_t fileCount = files.paths().count();
    paths.reserve(static_cast<std::size_t>(fileCount));
    for (std::int16_t row = 0; row < fileCount; ++row)
        paths.push_back(files.paths().text(row));
    return paths;
}

RunRequest requestFromLists(const FileList& files, const PairList& pairs)
{
    RunRequest request;
    const std::int16_t pairCount = pairs.pairCount();
    request.pairs.reserve(static_cast<std::size_t>(pairCount));
    for (std::int16_t index = 0; index < pairCount; ++index)
        request.pairs.push_back({pairs.words().text(index), pairs.replacements().text(index)});
    request.paths = pathsFromList(files);
    return request;
}

} // namespace brisano
