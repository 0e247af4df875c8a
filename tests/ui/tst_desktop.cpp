// The main window's file list on the desktop: drops, its menu, the shared
// addFiles, long paths, keyboard selection and focus, the hot-spots' double
// click, the browse dialog's offered name, failure reasons and marks, and
// added rows scrolled into view.
#include "gui/windows/FileChooser.h"
#include "gui/skin/HotSpot.h"
#include "gui/windows/MainWindow.h"
#include "gui/controls/RowListBox.h"
#include "gui/run/RunFailureText.h"
#include "gui/windows/SystemFileChooser.h"
#include "gui/controls/TextBox.h"
#include "gui/skin/WindowRegistry.h"

#include "core/lists/RowList.h"
#include "core/run/RowReport.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <cerrno>
#include <memory>
#include <system_error>

using namespace Qt::StringLiterals;

using windowtest::click;
using windowtest::readFile;
using windowtest::runAll;
using windowtest::writeFile;

namespace {

// Answers the file dialogs from fixed lists and notes what they were offered.
class StandInChooser final : public FileChooser
{
public:
    std::optional<QString> chooseFile(QWidget*, const QString& offeredName) override
    {
        offered.append(offeredName);
        return file;
    }
    QStringList chooseFiles(QWidget*) override { return files; }
    std::optional<QString> chooseFolder(QWidget*) override { return folder; }

    // An unset optional, here and in folder, plays a cancelled dialog; for files an empty list
    // does.
    std::optional<QString> file;
    QStringList files;
    std::optional<QString> folder;
    QStringList offered;
};

// Finds a list box by object name. The result is null for an unknown name, and callers use it
// unchecked, so the name has to exist.
RowListBox* box(MainWindow* form, const QString& name) { return form->findChild<RowListBox*>(name); }



// Copies the texts in row order, read as UTF-8, so that a test can compare a whole list, its order
// and its duplicates in one check.
QStringList rows(const brisano::RowList& list)
{
    QStringList texts;
    for (std::int16_t row = 0; row < list.count(); ++row)
        texts.append(QString::fromStdString(list.text(row)));
    return texts;
}

// Drags data onto the list's rows and drops it there, as a file manager
// would. Returns whether the list took the drag.
bool dropOn(RowListBox* list, std::unique_ptr<QMimeData> owned)
{
    // The events hold a bare pointer; owned keeps the data alive until the last of them has been
    // handled.
    const QMimeData* data = owned.get();
    // A scroll area gets its drag events through its viewport, not on the frame around it.
    QWidget* target = list->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Packs the addresses as a URL list, the form in which file managers hand over dragged files.
std::unique_ptr<QMimeData> urlsData(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

QMessageBox* notAddedNotice(MainWindow* form) { return form->findChild<QMessageBox*>(u"notAddedNotice"_s); }

// Whether a picture of the list shows the mark's red anywhere in rect.
bool showsRed(const QImage& image, const QRect& area)
{
    // Cut to the picture, so that no pixel outside it is asked for; a row wholly out of sight
    // leaves an empty area and gives false.
    const QRect rect = area.intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Strong red with little else: (200, 0, 0) passes, white fails on its green and black
            // on its red.
            if (colour.red() > 150 && colour.green() < 60 && colour.blue() < 60)
                return true;
        }
    }
    return false;
}

} // namespace

// Each test function, and each row of a data-driven one, runs between init and cleanup with a main
// window of its own and empty answers in the chooser. The temporary folder is shared by them all.
class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void droppedFilesAndFoldersAreAdded();
    void droppedTextIsIgnored();
    void aFolderGivesItsTextFilesAndSaysHowManyItPassedOver();
    void handedOverPairsAndFilesJoinTheLists();
    void aFullListTakesWhatFitsAndSaysHowManyDidNot();
    void fileListMenuAddsFilesAndFolders();
    void rightClickOpensTheMenu();
    void longRowsShowTheirPathAndScrollSideways();
    void addedRowsOutOfSightAreScrolledTo();
    void typingALetterSelectsLikeAClick();
    void firstMovementKeyPicksFromTheTop_data();
    void firstMovementKeyPicksFromTheTop();
    void keyboardFocusShowsAFrame();
    void doubleClickOnAHotSpotIsOneClick();
    void browseOffersTheNameChosenLast();
    void systemDialogOffersTheName();
    void failureReasonsAreSwedish_data();
    void failureReasonsAreSwedish();
    void runReportsTheRealCause();
    void marksSurviveSelectionAndStayWithTheirRows();

