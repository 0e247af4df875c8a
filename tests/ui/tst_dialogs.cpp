// The pair dialogs and the about window on real widgets, with a real main
// window owning the pair list: layout, OK's empty-box rule, adding, editing at
// the selection current when OK is pressed, cancelling, single instances and
// the keys that must do nothing.
#include "gui/windows/MainWindow.h"
#include "gui/windows/NewPairDialog.h"
#include "gui/windows/EditPairDialog.h"
#include "gui/windows/AboutWindow.h"
#include "gui/skin/HotSpot.h"
#include "gui/skin/HoverImage.h"
#include "ArtPaths.h"
#include "gui/controls/TextBox.h"
#include "gui/skin/WindowRegistry.h"

#include "core/lists/PairList.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Pairs = QList<std::pair<QString, QString>>;

// Goes through show() rather than find(), so a main window exists afterwards even if none was
// open. A test that has closed the main window on purpose must therefore not call this again, nor
// pairList(), which depends on it.
MainWindow& mainWindow()
{
    return *WindowRegistry::show<MainWindow>();
}

// The list belongs to the main window, so a reference kept from here is good only until that
// window closes.
brisano::PairList& pairList()
{
    return mainWindow().pairs();
}

// Counts up to the longer of the two lists, so a row present on one side only is not cut off: 3
// words against 2 replacements give 3 rows, which then differ from an expected 2.
Pairs pairsIn(const brisano::PairList& list)
{
    Pairs rows;
    const int count = std::max(list.words().count(), list.replacements().count());
    for (int i = 0; i < count; ++i) {
        rows.append({QString::fromStdString(list.words().text(static_cast<std::int16_t>(i))),
                     QString::fromStdString(list.replacements().text(static_cast<std::int16_t>(i)))});
    }
    return rows;
}

// A failed QVERIFY in a helper normally returns from the helper alone. The calling test is marked
// as failed but carries on with whatever rows were added.
void addPairs(const Pairs& rows)
{
    for (const auto& [word, replacement] : rows)
        QVERIFY(pairList().addPair(word.toStdString(), replacement.toStdString()));
}

// What a click on row `index` of the word list does: the selection sync runs.
void selectPair(int index)
{
    // Only the word list is selected here; the replacement list has to follow by itself, which
    // newPairIsAppendedAsLastRow checks through its selected index.
    pairList().words().select(static_cast<std::int16_t>(index));
}

// The rows differ from each other, so a comparison shows which one was written. They also hold
// Swedish letters, inner spaces and blanks at both ends, which would reveal a text damaged or
// trimmed on its way through the list.
const Pairs kThreePairs = {
    {u"gamla.se"_s, u"nya.se"_s},
    {u"Öl på gården"_s, u"Kaffe i köket"_s},
    {u"  mellanslag "_s, u"x"_s},
};

// The three kinds of dialog by name, so that rows can name them.
SkinnedWindow* show(const QString& kind)
{
    // The registry is asked by type, so each name has to be turned into a template argument here.
    // A name that matches neither pair dialog ends up at the about window, a misspelt one
    // included.
    if (kind == u"NewPairDialog")
        return WindowRegistry::show<NewPairDialog>();
    if (kind == u"EditPairDialog")
        return WindowRegistry::show<EditPairDialog>();
    return WindowRegistry::show<AboutWindow>();
}

// Keeps the same mapping as show() and has to change together with it. Unlike show() it opens
// nothing, so a null result is how the tests see that a window has closed.
SkinnedWindow* find(const QString& kind)
{
    if (kind == u"NewPairDialog")
        return WindowRegistry::find<NewPairDialog>();
    if (kind == u"EditPairDialog")
        return WindowRegistry::find<EditPairDialog>();
    return WindowRegistry::find<AboutWindow>();
}

// The main window's hot-spot that opens each kind: "Lägg till", "Ändra", "?".
// The main window's hot-spot that opens a window.
QString openerOf(const QString& kind)
{
    return kind == u"NewPairDialog" ? u"addPairButton"_s : kind == u"EditPairDialog" ? u"editPairButton"_s : u"aboutButton"_s;
}

// The window's row of the layout table.
const layout::Window& layoutOf(const QString& kind)
{
    return kind == u"NewPairDialog" ? layout::kNewPair : kind == u"EditPairDialog" ? layout::kEditPair : layout::kAbout;
}

// The cast is unchecked, so the kind must be one of the two pair dialogs; any other name makes
// show() return an about window, which is no PairDialog.
PairDialog* showPairDialog(const QString& kind)
{
    return static_cast<PairDialog*>(show(kind));
}

