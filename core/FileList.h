#pragma once

#include "core/RowList.h"

#include <string>

namespace brisano {

// The target file list List1: paths exactly as the user gave them, in the
// order the run rewrites them. Its selection has no handler; it serves
// RemoveSelectedFile and the run's progress marks.
class FileList final
{
public:
    RowList& List1() { return m_list1; }
    const RowList& List1() const { return m_list1; }

    // Appends the path box text unchanged (empty, repeated and missing paths
    // alike) and empties the box, even when the list was full. Returns whether
    // the row was added.
    bool AddFileFromBox(std::string& text1);
    // Removes the selected row; without one nothing happens. Afterwards no row
    // is selected.
    bool RemoveSelectedFile();
    void ClearFiles();

private:
    RowList m_list1;
};

} // namespace brisano