private:
    // A small web folder with Swedish names and hidden parts.
    QString makeTree();

    MainWindow* m_form = nullptr;
    // Owned by the form once init has handed it over, so it must not be used after the form is
    // gone.
    StandInChooser* m_chooser = nullptr;
    QTemporaryDir m_dir;
};

void TestDesktop::init()
{
    m_form = WindowRegistry::show<MainWindow>();
    // Clicks go through the window's handle, so the window has to be on the screen before a test
    // starts.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    auto chooser = std::make_unique<StandInChooser>();
    m_chooser = chooser.get();
    m_form->setFileChooser(std::move(chooser));
}

void TestDesktop::cleanup()
{
    for (SkinnedWindow* window : WindowRegistry::openWindows())
        window->close();
    // Closing may leave the deletion to a later turn of the event loop. Delivering it here keeps
    // old windows and their notices out of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_form = nullptr;
    m_chooser = nullptr;
}

QString TestDesktop::makeTree()
{
    // The test's name is part of the path because m_dir outlives each test; trees of different
    // tests do not mix.
    const QString root = m_dir.filePath(u"webbplats_%1"_s.arg(QTest::currentTestFunction()));
    // Seven files, of which four are visible; the other three have a dot name or lie in a folder
    // with one.
    for (const QString& file : {u"index.html"_s, u"Översikt.html"_s, u"sidor/ändrad.html"_s, u"sidor/äldre/gammal.html"_s,
                                u".hidden"_s, u".git/config"_s, u"sidor/.cache/x.html"_s})
        writeFile(root + u'/' + file);
    return root;
}

void TestDesktop::droppedFilesAndFoldersAreAdded()
{
    const QString tree = makeTree();
    const QString single = m_dir.filePath(u"lös fil å.txt"_s);
    QVERIFY(writeFile(single));
    m_form->files().paths().append("redan där");

    // A web address among the files is left out; the rest keep the drop's order.
    QVERIFY(dropOn(box(m_form, u"fileList"_s),
                   urlsData({QUrl::fromLocalFile(single), QUrl(u"https://exempel.se/sida.html"_s),
                             QUrl::fromLocalFile(tree), QUrl::fromLocalFile(single)})));
    // The folder is replaced by its four visible files in sorted order, subfolders included, and
    // the file dropped twice is listed twice.
    QCOMPARE(rows(m_form->files().paths()),
             (QStringList{u"redan där"_s, single, tree + u"/index.html"_s, tree + u"/sidor/äldre/gammal.html"_s,
                          tree + u"/sidor/ändrad.html"_s, tree + u"/Översikt.html"_s, single}));
    QVERIFY(!notAddedNotice(m_form));
}

void TestDesktop::droppedTextIsIgnored()
{
    auto text = std::make_unique<QMimeData>();
    text->setText(u"/etc/passwd och lite text"_s);
    QVERIFY(!dropOn(box(m_form, u"fileList"_s), std::move(text)));
    // A web address alone is refused, although one among local files is merely left out.
    QVERIFY(!dropOn(box(m_form, u"fileList"_s), urlsData({QUrl(u"https://exempel.se/"_s)})));
    // Files may not be dropped on the pair lists.
    const QString file = m_dir.filePath(u"fil.txt"_s);
    QVERIFY(writeFile(file));
    QVERIFY(!dropOn(box(m_form, u"wordList"_s), urlsData({QUrl::fromLocalFile(file)})));
    QCOMPARE(m_form->files().paths().count(), 0);
    QCOMPARE(m_form->pairs().words().count(), 0);
}

