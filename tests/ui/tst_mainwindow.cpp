// The main window and the completion notice on real widgets: hot-spot
// commands and tooltips, list boxes that follow the core, focus and tab
// order, the browse rule with a stand-in dialog, and runs over real files
// with their failure marks and the notice's count line.
#include "ArtPaths.h"
#include "gui/windows/FileChooser.h"
#include "gui/windows/MainWindow.h"
#include "gui/windows/NewPairDialog.h"
#include "gui/windows/EditPairDialog.h"
#include "gui/windows/AboutWindow.h"
#include "gui/windows/CompletionNotice.h"
#include "gui/skin/HotSpot.h"
#include "gui/skin/HoverImage.h"
#include "gui/controls/RowListBox.h"
#include "gui/controls/TextBox.h"
#include "gui/run/UndoCommand.h"
#include "gui/skin/WindowRegistry.h"

#include "core/lists/RowList.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <deque>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using windowtest::click;
using windowtest::readFile;
using windowtest::runAll;
using windowtest::writeFile;

namespace {

// Answers the file-open dialog from a script: a path, or nullopt for cancel.
class ScriptedChooser final : public FileChooser
{
public:
    // The answer queue is borrowed, not copied. It must stay alive for each browse click, and the
    // test that owns it can then see how many answers were used.
    explicit ScriptedChooser(std::deque<std::optional<QString>>* answers)
        : m_answers(answers)
    {
    }
    // Each call takes one answer off the front, so the script needs an entry for every dialog the
    // window opens: front() on an empty deque is undefined behaviour.
    std::optional<QString> chooseFile(QWidget*, const QString&) override
    {
        std::optional<QString> answer = m_answers->front();
        m_answers->pop_front();
        return answer;
    }
    // Only the single-file dialog is scripted. The other two behave as if the user had picked
    // nothing.
    QStringList chooseFiles(QWidget*) override { return {}; }
    std::optional<QString> chooseFolder(QWidget*) override { return std::nullopt; }

private:
    std::deque<std::optional<QString>>* m_answers;
};

// Counts the selection changes a row list sends.
class SelectionCounter final : public brisano::RowListListener
{
public:
    int changes = 0;
    // The row is ignored on purpose: sameRowAgainRunsNothing needs to know how often a change is
    // announced, not where it lands.
    void selectionChanged(const brisano::RowList&, std::int16_t) override { ++changes; }
};

// Looks the box up by object name and type, and gives null when either does not match. Tests that
// dereference the result at once depend on these object names staying as they are.
RowListBox* box(MainWindow* form, const QString& name) { return form->findChild<RowListBox*>(name); }
TextBox* pathBoxText(MainWindow* form) { return form->findChild<TextBox*>(u"pathBox"_s); }


// A point on row `row` of a list box, in its window's coordinates.
QPoint rowPoint(RowListBox* list, int row)
{
    // visualItemRect answers in viewport coordinates, so the mapping starts at the viewport.
    // Starting at the list box itself would be off by the width of its frame.
    const QRect rect = list->visualItemRect(list->item(row));
    return list->viewport()->mapTo(list->window(), rect.center());
}

void clickRow(RowListBox* list, int row)
{
    // The click goes to the native window instead of the widget, so Qt does its own hit test and
    // anything lying over the row would receive it. The row has to be scrolled into view for the
    // point to hit it.
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, {}, rowPoint(list, row));
}

// The box shows exactly the rows and the selection of the list.
bool mirrors(RowListBox* view, const brisano::RowList& list)
{
    // Comparing the counts first keeps the loop below from asking the core list for a row it does
    // not have.
    if (view->count() != list.count())
        return false;
    for (int row = 0; row < view->count(); ++row) {
        if (view->item(row)->text() != QString::fromStdString(list.text(static_cast<std::int16_t>(row))))
            return false;
    }
    const QList<QListWidgetItem*> selected = view->selectedItems();
    // A negative index is how the core says that nothing is selected. Only the box's selection is
    // compared then; its current row is left out, since Qt keeps the current and the selected item
    // apart.
    if (list.selectedIndex() < 0)
        return selected.isEmpty();
    // The current row has to agree as well as the selected one, because the arrow keys move from
    // the current row.
    return selected.size() == 1 && view->row(selected.first()) == list.selectedIndex()
        && view->currentRow() == list.selectedIndex();
}

