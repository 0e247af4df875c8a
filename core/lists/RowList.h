#pragma once

#include "core/lists/RowListListener.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brisano {

// An ordered list of strings with at most one selected row, shown in a list
// box. Counts and indexes are 16-bit signed like the list boxes the windows
// were designed around; -1 means "no row". An operation on a row that does not
// exist fails, returns false and changes nothing.
class RowList
{
public:
    static constexpr std::int16_t kNoRow = -1;
    static constexpr std::int16_t kMaxRows = 32767;

    RowList() = default;
    RowList(const RowList&) = delete;
    RowList& operator=(const RowList&) = delete;

    std::int16_t count() const { return static_cast<std::int16_t>(m_rows.size()); }
    std::int16_t selectedIndex() const { return m_selected; }
    // The text of a row; the empty string for a row that does not exist.
    const std::string& text(std::int16_t index) const;
    // The empty string when no row is selected.
    const std::string& selectedText() const { return text(m_selected); }

    // Fails when the list already holds kMaxRows rows.
    bool append(std::string text);
    bool setText(std::int16_t index, std::string text);
    bool remove(std::int16_t index);
    void clear();
    // index -1 takes the selection away. Notifies only on a real change.
    bool select(std::int16_t index);

    // Listeners are called in the order they were added. A listener must
    // outlive its registration.
    void addListener(RowListListener* listener);
    void removeListener(RowListListener* listener);

private:
    static constexpr std::size_t kReserveFrom = 1024;

    bool exists(std::int16_t index) const { return index >= 0 && index < count(); }
    template <typename Call>
    void notify(Call call) const;

    std::vector<std::string> m_rows;
    std::int16_t m_selected = kNoRow;
    std::vector<RowListListener*> m_listeners;
};

} // namespace brisano