void TestDesktop::aFolderGivesItsTextFilesAndSaysHowManyItPassedOver()
{
    const QString site = m_dir.filePath(u"sajt med bilder"_s);
    QVERIFY(writeFile(site + u"/index.html"_s, "<p>hej</p>"));
    // The length is given because the data holds zero bytes, where a plain C string would end.
    QVERIFY(writeFile(site + u"/bilder/logga.jpg"_s, QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)));
    QVERIFY(writeFile(site + u"/bilder/foto.png"_s, QByteArray("\x89PNG\r\n\x1A\n\0\0", 10)));
    // Text in UTF-16 counts as not text too, which makes the third file passed over.
    QVERIFY(writeFile(site + u"/utf16.txt"_s, QByteArray("\xFF\xFEh\0j\0", 6)));

    QVERIFY(dropOn(box(m_form, u"fileList"_s), urlsData({QUrl::fromLocalFile(site)})));
    QCOMPARE(rows(m_form->files().paths()), QStringList{site + u"/index.html"_s});
    QMessageBox* notice = notAddedNotice(m_form);
    QVERIFY(notice);
    QCOMPARE(notice->text(), u"3 filer hoppades över eftersom de inte är text."_s);
    notice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!notAddedNotice(m_form));

    // A picture chosen by name is the user's own choice and is added.
    m_chooser->files = {site + u"/bilder/logga.jpg"_s};
    m_form->addFilesFromDialog();
    QVERIFY(!notAddedNotice(m_form));

    // The menu's folder gives the same; a full list is told in the same notice.
    m_form->files().addPaths(std::vector<std::string>(brisano::RowList::kMaxRows - 2 - 1, "fyllnad"));
    // The list held index.html and logga.jpg, and the filler leaves one place free. The folder's
    // index.html takes it, so this notice speaks only of the three files passed over.
    m_chooser->folder = site;
    m_form->addFolderFromDialog();
    QCOMPARE(m_form->files().paths().count(), brisano::RowList::kMaxRows);
    QVERIFY(notAddedNotice(m_form));
    QCOMPARE(notAddedNotice(m_form)->text(), u"3 filer hoppades över eftersom de inte är text."_s);
    notAddedNotice(m_form)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Now the list is full: index.html no longer fits, nothing is added, and the notice gets a
    // second line with the singular form.
    QCOMPARE(m_form->addFiles({site}), 0);
    QVERIFY(notAddedNotice(m_form));
    QCOMPARE(notAddedNotice(m_form)->text(),
             u"3 filer hoppades över eftersom de inte är text.\n1 fil fick inte plats i listan."_s);
    notAddedNotice(m_form)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This folder holds two pictures and no text, so nothing is left over for the full list to
    // turn away.
    m_chooser->folder = site + u"/bilder"_s;
    m_form->addFolderFromDialog();
    QVERIFY(notAddedNotice(m_form));
    QCOMPARE(notAddedNotice(m_form)->text(), u"2 filer hoppades över eftersom de inte är text."_s);
}

void TestDesktop::handedOverPairsAndFilesJoinTheLists()
{
    const QString file = m_dir.filePath(u"överlämnad.txt"_s);
    QVERIFY(writeFile(file));
    m_form->pairs().addPair("först", "1");
    // The pair with an empty replacement is taken as it is and keeps its row in both lists.
    m_form->takeHandOver({file}, {{"färg", "kulör"}, {"tom", ""}});
    QCOMPARE(rows(m_form->pairs().words()), (QStringList{u"först"_s, u"färg"_s, u"tom"_s}));
    QCOMPARE(rows(m_form->pairs().replacements()), (QStringList{u"1"_s, u"kulör"_s, u""_s}));
    QCOMPARE(rows(m_form->files().paths()), QStringList{file});
    QVERIFY(!m_form->findChild<QMessageBox*>(u"pairsNotAddedNotice"_s));

    // Lists with room for one more take the first and say how many did not fit.
    while (m_form->pairs().words().count() < brisano::RowList::kMaxRows - 1)
        QVERIFY(m_form->pairs().addPair("fyllnad", "x"));
    // Three pairs for one free place: the first goes in, and the two alike are counted separately,
    // which gives 2.
    m_form->takeHandOver({}, {{"sista", "s"}, {"ingen plats", "a"}, {"ingen plats", "b"}});
    QCOMPARE(m_form->pairs().words().count(), brisano::RowList::kMaxRows);
    QCOMPARE(m_form->pairs().words().text(brisano::RowList::kMaxRows - 1), "sista");
    auto* notice = m_form->findChild<QMessageBox*>(u"pairsNotAddedNotice"_s);
    QVERIFY(notice);
    QCOMPARE(notice->text(), u"2 par fick inte plats i listorna."_s);
}

