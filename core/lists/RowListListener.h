#pragma once

#include <cstdint>

namespace brisano {

class RowList;

// Told about every change of a RowList, so that a list box can mirror it and
// the pair list can keep its two selections in step. All calls arrive on the
// thread that changed the list, after the change is made.
class RowListListener
{
public:
    virtual ~RowListListener() = default;

    virtual void rowAppended(const RowList& /*list*/, std::int16_t /*index*/) {}
    virtual void rowChanged(const RowList& /*list*/, std::int16_t /*index*/) {}
    // A removed selected row leaves the list without selection and sends no
    // selectionChanged; a removed row above the selection shifts the selected
    // index down by one (same row, so no selectionChanged either). Read
    // list.selectedIndex() after this call.
    virtual void rowRemoved(const RowList& /*list*/, std::int16_t /*index*/) {}
    virtual void cleared(const RowList& /*list*/) {}
    // The selected row changed to index (-1: none). Never sent when the row
    // that is already selected is selected again.
    virtual void selectionChanged(const RowList& /*list*/, std::int16_t /*index*/) {}
};

} // namespace brisano