// Gives the position that centres a window on the whole primary screen, panels included. With a
// 1920 by 1080 screen at the origin, a 600 by 400 window belongs at (660, 340).
QPoint centredOnScreen(const QWidget* window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return screen.topLeft() + QPoint((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2);
}



} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// test and around each data row. Every test therefore gets a new main window, while the temporary
// folder and the undo state in it are shared by the whole class. The order matters for the Ctrl+Z
// test, which expects that no run has taken place yet.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsCentredAndEmpty();
    void hotSpotsAndTooltips_data();
    void hotSpotsAndTooltips();
    void boxesAndRows();
    void fileCommands();
    void pairCommands();
    void editOnlyThroughTheGate();
    void windowCommands();
    void endingCommands_data();
    void endingCommands();
    void clickInOnePairListSelectsThePartner();
    void keyboardSelectionGoesThroughTheCore();
    void sameRowAgainRunsNothing();
    void coreChangesShowInTheBoxes();
    void focusAndTabOrder();
    void enterInPathBoxAddsNothing();
    void ctrlZInPathBoxUndoesTheRunOnceTheBoxHasNothingToUndo();
    void browseRule_data();
    void browseRule();
    void runRewritesAndSelectsTheLastRows();
    void failedRowsAreMarkedAndCounted();
    void secondRunBringsTheNoticeForward();
    void noticeOkCloses();

private:
    // Valid only between init and cleanup. Tests that close the main window must not touch it
    // afterwards.
    MainWindow* m_form = nullptr;
    // Shared by all tests and deleted with the test object, so tests that write files use
    // different names to keep out of each other's way.
    QTemporaryDir m_dir;
};

void TestForm1::initTestCase()
{
    // What runs keep for undo goes to a state folder of the test's own, and
    // an undo here finds only what this test's runs left.
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(u"state"_s));
    // Set once, before init opens the first window. encodeName turns the path into the bytes the
    // file system uses, which is what an environment variable holds.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath(u"state"_s)));
}

void TestForm1::init()
{
    m_form = WindowRegistry::show<MainWindow>();
    // The tests send mouse events to the native window and compare its position, so it has to be
    // on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

// Closes whatever the test left open, dialogs and notices included. After endingCommands the
// registry is already empty and the loop has nothing to do.
void TestForm1::cleanup()
{
    for (SkinnedWindow* window : WindowRegistry::openWindows())
        window->close();
    // Objects passed to deleteLater would otherwise wait for an event loop to come round. Sending
    // the deferred deletes here destroys the windows before the next init opens new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(WindowRegistry::openWindows().isEmpty());
    m_form = nullptr;
}

void TestForm1::startsCentredAndEmpty()
{
    QCOMPARE(m_form->pos(), centredOnScreen(m_form));
    QCOMPARE(m_form->size(), QSize(600, 400));
    QCOMPARE(m_form->windowTitle(), u"Brisano 1.0"_s);
    QCOMPARE(WindowRegistry::openWindows().size(), 1);
    for (const QString& name : {u"fileList"_s, u"wordList"_s, u"replacementList"_s})
        QCOMPARE(box(m_form, name)->count(), 0);
    QVERIFY(pathBoxText(m_form)->text().isEmpty());
    // No pair is held at the start. editOnlyThroughTheGate builds on this: the edit command opens
    // nothing until a pair has been chosen.
    QVERIFY(m_form->pairs().lastChosenWord().empty());
    QVERIFY(m_form->pairs().lastChosenReplacement().empty());
}

// Each row names a hot-spot, its tooltip and its highlight picture. The column names and types
// have to match the QFETCH lines of the test, and the first column serves both as the widget's
// object name and as the key into the layout table.
void TestForm1::hotSpotsAndTooltips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("hoverImage");
    QTest::newRow("new pair") << u"addPairButton"_s << u"Lägg till"_s << u"addPairHighlight"_s;
    QTest::newRow("browse") << u"browseButton"_s << u"Bläddra..."_s << u"browseHighlight"_s;
    QTest::newRow("add file") << u"addFileButton"_s << u"Lägg till"_s << u"addFileHighlight"_s;
    QTest::newRow("edit") << u"editPairButton"_s << u"Ändra"_s << u"editPairHighlight"_s;
    QTest::newRow("about") << u"aboutButton"_s << u"Om Brisano 1.0..."_s << u"aboutHighlight"_s;
    QTest::newRow("close") << u"closeButton"_s << u"Stäng"_s << u"closeHighlight"_s;
    QTest::newRow("minimize") << u"minimizeButton"_s << u"Minimera"_s << u"minimizeHighlight"_s;
    QTest::newRow("remove file") << u"removeFileButton"_s << u"Radera"_s << u"removeFileHighlight"_s;
    QTest::newRow("clear files") << u"clearFilesButton"_s << u"Rensa"_s << u"clearFilesHighlight"_s;
    QTest::newRow("remove pair") << u"removePairButton"_s << u"Radera"_s << u"removePairHighlight"_s;
    QTest::newRow("clear pairs") << u"clearPairsButton"_s << u"Rensa"_s << u"clearPairsHighlight"_s;
    QTest::newRow("end") << u"quitButton"_s << u"Avsluta"_s << u"quitHighlight"_s;
    QTest::newRow("replace") << u"replaceButton"_s << u"Ersätt"_s << u"replaceHighlight"_s;
}

