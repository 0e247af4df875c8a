// The replacement run as the user meets it in the main window: it works on
// its own thread while the windows paint and move, takes no command given
// meanwhile, stops on Escape after the file at hand, and a close during a run
// ends the program only once what the run finished is committed.
#include "gui/windows/CompletionNotice.h"
#include "gui/skin/HotSpot.h"
#include "gui/windows/MainWindow.h"
#include "gui/windows/NewPairDialog.h"
#include "gui/controls/RowListBox.h"
#include "gui/controls/TextBox.h"
#include "gui/skin/WindowRegistry.h"

#include "gui/run/UndoCommand.h"
#include "WindowTestSupport.h"

#include "core/lists/RowListListener.h"

#include <sys/stat.h>

#include <initializer_list>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHash>
#include <QThread>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

using windowtest::click;
using windowtest::readFile;
using windowtest::runAll;
using windowtest::writeFile;

namespace {

// Enough text that a run over it lasts well beyond a few clicks, even in an
// optimised build: every file is worked through in full, one after another.
constexpr int kFiles = 48;
constexpr int kFileBytes = 1 << 20;

const QByteArray& original()
{
    static const QByteArray bytes(kFileBytes, 'x');
    return bytes;
}

// What a file holds after exactly one run of "x" -> "xx" (and its final CR LF).
const QByteArray& rewrittenOnce()
{
    static const QByteArray bytes = QByteArray(2 * kFileBytes, 'x') + "\r\n";
    return bytes;
}




// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Counts the selection changes of the lists it listens to, the steps a
// run's progress takes on screen.
class SelectionCounter final : public brisano::RowListListener
{
public:
    explicit SelectionCounter(std::initializer_list<brisano::RowList*> lists) : m_lists(lists)
    {
        for (brisano::RowList* list : m_lists)
            list->addListener(this);
    }
    ~SelectionCounter() override
    {
        for (brisano::RowList* list : m_lists)
            list->removeListener(this);
    }
    SelectionCounter(const SelectionCounter&) = delete;
    SelectionCounter& operator=(const SelectionCounter&) = delete;

    int changes(const brisano::RowList& list) const { return m_changes.value(&list); }

protected:
    void selectionChanged(const brisano::RowList& list, std::int16_t) override { ++m_changes[&list]; }

private:
    std::vector<brisano::RowList*> m_lists;
    QHash<const brisano::RowList*, int> m_changes;
};

} // namespace

class TestRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsDuringARunDoNothingAndAreNotReplayed();
    void windowsPaintAndMoveDuringARun();
    void escapeStopsAfterTheFileAtHand();
    void closingDuringARunEndsOnceTheFileAtHandIsCommitted_data();
    void closingDuringARunEndsOnceTheFileAtHandIsCommitted();
    void ctrlZPutsBackTheLastRunOnceAndLeavesNewerWorkAlone();
    void undoMenuEntryShowsCtrlZAndItsMessageFitsItsTitle();
    void manySmallFilesEndAsEveryStepWouldLeaveThemInAFewSteps();

private:
    // Lists kFiles files of original() and the pair "x" -> "xx".
    void prepareLongRun();
    // Clicks "Ersätt" and waits until the run has begun its first file.
    void startRun();
    int filesRewrittenOnce() const;
    int filesUntouched() const;

    QPointer<MainWindow> m_form;
    QTemporaryDir m_dir;
    QStringList m_paths;
};

void TestRun::initTestCase()
{
    // The versions kept for undo go to a state folder of the test's own.
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(u"state"_s));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath(u"state"_s)));
}

void TestRun::init()
{
    m_form = WindowRegistry::show<MainWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_paths.clear();
}

void TestRun::cleanup()
{
    if (m_form)
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->isRunning(), 180000);
    for (SkinnedWindow* window : WindowRegistry::openWindows())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(WindowRegistry::openWindows().isEmpty());
}

void TestRun::prepareLongRun()
{
    for (int i = 0; i < kFiles; ++i) {
        const QString path = m_dir.filePath(u"sida_%1_å.txt"_s.arg(i, 2, 10, QChar(u'0')));
        QVERIFY(writeFile(path, original()));
        m_paths.append(path);
        m_form->files().paths().append(path.toStdString());
    }
    m_form->pairs().addPair("x", "xx");
}

