// The window layer on real widgets: hover states for every wiring table,
// overhangs, reset controls, background drags, clicks, repaints and the
// window registry.
#include "DemoPictures.h"
#include "DemoTables.h"
#include "DemoWindow.h"
#include "gui/skin/HotSpot.h"
#include "gui/skin/HoverImage.h"
#include "gui/skin/WindowRegistry.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    // Grows with each paint event; a test sets it back to 0 before the stretch it wants to
    // measure.
    int count = 0;

protected:
    // Only counts and passes the event on, so the watched widget still paints. A filter sees the
    // events of the objects it is installed on and not those of their children, so each widget
    // needs its own installation.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// A window that wires one hot-spot to a command through the typed overload.
class CommandWindow : public SkinnedWindow
{
public:
    // At 15 twips to the pixel the window is 100 pixels square, and the hot-spot begins 10 pixels
    // in from the left and the top. Hot-spot and image share one rectangle, so nothing hangs over.
    explicit CommandWindow(const QString& picture)
        : SkinnedWindow({.caption = u"Kommando"_s,
                         .clientWidth = 1500,
                         .clientHeight = 1500,
                         .hotSpots = {{u"runButton"_s, {150, 150, 600, 300}, u"Kör"_s, u"runHighlight"_s,
                                       {150, 150, 600, 300}, picture}}})
    {
        // Comes after the base class is built, as the hot-spot named here is made from the table
        // given to it.
        onClick(u"runButton"_s, &CommandWindow::run);
    }
    void run() { ++runs; }
    int runs = 0;
};

// The caller owns the window, which therefore goes at the end of the test function, before
// cleanup() asks for windows left open.
std::unique_ptr<DemoWindow> makeWindow(const QString& kind)
{
    return std::make_unique<DemoWindow>(kind);
}

// The names come in table order. Comparing the result with a list of one name therefore checks two
// things at once: that this image is lit and that no other is.
QStringList shownImages(const SkinnedWindow& window, const DemoTable& table)
{
    QStringList shown;
    for (const HotSpotSpec& spot : table.skin.hotSpots) {
        if (window.hoverImage(spot.hoverImage)->isShown())
            shown.append(spot.hoverImage);
    }
    return shown;
}

// A point of the window that lies on nothing but the background picture.
QPoint backgroundPoint(const SkinnedWindow& window, const DemoTable& table)
{
    // Tries every third pixel, row by row, from 2 pixels inside the edge, and returns the first
    // that is free. The same window and table give the same point each time.
    for (int y = 2; y < window.height() - 2; y += 3) {
        for (int x = 2; x < window.width() - 2; x += 3) {
            const QPoint p(x, y);
            bool free = true;
            for (const HotSpotSpec& spot : table.skin.hotSpots) {
                // The place comes from the table but the size from the widget itself, so the area
                // is what the image really covers.
                const QRect face(Twips::toPixels(spot.imageRect.left, spot.imageRect.top),
                                 window.hoverImage(spot.hoverImage)->size());
                // Two pixels of margin on each side keep small moves around the point off the
                // hot-spot and its image.
                if (Twips::toPixels(spot.rect).adjusted(-2, -2, 2, 2).contains(p) || face.adjusted(-2, -2, 2, 2).contains(p))
                    free = false;
            }
            for (const DemoControl& control : table.resetControls) {
                if (Twips::toPixels(control.rect).adjusted(-2, -2, 2, 2).contains(p))
                    free = false;
            }
            if (free)
                return p;
        }
    }
    // The search starts at (2, 2), so the null point (0, 0) can only mean that nothing was free.
    return {};
}

// A point of the hover image of `spot` that its hot-spot does not cover.
std::optional<QPoint> overhangPoint(const SkinnedWindow& window, const HotSpotSpec& spot)
{
    const QRect face(Twips::toPixels(spot.imageRect.left, spot.imageRect.top), window.hoverImage(spot.hoverImage)->size());
    const QRect hot = Twips::toPixels(spot.rect);
    // QRect's bottom() and right() are the last pixels inside, hence <= in both loops: a face from
    // 0 and 10 wide ends at 9.
    for (int y = face.top(); y <= face.bottom(); ++y) {
        for (int x = face.left(); x <= face.right(); ++x) {
            if (!hot.contains(QPoint(x, y)))
                return QPoint(x, y);
        }
    }
    // The hot-spot covers its whole image, so there is no overhang to test.
    return std::nullopt;
}