void TestForm1::hotSpotsAndTooltips()
{
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QFETCH(QString, hoverImage);
    HotSpot* spot = m_form->findChild<HotSpot*>(name);
    QVERIFY(spot);
    QCOMPARE(spot->toolTip(), toolTip);
    // The expected place is worked out from the layout table, converted from twips to pixels. A
    // changed table is followed without editing the test, while a widget placed anywhere else
    // fails.
    QCOMPARE(spot->geometry(), Twips::toPixels(layout::kMain.button(name.toStdString()).rect));
    // Without a focus policy a click leaves the keyboard focus where it was, which the Ctrl+Z test
    // needs after it has clicked the add button.
    QCOMPARE(spot->focusPolicy(), Qt::NoFocus);
    HoverImage* image = m_form->findChild<HoverImage*>(hoverImage);
    QVERIFY(image);
    // The highlight starts unlit; noticeOkCloses checks the other half, that it lights when the
    // pointer moves over the spot.
    QVERIFY(!image->isShown());
}

void TestForm1::boxesAndRows()
{
    struct Box
    {
        QString name;
        int rows;
    };
    for (const Box& expected : {Box{u"fileList"_s, 25}, Box{u"replacementList"_s, 11}, Box{u"wordList"_s, 11}}) {
        RowListBox* list = box(m_form, expected.name);
        QVERIFY2(list, qPrintable(expected.name));
        QCOMPARE(list->geometry(), Twips::toPixels(layout::kMain.box(expected.name.toStdString()).rect));
        QCOMPARE(list->frameWidth(), 1);
        QCOMPARE(list->font().pixelSize(), 11);
        QVERIFY(list->font().bold());
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        // The viewport excludes the one-pixel frame and must hold a whole number of rows, so that
        // no row is cut off at the bottom edge.
        QCOMPARE(list->viewport()->height(), expected.rows * RowListBox::kRowHeight);
    }
    m_form->files().paths().append("a");
    m_form->files().paths().append("b");
    RowListBox* list = box(m_form, u"fileList"_s);
    QCOMPARE(list->visualItemRect(list->item(0)).height(), RowListBox::kRowHeight);
    // The second row starts exactly one row height down, so there is no spacing between rows. Any
    // spacing would break the row counts checked above.
    QCOMPARE(list->visualItemRect(list->item(1)).top(), RowListBox::kRowHeight);

    TextBox* path = pathBoxText(m_form);
    QCOMPARE(path->geometry(), Twips::toPixels(layout::kMain.box("pathBox").rect));
    QCOMPARE(path->font().pixelSize(), 13);
    QVERIFY(!path->hasFrame());
}

void TestForm1::fileCommands()
{
    brisano::RowList& list1 = m_form->files().paths();
    pathBoxText(m_form)->setText(u"C:/webb/index_å.html"_s);
    click(m_form, u"addFileButton"_s);
    QCOMPARE(list1.count(), 1);
    // The core holds UTF-8 bytes, so the å typed in the box must arrive as its two-byte form to
    // equal the literal.
    QCOMPARE(list1.text(0), std::string("C:/webb/index_å.html"));
    QVERIFY(pathBoxText(m_form)->text().isEmpty());
    click(m_form, u"addFileButton"_s); // an empty box adds an empty row
    QCOMPARE(list1.count(), 2);
    QCOMPARE(list1.text(1), std::string());

    click(m_form, u"removeFileButton"_s); // nothing selected: nothing removed
    QCOMPARE(list1.count(), 2);
    clickRow(box(m_form, u"fileList"_s), 0);
    QCOMPARE(list1.selectedIndex(), 0);
    click(m_form, u"removeFileButton"_s);
    QCOMPARE(list1.count(), 1);
    // Removing the selected row selects no neighbour. A second click on the remove button would
    // thus do nothing, as the click with no selection showed above.
    QCOMPARE(list1.selectedIndex(), -1);
    click(m_form, u"clearFilesButton"_s);
    QCOMPARE(list1.count(), 0);
    QVERIFY(mirrors(box(m_form, u"fileList"_s), list1));
}

void TestForm1::pairCommands()
{
    brisano::PairList& pairs = m_form->pairs();
    pairs.addPair("gamla", "nya");
    pairs.addPair("förr", "nu");
    click(m_form, u"removePairButton"_s); // nothing selected
    QCOMPARE(pairs.words().count(), 2);
    // Selecting in the word list also selects the partner, so one remove takes row 0 from both
    // lists and "förr"/"nu" moves up to row 0.
    clickRow(box(m_form, u"wordList"_s), 0);
    click(m_form, u"removePairButton"_s);
    QCOMPARE(pairs.words().count(), 1);
    QCOMPARE(pairs.replacements().text(0), std::string("nu"));
    click(m_form, u"clearPairsButton"_s);
    QCOMPARE(pairs.words().count(), 0);
    QCOMPARE(pairs.replacements().count(), 0);
    QVERIFY(mirrors(box(m_form, u"wordList"_s), pairs.words()));
    QVERIFY(mirrors(box(m_form, u"replacementList"_s), pairs.replacements()));
}

