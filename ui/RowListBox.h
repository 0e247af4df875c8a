#pragma once

#include "Twips.h"

#include "core/RowListListener.h"

#include <QListWidget>

namespace brisano {
class RowList;
}

// A flat single-selection list box that shows one of the core's row lists.
// The list is the one source of truth: the box mirrors its rows and its
// selection through the listener calls, and a row the user picks with the
// pointer or the keyboard goes to RowList::select() instead of being selected
// here. Whatever selects a row (the user, the pair sync, the run), the box
// shows it once the list has taken it, scrolled into view.
class RowListBox : public QListWidget, private brisano::RowListListener
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 13; // pixels

    RowListBox(const QString& name, const TwipsRect& rect, brisano::RowList& list, QWidget* parent);
    ~RowListBox() override;

    // Shows a row as one the last run could not change, with the reason as
    // its tooltip. The marks last until the rows next change.
    void markRow(int row, const QString& reason);
    void clearMarks();
    bool isMarked(int row) const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void rowAppended(const brisano::RowList& list, std::int16_t index) override;
    void rowChanged(const brisano::RowList& list, std::int16_t index) override;
    void rowRemoved(const brisano::RowList& list, std::int16_t index) override;
    void cleared(const brisano::RowList& list) override;
    void selectionChanged(const brisano::RowList& list, std::int16_t index) override;

    // Makes the box's selection and current row those of the list.
    void showListSelection();
    void rowsChanged();

    brisano::RowList& m_list;
    bool m_hasMarks = false;
};