// The primary screen need not begin at (0, 0) when there are several, so fixed window positions
// are counted from here.
QPoint screenOrigin()
{
    return QGuiApplication::primaryScreen()->geometry().topLeft();
}

// Pointer actions in window coordinates, routed by Qt as real input is:
// to the widget under the pointer, or to the one that holds the press.
void moveTo(SkinnedWindow& w, QPoint local) { QTest::mouseMove(w.windowHandle(), local); }
void press(SkinnedWindow& w, Qt::MouseButton b, QPoint local) { QTest::mousePress(w.windowHandle(), b, {}, local); }
void release(SkinnedWindow& w, Qt::MouseButton b, QPoint local) { QTest::mouseRelease(w.windowHandle(), b, {}, local); }
// The window point under a screen point, wherever the window stands now.
QPoint localOf(SkinnedWindow& w, QPoint global) { return global - w.windowHandle()->mapToGlobal(QPoint(0, 0)); }

// A drag that starts on the window's background, one row each: which window,
// the buttons held, the pointer's steps, and whether the window follows.
struct DragCase
{
    QString kind;
    QList<Qt::MouseButton> buttons; // pressed in this order, released in reverse
    // Each step is relative to the one before, not to the start. The test adds them up.
    QList<QPoint> steps;
    // Whether the window is expected to move along with the pointer.
    bool follows = false;
};

} // namespace

// Lets a DragCase travel through QVariant as a test column. The macro has to stand outside any
// namespace and after the complete type.
Q_DECLARE_METATYPE(DragCase)

class TestSkinnedWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void twipsToPixels_data();
    void twipsToPixels();
    void buildsControlsFromTheTable_data();
    void buildsControlsFromTheTable();
    void hoverFollowsThePointer_data();
    void hoverFollowsThePointer();
    void shownOverhangSwallowsThePointer_data();
    void shownOverhangSwallowsThePointer();
    void resetControlsKeepTheirOwnBehaviour();
    void backgroundDrags_data();
    void backgroundDrags();
    void pressOnHotSpotOrBoxNeverMoves_data();
    void pressOnHotSpotOrBoxNeverMoves();
    void clicksRunCommandsOnlyOnHotSpots();
    void typedCommandOverload();
    void unchangedVisibilityRepaintsNothing();
    void startPositions_data();
    void startPositions();
    void registryKeepsOneWindowPerKind();
    void registryCreatesClosedWindowAnew();
    void endProgramClosesEveryWindow();

private:
    QTemporaryDir m_pictures;
};

void TestSkinnedWindow::initTestCase()
{
    // A failed check in initTestCase makes Qt Test skip the test functions, so none runs without
    // its pictures.
    QVERIFY(m_pictures.isValid());
    QVERIFY(DemoPictures::writeTo(m_pictures.filePath(u"bilder_åäö"_s)));
}

void TestSkinnedWindow::cleanup()
{
    // Runs after each test function and each data row, also when one failed halfway, so windows in
    // the registry do not leak into the next.
    for (SkinnedWindow* window : WindowRegistry::openWindows())
        window->close();
    // Objects given to deleteLater() are not destroyed by ordinary event processing outside a
    // running event loop, so their deletion is asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(WindowRegistry::openWindows().isEmpty());
}

void TestSkinnedWindow::twipsToPixels_data()
{
    // There are 15 twips to a pixel, and the result goes to the nearest whole pixel: 7 / 15 = 0.47
    // gives 0 and 8 / 15 = 0.53 gives 1. As 15 is odd, no whole number of twips falls exactly on a
    // half.
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("just under half a pixel") << 7 << 0;
    QTest::newRow("just over half a pixel") << 8 << 1;
    QTest::newRow("one pixel and a half minus") << 22 << 1;
    QTest::newRow("one pixel and a half plus") << 23 << 2;
    QTest::newRow("largest edge offset") << 60 << 4;
    // 8560 / 15 = 570.67, so cutting off the fraction would be one pixel short.
    QTest::newRow("about button left") << 8560 << 571;
    QTest::newRow("main width") << 9000 << 600;
    QTest::newRow("dialog width") << 6585 << 439;
    QTest::newRow("dialog position x") << 6435 << 429;
    QTest::newRow("dialog position y") << 6285 << 419;
    QTest::newRow("notice width") << 4155 << 277;
    QTest::newRow("notice height") << 1845 << 123;
    QTest::newRow("path box top") << 415 << 28;
    // Adding a half and cutting off would give -570 here; the sign must not change the distance
    // from zero.
    QTest::newRow("negative rounds away like positive") << -8560 << -571;
}