// Checks that the edit command depends on the pair held as last chosen and not on a current
// selection: refused before any choice, allowed after a click, and still allowed once the lists
// have been cleared.
void TestForm1::editOnlyThroughTheGate()
{
    m_form->pairs().addPair("gamla", "nya");
    click(m_form, u"editPairButton"_s); // no pair selected since start
    QVERIFY(!WindowRegistry::find<EditPairDialog>());
    clickRow(box(m_form, u"replacementList"_s), 0);
    click(m_form, u"editPairButton"_s);
    QVERIFY(WindowRegistry::find<EditPairDialog>());
    // Closed here so that the last check can only find a dialog opened by the last click.
    WindowRegistry::find<EditPairDialog>()->close();
    click(m_form, u"clearPairsButton"_s); // the pair selected last is still held
    click(m_form, u"editPairButton"_s);
    QVERIFY(WindowRegistry::find<EditPairDialog>());
}

void TestForm1::windowCommands()
{
    click(m_form, u"addPairButton"_s);
    NewPairDialog* pairDialog = WindowRegistry::find<NewPairDialog>();
    QVERIFY(pairDialog);
    click(m_form, u"addPairButton"_s);
    // A second click must come back to the same dialog. Comparing the pointers catches a
    // replacement that a plain search would accept.
    QCOMPARE(WindowRegistry::find<NewPairDialog>(), pairDialog);
    click(m_form, u"aboutButton"_s);
    QVERIFY(WindowRegistry::find<AboutWindow>());
    // The main window, the pair dialog and the about window; the repeated click added none.
    QCOMPARE(WindowRegistry::openWindows().size(), 3);

    click(m_form, u"minimizeButton"_s);
    // The window system reports the new state in its own time, so the check is polled.
    QTRY_VERIFY(m_form->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(pairDialog->isVisible()); // the dialogs stay on the screen
}

void TestForm1::endingCommands_data()
{
    QTest::addColumn<QString>("hotSpot");
    QTest::newRow("Stäng") << u"closeButton"_s;
    QTest::newRow("Avsluta") << u"quitButton"_s;
}

void TestForm1::endingCommands()
{
    QFETCH(QString, hotSpot);
    click(m_form, u"addPairButton"_s);
    click(m_form, u"aboutButton"_s);
    // QPointer turns null when its object is destroyed, so deletion can be observed without
    // touching freed memory. The list is filled before the click, because the registry is empty
    // after it.
    QList<QPointer<SkinnedWindow>> all;
    for (SkinnedWindow* window : WindowRegistry::openWindows())
        all.append(window);
    QCOMPARE(all.size(), 3);
    click(m_form, hotSpot);
    // The registry must be empty as soon as the click returns, while the objects may be deleted
    // later; that is why the check below is polled and this one is not.
    QVERIFY(WindowRegistry::openWindows().isEmpty());
    for (const QPointer<SkinnedWindow>& window : all)
        QTRY_VERIFY(window.isNull());
}

void TestForm1::clickInOnePairListSelectsThePartner()
{
    brisano::PairList& pairs = m_form->pairs();
    pairs.addPair("ett", "one");
    pairs.addPair("två", "two");
    pairs.addPair("tre", "three");
    // The click lands in the replacement list, yet the word list must follow to row 1 and both
    // halves of the pair must be held.
    clickRow(box(m_form, u"replacementList"_s), 1);
    QCOMPARE(pairs.words().selectedIndex(), 1);
    QCOMPARE(pairs.lastChosenWord(), std::string("två"));
    QCOMPARE(pairs.lastChosenReplacement(), std::string("two"));
    QVERIFY(mirrors(box(m_form, u"wordList"_s), pairs.words()));
    QVERIFY(mirrors(box(m_form, u"replacementList"_s), pairs.replacements()));

    clickRow(box(m_form, u"wordList"_s), 2);
    QCOMPARE(pairs.replacements().selectedIndex(), 2);
    QCOMPARE(pairs.lastChosenReplacement(), std::string("three"));

    // A press on the empty part of the box below the rows picks nothing.
    RowListBox* ord = box(m_form, u"wordList"_s);
    // Three rows fill only the top of a box made for eleven, so a point three pixels above the
    // bottom edge lies below the last row.
    QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {},
                      ord->viewport()->mapTo(m_form, QPoint(10, ord->viewport()->height() - 3)));
    QCOMPARE(pairs.words().selectedIndex(), 2);
    QVERIFY(mirrors(ord, pairs.words()));
    QVERIFY(mirrors(box(m_form, u"replacementList"_s), pairs.replacements()));
}

