#include "core/PairList.h"

namespace brisano {

PairList::PairList()
{
    // Registered first, so the sync has run by the time a view hears of the
    // change.
    m_lstOrd.addListener(this);
    m_lstReplace.addListener(this);
}

PairList::~PairList()
{
    m_lstOrd.removeListener(this);
    m_lstReplace.removeListener(this);
}

bool PairList::AddPair(std::string_view word, std::string_view replacement)
{
    if (m_lstOrd.count() >= RowList::kMaxRows || m_lstReplace.count() >= RowList::kMaxRows)
        return false;
    m_lstOrd.append(std::string(word));
    m_lstReplace.append(std::string(replacement));
    return true;
}

void PairList::OverwriteSelectedPair(std::string_view word, std::string_view replacement)
{
    m_lstOrd.setText(m_lstOrd.selectedIndex(), std::string(word));
    m_lstReplace.setText(m_lstReplace.selectedIndex(), std::string(replacement));
}

void PairList::RemoveSelectedPair()
{
    m_lstOrd.remove(m_lstOrd.selectedIndex());
    m_lstReplace.remove(m_lstReplace.selectedIndex());
}

void PairList::ClearPairs()
{
    m_lstOrd.clear();
    m_lstReplace.clear();
}

bool PairList::EditSelectedPair() const
{
    return !m_selReplace.empty() && !m_selOrd.empty();
}

void PairList::selectionChanged(const RowList& list, std::int16_t /*index*/)
{
    if (&list == &m_lstOrd)
        lstOrd_Click();
    else if (&list == &m_lstReplace)
        lstReplace_Click();
}

void PairList::lstOrd_Click()
{
    // Selecting a row lstReplace lacks fails and leaves its selection as it
    // was; the two texts are read all the same.
    m_lstReplace.select(m_lstOrd.selectedIndex());
    m_selOrd = m_lstOrd.selectedText();
    m_selReplace = m_lstReplace.selectedText();
}

void PairList::lstReplace_Click()
{
    m_lstOrd.select(m_lstReplace.selectedIndex());
    m_selReplace = m_lstReplace.selectedText();
    m_selOrd = m_lstOrd.selectedText();
}

} // namespace brisano
