#include "core/lists/PairList.h"

namespace brisano {

PairList::PairList()
{
    // Registered first, so the sync has run by the time a view hears of the
    // change.
    m_words.addListener(this);
    m_replacements.addListener(this);
}

PairList::~PairList()
{
    m_words.removeListener(this);
    m_replacements.removeListener(this);
}

bool PairList::addPair(std::string_view word, std::string_view replacement)
{
    if (m_words.count() >= RowList::kMaxRows || m_replacements.count() >= RowList::kMaxRows)
        return false;
    m_words.append(std::string(word));
    m_replacements.append(std::string(replacement));
    return true;
}

void PairList::overwriteSelectedPair(std::string_view word, std::string_view replacement)
{
    m_words.setText(m_words.selectedIndex(), std::string(word));
    m_replacements.setText(m_replacements.selectedIndex(), std::string(replacement));
}

void PairList::removeSelectedPair()
{
    m_words.remove(m_words.selectedIndex());
    m_replacements.remove(m_replacements.selectedIndex());
}

void PairList::clearPairs()
{
    m_words.clear();
    m_replacements.clear();
}

bool PairList::canEditSelectedPair() const
{
    return !m_lastChosenReplacement.empty() && !m_lastChosenWord.empty();
}

void PairList::selectionChanged(const RowList& list, std::int16_t /*index*/)
{
    if (&list == &m_words)
        syncFromWords();
    else if (&list == &m_replacements)
        syncFromReplacements();
}

void PairList::selectThrough(std::int16_t count)
{
    if (count <= 0)
        return;
    const auto last = static_cast<std::int16_t>(count - 1);
    if (count >= 2 && m_words.selectedIndex() == last) {
        syncFromWords(); // it would have moved away and back
        return;
    }
    m_words.select(last);
    m_replacements.select(last);
}

void PairList::syncFromWords()
{
    // Selecting a row the replacement list lacks fails and leaves its selection as it
    // was; the two texts are read all the same.
    m_replacements.select(m_words.selectedIndex());
    m_lastChosenWord = m_words.selectedText();
    m_lastChosenReplacement = m_replacements.selectedText();
}

void PairList::syncFromReplacements()
{
    m_words.select(m_replacements.selectedIndex());
    m_lastChosenReplacement = m_replacements.selectedText();
    m_lastChosenWord = m_words.selectedText();
}

} // namespace brisano