void TestRun::startRun()
{
    click(m_form, u"replaceButton"_s);
    QVERIFY(m_form->isRunning());
    QTRY_VERIFY(m_form->files().paths().selectedIndex() >= 0);
    const QCursor* pointer = QGuiApplication::overrideCursor();
    QVERIFY(pointer && pointer->shape() == Qt::WaitCursor);
}

int TestRun::filesRewrittenOnce() const
{
    int count = 0;
    for (const QString& path : m_paths)
        count += readFile(path) == rewrittenOnce() ? 1 : 0;
    return count;
}

int TestRun::filesUntouched() const
{
    int count = 0;
    for (const QString& path : m_paths)
        count += readFile(path) == original() ? 1 : 0;
    return count;
}

void TestRun::commandsDuringARunDoNothingAndAreNotReplayed()
{
    prepareLongRun();
    TextBox* pathBox = m_form->findChild<TextBox*>(u"pathBox"_s);
    QVERIFY(pathBox);
    startRun();
    QVERIFY(m_form->isRunning());

    click(m_form, u"replaceButton"_s); // "Ersätt" again: a double click on it
    click(m_form, u"clearFilesButton"_s);  // "Rensa" under the file list
    click(m_form, u"clearPairsButton"_s); // "Rensa" under the pair lists
    click(m_form, u"addPairButton"_s);  // "Lägg till": no dialog
    RowListBox* fileList = m_form->findChild<RowListBox*>(u"fileList"_s);
    QTest::mouseClick(fileList->viewport(), Qt::LeftButton, {}, fileList->visualItemRect(fileList->item(3)).center());
    QTest::keyClicks(pathBox, u"typed during the run"_s);
    QVERIFY(m_form->isRunning()); // every command landed during the run

    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isRunning(), 180000);
    QCoreApplication::processEvents();
    QCOMPARE(filesRewrittenOnce(), kFiles);
    QCOMPARE(m_form->files().paths().count(), kFiles);
    QCOMPARE(m_form->pairs().words().count(), 1);
    QCOMPARE(m_form->files().paths().selectedIndex(), kFiles - 1);
    QVERIFY(pathBox->text().isEmpty());
    QVERIFY(!WindowRegistry::find<NewPairDialog>());
    QVERIFY(!QGuiApplication::overrideCursor());
    CompletionNotice* notice = WindowRegistry::find<CompletionNotice>();
    QVERIFY(notice);
    QVERIFY(notice->failedLine().isEmpty());
    QVERIFY(notice->notReachedLine().isEmpty());

    // After the run, commands work again.
    click(m_form, u"clearFilesButton"_s);
    QCOMPARE(m_form->files().paths().count(), 0);
}

void TestRun::windowsPaintAndMoveDuringARun()
{
    prepareLongRun();
    PaintCounter counter;
    RowListBox* fileList = m_form->findChild<RowListBox*>(u"fileList"_s);
    fileList->viewport()->installEventFilter(&counter);
    startRun();

    fileList->viewport()->update();
    QTRY_VERIFY(counter.paints > 0);

    // The background, left of the file list, moves the window.
    const QPoint start = m_form->pos();
    const QPoint grip(10, 10);
    QWindow* handle = m_form->windowHandle();
    QTest::mouseMove(handle, grip);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    const QPoint travel(25, 18);
    QTest::mouseMove(handle, grip + travel);
    QTRY_COMPARE(m_form->pos(), start + travel);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
    QVERIFY(m_form->isRunning());
    fileList->viewport()->removeEventFilter(&counter);

    // Once the run is over the window stays where it was left.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isRunning(), 180000);
    QTest::mouseMove(handle, grip + QPoint(40, 40));
    QCOMPARE(m_form->pos(), start + travel);
}

void TestRun::escapeStopsAfterTheFileAtHand()
{
    prepareLongRun();
    startRun();
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isRunning(), 180000);

    // Every file is either done or untouched, and the notice counts those
    // the run did not reach.
    const int done = filesRewrittenOnce();
    const int untouched = filesUntouched();
    QCOMPARE(done + untouched, kFiles);
    QVERIFY(done >= 1);
    QVERIFY2(untouched > kFiles / 2, "the run went on long after Escape");
    CompletionNotice* notice = WindowRegistry::find<CompletionNotice>();
    QVERIFY(notice);
    QCOMPARE(notice->notReachedLine(), u"Avbruten: %1 filer återstod."_s.arg(untouched));
    QVERIFY(notice->failedLine().isEmpty());
    QCOMPARE(m_form->files().paths().count(), kFiles);
}

