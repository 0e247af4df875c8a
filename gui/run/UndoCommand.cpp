/*
 * Undoes the last run on a thread of its own and then tells the user what was restored. start()
 * closes the input gate and launches the thread; the thread's finished signal comes back to the
 * window's thread, where thread and gate are cleared before the message is shown. A set m_thread
 * means an undo is under way.
 */
#include "gui/run/UndoCommand.h"

#include "gui/run/RunInputGate.h"
#include "gui/run/UndoMessages.h"

#include "core/undo/UndoStore.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QThread>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A message box is as wide as its text, and a window manager cuts a longer
// title short. The box is held at least as wide as the title in a bold
// title-bar font, with room beside it for the window's icon and its buttons.
void makeRoomForTitle(QMessageBox& box)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // A title 200 pixels wide in a font 20 high asks for 200 + 6 * 20 = 320 pixels. The spacer has
    // no height and spans all columns in a new last row, so it affects only the width.
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 6 * metrics.height();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

UndoCommand::UndoCommand(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

UndoCommand::~UndoCommand()
{
    // Each file is put back atomically; the undo is let finish.
    if (m_thread)
        m_thread->wait();
}

// Made on first use and then kept, so the reference handed to the undo thread stays valid until
// the destructor has waited for it.
brisano::UndoStore& UndoCommand::store()
{
    if (!m_store)
        m_store = std::make_unique<brisano::UndoStore>();
    return *m_store;
}

void UndoCommand::start()
{
    if (m_thread)
        return;
    brisano::UndoStore& undo = store();
    // Shared by the thread, which fills it, and the finished handler, which reads it only after
    // the thread has ended.
    auto result = std::make_shared<brisano::UndoResult>();
    m_thread.reset(QThread::create([&undo, result] { *result = undo.undoLastRun(); }));
    m_thread->setObjectName(u"undo"_s);
    connect(m_thread.get(), &QThread::finished, this, [this, result] {
        m_thread->wait();
        m_thread.reset();
        // Must be gone before the message appears, or the gate would swallow clicks on its OK
        // button.
        m_gate.reset();
        show(*result);
    });
    m_gate = std::make_unique<RunInputGate>(QSet<const QWidget*>{});
    m_thread->start();
}

// Two files restored out of three give "2 filer återställdes.", then "1 fil återställdes inte:"
// and a line with that file's path and reason.
QString UndoCommand::message(const brisano::UndoResult& result)
{
    using brisano::UndoOutcome;
    if (result.status != brisano::UndoResult::Status::Undone)
        return undoStatusText(result.status);

    int restored = 0;
    QStringList notRestored;
    for (const brisano::UndoFileReport& file : result.files) {
        if (file.outcome == UndoOutcome::Restored) {
            ++restored;
            continue;
        }
        QString line = QString::fromStdString(file.path) + u": "_s + undoOutcomeText(file.outcome);
        notRestored.append(line);
    }
    QString text = restored == 1 ? u"1 fil återställdes."_s : u"%1 filer återställdes."_s.arg(restored);
    if (!notRestored.isEmpty()) {
        text += notRestored.size() == 1 ? u"\n1 fil återställdes inte:\n"_s
                                        : u"\n%1 filer återställdes inte:\n"_s.arg(notRestored.size());
        text += notRestored.join(u'\n');
    }
    return text;
}

void UndoCommand::show(const brisano::UndoResult& result)
{
    const QString text = message(result);
    auto* box = new QMessageBox(QMessageBox::Information, u"Ångra senaste ersättningen"_s, text, QMessageBox::Ok,
                                m_window);
    box->setObjectName(u"undoMessage"_s);
    makeRoomForTitle(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box does not block, so finished is emitted while it is still open; it deletes itself
    // when closed.
    box->setModal(false);
    box->show();
    emit finished(text);
}