void TestForm1::keyboardSelectionGoesThroughTheCore()
{
    brisano::PairList& pairs = m_form->pairs();
    pairs.addPair("ett", "one");
    pairs.addPair("två", "two");
    RowListBox* ord = box(m_form, u"wordList"_s);
    clickRow(ord, 0);
    // The click on row 0 gave the box a current row to move from, so Down lands on row 1. The
    // partner can only follow if the box hands keyboard changes to the core just as it does mouse
    // clicks.
    QTest::keyClick(ord, Qt::Key_Down);
    QCOMPARE(pairs.words().selectedIndex(), 1);
    QCOMPARE(pairs.replacements().selectedIndex(), 1);
    QCOMPARE(pairs.lastChosenWord(), std::string("två"));
    QVERIFY(mirrors(ord, pairs.words()));
    QVERIFY(mirrors(box(m_form, u"replacementList"_s), pairs.replacements()));
    QTest::keyClick(ord, Qt::Key_Home);
    QCOMPARE(pairs.replacements().selectedIndex(), 0);
}

void TestForm1::sameRowAgainRunsNothing()
{
    brisano::PairList& pairs = m_form->pairs();
    pairs.addPair("ett", "one");
    pairs.addPair("två", "two");
    SelectionCounter counter;
    // The counter listens on the replacement list while the first click goes to the word list, so
    // the one change counted is the one the partner sync causes.
    pairs.replacements().addListener(&counter);
    clickRow(box(m_form, u"wordList"_s), 1);
    QCOMPARE(counter.changes, 1);
    clickRow(box(m_form, u"wordList"_s), 1);
    // Row 1 is already selected on this side through the sync, so clicking it directly must
    // announce nothing either.
    clickRow(box(m_form, u"replacementList"_s), 1);
    QCOMPARE(counter.changes, 1);
    // The counter lives on the stack and the list lives until cleanup, so it has to be taken off
    // before the function returns.
    pairs.replacements().removeListener(&counter);
}

void TestForm1::coreChangesShowInTheBoxes()
{
    brisano::PairList& pairs = m_form->pairs();
    RowListBox* ord = box(m_form, u"wordList"_s);
    RowListBox* replace = box(m_form, u"replacementList"_s);
    // Asked after every change, so a box that falls out of step is caught at the step that caused
    // it and not only at the end.
    const auto both = [&] { return mirrors(ord, pairs.words()) && mirrors(replace, pairs.replacements()); };

    // Twenty rows are more than the eleven a box can show, which puts row 17 out of view until the
    // box scrolls.
    for (int i = 0; i < 20; ++i)
        pairs.addPair("ord " + std::to_string(i), "ersättning " + std::to_string(i));
    QVERIFY(both());
    pairs.words().select(17); // the sync selects the partner
    QVERIFY(both());
    // The partner box was never clicked, so it has to scroll by itself to bring the row selected
    // by the sync into view.
    QVERIFY(replace->viewport()->rect().intersects(replace->visualItemRect(replace->item(17))));
    pairs.overwriteSelectedPair("nytt ord", "ny ersättning");
    QVERIFY(both());
    QCOMPARE(ord->item(17)->text(), u"nytt ord"_s);
    pairs.words().select(3);
    pairs.removeSelectedPair();
    QVERIFY(both());
    QVERIFY(ord->selectedItems().isEmpty());
    pairs.words().select(5);
    // With row 3 already gone, row 5 holds "ord 6"; removing row 0 moves it to index 4. The box
    // must follow the row and not keep the old index. The replacement list gets the same removal
    // so that partners keep equal indexes.
    pairs.words().remove(0); // a row above the selection: the same row stays selected
    pairs.replacements().remove(0);
    QVERIFY(both());
    pairs.clearPairs();
    QVERIFY(both());
    QCOMPARE(ord->count(), 0);
}