void TestSkinnedWindow::twipsToPixels()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(Twips::toPixels(twips), pixels);
}

// Gives a test one row for each demo window, so a new table is covered by these tests without any
// change here.
static void addKinds()
{
    QTest::addColumn<QString>("kind");
    for (const DemoTable& table : DemoTables::all())
        QTest::newRow(qPrintable(table.kind)) << table.kind;
}

void TestSkinnedWindow::buildsControlsFromTheTable_data() { addKinds(); }

void TestSkinnedWindow::buildsControlsFromTheTable()
{
    QFETCH(QString, kind);
    const DemoTable& table = DemoTables::of(kind);
    const auto window = makeWindow(kind);
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The size in pixels follows from the twips in the table; the equal minimum and maximum below
    // then keep it fixed.
    QCOMPARE(window->size(), Twips::toPixelSize(table.skin.clientWidth, table.skin.clientHeight));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->windowTitle(), table.skin.caption);
    for (const HotSpotSpec& row : table.skin.hotSpots) {
        // Finding the child by name shows that the table's name is also the object name, which
        // other tests use to reach controls. hotSpot() must lead to the same object.
        const auto* spot = window->findChild<HotSpot*>(row.name);
        QVERIFY(spot);
        QCOMPARE(spot, window->hotSpot(row.name));
        QCOMPARE(spot->geometry(), Twips::toPixels(row.rect));
        QCOMPARE(spot->toolTip(), row.toolTip);
        // A tool tip serves as the accessible name too. The table's own accessible name counts
        // only where there is no tool tip, and one of the two has to be filled in.
        QCOMPARE(spot->accessibleName(), row.toolTip.isEmpty() ? row.accessibleName : row.toolTip);
        QVERIFY(!spot->accessibleName().isEmpty());
        // Without this a click on a hot-spot would take the keyboard focus away from a text box.
        QCOMPARE(spot->focusPolicy(), Qt::NoFocus);
        QCOMPARE(spot->cursor().shape(), Qt::ArrowCursor);
        const auto* image = window->findChild<HoverImage*>(row.hoverImage);
        QVERIFY(image);
        QVERIFY(!image->isShown());
        const QRect face = Twips::toPixels(row.imageRect);
        QCOMPARE(image->geometry(), face);
        // The picture has exactly the size of its rounded rectangle, so it is shown pixel for
        // pixel without scaling.
        QCOMPARE(QImage(DemoPictures::hoverImage(kind, row.hoverImage)).size(), face.size());
    }
}

void TestSkinnedWindow::hoverFollowsThePointer_data() { addKinds(); }

void TestSkinnedWindow::hoverFollowsThePointer()
{
    QFETCH(QString, kind);
    const DemoTable& table = DemoTables::of(kind);
    const auto window = makeWindow(kind);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QPoint background = backgroundPoint(*window, table);
    // The null point means that the table leaves no free background, and the moves below would
    // then prove nothing.
    QVERIFY(!background.isNull());

    // Straight from one hot-spot to the next, at its centre and its corners.
    for (const HotSpotSpec& spot : table.skin.hotSpots) {
        const QRect hot = Twips::toPixels(spot.rect);
        // The last corner of one hot-spot is followed directly by the centre of the next, so an
        // old image has to go out without the background's help. bottomRight() still lies inside
        // the rectangle.
        for (const QPoint p : {hot.center(), hot.topLeft(), hot.bottomRight()}) {
            moveTo(*window, p);
            QCOMPARE(shownImages(*window, table), QStringList{spot.hoverImage});
        }
    }
    for (const DemoControl& control : table.resetControls) {
        const HotSpotSpec& spot = table.skin.hotSpots.front();
        // An image is lit first, since an empty list afterwards would say nothing if none had been
        // shown.
        moveTo(*window, Twips::toPixels(spot.rect).center());
        QCOMPARE(shownImages(*window, table), QStringList{spot.hoverImage});
        moveTo(*window, Twips::toPixels(control.rect).center());
        QVERIFY2(shownImages(*window, table).isEmpty(), qPrintable(control.name));
    }
    for (const HotSpotSpec& spot : table.skin.hotSpots) {
        // Lit again for each hot-spot, so that each image is seen to go out on the background.
        moveTo(*window, Twips::toPixels(spot.rect).center());
        moveTo(*window, background);
        QVERIFY(shownImages(*window, table).isEmpty());
    }
}