void TestDesktop::aFullListTakesWhatFitsAndSaysHowManyDidNot()
{
    const QString tree = makeTree(); // four visible files
    m_form->files().addPaths(std::vector<std::string>(brisano::RowList::kMaxRows - 2, "fyllnad"));
    // Two places for four files: index.html and gammal.html go in, ändrad.html and Översikt.html
    // do not. The result is the number added.
    QCOMPARE(m_form->addFiles({tree}), 2);
    QCOMPARE(m_form->files().paths().count(), brisano::RowList::kMaxRows);
    QCOMPARE(m_form->files().paths().text(brisano::RowList::kMaxRows - 1), (tree + u"/sidor/äldre/gammal.html"_s).toStdString());
    QMessageBox* notice = notAddedNotice(m_form);
    QVERIFY(notice);
    QCOMPARE(notice->text(), u"2 filer fick inte plats i listan."_s);
    notice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!notAddedNotice(m_form));

    // The test does not create this file; even so it counts as one that did not fit.
    QCOMPARE(m_form->addFiles({u"/tmp/en till"_s}), 0);
    QTRY_VERIFY(notAddedNotice(m_form));
    QCOMPARE(notAddedNotice(m_form)->text(), u"1 fil fick inte plats i listan."_s);
}

void TestDesktop::fileListMenuAddsFilesAndFolders()
{
    const QString tree = makeTree();
    // The call has to return with the menu open, since the test goes on to look the menu up and
    // trigger its entries.
    m_form->showFileListMenu({5, 5});
    QMenu* menu = m_form->findChild<QMenu*>(u"fileListMenu"_s);
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 5);
    QCOMPARE(actions[0]->text(), u"Lägg till filer..."_s);
    QCOMPARE(actions[1]->text(), u"Lägg till mapp..."_s);
    QVERIFY(actions[2]->isSeparator());
    QCOMPARE(actions[3]->text(), u"Förhandsgranska..."_s);
    QCOMPARE(actions[4]->text(), u"Ångra senaste ersättningen"_s);

    // Chosen files keep the order of the dialog's answer and are not sorted: Översikt.html comes
    // before index.html.
    m_chooser->files = {tree + u"/Översikt.html"_s, tree + u"/index.html"_s};
    actions[0]->trigger();
    menu->close();
    m_chooser->folder = tree + u"/sidor"_s;
    m_form->addFolderFromDialog();
    m_chooser->files.clear(); // cancelled
    m_chooser->folder.reset();
    m_form->addFilesFromDialog();
    m_form->addFolderFromDialog();
    QCOMPARE(rows(m_form->files().paths()),
             (QStringList{tree + u"/Översikt.html"_s, tree + u"/index.html"_s, tree + u"/sidor/äldre/gammal.html"_s,
                          tree + u"/sidor/ändrad.html"_s}));
}

void TestDesktop::rightClickOpensTheMenu()
{
    RowListBox* list = box(m_form, u"fileList"_s);
    QWidget* viewport = list->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(viewport, &event);
    QTRY_VERIFY(m_form->findChild<QMenu*>(u"fileListMenu"_s));
    QTRY_VERIFY(m_form->findChild<QMenu*>(u"fileListMenu"_s)->isVisible());
    m_form->findChild<QMenu*>(u"fileListMenu"_s)->close();
}