void TestForm1::focusAndTabOrder()
{
    m_form->activateWindow();
    // Keyboard focus exists only in an active window, and activation arrives asynchronously.
    // Without the wait focusWidget() could be null when Tab is sent.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QTRY_COMPARE(QApplication::focusWidget(), box(m_form, u"fileList"_s));
    // The list starts with the stop after the file list and ends with the file list itself, so the
    // four presses prove a closed circle.
    const QStringList order = {u"replacementList"_s, u"wordList"_s, u"pathBox"_s, u"fileList"_s};
    for (const QString& next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    for (const HotSpot* spot : m_form->findChildren<HotSpot*>())
        QCOMPARE(spot->focusPolicy(), Qt::NoFocus);
}

void TestForm1::enterInPathBoxAddsNothing()
{
    TextBox* path = pathBoxText(m_form);
    path->setFocus();
    path->setText(u"/tmp/räksmörgås"_s);
    // setText leaves the cursor at the end, so the typed characters are appended. Return and the
    // keypad's Enter are separate keys in Qt, hence both are pressed.
    QTest::keyClicks(path, ".txt");
    QTest::keyClick(path, Qt::Key_Return);
    QTest::keyClick(path, Qt::Key_Enter);
    QCOMPARE(m_form->files().paths().count(), 0);
    QCOMPARE(path->text(), u"/tmp/räksmörgås.txt"_s);
    // Still just the main window: neither key set off a hot-spot that opens another one.
    QCOMPARE(WindowRegistry::openWindows().size(), 1);
}

void TestForm1::ctrlZInPathBoxUndoesTheRunOnceTheBoxHasNothingToUndo()
{
    QSignalSpy undoFinished(m_form->undoCommand(), &UndoCommand::finished);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    TextBox* path = pathBoxText(m_form);
    path->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), path);

    // Typing not yet added: the box takes back its own typing, the run's
    // undo is not asked for.
    QTest::keyClicks(path, u"skrivfel"_s);
    QCOMPARE(path->text(), u"skrivfel"_s);
    // Sent to the native window, so the key passes through Qt's shortcut handling as a real press
    // does. That is where the box's own undo and the window's undo compete.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    // Only a change is required, not an empty box, so the test does not depend on how much typing
    // one undo step takes back.
    QVERIFY(path->text() != u"skrivfel"_s);
    QVERIFY(!m_form->undoCommand()->isWorking());
    QCOMPARE(undoFinished.count(), 0);

    // A path typed and added as a user does: the box is empty, has nothing
    // to undo, and keeps the focus (hot-spots never take it).
    path->clear();
    QTest::keyClicks(path, u"/tmp/sida.html"_s);
    click(m_form, u"addFileButton"_s);
    QCOMPARE(m_form->files().paths().count(), 1);
    QCOMPARE(path->text(), QString());
    QCOMPARE(QApplication::focusWidget(), path);

    // The same key at the same focus now has to reach the run's undo, because the emptied box has
    // no step left of its own.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    // The undo reports through a signal when it is done, so the wait is polled, with up to thirty
    // seconds allowed.
    QTRY_COMPARE_WITH_TIMEOUT(undoFinished.count(), 1, 30000);
    // The state folder belongs to this test and no earlier slot has made a run, so there is
    // nothing to undo. Moving this test after the run tests would change the answer.
    QCOMPARE(undoFinished.at(0).at(0).toString(), u"Det finns ingen ersättning att ångra."_s);
    QCOMPARE(m_form->files().paths().count(), 1);
    if (auto* message = m_form->findChild<QWidget*>(u"undoMessage"_s))
        message->close();
}

void TestForm1::browseRule_data()
{
    using Answers = QList<std::optional<QString>>;
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("expected");
    // An empty optional stands for a cancelled dialog. The expected column is the text in the box
    // after the last answer of the row.
    const std::optional<QString> cancel;
    QTest::newRow("cancel before any choice empties the box") << u"C:/skrivet.txt"_s << Answers{cancel} << QString();
    QTest::newRow("chosen file goes in") << u"C:/skrivet.txt"_s << Answers{u"/hem/åsa/sida.html"_s}
                                         << u"/hem/åsa/sida.html"_s;
    // This row and the next two pin the rule to the exact ending in lower case: ".doc" is turned
    // away, while ".DOC" and ".docx" pass.
    QTest::newRow(".doc leaves the box") << u"C:/skrivet.txt"_s << Answers{u"/hem/brev.doc"_s} << u"C:/skrivet.txt"_s;
    QTest::newRow(".DOC goes in") << u"C:/skrivet.txt"_s << Answers{u"/hem/BREV.DOC"_s} << u"/hem/BREV.DOC"_s;
    QTest::newRow(".docx goes in") << u"C:/skrivet.txt"_s << Answers{u"/hem/brev.docx"_s} << u"/hem/brev.docx"_s;
    QTest::newRow("cancel later gives the last choice back")
        << u"C:/skrivet.txt"_s << Answers{u"/hem/sida.html"_s, cancel} << u"/hem/sida.html"_s;
    // A refused choice still counts as one: the later cancel neither empties the box, as a cancel
    // before any choice does, nor puts the .doc path in.
    QTest::newRow("cancel after a .doc choice leaves the box")
        << u"C:/skrivet.txt"_s << Answers{u"/hem/brev.doc"_s, cancel} << u"C:/skrivet.txt"_s;
}

