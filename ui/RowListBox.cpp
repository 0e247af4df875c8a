#include "RowListBox.h"

#include "TextBox.h"

#include "core/RowList.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

const QColor kMarkColour(0xC0, 0x00, 0x00);

// Every row exactly kRowHeight pixels high, so the box holds whole rows.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), RowListBox::kRowHeight};
    }
};

// A press, a move with the left button held, or a key: the user picks a row.
bool isUserPick(const QEvent* event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent*>(event)->buttons().testFlag(Qt::LeftButton);
    default:
        return false;
    }
}

} // namespace

RowListBox::RowListBox(const QString& name, const TwipsRect& rect, brisano::RowList& list, QWidget* parent)
    : QListWidget(parent)
    , m_list(list)
{
    setObjectName(name);
    setAccessibleName(name);
    setGeometry(Twips::toPixels(rect));
    setFont(BoxFont::list());
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setSpacing(0);
    setItemDelegate(new FixedRowDelegate(this));
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);

    for (std::int16_t row = 0; row < m_list.count(); ++row)
        addItem(QString::fromStdString(m_list.text(row)));
    showListSelection();
    m_list.addListener(this);
}

RowListBox::~RowListBox()
{
    m_list.removeListener(this);
}

QItemSelectionModel::SelectionFlags RowListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // The box never selects on its own: the user's pick goes to the list, and
    // the list's answer (selectionChanged) puts the selection here. Picking
    // the row that is already selected is no change and runs nothing.
    if (index.isValid() && isUserPick(event))
        m_list.select(static_cast<std::int16_t>(index.row()));
    return QItemSelectionModel::NoUpdate;
}

void RowListBox::markRow(int row, const QString& reason)
{
    QListWidgetItem* entry = item(row);
    if (!entry)
        return;
    entry->setForeground(kMarkColour);
    entry->setToolTip(reason);
    entry->setData(Qt::AccessibleDescriptionRole, reason);
    m_hasMarks = true;
}

void RowListBox::clearMarks()
{
    if (!m_hasMarks)
        return;
    m_hasMarks = false;
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* entry = item(row);
        entry->setData(Qt::ForegroundRole, QVariant());
        entry->setToolTip(QString());
        entry->setData(Qt::AccessibleDescriptionRole, QVariant());
    }
}

bool RowListBox::isMarked(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry && !entry->toolTip().isEmpty();
}

void RowListBox::rowAppended(const brisano::RowList& list, std::int16_t index)
{
    insertItem(index, QString::fromStdString(list.text(index)));
    rowsChanged();
}

void RowListBox::rowChanged(const brisano::RowList& list, std::int16_t index)
{
    if (QListWidgetItem* entry = item(index))
        entry->setText(QString::fromStdString(list.text(index)));
    rowsChanged();
}

void RowListBox::rowRemoved(const brisano::RowList& /*list*/, std::int16_t index)
{
    delete takeItem(index);
    rowsChanged();
}

void RowListBox::cleared(const brisano::RowList& /*list*/)
{
    clear();
    rowsChanged();
}

void RowListBox::selectionChanged(const brisano::RowList& /*list*/, std::int16_t /*index*/)
{
    showListSelection();
}

void RowListBox::rowsChanged()
{
    clearMarks();
    // Taking rows out can move the box's own current row; the list decides.
    showListSelection();
}

void RowListBox::showListSelection()
{
    const int row = m_list.selectedIndex();
    QItemSelectionModel* model = selectionModel();
    if (row < 0 || row >= count()) {
        model->clearSelection();
        return;
    }
    const QModelIndex index = model->model()->index(row, 0);
    model->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}