// A left click in the middle of a hot-spot, as the pointer gives it.
void click(SkinnedWindow& window, const QString& hotSpot)
{
    HotSpot* spot = window.hotSpot(hotSpot);
    QVERIFY(spot);
    // The event goes to the hot-spot widget itself, so the point is in the hot-spot's own
    // coordinates, not the window's.
    QTest::mouseClick(spot, Qt::LeftButton, {}, spot->rect().center());
}

// Typing into a box key by key, Swedish letters too, as the keyboard gives them.
void type(QLineEdit* box, const QString& text)
{
    for (const QChar c : text) {
        // The box inserts the text carried by the event, so no key code is needed for letters such
        // as "Å" or "ö".
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers at once and does not take the event over, which is why both events
        // can live on the stack and the text is in the box when the loop ends.
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
}

void moveTo(SkinnedWindow& window, QPoint local)
{
    // Goes through the native window, so that Qt itself finds the widget under the pointer and
    // sends the enter and leave events. The window must have been shown first, otherwise it has no
    // handle; the point is in window coordinates.
    QTest::mouseMove(window.windowHandle(), local);
}

// Waits until a closed window is gone for good.
void waitUntilDestroyed(QPointer<SkinnedWindow> window)
{
    // The macro keeps the event loop running while it polls, which lets a deferred deletion take
    // place. The pointer is passed as a QPointer because only that turns null when the object
    // dies.
    QTRY_VERIFY(window.isNull());
}

// Where a window of the table opens on the screen.
QPoint screenPoint(const layout::Window& window)
{
    // Meant for table rows that give a screen position. The twips are converted to pixels and
    // counted from the primary screen's top left corner, which need not be (0, 0) with several
    // screens.
    return QGuiApplication::primaryScreen()->geometry().topLeft()
        + Twips::toPixels(window.screenPosition->x, window.screenPosition->y);
}

} // namespace

// Lets the data table of editOpensWithThePairSelectedLast hold functions in a column. The macro
// has to stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(std::function<void()>)

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once before the tests, init and cleanup
    // run around each data row. A slot ending in _data fills the table for the test of the same
    // name, so the two names must be changed together.
    void initTestCase();
    void init();
    void cleanup();

    void windowProperties_data();
    void windowProperties();
    void hotSpotTable_data();
    void hotSpotTable();
    void boxesTakeTheFocusInOrder_data();
    void boxesTakeTheFocusInOrder();

    void okWithAnEmptyBoxWritesNothing_data();
    void okWithAnEmptyBoxWritesNothing();
    void blanksCountAsText_data();
    void blanksCountAsText();
    void newPairIsAppendedAsLastRow();
    void newPairDialogReopensEmpty_data();
    void newPairDialogReopensEmpty();
    void fullListsKeepTheNewPairDialogOpen();

    void editOpensWithThePairSelectedLast_data();
    void editOpensWithThePairSelectedLast();
    void reopeningAfterAnEditShowsTheOldTexts();
    void editWritesOverThePairSelectedWhenOkIsPressed();
    void editWithoutSelectedRowChangesNothing_data();
    void editWithoutSelectedRowChangesNothing();
    void editCancelWritesNothing_data();
    void editCancelWritesNothing();

    void secondShowOnlyRaises_data();
    void secondShowOnlyRaises();
    void aboutOpensAtItsPointFromEveryQuestionMark();
    void aboutClosesFromBothHotSpots_data();
    void aboutClosesFromBothHotSpots();
    void aboutMovesByItsBackground();
    void enterAndEscapeDoNothing_data();
    void enterAndEscapeDoNothing();
    void withoutMainWindowNothingIsWritten();
};

void TestDialogs::initTestCase()
{
    // The offscreen platform cannot raise windows and says so at every show.
    static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
    // Installing the null handler above returned the one in place until then, and every other
    // message is passed on to it. The lambda captures nothing, as a plain function pointer is
    // required; it can still use the old handler because that variable is static.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.endsWith(u"does not support raise()"))
            standard(type, context, message);
    });
}

void TestDialogs::init()
{
    // Together with cleanup this gives each data row a newly opened main window, so tests may
    // count on a pair list that holds only what they add.
    mainWindow();
}

void TestDialogs::cleanup()
{
    // The windows are copied into guarded pointers first, because closing changes the set of open
    // windows. One that is destroyed while an earlier one closes then reads as null and is
    // skipped.
    QList<QPointer<SkinnedWindow>> open;
    for (SkinnedWindow* window : WindowRegistry::openWindows())
        open.append(window);
    for (const auto& window : open) {
        if (window)
            window->close();
    }
    // Waits for the deletion itself, so the next row cannot start while a window of this one is
    // still alive.
    for (const auto& window : open)
        QTRY_VERIFY(window.isNull());
}