void TestSkinnedWindow::shownOverhangSwallowsThePointer_data() { addKinds(); }

void TestSkinnedWindow::shownOverhangSwallowsThePointer()
{
    QFETCH(QString, kind);
    const DemoTable& table = DemoTables::of(kind);
    const auto window = makeWindow(kind);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QPoint start = window->pos();
    int overhangs = 0;
    for (const HotSpotSpec& spot : table.skin.hotSpots) {
        const std::optional<QPoint> overhang = overhangPoint(*window, spot);
        // A hot-spot as large as its image has nothing to test here; the count after the loop
        // makes sure that not all were skipped.
        if (!overhang)
            continue;
        ++overhangs;
        // The order matters: the image must be shown before the pointer reaches its overhang, for
        // only then does it lie there to catch the pointer.
        moveTo(*window, Twips::toPixels(spot.rect).center());
        moveTo(*window, *overhang);
        QCOMPARE(shownImages(*window, table), QStringList{spot.hoverImage});
        // Nor does a press and drag there do anything: no drag, no click.
        QSignalSpy clicks(window.get(), &DemoWindow::hotSpotClicked);
        // Half of the way to the middle of the window. From (100, 40) with the middle at (300,
        // 200) that is (200, 120), far enough for a drag to show.
        const QPoint inward = *overhang + (window->rect().center() - *overhang) / 2;
        press(*window, Qt::LeftButton, *overhang);
        moveTo(*window, inward);
        release(*window, Qt::LeftButton, inward);
        QCOMPARE(window->pos(), start);
        QCOMPARE(clicks.count(), 0);
        // The image stays lit although the pointer was moved inwards, because the widget that took
        // the press keeps the pointer until the release.
        QCOMPARE(shownImages(*window, table), QStringList{spot.hoverImage});

        // Hidden, the same place is background: it puts out whatever is lit.
        window->hideAllHoverImages();
        // With one hot-spot there is no other image to light, so the second half cannot be tried.
        if (table.skin.hotSpots.size() < 2)
            continue;
        // The first in the table, or the last when the first is the one under test, so it is
        // always a different one.
        const HotSpotSpec& other = table.skin.hotSpots.front().name == spot.name ? table.skin.hotSpots.back() : table.skin.hotSpots.front();
        moveTo(*window, Twips::toPixels(other.rect).center());
        moveTo(*window, *overhang);
        QVERIFY(shownImages(*window, table).isEmpty());
    }
    // Keeps the test from passing empty when no image in the table reaches beyond its hot-spot.
    QVERIFY(overhangs > 0);
}

void TestSkinnedWindow::resetControlsKeepTheirOwnBehaviour()
{
    const DemoTable& table = DemoTables::of(u"main"_s);
    const auto window = makeWindow(u"main"_s);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* list = window->findChild<QListWidget*>(u"fileList"_s);
    auto* box = window->findChild<QLineEdit*>(u"pathBox"_s);
    QVERIFY(list && box);
    const QPoint start = window->pos();

    // Item rectangles are given in the viewport's coordinates, not the list's, so the frame around
    // the viewport must be counted in.
    const QPoint listOrigin = list->viewport()->mapTo(window.get(), QPoint(0, 0));
    const QPoint row2 = listOrigin + list->visualItemRect(list->item(2)).center();
    // Lit first, so the check below shows that moving onto the list puts it out.
    moveTo(*window, Twips::toPixels(table.skin.hotSpots[0].rect).center());
    moveTo(*window, row2);
    QVERIFY(shownImages(*window, table).isEmpty());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, row2);
    QCOMPARE(list->currentRow(), 2);

    // A left drag out of the list onto the background selects, and never moves the window.
    press(*window, Qt::LeftButton, row2);
    // These offsets are all counted from the row, unlike the steps of a DragCase, which add up.
    for (const QPoint step : {QPoint(5, 5), QPoint(200, 5), QPoint(260, 40)})
        moveTo(*window, row2 + step);
    release(*window, Qt::LeftButton, row2 + QPoint(260, 40));
    // The list took the press and holds the pointer, so the window's background never sees the
    // start of a drag.
    QCOMPARE(window->pos(), start);

    const QPoint inBox = box->geometry().center();
    moveTo(*window, Twips::toPixels(table.skin.hotSpots[1].rect).center());
    // The click goes through the window and not straight to the box, so Qt's own routing has to
    // find the box and give it the focus.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inBox);
    QVERIFY(shownImages(*window, table).isEmpty());
    QVERIFY(box->hasFocus());
    QTest::keyClicks(box, u"webb/index.htm"_s);
    QCOMPARE(box->text(), u"webb/index.htm"_s);
}