void TestDesktop::longRowsShowTheirPathAndScrollSideways()
{
    RowListBox* list = box(m_form, u"fileList"_s);
    const QString shortPath = u"/a.txt"_s;
    const QString longPath = u"/hem/användare/dokument/webbplatser/exempel.se/publik/sidor/arkiv/2024/översikt.html"_s;
    // The paths need not exist: addFiles lists them, and the width of the text decides the rest.
    m_form->addFiles({shortPath, longPath});
    QVERIFY(!list->isTooWide(0));
    QVERIFY(list->isTooWide(1));
    QVERIFY(list->toolTipForRow(0).isEmpty());
    QCOMPARE(list->toolTipForRow(1), longPath);

    // The pointer resting on the long row shows its whole path.
    QWidget* viewport = list->viewport();
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    QTRY_COMPARE(QToolTip::text(), longPath);
    QToolTip::hideText();

    // The box scrolls sideways as far as the end of the long path.
    QScrollBar* sideways = list->horizontalScrollBar();
    QTRY_VERIFY(sideways->maximum() > 0);
    sideways->setValue(sideways->maximum());
    const QRect row = list->visualItemRect(list->item(1));
    QVERIFY(row.right() <= viewport->width());
    // At the far end the row's right edge must lie within 8 pixels of the viewport's, so no wide
    // empty strip follows the path.
    QVERIFY(row.right() >= viewport->width() - 8);
}

void TestDesktop::addedRowsOutOfSightAreScrolledTo()
{
    RowListBox* list = box(m_form, u"fileList"_s);
    // A row counts as visible when its whole rectangle is inside the viewport; one cut off at the
    // edge does not.
    const auto visible = [list](int row) {
        return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
    };
    std::vector<std::string> many;
    for (int i = 0; i < 60; ++i)
        many.push_back("/webb/sida " + std::to_string(i) + ".html");
    m_form->files().addPaths(many);
    QTRY_VERIFY(visible(59));
    // Row 59 being out of sight from the top shows that the box cannot hold all 60 rows at once,
    // so the check above proves scrolling.
    list->scrollToTop();
    QVERIFY(!visible(59));
    // Even with a row selected far above, the new row comes into sight.
    m_form->files().paths().select(0);
    // Selecting scrolls back to row 0, so the row added next starts out of sight.
    QTRY_VERIFY(visible(0));
    m_form->addFiles({u"/webb/ny.html"_s});
    QTRY_VERIFY(visible(60));
}

void TestDesktop::typingALetterSelectsLikeAClick()
{
    brisano::PairList& pairs = m_form->pairs();
    pairs.addPair("alfa", "a");
    pairs.addPair("beta", "b");
    pairs.addPair("gamma", "g");
    RowListBox* words = box(m_form, u"wordList"_s);
    words->setFocus();
    pairs.words().select(0);
    // Goes from row 0 past beta to gamma. The key must work on the program's own list, as a click
    // does: both pair lists select row 2 and the chosen word follows.
    QTest::keyClick(words, Qt::Key_G);
    QCOMPARE(pairs.words().selectedIndex(), 2);
    QCOMPARE(pairs.replacements().selectedIndex(), 2);
    QCOMPARE(pairs.lastChosenWord(), std::string("gamma"));
    QCOMPARE(words->currentRow(), 2);
    click(m_form, u"removePairButton"_s); // "Radera" removes the row typed to, not the one before
    QCOMPARE(rows(pairs.words()), (QStringList{u"alfa"_s, u"beta"_s}));
    QCOMPARE(rows(pairs.replacements()), (QStringList{u"a"_s, u"b"_s}));

    // A letter that starts no row changes nothing.
    pairs.words().select(1);
    QTest::keyClick(words, Qt::Key_X);
    QCOMPARE(pairs.words().selectedIndex(), 1);
}

// Keys pressed in a list where no row is selected yet. End goes to the last of the three rows,
// index 2, and the others to index 0, Page Down included.
void TestDesktop::firstMovementKeyPicksFromTheTop_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Down") << int(Qt::Key_Down) << 0;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 2;
}