void TestDialogs::windowProperties_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("NewPairDialog") << u"NewPairDialog"_s << u"Nytt ord"_s;
    QTest::newRow("EditPairDialog") << u"EditPairDialog"_s << u"Ändra"_s;
    QTest::newRow("AboutWindow") << u"AboutWindow"_s << u"Om Brisano 1.0"_s;
}

void TestDialogs::windowProperties()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    // The main window stands elsewhere: the dialogs do not follow it.
    mainWindow().move(mainWindow().pos() + QPoint(37, 11));

    SkinnedWindow* window = show(kind);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), caption);
    // The size is the same for all three windows, so it is no column of the table.
    QCOMPARE(window->size(), QSize(439, 152));
    QCOMPARE(window->pos(), screenPoint(layoutOf(kind)));
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!window->skin().taskbarEntry);
    // Neither modal nor a child of the main window: the main window goes on taking clicks while a
    // dialog is open, which editWritesOverThePairSelectedWhenOkIsPressed depends on.
    QVERIFY(!window->isModal());
    QCOMPARE(window->parentWidget(), nullptr);
}

void TestDialogs::hotSpotTable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("hotSpot");
    // The rows are made from the layout table, one for each button of each window, so a button
    // added there is tested without a change here.
    for (const QString& kind : {u"NewPairDialog"_s, u"EditPairDialog"_s, u"AboutWindow"_s}) {
        for (const layout::Button& button : layoutOf(kind).buttons)
            QTest::newRow(qPrintable(kind + u' ' + fromLayout(button.name))) << kind << fromLayout(button.name);
    }
}

void TestDialogs::hotSpotTable()
{
    QFETCH(QString, kind);
    QFETCH(QString, hotSpot);
    const layout::Window& table = layoutOf(kind);
    const layout::Button& row = table.button(hotSpot.toStdString());

    SkinnedWindow* window = show(kind);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Each table entry must give exactly one hot-spot and one lit face. Without these counts, a
    // leftover widget that the table does not mention would pass unseen.
    QCOMPARE(window->findChildren<HotSpot*>().size(), qsizetype(table.buttons.size()));
    QCOMPARE(window->findChildren<HoverImage*>().size(), qsizetype(table.buttons.size()));

    HotSpot* spot = window->hotSpot(hotSpot);
    HoverImage* image = window->hoverImage(fromLayout(row.highlight));
    QVERIFY(spot && image);
    QCOMPARE(spot->geometry(), Twips::toPixels(row.rect));
    QCOMPARE(spot->toolTip(), fromLayout(row.toolTip));
    QCOMPARE(spot->accessibleName(), spot->toolTip());
    // Without a focus policy a click leaves the keyboard focus in the box, and Tab passes the
    // hot-spots by.
    QCOMPARE(spot->focusPolicy(), Qt::NoFocus);
    // The lit face keeps its picture's size, and covers the hot-spot's middle.
    QCOMPARE(image->geometry().topLeft(), Twips::toPixels(row.highlightRect).topLeft());
    // Only the position comes from the highlight rectangle in the table; the size is compared with
    // the picture itself.
    QCOMPARE(image->size(), QImage(ArtPaths::resource(row.picture)).size());
    QVERIFY(image->geometry().contains(spot->geometry().center()));
    QVERIFY(!image->isShown());

    // The pointer over the hot-spot lights its own face and no other; over
    // the background every face goes out again.
    moveTo(*window, spot->geometry().center());
    // The move reaches the widgets through the event loop, so the result is waited for instead of
    // being read at once.
    QTRY_VERIFY(image->isShown());
    for (const HoverImage* other : window->findChildren<HoverImage*>()) {
        if (other != image)
            QVERIFY(!other->isShown());
    }
    // This point has to be bare background in all three windows, which are 439 by 152 pixels. If
    // the layout puts a hot-spot or box there, pick another point.
    moveTo(*window, {200, 140});
    QTRY_VERIFY(!image->isShown());

    // The boxes put the faces out as well.
    if (auto* dialog = qobject_cast<PairDialog*>(window)) {
        // The face is lit again before each box is tried; otherwise the second box would pass with
        // nothing left to put out.
        for (TextBox* box : {dialog->wordBox(), dialog->replacementBox()}) {
            moveTo(*window, spot->geometry().center());
            QTRY_VERIFY(image->isShown());
            moveTo(*window, box->geometry().center());
            QTRY_VERIFY(!image->isShown());
        }
    }
}

void TestDialogs::boxesTakeTheFocusInOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("NewPairDialog") << u"NewPairDialog"_s;
    QTest::newRow("EditPairDialog") << u"EditPairDialog"_s;
}

void TestDialogs::boxesTakeTheFocusInOrder()
{
    QFETCH(QString, kind);
    PairDialog* dialog = showPairDialog(kind);
    // Being exposed is not enough here, since no widget has the application's focus until its
    // window is active.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(dialog->wordBox()->geometry(), Twips::toPixels(layoutOf(kind).box("wordBox").rect));
    QCOMPARE(dialog->replacementBox()->geometry(), Twips::toPixels(layoutOf(kind).box("replacementBox").rect));
    QVERIFY(dialog->wordBox()->font().bold());
    QVERIFY(!dialog->wordBox()->hasFrame());

    QTRY_COMPARE(QApplication::focusWidget(), dialog->wordBox());
    QTest::keyClick(dialog->wordBox(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), dialog->replacementBox());
    // Only the two boxes take the focus: the next Tab comes back round.
    QTest::keyClick(dialog->replacementBox(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), dialog->wordBox());
}

void TestDialogs::okWithAnEmptyBoxWritesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("replacement");
    for (const QString& kind : {u"NewPairDialog"_s, u"EditPairDialog"_s}) {
        QTest::addRow("%s, word empty", qPrintable(kind)) << kind << QString() << u"nya.se"_s;
        QTest::addRow("%s, replacement empty", qPrintable(kind)) << kind << u"gamla.se"_s << QString();
        QTest::addRow("%s, both empty", qPrintable(kind)) << kind << QString() << QString();
    }
}

void TestDialogs::okWithAnEmptyBoxWritesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, word);
    QFETCH(QString, replacement);
    addPairs(kThreePairs);
    // A row is selected so that the edit dialog has something to write over. Without one the list
    // would stay unchanged anyway, and the test would prove nothing about empty boxes.
    selectPair(1);

    PairDialog* dialog = showPairDialog(kind);
    dialog->wordBox()->setText(word);
    dialog->replacementBox()->setText(replacement);
    click(*dialog, u"okButton"_s);
    // Gives the event loop one turn, so a close or deletion queued by the click would show in the
    // checks below.
    QTest::qWait(0);

    QCOMPARE(find(kind), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->wordBox()->text(), word);
    QCOMPARE(dialog->replacementBox()->text(), replacement);
    QCOMPARE(pairsIn(pairList()), kThreePairs);
}

void TestDialogs::blanksCountAsText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("replacement");
    for (const QString& kind : {u"NewPairDialog"_s, u"EditPairDialog"_s}) {
        QTest::addRow("%s, blank word", qPrintable(kind)) << kind << u" "_s << u"ersatt"_s;
        QTest::addRow("%s, blank replacement", qPrintable(kind)) << kind << u"ord"_s << u" "_s;
        // The blanks at both ends and the tab must reach the list exactly as they were put in the
        // boxes.
        QTest::addRow("%s, untrimmed", qPrintable(kind)) << kind << u"  två ord  "_s << u"\tflik"_s;
    }
}

void TestDialogs::blanksCountAsText()
{
    QFETCH(QString, kind);
    QFETCH(QString, word);
    QFETCH(QString, replacement);
    addPairs(kThreePairs);
    selectPair(0);

    PairDialog* dialog = showPairDialog(kind);
    // The guard is set before the click, because the dialog's own pointer must not be used once OK
    // has closed it.
    QPointer<SkinnedWindow> guard(dialog);
    dialog->wordBox()->setText(word);
    dialog->replacementBox()->setText(replacement);
    click(*dialog, u"okButton"_s);
    // The registry must have let go of the dialog by the time the click returns. The object may
    // live a little longer, so its deletion is awaited separately.
    QCOMPARE(find(kind), nullptr);
    waitUntilDestroyed(guard);

    Pairs expected = kThreePairs;
    // A new pair becomes row 3 after the three existing ones, while an edit replaces row 0, the
    // row selected above.
    if (kind == u"NewPairDialog")
        expected.append({word, replacement});
    else
        expected[0] = {word, replacement};
    QCOMPARE(pairsIn(pairList()), expected);
}