void TestSkinnedWindow::backgroundDrags_data()
{
    QTest::addColumn<DragCase>("drag");
    // The steps add up to (7, 3), (27, 18), (22, 58) and (23, 58). They turn back once and end
    // with a single pixel, so a window that only follows large or forward moves would be caught.
    const QList<QPoint> path = {QPoint(7, 3), QPoint(20, 15), QPoint(-5, 40), QPoint(1, 0)};
    const QList<QPoint> shortPath = {QPoint(25, 17), QPoint(25, 13)};
    const auto row = [](const char* name, DragCase drag) { QTest::newRow(name) << drag; };
    row("main, left", {u"main"_s, {Qt::LeftButton}, path, true});
    // A second button pressed while the left one is held must not stop the drag.
    row("main, left and right", {u"main"_s, {Qt::LeftButton, Qt::RightButton}, path, true});
    row("pair, left", {u"pair"_s, {Qt::LeftButton}, path, true});
    row("about, left", {u"about"_s, {Qt::LeftButton}, path, true});
    row("main, right", {u"main"_s, {Qt::RightButton}, shortPath, false});
    row("main, middle", {u"main"_s, {Qt::MiddleButton}, shortPath, false});
    row("about, right", {u"about"_s, {Qt::RightButton}, shortPath, false});
    row("pair, middle", {u"pair"_s, {Qt::MiddleButton}, shortPath, false});
    // Without steps the test only presses and releases, and the window has to stay where it is.
    row("pair, press without a move", {u"pair"_s, {Qt::LeftButton}, {}, false});
    // A window that stays put even for the left button, so the rule must come from its table and
    // not from the button alone.
    row("notice, left", {u"notice"_s, {Qt::LeftButton}, {QPoint(4, 4), QPoint(30, 20), QPoint(-60, 10)}, false});
}

void TestSkinnedWindow::backgroundDrags()
{
    QFETCH(DragCase, drag);
    const DemoTable& table = DemoTables::of(drag.kind);
    const auto window = makeWindow(drag.kind);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QPoint start = window->pos();
    const QPoint grip = backgroundPoint(*window, table);
    // Taken in screen coordinates before anything moves: the one fixed point from which each
    // pointer position is counted.
    const QPoint gripGlobal = window->mapToGlobal(grip);
    // Only the window that moves first keeps a lit face until the move ends.
    const bool litDuringMove = drag.follows && table.skin.backgroundRule == BackgroundRule::MoveThenHide;
    // The last hot-spot's image stands for any that might be lit when the press comes.
    HoverImage* lit = window->hoverImage(table.skin.hotSpots.back().hoverImage);

    // Before the image is lit by hand, since arriving on the background would put it out again.
    moveTo(*window, grip);
    lit->setShown(true); // lit, as when the press follows a hot-spot at once
    for (const Qt::MouseButton button : drag.buttons)
        press(*window, button, grip);
    QPoint travel;
    for (const QPoint step : drag.steps) {
        travel += step;
        // The window moves under the pointer, so the local point is worked out anew each time.
        // After the first step of (7, 3) the window has moved as far, and travel (27, 18) becomes
        // the local point grip + (20, 15).
        moveTo(*window, localOf(*window, gripGlobal + travel));
        // A window system may report a new position late, so a following window is given time. One
        // that should stay is checked at once.
        if (drag.follows)
            QTRY_COMPARE(window->pos(), start + travel);
        else
            QCOMPARE(window->pos(), start);
        QCOMPARE(lit->isShown(), litDuringMove);
    }
    // The last pressed goes first, so with two buttons the left one is still down when the right
    // one comes up.
    for (auto button = drag.buttons.crbegin(); button != drag.buttons.crend(); ++button)
        release(*window, *button, localOf(*window, gripGlobal + travel));
    // With no move at all nothing is claimed about the image that was lit by hand.
    if (!drag.steps.isEmpty())
        QVERIFY(shownImages(*window, table).isEmpty());
    // After the release the window stays where the drag left it.
    moveTo(*window, localOf(*window, gripGlobal + travel + QPoint(30, 30)));
    // The pointer has gone another (30, 30) with no button down, and a drag that had not ended
    // would have taken the window along.
    QCOMPARE(window->pos(), drag.follows ? start + travel : start);
}

