#include "core/lists/RowList.h"

#include <algorithm>
#include <array>

namespace brisano {

namespace {
const std::string kEmpty;
}

template <typename Call>
void RowList::notify(Call call) const
{
    // A listener may add or remove listeners (or change this list) while it
    // is called; work on a snapshot so the iteration stays valid. A list has
    // a few listeners and a run selects rows thousands of times, so the
    // snapshot stays off the heap where it fits.
    constexpr std::size_t kOnStack = 8;
    const std::size_t count = m_listeners.size();
    if (count <= kOnStack) {
        std::array<RowListListener*, kOnStack> snapshot;
        std::copy(m_listeners.begin(), m_listeners.end(), snapshot.begin());
        for (std::size_t i = 0; i < count; ++i)
            call(*snapshot[i]);
        return;
    }
    const std::vector<RowListListener*> snapshot = m_listeners;
    for (RowListListener* listener : snapshot)
        call(*listener);
}

const std::string& RowList::text(std::int16_t index) const
{
    return exists(index) ? m_rows[static_cast<std::size_t>(index)] : kEmpty;
}

bool RowList::append(std::string text)
{
    if (count() >= kMaxRows)
        return false;
    // A long list (a pair file of thousands of rows) gets room for the most
    // rows at once instead of being moved to twice its room again and again:
    // room set aside is not touched until it is used.
    if (m_rows.size() == m_rows.capacity() && m_rows.size() >= kReserveFrom)
        m_rows.reserve(kMaxRows);
    m_rows.push_back(std::move(text));
    const std::int16_t index = static_cast<std::int16_t>(count() - 1);
    notify([&](RowListListener& l) { l.rowAppended(*this, index); });
    return true;
}

bool RowList::setText(std::int16_t index, std::string text)
{
    if (!exists(index))
        return false;
    m_rows[static_cast<std::size_t>(index)] = std::move(text);
    notify([&](RowListListener& l) { l.rowChanged(*this, index); });
    return true;
}

bool RowList::remove(std::int16_t index)
{
    if (!exists(index))
        return false;
    m_rows.erase(m_rows.begin() + index);
    if (m_selected == index)
        m_selected = kNoRow;
    else if (m_selected > index)
        --m_selected; // the same row stays selected
    notify([&](RowListListener& l) { l.rowRemoved(*this, index); });
    return true;
}

void RowList::clear()
{
    m_rows.clear();
    m_selected = kNoRow;
    notify([&](RowListListener& l) { l.cleared(*this); });
}

bool RowList::select(std::int16_t index)
{
    if (index != kNoRow && !exists(index))
        return false;
    if (index == m_selected)
        return true;
    m_selected = index;
    notify([&](RowListListener& l) { l.selectionChanged(*this, index); });
    return true;
}

void RowList::addListener(RowListListener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void RowList::removeListener(RowListListener* listener)
{
    std::erase(m_listeners, listener);
}

} // namespace brisano