void TestDialogs::newPairIsAppendedAsLastRow()
{
    addPairs(kThreePairs);
    // With row 1 selected beforehand, the end of the test can tell whether adding row 3 moved the
    // selection.
    selectPair(1);

    auto* dialog = WindowRegistry::show<NewPairDialog>();
    QPointer<SkinnedWindow> guard(dialog);
    type(dialog->wordBox(), u"Brisano på Åland"_s);
    type(dialog->replacementBox(), u"ny.example"_s);
    click(*dialog, u"okButton"_s);
    QCOMPARE(WindowRegistry::find<NewPairDialog>(), nullptr);
    waitUntilDestroyed(guard);

    Pairs expected = kThreePairs;
    expected.append({u"Brisano på Åland"_s, u"ny.example"_s});
    QCOMPARE(pairsIn(pairList()), expected);
    // The selection and the pair selected last stay where they were.
    QCOMPARE(pairList().words().selectedIndex(), 1);
    QCOMPARE(pairList().replacements().selectedIndex(), 1);
    QCOMPARE(QString::fromStdString(pairList().lastChosenWord()), u"Öl på gården"_s);
}

void TestDialogs::newPairDialogReopensEmpty_data()
{
    QTest::addColumn<QString>("hotSpot");
    QTest::addColumn<bool>("adds");
    QTest::newRow("after OK") << u"okButton"_s << true;
    QTest::newRow("after Avbryt") << u"cancelButton"_s << false;
    QTest::newRow("after Stäng") << u"closeButton"_s << false;
}

void TestDialogs::newPairDialogReopensEmpty()
{
    QFETCH(QString, hotSpot);
    QFETCH(bool, adds);

    auto* dialog = WindowRegistry::show<NewPairDialog>();
    QPointer<SkinnedWindow> guard(dialog);
    type(dialog->wordBox(), u"ord"_s);
    type(dialog->replacementBox(), u"ersättning"_s);
    click(*dialog, hotSpot);
    QCOMPARE(WindowRegistry::find<NewPairDialog>(), nullptr);
    waitUntilDestroyed(guard);
    // The list was empty when the dialog opened, so it now holds the one typed pair or nothing.
    const Pairs expected = adds ? Pairs{{u"ord"_s, u"ersättning"_s}} : Pairs{};
    QCOMPARE(pairsIn(pairList()), expected);

    auto* again = WindowRegistry::show<NewPairDialog>();
    QVERIFY(QTest::qWaitForWindowExposed(again));
    QCOMPARE(again->wordBox()->text(), QString());
    QCOMPARE(again->replacementBox()->text(), QString());
    // The first dialog was closed by a click on a hot-spot; the new one must still start with all
    // faces out.
    for (const layout::Button& button : layout::kNewPair.buttons)
        QVERIFY(!again->hoverImage(fromLayout(button.highlight))->isShown());
}

void TestDialogs::fullListsKeepTheNewPairDialogOpen()
{
    brisano::PairList& pairs = pairList();
    // Each pair up to the limit must be accepted, so the refusal that follows is due to the full
    // lists and nothing else.
    for (int i = 0; i < brisano::RowList::kMaxRows; ++i)
        QVERIFY(pairs.addPair("a", "b"));

    auto* dialog = WindowRegistry::show<NewPairDialog>();
    dialog->wordBox()->setText(u"en för mycket"_s);
    dialog->replacementBox()->setText(u"x"_s);
    click(*dialog, u"okButton"_s);
    QTest::qWait(0);

    // Nothing was added, so the typed pair is not thrown away.
    QCOMPARE(WindowRegistry::find<NewPairDialog>(), dialog);
    QCOMPARE(dialog->wordBox()->text(), u"en för mycket"_s);
    QCOMPARE(dialog->replacementBox()->text(), u"x"_s);
    QCOMPARE(pairs.words().count(), brisano::RowList::kMaxRows);
    QCOMPARE(pairs.replacements().count(), brisano::RowList::kMaxRows);
}

void TestDialogs::editOpensWithThePairSelectedLast_data()
{
    // The column holds functions because the data slot runs before init and before any pair is
    // added. The selection can only be made later, in the test itself, once the rows exist.
    QTest::addColumn<std::function<void()>>("select");
    QTest::addColumn<int>("expected");
    QTest::newRow("row 1 of the word list") << std::function<void()>([] { selectPair(1); }) << 1;
    // Selecting through the replacement list has to count just as much as through the word list.
    QTest::newRow("row 2 of m_replacementList") << std::function<void()>([] { pairList().replacements().select(2); }) << 2;
    QTest::newRow("row 0, then row 1") << std::function<void()>([] {
        selectPair(0);
        selectPair(1);
    }) << 1;
}

void TestDialogs::editOpensWithThePairSelectedLast()
{
    QFETCH(std::function<void()>, select);
    QFETCH(int, expected);
    addPairs(kThreePairs);
    select();

    auto* dialog = WindowRegistry::show<EditPairDialog>();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->wordBox()->text(), kThreePairs[expected].first);
    QCOMPARE(dialog->replacementBox()->text(), kThreePairs[expected].second);
}

