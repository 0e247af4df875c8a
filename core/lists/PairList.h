#pragma once

#include "core/lists/RowList.h"
#include "core/lists/RowListListener.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace brisano {

// The replacement pair list: row i of the word list (the word to find) with row i of
// the replacement list (what to put in its place). It also keeps the last chosen word and the last chosen replacement,
// the program-wide pair selected last; only the selection sync writes them,
// so they outlive removals, overwrites and clears.
//
// Change rows only through the operations below; selecting rows directly on
// words() / replacements() is what the list boxes do and runs the sync.
class PairList final : private RowListListener
{
public:
    PairList();
    ~PairList() override;
    PairList(const PairList&) = delete;
    PairList& operator=(const PairList&) = delete;

    RowList& words() { return m_words; }
    RowList& replacements() { return m_replacements; }
    const RowList& words() const { return m_words; }
    const RowList& replacements() const { return m_replacements; }
    // The pairs: the rows both lists have.
    std::int16_t pairCount() const { return std::min(m_words.count(), m_replacements.count()); }

    const std::string& lastChosenWord() const { return m_lastChosenWord; }
    const std::string& lastChosenReplacement() const { return m_lastChosenReplacement; }

    // Appends word to the word list, then replacement to the replacement list; the selections
    // stay. False when the lists are full (then neither changes).
    bool addPair(std::string_view word, std::string_view replacement);
    // Rewrites the selected row of each list by its own selected index; a list
    // without selection stays unchanged. The rows stay selected and no sync
    // runs, so the last chosen word / the last chosen replacement keep their old texts.
    void overwriteSelectedPair(std::string_view word, std::string_view replacement);
    // Removes the selected row of the word list, then that of the replacement list. Afterwards
    // neither list has a selected row; no sync runs.
    void removeSelectedPair();
    void clearPairs();
    // Leaves the selection where selecting each of the first count pairs in
    // turn, in both lists, leaves it: on the last of them, with its texts the
    // last chosen ones. From two pairs on the selection moves on the way
    // there, so the sync runs even where it started on that pair.
    void selectThrough(std::int16_t count);
    // Whether "Ändra" may open the edit dialog: both the last chosen word and the last chosen replacement are
    // non-empty. Looks at nothing else.
    bool canEditSelectedPair() const;

private:
    void selectionChanged(const RowList& list, std::int16_t index) override;
    void syncFromWords();
    void syncFromReplacements();

    RowList m_words;
    RowList m_replacements;
    std::string m_lastChosenWord;
    std::string m_lastChosenReplacement;
};

} // namespace brisano