void TestDesktop::firstMovementKeyPicksFromTheTop()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    brisano::PairList& pairs = m_form->pairs();
    pairs.addPair("ett", "one");
    pairs.addPair("två", "two");
    pairs.addPair("tre", "three");
    // QApplication::focusWidget() reports a widget of the active window, so the window has to be
    // active before focus is checked.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    RowListBox* fileList = box(m_form, u"fileList"_s);
    fileList->setFocus();
    // The focus comes by Tab because a click would select a row, and the test needs a list with
    // none.
    QTest::keyClick(fileList, Qt::Key_Tab);
    RowListBox* replacements = box(m_form, u"replacementList"_s);
    QCOMPARE(QApplication::focusWidget(), replacements);
    QTest::keyClick(replacements, Qt::Key(key));
    QCOMPARE(pairs.replacements().selectedIndex(), expected);
    QCOMPARE(pairs.words().selectedIndex(), expected);
    QCOMPARE(replacements->currentRow(), expected);
    QTest::keyClick(replacements, Qt::Key_Down);
    // After the first key, Down goes one row on and stops at the last: from 0 to 1, but from 2 it
    // stays at 2.
    QCOMPARE(pairs.replacements().selectedIndex(), std::min(expected + 1, 2));
}

void TestDesktop::keyboardFocusShowsAFrame()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    RowListBox* fileList = box(m_form, u"fileList"_s);
    RowListBox* replacements = box(m_form, u"replacementList"_s);
    QTRY_COMPARE(QApplication::focusWidget(), fileList);
    // The window opens with the focus in the file list and no frame, so the
    // skin looks as drawn until the keyboard is used.
    QVERIFY(!fileList->showsFocusFrame());
    const QImage plain = replacements->grab().toImage();
    QTest::keyClick(fileList, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), replacements);
    QVERIFY(replacements->showsFocusFrame());
    QVERIFY(!fileList->showsFocusFrame());
    const QImage framed = replacements->grab().toImage();
    QVERIFY(plain != framed);
    // Only a thin line along the edge changed: the rows are drawn as before.
    QCOMPARE(framed.copy(3, 3, framed.width() - 6, framed.height() - 6),
             plain.copy(3, 3, plain.width() - 6, plain.height() - 6));
    // Tab moves the focus on; the picture must then match the first one exactly, so nothing of the
    // frame is left behind.
    QTest::keyClick(replacements, Qt::Key_Tab);
    QVERIFY(!replacements->showsFocusFrame());
    QCOMPARE(replacements->grab().toImage(), plain);
}

void TestDesktop::doubleClickOnAHotSpotIsOneClick()
{
    TextBox* pathBox = m_form->findChild<TextBox*>(u"pathBox"_s);
    pathBox->setText(u"/webb/index.html"_s);
    // Sent through the window's handle, so that the presses take the way of real mouse input. Two
    // rows here would mean that the second press counted as a click of its own.
    QTest::mouseDClick(m_form->windowHandle(), Qt::LeftButton, {}, m_form->hotSpot(u"addFileButton"_s)->geometry().center());
    QCOMPARE(rows(m_form->files().paths()), QStringList{u"/webb/index.html"_s});
    // Two separate clicks stay two clicks.
    click(m_form, u"addFileButton"_s);
    // The path stays in the box after adding, so each click adds it again: 1 + 2 = 3 rows.
    click(m_form, u"addFileButton"_s);
    QCOMPARE(m_form->files().paths().count(), 3);
}

void TestDesktop::browseOffersTheNameChosenLast()
{
    // Each click first offers the name and then gets the answer, so a chosen name shows up one
    // click later. Four clicks offer nothing, sida.html, sida.html again after the cancelled one,
    // and brev.doc.
    m_chooser->file = u"/hem/åsa/sida.html"_s;
    click(m_form, u"browseButton"_s);
    m_chooser->file.reset(); // cancelled: the name stays
    click(m_form, u"browseButton"_s);
    m_chooser->file = u"/hem/brev.doc"_s;
    click(m_form, u"browseButton"_s);
    click(m_form, u"browseButton"_s);
    QCOMPARE(m_chooser->offered,
             (QStringList{QString(), u"/hem/åsa/sida.html"_s, u"/hem/åsa/sida.html"_s, u"/hem/brev.doc"_s}));
}