void TestDialogs::reopeningAfterAnEditShowsTheOldTexts()
{
    addPairs(kThreePairs);
    selectPair(1);

    auto* dialog = WindowRegistry::show<EditPairDialog>();
    QPointer<SkinnedWindow> guard(dialog);
    dialog->wordBox()->setText(u"Te på altanen"_s);
    dialog->replacementBox()->setText(u"Saft"_s);
    click(*dialog, u"okButton"_s);
    QCOMPARE(WindowRegistry::find<EditPairDialog>(), nullptr);
    waitUntilDestroyed(guard);

    Pairs expected = kThreePairs;
    expected[1] = {u"Te på altanen"_s, u"Saft"_s};
    QCOMPARE(pairsIn(pairList()), expected);

    // No selection changed since, so the pair selected last still has its old texts.
    auto* again = WindowRegistry::show<EditPairDialog>();
    // The dialog loads the remembered pair, not the row: row 1 now reads "Te på altanen", yet the
    // box shows "Öl på gården" until a new selection is made.
    QCOMPARE(again->wordBox()->text(), kThreePairs[1].first);
    QCOMPARE(again->replacementBox()->text(), kThreePairs[1].second);
}

void TestDialogs::editWritesOverThePairSelectedWhenOkIsPressed()
{
    addPairs(kThreePairs);
    selectPair(0);
    auto* dialog = WindowRegistry::show<EditPairDialog>();
    dialog->replacementBox()->setText(u"nyare.se"_s);

    // The main window stays usable: another pair is selected and "Ändra"
    // pressed again, which only brings the open dialog forward.
    selectPair(2);
    click(mainWindow(), u"editPairButton"_s);
    QCOMPARE(WindowRegistry::find<EditPairDialog>(), dialog);
    // The boxes are filled when the dialog opens and not on a later selection, so they still hold
    // row 0's word and the typed replacement.
    QCOMPARE(dialog->wordBox()->text(), kThreePairs[0].first);
    QCOMPARE(dialog->replacementBox()->text(), u"nyare.se"_s);

    click(*dialog, u"okButton"_s);
    QCOMPARE(WindowRegistry::find<EditPairDialog>(), nullptr);
    Pairs expected = kThreePairs;
    // OK writes to the row selected at that moment. Row 2 gets the word loaded from row 0 and the
    // typed "nyare.se", while row 0 stays untouched, so "gamla.se" now stands in two rows.
    expected[2] = {kThreePairs[0].first, u"nyare.se"_s};
    QCOMPARE(pairsIn(pairList()), expected);
}

void TestDialogs::editWithoutSelectedRowChangesNothing_data()
{
    // The first flag chooses between emptying the list and removing the selected pair, the second
    // whether that happens before or after the dialog opens.
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("whileOpen");
    QTest::newRow("removed before opening") << false << false;
    QTest::newRow("removed while open") << false << true;
    QTest::newRow("cleared before opening") << true << false;
    QTest::newRow("cleared while open") << true << true;
}

void TestDialogs::editWithoutSelectedRowChangesNothing()
{
    QFETCH(bool, clear);
    QFETCH(bool, whileOpen);
    addPairs(kThreePairs);
    selectPair(1);
    brisano::PairList& pairs = pairList();
    const auto removeOrClear = [&] {
        if (clear)
            pairs.clearPairs();
        else
            pairs.removeSelectedPair();
    };

    if (!whileOpen)
        removeOrClear();
    // "Ändra" still opens: the pair selected last outlives its rows.
    click(mainWindow(), u"editPairButton"_s);
    auto* dialog = WindowRegistry::find<EditPairDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->wordBox()->text(), kThreePairs[1].first);
    QCOMPARE(dialog->replacementBox()->text(), kThreePairs[1].second);
    if (whileOpen)
        removeOrClear();
    // Taken after the removal in either order, so that the later comparison shows the effect of OK
    // alone.
    const Pairs before = pairsIn(pairs);

    dialog->wordBox()->setText(u"ändrat"_s);
    click(*dialog, u"okButton"_s);
    // With no row to write to, the edit dialog closes all the same, unlike the new pair dialog,
    // which stays open when the lists are full.
    QCOMPARE(WindowRegistry::find<EditPairDialog>(), nullptr);
    QCOMPARE(pairsIn(pairs), before);
    // Checks the removal itself: taking row 1 out of three leaves rows 0 and 2, and clearing
    // leaves none.
    const Pairs left = clear ? Pairs{} : Pairs{kThreePairs[0], kThreePairs[2]};
    QCOMPARE(before, left);
}

