#pragma once

#include "core/lists/RowList.h"

#include <string>
#include <vector>

namespace brisano {

// The target file list: paths exactly as the user gave them, in the
// order the run rewrites them. Its selection has no handler; it serves
// removeSelectedFile and the run's progress marks.
class FileList final
{
public:
    RowList& paths() { return m_paths; }
    const RowList& paths() const { return m_paths; }

    // Appends the path box text unchanged (empty, repeated and missing paths
    // alike) and empties the box, even when the list was full. Returns whether
    // the row was added.
    bool addFileFromBox(std::string& pathBoxText);
    // Appends the paths unchanged, in the order given, as far as the list has
    // room. Returns how many were added; the rest did not fit.
    std::size_t addPaths(const std::vector<std::string>& paths);
    // Removes the selected row; without one nothing happens. Afterwards no row
    // is selected.
    bool removeSelectedFile();
    void clearFiles();

private:
    RowList m_paths;
};

} // namespace brisano