void TestRun::closingDuringARunEndsOnceTheFileAtHandIsCommitted_data()
{
    QTest::addColumn<QString>("how"); // a hot-spot, or empty for the system's close
    QTest::newRow("Stäng") << u"closeButton"_s;
    QTest::newRow("Avsluta") << u"quitButton"_s;
    QTest::newRow("the system's close") << QString();
}

void TestRun::closingDuringARunEndsOnceTheFileAtHandIsCommitted()
{
    QFETCH(QString, how);
    prepareLongRun();
    startRun();
    if (how.isEmpty())
        m_form->close();
    else
        click(m_form, how);

    QTRY_VERIFY_WITH_TIMEOUT(WindowRegistry::openWindows().isEmpty(), 180000);
    QVERIFY(!WindowRegistry::find<CompletionNotice>());
    const int done = filesRewrittenOnce();
    QCOMPARE(done + filesUntouched(), kFiles);
    QVERIFY(done >= 1);
    QVERIFY2(done < kFiles / 2, "the close waited for the whole run");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRun::ctrlZPutsBackTheLastRunOnceAndLeavesNewerWorkAlone()
{
    const QStringList names = {u"första.html"_s, u"andra.txt"_s, u"tredje.css"_s};
    const QByteArray before = "gamla.se och gamla.se\n";
    for (const QString& name : names) {
        const QString path = m_dir.filePath(u"undo_"_s + name);
        QVERIFY(writeFile(path, before));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        m_paths.append(path);
        m_form->files().paths().append(path.toStdString());
    }
    const QFileDevice::Permissions permissions = QFile::permissions(m_paths[0]);
    m_form->pairs().addPair("gamla.se", "nya.se");
    click(m_form, u"replaceButton"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isRunning(), 180000);
    for (const QString& path : m_paths)
        QCOMPARE(readFile(path), QByteArray("nya.se och nya.se\n\r\n"));
    // Newer work in one file after the run: the undo must leave it.
    QVERIFY(writeFile(m_paths[1], "sparat efteråt"));

    QSignalSpy finished(m_form->undoCommand(), &UndoCommand::finished);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    const QString message = finished.at(0).at(0).toString();
    QVERIFY2(message.startsWith(u"2 filer återställdes.\n1 fil återställdes inte:\n"_s), qPrintable(message));
    QVERIFY(message.contains(m_paths[1]));
    QCOMPARE(readFile(m_paths[0]), before);
    QCOMPARE(readFile(m_paths[2]), before);
    QCOMPARE(QFile::permissions(m_paths[0]), permissions);
    QCOMPARE(readFile(m_paths[1]), QByteArray("sparat efteråt"));
    auto* box = m_form->findChild<QMessageBox*>(u"undoMessage"_s);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), u"Ångra senaste ersättningen"_s);
    box->close();

    // A second undo finds nothing to do, and says so.
    m_form->undoLastRun();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
    QCOMPARE(finished.at(1).at(0).toString(), u"Det finns ingen ersättning att ångra."_s);
    QCOMPARE(readFile(m_paths[0]), before);
}

void TestRun::undoMenuEntryShowsCtrlZAndItsMessageFitsItsTitle()
{
    const QString path = m_dir.filePath(u"menyångra.txt"_s);
    QVERIFY(writeFile(path, "gamla.se\n"));
    m_paths.append(path);
    m_form->files().paths().append(path.toStdString());
    m_form->pairs().addPair("gamla.se", "nya.se");
    click(m_form, u"replaceButton"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isRunning(), 180000);

    m_form->showFileListMenu({5, 5});
    auto* menu = m_form->findChild<QMenu*>(u"fileListMenu"_s);
    QVERIFY(menu);
    QAction* undo = menu->actions().constLast();
    QCOMPARE(undo->text(), u"Ångra senaste ersättningen"_s);
    QCOMPARE(undo->shortcut().toString(QKeySequence::PortableText), u"Ctrl+Z"_s);
    QVERIFY(undo->isShortcutVisibleInContextMenu());

    QSignalSpy finished(m_form->undoCommand(), &UndoCommand::finished);
    undo->trigger();
    menu->close();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QCOMPARE(finished.at(0).at(0).toString(), u"1 fil återställdes."_s);
    QCOMPARE(readFile(path), QByteArray("gamla.se\n"));

    // A short message in a box a window manager would title in bold, beside
    // the window's icon and three buttons about a line high each.
    auto* box = m_form->findChild<QMessageBox*>(u"undoMessage"_s);
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics title(bold);
    QVERIFY2(box->width() >= title.horizontalAdvance(box->windowTitle()) + 4 * title.height(),
             qPrintable(QString::number(box->width())));
    box->close();
}