void TestDialogs::editCancelWritesNothing_data()
{
    QTest::addColumn<QString>("hotSpot");
    QTest::newRow("Avbryt") << u"cancelButton"_s;
    QTest::newRow("Stäng") << u"closeButton"_s;
}

void TestDialogs::editCancelWritesNothing()
{
    QFETCH(QString, hotSpot);
    addPairs(kThreePairs);
    selectPair(2);
    auto* dialog = WindowRegistry::show<EditPairDialog>();
    dialog->wordBox()->setText(u"ändrat"_s);
    dialog->replacementBox()->setText(u"också"_s);
    click(*dialog, hotSpot);
    QCOMPARE(WindowRegistry::find<EditPairDialog>(), nullptr);
    QCOMPARE(pairsIn(pairList()), kThreePairs);

    // A new dialog must show the stored word of row 2, with nothing left of the cancelled text.
    auto* again = WindowRegistry::show<EditPairDialog>();
    QCOMPARE(again->wordBox()->text(), kThreePairs[2].first);
}

void TestDialogs::secondShowOnlyRaises_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("Lägg till") << u"NewPairDialog"_s;
    QTest::newRow("Ändra") << u"EditPairDialog"_s;
    QTest::newRow("?") << u"AboutWindow"_s;
}

void TestDialogs::secondShowOnlyRaises()
{
    QFETCH(QString, kind);
    addPairs(kThreePairs);
    selectPair(0);

    // Opened by the main window's own button rather than through show(), so the link from button
    // to window is tested too.
    click(mainWindow(), openerOf(kind));
    SkinnedWindow* window = find(kind);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* dialog = qobject_cast<PairDialog*>(window);
    if (dialog) {
        dialog->wordBox()->setText(u"skrivet"_s);
        dialog->replacementBox()->setText(u"också skrivet"_s);
    }
    // Moved off its table position, so that a second opening which placed the window anew would be
    // noticed.
    const QPoint moved = window->pos() + QPoint(-40, -25);
    window->move(moved);
    selectPair(2); // the edit dialog must not load again
    window->hide(); // as good as hidden behind the main window

    click(mainWindow(), openerOf(kind));
    QCOMPARE(find(kind), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), moved);
    if (dialog) {
        QCOMPARE(dialog->wordBox()->text(), u"skrivet"_s);
        QCOMPARE(dialog->replacementBox()->text(), u"också skrivet"_s);
    }
    // The main window and the one opened here; a third would mean that the second click made
    // another instance.
    QCOMPARE(WindowRegistry::openWindows().size(), 2);
}

void TestDialogs::aboutOpensAtItsPointFromEveryQuestionMark()
{
    addPairs(kThreePairs);
    selectPair(0);
    const QPoint aboutPoint = screenPoint(layout::kAbout);

    // Each "?" with the window it sits on: the main window's and both dialogs'.
    for (const QString& kind : {u"MainWindow"_s, u"NewPairDialog"_s, u"EditPairDialog"_s}) {
        SkinnedWindow* opener = kind == u"MainWindow" ? &mainWindow() : show(kind);
        opener->move(opener->pos() + QPoint(-100, -60)); // wherever it stands
        click(*opener, u"aboutButton"_s);
        auto* about = WindowRegistry::find<AboutWindow>();
        // The three openers share one test row, so the message has to say which of them failed.
        QVERIFY2(about, qPrintable(kind));
        QVERIFY(about->isVisible());
        // The about window opens at its own point on the screen, although the opener was moved by
        // (-100, -60) just before.
        QCOMPARE(about->pos(), aboutPoint);
        QVERIFY(opener->isVisible()); // the window with the "?" stays open

        // A second "?" only brings the open about window forward, where it is now.
        about->move(aboutPoint + QPoint(25, 30));
        click(*opener, u"aboutButton"_s);
        QCOMPARE(WindowRegistry::find<AboutWindow>(), about);
        QCOMPARE(about->pos(), aboutPoint + QPoint(25, 30));

        QPointer<SkinnedWindow> guard(about);
        click(*about, u"closeButton"_s);
        // The window must be gone before the next opener is tried, so that its click has to create
        // a new one at the table's point. The dialogs opened by this loop stay open until cleanup.
        waitUntilDestroyed(guard);
    }
}

void TestDialogs::aboutClosesFromBothHotSpots_data()
{
    QTest::addColumn<QString>("hotSpot");
    QTest::newRow("Stäng") << u"closeButton"_s;
    QTest::newRow("OK") << u"okButton"_s;
}

