#include "gui/controls/RowListBox.h"

#include "gui/controls/DroppedFiles.h"
#include "gui/controls/TextBox.h"

#include "core/lists/RowList.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

const QColor kMarkColour(0xC0, 0x00, 0x00);
constexpr int kMarkRole = Qt::UserRole + 1;

// Every row exactly kRowHeight pixels high, so the box holds whole rows. A
// marked row gets a red frame as well as red text, so that the mark still
// shows while the row is selected and drawn in the selection colours.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), RowListBox::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(kMarkRole).toBool())
            return;
        painter->save();
        painter->setPen(QPen(kMarkColour, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(option.rect).adjusted(0, 0, -1, -1));
        painter->restore();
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
    // Each row is as wide as its text, so a long path widens the box's
    // content and the box scrolls sideways to its end.
    setUniformItemSizes(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setSpacing(0);
    setItemDelegate(new FixedRowDelegate(this));
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);

    for (std::int16_t row = 0; row < m_list.count(); ++row)
        addItem(QString::fromStdString(m_list.text(row)));
    showListSelection(true);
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

void RowListBox::keyPressEvent(QKeyEvent* event)
{
    setFocusFrame(true);
    // With no row selected the box's current row is only where the focus
    // landed; the first movement key picks the row it names from the top
    // (or the bottom for End) instead of moving on from there.
    if (m_list.selectedIndex() < 0 && count() > 0) {
        switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Home:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            m_list.select(0);
            event->accept();
            return;
        case Qt::Key_End:
            m_list.select(static_cast<std::int16_t>(count() - 1));
            event->accept();
            return;
        default:
            break;
        }
    }
    QListWidget::keyPressEvent(event);
}

void RowListBox::keyboardSearch(const QString& search)
{
    // The search moves only the current row; a row found by typing is
    // picked like a row found with the arrows.
    const QModelIndex before = currentIndex();
    QListWidget::keyboardSearch(search);
    const QModelIndex found = currentIndex();
    if (!found.isValid())
        return;
    const bool matches = found.data().toString().startsWith(search, Qt::CaseInsensitive);
    if (found != before || matches)
        m_list.select(static_cast<std::int16_t>(found.row()));
    showListSelection(true);
}

void RowListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        setFocusFrame(true);
}

void RowListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    setFocusFrame(false);
}

bool RowListBox::showsFocusFrame() const
{
    return m_focusFrame && hasFocus();
}

void RowListBox::setFocusFrame(bool shown)
{
    if (m_focusFrame == shown)
        return;
    m_focusFrame = shown;
    viewport()->update();
}

void RowListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!showsFocusFrame())
        return;
    // A dotted line just inside the box's own frame: enough to find the
    // focus, too faint to compete with the skin.
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}

bool RowListBox::isTooWide(int row) const
{
    const QListWidgetItem* entry = item(row);
    if (!entry)
        return false;
    return sizeHintForIndex(indexFromItem(entry)).width() > viewport()->width();
}

QString RowListBox::toolTipForRow(int row) const
{
    const QListWidgetItem* entry = item(row);
    if (!entry)
        return {};
    const QString reason = entry->toolTip();
    if (!isTooWide(row))
        return reason;
    return reason.isEmpty() ? entry->text() : reason + u'\n' + entry->text();
}

bool RowListBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? toolTipForRow(index.row()) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        }
        return true;
    }
    return QListWidget::viewportEvent(event);
}

void RowListBox::acceptFileDrops()
{
    m_acceptsFileDrops = true;
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

void RowListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_acceptsFileDrops && event->mimeData() && !droppedFiles(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void RowListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_acceptsFileDrops && event->mimeData() && !droppedFiles(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void RowListBox::dropEvent(QDropEvent* event)
{
    const QStringList paths = (m_acceptsFileDrops && event->mimeData()) ? droppedFiles(*event->mimeData())
                                                                         : QStringList();
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(paths);
}

void RowListBox::markRow(int row, const QString& reason)
{
    QListWidgetItem* entry = item(row);
    if (!entry)
        return;
    entry->setForeground(kMarkColour);
    entry->setToolTip(reason);
    entry->setData(Qt::AccessibleDescriptionRole, reason);
    entry->setData(kMarkRole, true);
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
        entry->setData(kMarkRole, QVariant());
    }
}

bool RowListBox::isMarked(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry && entry->data(kMarkRole).toBool();
}

void RowListBox::rowAppended(const brisano::RowList& list, std::int16_t index)
{
    insertItem(index, QString::fromStdString(list.text(index)));
    if (m_appendedRow < 0)
        QMetaObject::invokeMethod(this, &RowListBox::scrollToAppended, Qt::QueuedConnection);
    m_appendedRow = index;
}

void RowListBox::scrollToAppended()
{
    if (QListWidgetItem* entry = item(m_appendedRow))
        scrollToItem(entry);
    m_appendedRow = -1;
}

void RowListBox::rowChanged(const brisano::RowList& list, std::int16_t index)
{
    if (QListWidgetItem* entry = item(index))
        entry->setText(QString::fromStdString(list.text(index)));
}

void RowListBox::rowRemoved(const brisano::RowList& /*list*/, std::int16_t index)
{
    // The row's mark goes with it; the other rows keep theirs.
    delete takeItem(index);
    if (m_appendedRow >= index)
        --m_appendedRow;
    // Taking rows out can move the box's own current row; the list decides.
    showListSelection(false);
}

void RowListBox::cleared(const brisano::RowList& /*list*/)
{
    clear();
    m_hasMarks = false;
    m_appendedRow = -1;
    showListSelection(false);
}

void RowListBox::selectionChanged(const brisano::RowList& /*list*/, std::int16_t /*index*/)
{
    showListSelection(true);
}

void RowListBox::showListSelection(bool scroll)
{
    const int row = m_list.selectedIndex();
    QItemSelectionModel* model = selectionModel();
    if (row < 0 || row >= count()) {
        model->clearSelection();
        return;
    }
    const QModelIndex index = model->model()->index(row, 0);
    model->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (scroll)
        scrollTo(index);
}
