#include "core/FileList.h"

namespace brisano {

bool FileList::AddFileFromBox(std::string& text1)
{
    const bool added = m_list1.append(text1);
    text1.clear();
    return added;
}

bool FileList::RemoveSelectedFile()
{
    return m_list1.remove(m_list1.selectedIndex());
}

void FileList::ClearFiles()
{
    m_list1.clear();
}

} // namespace brisano
