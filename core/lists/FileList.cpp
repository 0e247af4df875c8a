/*
 * Passes each operation to one RowList and relies on its false return, for a full list or a
 * missing row, to report what was done.
 */
#include "core/lists/FileList.h"

namespace brisano {

bool FileList::addFileFromBox(std::string& pathBoxText)
{
    const bool added = m_paths.append(pathBoxText);
    pathBoxText.clear();
    return added;
}

std::size_t FileList::addPaths(const std::vector<std::string>& paths)
{
    std::size_t added = 0;
    for (const std::string& path : paths) {
        // A refusal means the list is full, so later paths would fail too.
        if (!m_paths.append(path))
            break;
        ++added;
    }
    return added;
}

bool FileList::removeSelectedFile()
{
    return m_paths.remove(m_paths.selectedIndex());
}

void FileList::clearFiles()
{
    m_paths.clear();
}

} // namespace brisano