void TestSkinnedWindow::pressOnHotSpotOrBoxNeverMoves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("control");
    // One row for each hot-spot and one for each reset control, named after window and control so
    // that a failure tells which.
    for (const DemoTable& table : DemoTables::all()) {
        for (const HotSpotSpec& spot : table.skin.hotSpots)
            QTest::newRow(qPrintable(table.kind + u' ' + spot.name)) << table.kind << spot.name;
        for (const DemoControl& control : table.resetControls)
            QTest::newRow(qPrintable(table.kind + u' ' + control.name)) << table.kind << control.name;
    }
}

void TestSkinnedWindow::pressOnHotSpotOrBoxNeverMoves()
{
    QFETCH(QString, kind);
    QFETCH(QString, control);
    const DemoTable& table = DemoTables::of(kind);
    const auto window = makeWindow(kind);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QPoint start = window->pos();
    auto* target = window->findChild<QWidget*>(control);
    QVERIFY(target);
    // The geometry is in the parent's coordinates, and this centre is used as a point of the
    // window for the press.
    const QPoint from = target->geometry().center();
    QSignalSpy clicks(window.get(), &DemoWindow::hotSpotClicked);

    press(*window, Qt::LeftButton, from);
    // The pointer is then taken to free background with the button still down, where a press that
    // began there could have moved the window.
    const QPoint away = backgroundPoint(*window, table);
    moveTo(*window, from + QPoint(3, 2));
    moveTo(*window, away);
    moveTo(*window, away + QPoint(15, 9));
    release(*window, Qt::LeftButton, away + QPoint(15, 9));
    QCOMPARE(window->pos(), start);
    QCOMPARE(clicks.count(), 0); // released outside the hot-spot: no click
    // Only hot-spots have an image to check; the cast serves as a test of the kind.
    if (auto* spot = qobject_cast<HotSpot*>(target)) {
        // The hot-spot kept the pointer while the button was down.
        const auto own = std::find_if(table.skin.hotSpots.begin(), table.skin.hotSpots.end(),
                                      [&](const HotSpotSpec& s) { return s.name == control; });
        // The pointer ended on the background, yet this image is still lit, because the moves went
        // to the hot-spot that held the press.
        QCOMPARE(shownImages(*window, table), QStringList{own->hoverImage});
        Q_UNUSED(spot);
    }
}

void TestSkinnedWindow::clicksRunCommandsOnlyOnHotSpots()
{
    const DemoTable& table = DemoTables::of(u"main"_s);
    const auto window = makeWindow(u"main"_s);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QSignalSpy clicks(window.get(), &DemoWindow::hotSpotClicked);
    QStringList expected;
    // These open or end windows; the registry tests cover them.
    const QStringList windowCommands = {u"addPairButton"_s, u"aboutButton"_s, u"closeButton"_s,
                                        u"minimizeButton"_s, u"quitButton"_s, u"replaceButton"_s};
    for (const HotSpotSpec& spot : table.skin.hotSpots) {
        if (windowCommands.contains(spot.name))
            continue;
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, Twips::toPixels(spot.rect).center());
        // Built up in the order of the clicks, so the comparison at the end covers order and
        // number as well as names.
        expected.append(spot.name);
        // Clicking changes no hover image.
        QCOMPARE(shownImages(*window, table), QStringList{spot.hoverImage});
    }
    // Neither a right click on a hot-spot nor a left click on the background may add a name. Both
    // come after the expected list is complete, so either would make the comparison fail.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, Twips::toPixels(table.skin.hotSpots[1].rect).center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, backgroundPoint(*window, table));
    QStringList got;
    // The signal's first argument is the name of the hot-spot.
    for (const QList<QVariant>& call : clicks)
        got.append(call.at(0).toString());
    QCOMPARE(got, expected);
}

