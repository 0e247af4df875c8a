#pragma once

#include "gui/skin/Twips.h"

#include "core/lists/RowListListener.h"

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
    // its tooltip. A mark stays with its row until clearMarks() or until the
    // row leaves the list.
    void markRow(int row, const QString& reason);
    void clearMarks();
    bool isMarked(int row) const;

    // What the pointer resting on a row shows: the failure reason of a marked
    // row and, when the row is too wide for the box, its whole text.
    QString toolTipForRow(int row) const;
    bool isTooWide(int row) const;

    // Whether the box draws its focus frame now: only while it has the focus
    // and the keyboard brought it there or has been used in it.
    bool showsFocusFrame() const;

    // Lets local files and folders be dropped on the box; they arrive
    // through filesDropped, the box itself adds nothing.
    void acceptFileDrops();

signals:
    void filesDropped(const QStringList& paths);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rowAppended(const brisano::RowList& list, std::int16_t index) override;
    void rowChanged(const brisano::RowList& list, std::int16_t index) override;
    void rowRemoved(const brisano::RowList& list, std::int16_t index) override;
    void cleared(const brisano::RowList& list) override;
    void selectionChanged(const brisano::RowList& list, std::int16_t index) override;

    // Makes the box's selection and current row those of the list, and
    // scrolls the selected row into view when asked.
    void showListSelection(bool scroll);
    void scrollToAppended();
    void setFocusFrame(bool shown);

    brisano::RowList& m_list;
    bool m_hasMarks = false;
    bool m_focusFrame = false;
    bool m_acceptsFileDrops = false;
    // The last row added since the box last scrolled to an added row; the
    // scroll waits for the event loop so that adding many rows lays the box
    // out once.
    int m_appendedRow = -1;
};