void TestForm1::browseRule()
{
    using Answers = QList<std::optional<QString>>;
    QFETCH(QString, typed);
    QFETCH(Answers, answers);
    QFETCH(QString, expected);
    std::deque<std::optional<QString>> script(answers.begin(), answers.end());
    // init runs for every data row, so the window starts each time with no earlier choice to fall
    // back on.
    m_form->setFileChooser(std::make_unique<ScriptedChooser>(&script));
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // The typed text is put back before every dialog, so in the two-answer rows the result
        // shows what the cancel did and not what the first answer left behind.
        pathBoxText(m_form)->setText(typed);
        click(m_form, u"browseButton"_s);
    }
    // An empty script shows that every click opened its dialog. Had one been skipped, an answer
    // would be left over.
    QVERIFY(script.empty());
    QCOMPARE(pathBoxText(m_form)->text(), expected);
    // Browsing only fills the box; adding the path to the list takes a click of its own.
    QCOMPARE(m_form->files().paths().count(), 0);
}

void TestForm1::runRewritesAndSelectsTheLastRows()
{
    const QString first = m_dir.filePath(u"första sidan.html"_s);
    const QString second = m_dir.filePath(u"andra_ö.txt"_s);
    QVERIFY(writeFile(first, "Välkommen till gamla.se\r\n"));
    // This file has no line end after its last line, and the rewritten text checked below has
    // gained CR LF. It also holds the word twice, so every occurrence on a line must be replaced.
    QVERIFY(writeFile(second, "gamla.se och gamla.se"));
    m_form->pairs().addPair("gamla.se", "nya.se");
    m_form->pairs().addPair("Välkommen", "Hej");
    m_form->files().paths().append(first.toStdString());
    m_form->files().paths().append(second.toStdString());

    QVERIFY(runAll(m_form));
    QCOMPARE(readFile(first), QByteArray("Hej till nya.se\r\n"));
    QCOMPARE(readFile(second), QByteArray("nya.se och nya.se\r\n"));
    // The run leaves the last row selected in all three lists, index 1 of two, and the last pair
    // is held as if the user had clicked it.
    QCOMPARE(m_form->files().paths().selectedIndex(), 1);
    QCOMPARE(m_form->pairs().words().selectedIndex(), 1);
    QCOMPARE(m_form->pairs().replacements().selectedIndex(), 1);
    QCOMPARE(m_form->pairs().lastChosenWord(), std::string("Välkommen"));
    QVERIFY(mirrors(box(m_form, u"fileList"_s), m_form->files().paths()));
    QVERIFY(mirrors(box(m_form, u"wordList"_s), m_form->pairs().words()));
    QVERIFY(mirrors(box(m_form, u"replacementList"_s), m_form->pairs().replacements()));
    QVERIFY(!box(m_form, u"fileList"_s)->isMarked(0));
    QVERIFY(!box(m_form, u"fileList"_s)->isMarked(1));

    CompletionNotice* notice = WindowRegistry::find<CompletionNotice>();
    QVERIFY(notice);
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    QCOMPARE(notice->pos(), centredOnScreen(notice));
    QCOMPARE(notice->windowTitle(), u"Ersättningen är klar!"_s);
    QVERIFY(notice->failedLine().isEmpty());
    // Exactly the picture: nothing drawn over it.
    QCOMPARE(notice->grab().toImage().convertToFormat(QImage::Format_RGB32),
             QImage(ArtPaths::resource(layout::kNotice.background)).convertToFormat(QImage::Format_RGB32));

    // "Radera" now removes the last row.
    click(m_form, u"removeFileButton"_s);
    // No row was clicked: the selection the run left on row 1 is what the command removed, so the
    // first file remains.
    QCOMPARE(m_form->files().paths().count(), 1);
    QCOMPARE(m_form->files().paths().text(0), first.toStdString());
}