void TestDialogs::aboutClosesFromBothHotSpots()
{
    QFETCH(QString, hotSpot);
    auto* dialog = WindowRegistry::show<NewPairDialog>();
    dialog->wordBox()->setText(u"kvar"_s);
    auto* about = WindowRegistry::show<AboutWindow>();
    QPointer<SkinnedWindow> guard(about);
    click(*about, hotSpot);
    QCOMPARE(WindowRegistry::find<AboutWindow>(), nullptr);
    waitUntilDestroyed(guard);
    // Closing the about window leaves the dialog as it was.
    QCOMPARE(WindowRegistry::find<NewPairDialog>(), dialog);
    QCOMPARE(dialog->wordBox()->text(), u"kvar"_s);
}

void TestDialogs::aboutMovesByItsBackground()
{
    auto* about = WindowRegistry::show<AboutWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    const QPoint start = about->pos();
    const QPoint grip(20, 100);
    const QPoint gripGlobal = about->mapToGlobal(grip);
    // Turns a screen point into window coordinates at the time of the call, as these shift when
    // the window moves. Before the drag, the grip (20, 100) plus (30, 45) becomes (50, 145).
    const auto local = [&](QPoint global) { return global - about->windowHandle()->mapToGlobal(QPoint(0, 0)); };

    moveTo(*about, grip);
    QTest::mousePress(about->windowHandle(), Qt::LeftButton, {}, grip);
    moveTo(*about, local(gripGlobal + QPoint(30, 45)));
    QTRY_COMPARE(about->pos(), start + QPoint(30, 45));
    // The window has followed the pointer by (30, 45), so the pointer is over the same spot of the
    // window as at the press, and the grip is again the right local point.
    QTest::mouseRelease(about->windowHandle(), Qt::LeftButton, {}, grip);
}

void TestDialogs::enterAndEscapeDoNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Qt::Key>("key");
    for (const QString& kind : {u"NewPairDialog"_s, u"EditPairDialog"_s, u"AboutWindow"_s}) {
        QTest::addRow("%s, Return", qPrintable(kind)) << kind << Qt::Key_Return;
        QTest::addRow("%s, Enter", qPrintable(kind)) << kind << Qt::Key_Enter;
        QTest::addRow("%s, Escape", qPrintable(kind)) << kind << Qt::Key_Escape;
    }
}

void TestDialogs::enterAndEscapeDoNothing()
{
    QFETCH(QString, kind);
    QFETCH(Qt::Key, key);
    addPairs(kThreePairs);
    selectPair(1);

    SkinnedWindow* window = show(kind);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* dialog = qobject_cast<PairDialog*>(window);
    if (dialog) {
        // Both boxes are filled because OK does nothing while one is empty; a key that wrongly
        // worked as OK would otherwise go unnoticed.
        dialog->wordBox()->setText(u"ord"_s);
        dialog->replacementBox()->setText(u"ersättning"_s);
        // The key is tried from each box, with the focus set first. The about window has no boxes,
        // so there it goes to the window itself.
        for (TextBox* box : {dialog->wordBox(), dialog->replacementBox()}) {
            box->setFocus();
            QTest::keyClick(box, key);
        }
    } else {
        QTest::keyClick(window, key);
    }
    QTest::qWait(0);

    QCOMPARE(find(kind), window);
    QVERIFY(window->isVisible());
    QCOMPARE(pairsIn(pairList()), kThreePairs);
    if (dialog) {
        QCOMPARE(dialog->wordBox()->text(), u"ord"_s);
        QCOMPARE(dialog->replacementBox()->text(), u"ersättning"_s);
    }
}

void TestDialogs::withoutMainWindowNothingIsWritten()
{
    QPointer<SkinnedWindow> main(&mainWindow());
    main->close();
    waitUntilDestroyed(main);

    // From here on neither mainWindow() nor pairList() may be called, since either would open a
    // main window again. With no pair list to load from, the boxes start empty.
    auto* edit = WindowRegistry::show<EditPairDialog>();
    QCOMPARE(edit->wordBox()->text(), QString());
    QCOMPARE(edit->replacementBox()->text(), QString());
    // Both boxes get text so that the empty-box rule does not hold the dialog open; OK then has to
    // close it with nowhere to write.
    edit->wordBox()->setText(u"a"_s);
    edit->replacementBox()->setText(u"b"_s);
    click(*edit, u"okButton"_s);
    QCOMPARE(WindowRegistry::find<EditPairDialog>(), nullptr);

    // The new pair dialog must close in the same way, although it stays open when an existing list
    // refuses the pair.
    auto* add = WindowRegistry::show<NewPairDialog>();
    add->wordBox()->setText(u"a"_s);
    add->replacementBox()->setText(u"b"_s);
    click(*add, u"okButton"_s);
    QCOMPARE(WindowRegistry::find<NewPairDialog>(), nullptr);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