// While the window thread is busy, a run over hundreds of small files gets on
// with them; the window then catches up in a step or two, not one per file,
// and the lists, marks and notice end exactly as a step per file and pair
// would leave them.
void TestRun::manySmallFilesEndAsEveryStepWouldLeaveThemInAFewSteps()
{
    constexpr int kSmallFiles = 400;
    constexpr int kMissingRow = 7;   // a file that does not exist
    constexpr int kReadOnlyRow = 123; // a file the run may not write
    for (int row = 0; row < kSmallFiles; ++row) {
        const QString path = m_dir.filePath(u"webb/del-%1/sida-%2-ö.html"_s.arg(row / 100).arg(row));
        if (row != kMissingRow)
            QVERIFY(writeFile(path, "<p>gamla.se: Välkommen</p>\r\n"));
        m_paths.append(path);
        m_form->files().paths().append(path.toStdString());
    }
    QCOMPARE(::chmod(QFile::encodeName(m_paths[kReadOnlyRow]).constData(), 0444), 0);
    m_form->pairs().addPair("gamla.se", "nya.se");
    m_form->pairs().addPair("Välkommen", "Hej");
    m_form->pairs().addPair("<p>", "<p class=\"ny\">");
    const QByteArray rewritten = "<p class=\"ny\">nya.se: Hej</p>\r\n";
    // The first pair is where the user left the selection.
    m_form->pairs().words().select(0);
    QApplication::processEvents();

    SelectionCounter counter({&m_form->files().paths(), &m_form->pairs().words(), &m_form->pairs().replacements()});
    click(m_form, u"replaceButton"_s);
    QVERIFY(m_form->isRunning());
    // The window thread takes no events until the last file is rewritten, as
    // a window busy with something else would.
    QElapsedTimer waited;
    waited.start();
    while (readFile(m_paths.last()) != rewritten && waited.elapsed() < 120000)
        QThread::msleep(2);
    QCOMPARE(readFile(m_paths.last()), rewritten);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isRunning(), 60000);

    for (int row = 0; row < kSmallFiles; ++row) {
        if (row != kMissingRow && row != kReadOnlyRow)
            QCOMPARE(readFile(m_paths[row]), rewritten);
    }
    QVERIFY(!QFile::exists(m_paths[kMissingRow]));
    QCOMPARE(readFile(m_paths[kReadOnlyRow]), QByteArray("<p>gamla.se: Välkommen</p>\r\n"));

    // The last row and the last pair are selected, the pair's texts the last chosen.
    QCOMPARE(m_form->files().paths().selectedIndex(), kSmallFiles - 1);
    QCOMPARE(m_form->pairs().words().selectedIndex(), 2);
    QCOMPARE(m_form->pairs().replacements().selectedIndex(), 2);
    QCOMPARE(m_form->pairs().lastChosenWord(), std::string("<p>"));
    QCOMPARE(m_form->pairs().lastChosenReplacement(), std::string("<p class=\"ny\">"));
    RowListBox* fileList = m_form->findChild<RowListBox*>(u"fileList"_s);
    QCOMPARE(fileList->currentRow(), kSmallFiles - 1);
    for (int row = 0; row < kSmallFiles; ++row)
        QCOMPARE(fileList->isMarked(row), row == kMissingRow || row == kReadOnlyRow);
    QCOMPARE(fileList->item(kMissingRow)->toolTip(), u"Filen finns inte."_s);
    QCOMPARE(fileList->item(kReadOnlyRow)->toolTip(), u"Filen är skrivskyddad."_s);
    CompletionNotice* notice = WindowRegistry::find<CompletionNotice>();
    QVERIFY(notice);
    QCOMPARE(notice->failedLine(), u"2 filer kunde inte ändras."_s);
    QVERIFY(notice->notReachedLine().isEmpty());

    // A step per file would have been hundreds; the pairs move once, to the end.
    QVERIFY2(counter.changes(m_form->files().paths()) <= 3,
             qPrintable(u"%1 steps in the file list"_s.arg(counter.changes(m_form->files().paths()))));
    QCOMPARE(counter.changes(m_form->pairs().words()), 1);
    QCOMPARE(counter.changes(m_form->pairs().replacements()), 1);
}

QTEST_MAIN(TestRun)
#include "tst_run.moc"