void TestSkinnedWindow::typedCommandOverload()
{
    const QString picture = m_pictures.filePath(u"kommando.png"_s);
    // 40 by 20 pixels is 600 by 300 twips at 15 to the pixel, the size in the window's table.
    QVERIFY(DemoPictures::make(40, 20, 3).save(picture));
    CommandWindow window(picture);
    // The window lives on the stack, so closing it must not delete it.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The hot-spot begins at 150 / 15 = 10 pixels both ways, so this point is inside it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(15, 15));
    QCOMPARE(window.runs, 1);
    QCOMPARE(window.hotSpot(u"runButton"_s)->toolTip(), u"Kör"_s);
}

void TestSkinnedWindow::unchangedVisibilityRepaintsNothing()
{
    const DemoTable& table = DemoTables::of(u"main"_s);
    const auto window = makeWindow(u"main"_s);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    PaintCounter paints;
    // The window and each image get the filter, as a needless repaint could show up on either.
    window->installEventFilter(&paints);
    for (const HotSpotSpec& spot : table.skin.hotSpots)
        window->hoverImage(spot.hoverImage)->installEventFilter(&paints);
    const QRect hot = Twips::toPixels(table.skin.hotSpots[3].rect);

    moveTo(*window, hot.center());
    QTRY_VERIFY(paints.count > 0); // a change repaints
    // Lets paints that still wait come in before the count is set back, or they would be taken for
    // new ones.
    QCoreApplication::processEvents();
    paints.count = 0;
    // Nine moves across the same hot-spot. Each asks for the state that is already there, so none
    // may cause an update.
    for (int dx = -20; dx <= 20; dx += 5)
        moveTo(*window, hot.center() + QPoint(dx, 1));
    // Updates are posted and merged by Qt, so they are delivered here before the count is read;
    // otherwise a late paint would be missed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);

    moveTo(*window, backgroundPoint(*window, table));
    QTRY_VERIFY(paints.count > 0);
    QCoreApplication::processEvents();
    paints.count = 0;
    // The same on the background: ten moves that each find no image to hide.
    for (int dy = 0; dy < 10; ++dy)
        moveTo(*window, backgroundPoint(*window, table) + QPoint(0, dy));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);
}

void TestSkinnedWindow::startPositions_data()
{
    addKinds();
}