void TestForm1::failedRowsAreMarkedAndCounted()
{
    const QString missing = m_dir.filePath(u"finns_inte_å.txt"_s);
    const QString locked = m_dir.filePath(u"låst fil.txt"_s);
    const QString fine = m_dir.filePath(u"bra fil.txt"_s);
    QVERIFY(writeFile(locked, "gamla.se\r\n"));
    QVERIFY(writeFile(fine, "gamla.se\r\n"));
    // Mode 0444 leaves the file readable but takes away the owner's write permission, so it exists
    // and still cannot be changed.
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    m_form->pairs().addPair("gamla.se", "nya.se");
    for (const QString& path : {missing, locked, fine})
        m_form->files().paths().append(path.toStdString());

    QVERIFY(runAll(m_form));
    QCOMPARE(readFile(locked), QByteArray("gamla.se\r\n"));
    QCOMPARE(readFile(fine), QByteArray("nya.se\r\n"));
    // A run must not create a file that was only named in the list.
    QVERIFY(!QFile::exists(missing));

    RowListBox* list1 = box(m_form, u"fileList"_s);
    QVERIFY(list1->isMarked(0));
    QVERIFY(list1->isMarked(1));
    // The good file comes last, which shows that the run carries on after two failures and that
    // marks go to single rows.
    QVERIFY(!list1->isMarked(2));
    QCOMPARE(list1->item(0)->toolTip(), u"Filen finns inte."_s);
    QCOMPARE(list1->item(1)->toolTip(), u"Filen är skrivskyddad."_s);
    QVERIFY(list1->item(2)->toolTip().isEmpty());
    QVERIFY(list1->item(0)->foreground() != list1->item(2)->foreground());

    CompletionNotice* notice = WindowRegistry::find<CompletionNotice>();
    QVERIFY(notice);
    QCOMPARE(notice->failedLine(), u"2 filer kunde inte ändras."_s);
    // The line is drawn in the free band between the message and the OK face.
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    const QImage shown = notice->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(ArtPaths::resource(layout::kNotice.background)).convertToFormat(QImage::Format_RGB32);
    // The three strips cover the notice from top to bottom: 0 to 43, 44 to 79 and 80 to 122. Only
    // the middle one may differ from the bare picture. Both images are converted to RGB32 first so
    // that a difference in pixel format does not count.
    QVERIFY(shown.copy(0, 44, 277, 36) != picture.copy(0, 44, 277, 36));
    QCOMPARE(shown.copy(0, 0, 277, 44), picture.copy(0, 0, 277, 44));
    QCOMPARE(shown.copy(0, 80, 277, 43), picture.copy(0, 80, 277, 43));

    // The marks stay with their rows when the list grows, and go with the
    // next run.
    m_form->files().paths().append("ännu en");
    QVERIFY(list1->isMarked(0));
    QVERIFY(list1->isMarked(1));
    // The appended row has index 3 and has not been run, so it must not take over a mark.
    QVERIFY(!list1->isMarked(3));
    m_form->files().clearFiles();
    m_form->files().paths().append(fine.toStdString());
    QVERIFY(runAll(m_form));
    // Row 0 was marked in the run before, so a mark tied to the index and not cleared would show
    // here.
    QVERIFY(!list1->isMarked(0));
    QVERIFY(list1->item(0)->toolTip().isEmpty());
}

void TestForm1::secondRunBringsTheNoticeForward()
{
    const QString fine = m_dir.filePath(u"en fil.txt"_s);
    QVERIFY(writeFile(fine, "x"));
    m_form->files().paths().append(m_dir.filePath(u"saknas.txt"_s).toStdString());
    QVERIFY(runAll(m_form));
    CompletionNotice* notice = WindowRegistry::find<CompletionNotice>();
    QVERIFY(notice);
    // One failure takes the singular "fil"; the second run below takes the plural "filer".
    QCOMPARE(notice->failedLine(), u"1 fil kunde inte ändras."_s);
    // Moved off centre so that the position tells whether the next run reuses the notice where it
    // stands or centres it again.
    const QPoint elsewhere = notice->pos() + QPoint(-40, 30);
    notice->move(elsewhere);

    // An empty path counts as a failed file, so with the missing one still listed the count
    // becomes two.
    m_form->files().paths().append("");
    QVERIFY(runAll(m_form));
    QCOMPARE(WindowRegistry::find<CompletionNotice>(), notice);
    QCOMPARE(notice->pos(), elsewhere);
    QCOMPARE(notice->failedLine(), u"2 filer kunde inte ändras."_s);

    m_form->files().clearFiles();
    m_form->files().paths().append(fine.toStdString());
    QVERIFY(runAll(m_form));
    QCOMPARE(WindowRegistry::find<CompletionNotice>(), notice);
    // A run without failures has to clear the line, or the reused notice would go on showing the
    // old count.
    QVERIFY(notice->failedLine().isEmpty());
}

void TestForm1::noticeOkCloses()
{
    QVERIFY(runAll(m_form)); // an empty file list: the notice still follows
    QPointer<CompletionNotice> notice = WindowRegistry::find<CompletionNotice>();
    QVERIFY(notice);
    QVERIFY(notice->failedLine().isEmpty());
    HotSpot* ok = notice->hotSpot(u"okButton"_s);
    QVERIFY(ok);
    QVERIFY(ok->toolTip().isEmpty());
    // The OK spot has no tooltip, so its accessible name is what tells assistive tools what it
    // does.
    QCOMPARE(ok->accessibleName(), u"OK"_s);
    HoverImage* lit = notice->hoverImage(u"okHighlight"_s);
    QVERIFY(lit);
    QVERIFY(lit->geometry().contains(ok->geometry().center()));
    // The move goes to the native window, so Qt itself has to find the spot under the pointer and
    // light its highlight.
    QTest::mouseMove(notice->windowHandle(), ok->geometry().center());
    QVERIFY(lit->isShown());
    click(notice, u"okButton"_s);
    QVERIFY(!WindowRegistry::find<CompletionNotice>());
    // The registry lets go of the notice at once, but the object is destroyed later, so the
    // pointer is polled until it turns null.
    QTRY_VERIFY(notice.isNull());
}

// Supplies main() with an application object for the widgets. The .moc include after it is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestForm1)
#include "tst_mainwindow.moc"