void TestDesktop::systemDialogOffersTheName()
{
    const QString offered = m_dir.filePath(u"förra valet.html"_s);
    QVERIFY(writeFile(offered));
    QStringList selected;
    // Set up before the dialog opens, because chooseFile does not return until it is closed; the
    // timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&selected] {
        // The dialog may take a moment to appear; look until it has.
        const auto answer = [&selected](const auto& self) -> void {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                // self is captured by value: the local answer is gone when this timer fires.
                QTimer::singleShot(20, [self] { self(self); });
                return;
            }
            // Read before the dialog is dismissed, as it is gone afterwards; the rejection makes
            // chooseFile return no name.
            selected = dialog->selectedFiles();
            dialog->reject();
        };
        // A lambda cannot name itself in its own body, so it is passed to itself.
        answer(answer);
    });
    SystemFileChooser chooser;
    QVERIFY(!chooser.chooseFile(m_form, offered));
    QCOMPARE(selected, QStringList{offered});
}

void TestDesktop::failureReasonsAreSwedish_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    const auto row = [](const char* name, brisano::RowOutcome outcome, int error, const QString& reason,
                        const QString& path = u"/webb/sida.html"_s) {
        QTest::newRow(name) << int(outcome) << path << error << reason;
    };
    using brisano::RowOutcome;
    row("a folder", RowOutcome::NotReadable, EISDIR, u"Det är en mapp."_s);
    row("name too long", RowOutcome::NotReadable, ENAMETOOLONG, u"Sökvägen är för lång."_s);
    // 5 + 4,684 = 4,689 characters. The reported error is ENOENT, yet the reason must come from
    // the path's length.
    row("4,689 characters, reported missing", RowOutcome::NotFound, ENOENT, u"Sökvägen är för lång."_s,
        u"/tmp/"_s + QString(4684, u'å'));
    // ö takes two bytes in UTF-8, so the folder name has 130 characters but 260 bytes, over the
    // limit of 255.
    row("one name over 255 bytes", RowOutcome::NotFound, ENOENT, u"Sökvägen är för lång."_s,
        u"/tmp/"_s + QString(130, u'ö') + u"/a.txt"_s);
    row("missing", RowOutcome::NotFound, ENOENT, u"Filen finns inte."_s);
    row("no read permission", RowOutcome::NotReadable, EACCES, u"Filen kan inte läsas: behörighet saknas."_s);
    row("disk error on reading", RowOutcome::NotReadable, EIO, u"Filen kan inte läsas: läs- eller skrivfel på disken."_s);
    row("link loop", RowOutcome::NotFound, ELOOP, u"Sökvägen har för många symboliska länkar."_s);
    row("read-only", RowOutcome::ReadOnly, EACCES, u"Filen är skrivskyddad."_s);
    row("read-only file system", RowOutcome::ReadOnly, EROFS, u"Filen ligger på ett skrivskyddat filsystem."_s);
    row("disk full", RowOutcome::WriteFailed, ENOSPC, u"Filen kunde inte skrivas: disken är full."_s);
    row("quota", RowOutcome::WriteFailed, EDQUOT, u"Filen kunde inte skrivas: diskkvoten är slut."_s);
    row("disk error on writing", RowOutcome::WriteFailed, EIO, u"Filen kunde inte skrivas: läs- eller skrivfel på disken."_s);
    row("an unusual error", RowOutcome::WriteFailed, EPROTO, u"Filen kunde inte skrivas (felkod %1)."_s.arg(EPROTO));
    row("no text", RowOutcome::NotText, 0, u"Filen är ingen textfil."_s);
    row("flush after the rename failed", RowOutcome::RewrittenUnconfirmed, EIO,
        u"Det nya innehållet är på plats men kunde inte bekräftas på disken: läs- eller skrivfel på disken."_s);
    // The earlier row has index 2 and is shown as 3, since the user counts rows from 1.
    row("named by an earlier row", RowOutcome::SameFileAsRow, 0, u"Samma fil som rad 3."_s);
}