void TestSkinnedWindow::startPositions()
{
    QFETCH(QString, kind);
    // Empty when the table gives no position, and the window is then expected in the middle of the
    // screen.
    const std::optional<QPoint> twips = DemoTables::of(kind).skin.screenPosition;
    const auto window = makeWindow(kind);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A window 600 wide on a screen of 1920 starts at (1920 - 600) / 2 = 660. A position given as
    // (6435, 6285) twips becomes (429, 419) pixels from the screen's corner.
    const QPoint expected = !twips
        ? screen.topLeft() + QPoint((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2)
        : screenOrigin() + Twips::toPixels(twips->x(), twips->y());
    // The window has not been shown, so the position must be in place once it is built.
    QCOMPARE(window->pos(), expected);
}

void TestSkinnedWindow::registryKeepsOneWindowPerKind()
{
    // Asking for a window must not create it.
    QVERIFY(!WindowRegistry::find<DemoPair>());
    DemoPair* pair = WindowRegistry::show<DemoPair>();
    QVERIFY(QTest::qWaitForWindowExposed(pair));
    QCOMPARE(WindowRegistry::find<DemoPair>(), pair);
    const QPoint home = pair->pos();
    // Text, position and a lit image are all changed from their starting state, so a window that
    // was made anew or reset on the second show would be told apart.
    auto* word = pair->findChild<QLineEdit*>(u"wordBox"_s);
    word->setText(u"gammal.se"_s);
    pair->move(pair->pos() + QPoint(33, -21));
    QTRY_COMPARE(pair->pos(), home + QPoint(33, -21));
    pair->hoverImage(u"cancelHighlight"_s)->setShown(true);

    DemoAbout* about = WindowRegistry::show<DemoAbout>();
    // The same pointer comes back, with another window opened in between.
    QCOMPARE(WindowRegistry::show<DemoPair>(), pair);
    QCOMPARE(WindowRegistry::show<DemoAbout>(), about);
    // Four calls to show have been made for two kinds, and there are still only two windows.
    QCOMPARE(WindowRegistry::openWindows().size(), 2);
    // Shown again: unchanged, not moved and not reset.
    QCOMPARE(word->text(), u"gammal.se"_s);
    QCOMPARE(pair->pos(), home + QPoint(33, -21));
    QVERIFY(pair->hoverImage(u"cancelHighlight"_s)->isShown());
    // Without a parent neither window closes or stacks with another, and as non-modal it leaves
    // the others usable.
    QVERIFY(!pair->parentWidget());
    QCOMPARE(pair->windowModality(), Qt::NonModal);
}

void TestSkinnedWindow::registryCreatesClosedWindowAnew()
{
    DemoPair* pair = WindowRegistry::show<DemoPair>();
    QVERIFY(QTest::qWaitForWindowExposed(pair));
    // A QPointer turns null when its object is destroyed, so the end of the window can be seen
    // without touching freed memory.
    QPointer<DemoPair> old = pair;
    const QPoint home = pair->pos();
    pair->findChild<QLineEdit*>(u"wordBox"_s)->setText(u"ord"_s);
    // Moved and filled in, so the checks on the new window show that neither the position nor the
    // text is carried over.
    pair->move(pair->pos() + QPoint(50, 50));
    // Its own cancel hot-spot closes it; the registry forgets it at once.
    QTest::mouseClick(pair->windowHandle(), Qt::LeftButton, {}, pair->hotSpot(u"cancelButton"_s)->geometry().center());
    // Checked at once, without waiting: the registry must let go on closing, although the object
    // itself may live until its deferred deletion.
    QVERIFY(!WindowRegistry::find<DemoPair>());
    QTRY_VERIFY(old.isNull()); // destroyed

    // Must build a new object, as the earlier one is gone.
    DemoPair* fresh = WindowRegistry::show<DemoPair>();
    QVERIFY(QTest::qWaitForWindowExposed(fresh));
    QVERIFY(fresh->findChild<QLineEdit*>(u"wordBox"_s)->text().isEmpty());
    QCOMPARE(fresh->pos(), home);
    for (const HotSpotSpec& spot : DemoTables::of(u"pair"_s).skin.hotSpots)
        QVERIFY(!fresh->hoverImage(spot.hoverImage)->isShown());
}

void TestSkinnedWindow::endProgramClosesEveryWindow()
{
    DemoMain* main = WindowRegistry::show<DemoMain>();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(main->skin().taskbarEntry);
    // Three hot-spots open one window each, which with the main window makes four.
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, main->hotSpot(u"addPairButton"_s)->geometry().center());
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, main->hotSpot(u"aboutButton"_s)->geometry().center());
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, main->hotSpot(u"replaceButton"_s)->geometry().center());
    QCOMPARE(WindowRegistry::openWindows().size(), 4);
    // Only the main window has an entry in the taskbar, so the flag must be set there and nowhere
    // else.
    for (SkinnedWindow* window : WindowRegistry::openWindows())
        QCOMPARE(window->skin().taskbarEntry, window == main);
    // Gathered before the program is ended, since the registry is empty afterwards and could not
    // tell which windows to watch.
    QList<QPointer<SkinnedWindow>> all;
    for (SkinnedWindow* window : WindowRegistry::openWindows())
        all.append(window);

    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, main->hotSpot(u"quitButton"_s)->geometry().center());
    // The registry is empty as soon as the click returns, while the objects are destroyed a little
    // later, which is why the loop below waits.
    QVERIFY(WindowRegistry::openWindows().isEmpty());
    for (const QPointer<SkinnedWindow>& window : all)
        QTRY_VERIFY(window.isNull());
}

// These tests need a QApplication for their widgets, which the macro creates when Qt Widgets is in
// use.
QTEST_MAIN(TestSkinnedWindow)
#include "tst_skinnedwindow.moc"
