/*
 * Changes the path list through m_paths; adding also empties the caller's string, so append() must
 * read it first.
 */
#include "core/FileList.h"

namespace brisano {

bool FileList::addFileFromBox(std::string& pathBoxText)
{
    const bool added = m_paths.append(pathBoxText);
    pathBoxText.clear();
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