void TestDesktop::failureReasonsAreSwedish()
{
    QFETCH(int, outcome);
    QFETCH(QString, path);
    QFETCH(int, error);
    QFETCH(QString, reason);
    brisano::RowReport report;
    report.row = 0;
    report.path = path.toStdString();
    report.outcome = static_cast<brisano::RowOutcome>(outcome);
    report.sameAsRow = report.outcome == brisano::RowOutcome::SameFileAsRow ? 2 : brisano::kNoRunRow;
    // The report carries the error as text, not as a number, so the reason has to be found from
    // the system's wording; with error 0 the text stays empty.
    if (error != 0)
        report.error = std::system_category().message(error);
    QCOMPARE(RunFailureText::reason(report), reason);
}

void TestDesktop::runReportsTheRealCause()
{
    const QString folder = m_dir.filePath(u"en mapp"_s);
    QVERIFY(QDir().mkpath(folder));
    // One character is the slash before the name: a folder path of 20 characters leaves 4689 - 20
    // - 1 = 4668 for it.
    const QString tooLong = m_dir.filePath(QString(4689 - m_dir.path().size() - 1, u'a'));
    QCOMPARE(tooLong.size(), 4689);
    // Put straight into the list, because addFiles would replace the folder by the text files in
    // it, and the folder would have no row to fail.
    m_form->files().addPaths({folder.toStdString(), tooLong.toStdString()});
    QVERIFY(runAll(m_form));
    RowListBox* list = box(m_form, u"fileList"_s);
    QCOMPARE(list->item(0)->toolTip(), u"Det är en mapp."_s);
    QCOMPARE(list->item(1)->toolTip(), u"Sökvägen är för lång."_s);
}

void TestDesktop::marksSurviveSelectionAndStayWithTheirRows()
{
    const QString fine = m_dir.filePath(u"bra.txt"_s);
    QVERIFY(writeFile(fine, "gamla\r\n"));
    const QString missingA = m_dir.filePath(u"saknas_a.txt"_s);
    const QString missingB = m_dir.filePath(u"saknas_b.txt"_s);
    m_form->pairs().addPair("gamla", "nya");
    // The good file stands at rows 0 and 2, the missing ones at 1 and 3, so marked and unmarked
    // rows take turns.
    m_form->addFiles({fine, missingA, fine, missingB});
    QVERIFY(runAll(m_form));
    RowListBox* list = box(m_form, u"fileList"_s);
    QVERIFY(list->isMarked(1));
    QVERIFY(list->isMarked(3));

    // Selected, the failed row still shows red.
    m_form->files().paths().select(1);
    QVERIFY(list->item(1)->isSelected());
    const QImage shown = list->viewport()->grab().toImage();
    QVERIFY(showsRed(shown, list->visualItemRect(list->item(1))));
    QVERIFY(!showsRed(shown, list->visualItemRect(list->item(0))));

    // Removing a row takes only its own mark; adding a row takes none.
    m_form->files().paths().select(0);
    click(m_form, u"removeFileButton"_s);
    // Every remaining row moves up by one: the marks go from 1 and 3 to 0 and 2.
    QCOMPARE(rows(m_form->files().paths()), (QStringList{missingA, fine, missingB}));
    QVERIFY(list->isMarked(0));
    // The second row for the good file has no mark, although it names the same file as the row
    // just removed.
    QVERIFY(!list->isMarked(1));
    QVERIFY(list->isMarked(2));
    QCOMPARE(list->item(2)->toolTip(), u"Filen finns inte."_s);
    m_form->addFiles({fine});
    QVERIFY(list->isMarked(0));
    QVERIFY(list->isMarked(2));
    QVERIFY(!list->isMarked(3));
    m_form->files().paths().select(0);
    click(m_form, u"removeFileButton"_s);
    // missingA went with its mark. The good file is now row 0, and missingB, moved from 2 to 1,
    // keeps both its mark and its reason.
    QVERIFY(!list->isMarked(0));
    QVERIFY(list->isMarked(1));
    QCOMPARE(list->item(1)->toolTip(), u"Filen finns inte."_s);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
