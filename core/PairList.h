#pragma once

#include "core/RowList.h"
#include "core/RowListListener.h"

#include <string>
#include <string_view>

namespace brisano {

// The replacement pair list: row i of lstOrd (the word to find) with row i of
// lstReplace (what to put in its place). It also keeps selOrd and selReplace,
// the program-wide pair selected last; only the selection sync writes them,
// so they outlive removals, overwrites and clears.
//
// Change rows only through the operations below; selecting rows directly on
// lstOrd() / lstReplace() is what the list boxes do and runs the sync.
class PairList final : private RowListListener
{
public:
    PairList();
    ~PairList() override;
    PairList(const PairList&) = delete;
    PairList& operator=(const PairList&) = delete;

    RowList& lstOrd() { return m_lstOrd; }
    RowList& lstReplace() { return m_lstReplace; }
    const RowList& lstOrd() const { return m_lstOrd; }
    const RowList& lstReplace() const { return m_lstReplace; }

    const std::string& selOrd() const { return m_selOrd; }
    const std::string& selReplace() const { return m_selReplace; }

    // Appends word to lstOrd, then replacement to lstReplace; the selections
    // stay. False when the lists are full (then neither changes).
    bool AddPair(std::string_view word, std::string_view replacement);
    // Rewrites the selected row of each list by its own selected index; a list
    // without selection stays unchanged. The rows stay selected and no sync
    // runs, so selOrd / selReplace keep their old texts.
    void OverwriteSelectedPair(std::string_view word, std::string_view replacement);
    // Removes the selected row of lstOrd, then that of lstReplace. Afterwards
    // neither list has a selected row; no sync runs.
    void RemoveSelectedPair();
    void ClearPairs();
    // Whether "Ändra" may open the edit dialog: both selOrd and selReplace are
    // non-empty. Looks at nothing else.
    bool EditSelectedPair() const;

private:
    void selectionChanged(const RowList& list, std::int16_t index) override;
    void lstOrd_Click();
    void lstReplace_Click();

    RowList m_lstOrd;
    RowList m_lstReplace;
    std::string m_selOrd;
    std::string m_selReplace;
};

} // namespace brisano
