/*
 * Builds a frameless window from a SkinSpec and routes pointer events between hot-spots, hover
 * images and the dragger. A move over a hot-spot lights its image; a move over the background or a
 * reset control puts the images out. Presses, moves and releases on the background go to
 * WindowDragger, whose moveEnded signal comes back here to finish a postponed hiding. The first
 * show also sets the taskbar state before the window is mapped.
 */
#include "gui/skin/SkinnedWindow.h"

#include "gui/skin/HotSpot.h"
#include "gui/skin/HoverImage.h"
#include "gui/skin/HoverResetFilter.h"
#include "gui/skin/WindowDragger.h"
#include "gui/skin/X11WindowState.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <stdexcept>

SkinnedWindow::SkinnedWindow(const SkinSpec& skin)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_skin(skin)
    , m_background(skin.background)
    , m_resetFilter(new HoverResetFilter(this))
    , m_dragger(new WindowDragger(this))
{
    setFixedSize(Twips::toPixelSize(skin.clientWidth, skin.clientHeight));
    setWindowTitle(skin.caption);
    if (!skin.icon.isEmpty())
        setWindowIcon(QIcon(skin.icon));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a window manager no window is ever active, and Qt would show
    // tooltips only for the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMouseTracking(true);
    // Must follow setFixedSize(), because centring reads width() and height().
    move(startPosition());
    for (const HotSpotSpec& row : skin.hotSpots)
        addHotSpot(row);

    connect(m_resetFilter, &HoverResetFilter::pointerMoved, this, &SkinnedWindow::hideAllHoverImages);
    connect(m_dragger, &WindowDragger::moveEnded, this, [this] {
        // Set only by backgroundMoved() under MoveThenHide; under the other rules the end of a
        // move changes nothing here.
        if (m_hideWhenMoveEnds) {
            m_hideWhenMoveEnds = false;
            hideAllHoverImages();
        }
    });
}

SkinnedWindow::~SkinnedWindow() = default;

void SkinnedWindow::addHotSpot(const HotSpotSpec& row)
{
    auto* image = new HoverImage(QPixmap(row.picture), this);
    image->setObjectName(row.hoverImage);
    image->move(Twips::toPixels(row.imageRect.left, row.imageRect.top));
    // Each new image goes to the very bottom, so where two overlap the one from the earlier row
    // lies on top.
    image->lower();
    m_hoverImages.push_back(image);

    auto* spot = new HotSpot(this);
    spot->setObjectName(row.name);
    spot->setGeometry(Twips::toPixels(row.rect));
    spot->setToolTip(row.toolTip);
    spot->setAccessibleName(row.accessibleName.isEmpty() ? row.toolTip : row.accessibleName);
    spot->raise();
    spot->show();
    m_hotSpots[row.name] = spot;
    m_hoverImageOf[row.name] = image;

    // The name is copied into the lambda because row belongs to the caller's spec, which may be
    // gone after construction.
    connect(spot, &HotSpot::pointerMoved, this, [this, name = row.name] { showOnlyHoverImageOf(name); });
}

void SkinnedWindow::addResetControl(QWidget* control)
{
    m_resetFilter->watch(control);
    // Boxes come after the hot-spots; these stay on top.
    for (const auto& [name, spot] : m_hotSpots)
        spot->raise();
}

HotSpot* SkinnedWindow::hotSpot(const QString& name) const
{
    const auto it = m_hotSpots.find(name);
    return it == m_hotSpots.end() ? nullptr : it->second;
}

HotSpot* SkinnedWindow::requireHotSpot(const QString& name) const
{
    HotSpot* spot = hotSpot(name);
    if (!spot)
        throw std::invalid_argument("no hot-spot " + name.toStdString());
    return spot;
}

HoverImage* SkinnedWindow::hoverImage(const QString& name) const
{
    const auto it = std::find_if(m_hoverImages.begin(), m_hoverImages.end(),
                                 [&](const HoverImage* image) { return image->objectName() == name; });
    return it == m_hoverImages.end() ? nullptr : *it;
}

void SkinnedWindow::showOnlyHoverImageOf(const QString& hotSpotName)
{
    const auto own = m_hoverImageOf.find(hotSpotName);
    if (own == m_hoverImageOf.end())
        return;
    // The new image is lit before the old one goes out, so passing from button to button leaves no
    // moment without one.
    own->second->setShown(true);
    for (HoverImage* image : m_hoverImages) {
        if (image != own->second)
            image->setShown(false);
    }
}

void SkinnedWindow::hideAllHoverImages()
{
    for (HoverImage* image : m_hoverImages)
        image->setShown(false);
}

QPoint SkinnedWindow::startPosition() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    if (m_skin.screenPosition)
        return area.topLeft() + Twips::toPixels(m_skin.screenPosition->x(), m_skin.screenPosition->y());
    // The screen's own corner is added because it need not be 0,0. On a 1920 by 1080 screen at 0,0
    // a 600 by 400 window opens at 660,340.
    return area.topLeft() + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2);
}

void SkinnedWindow::minimize()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void SkinnedWindow::setVisible(bool visible)
{
    // The preparation runs once and before the base call, since the state has to be on the native
    // window when it is mapped.
    if (visible && !m_prepared)
        prepareFirstShow();
    QWidget::setVisible(visible);
}

void SkinnedWindow::prepareFirstShow()
{
    m_prepared = true;
    if (!m_skin.taskbarEntry) {
        winId(); // the native window must exist, unmapped, to carry the state
        X11WindowState::skipTaskbarAndPager(windowHandle());
    }
}

void SkinnedWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // An ignored close leaves the window open, so only an accepted one is announced. The object
    // still exists at this point; WindowRegistry drops its entry on this signal.
    if (event->isAccepted())
        emit closed();
}

void SkinnedWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With WA_OpaquePaintEvent nothing is erased beforehand, so a missing picture needs a fill of
    // its own.
    if (m_background.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawPixmap(0, 0, m_background);
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event)
{
    // A system move may have left the dragger armed, and pressed() ignores a press while armed.
    // Ending that move first lets this press set a new origin.
    m_dragger->systemMoveOver();
    m_dragger->pressed(event->globalPosition().toPoint());
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event)
{
    backgroundMoved(event->globalPosition().toPoint(), event->buttons());
}

void SkinnedWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // The buttons still held are passed on, without the one just released: a manual move ends once
    // the left is up, but the dragger stays armed until all are.
    m_dragger->released(event->buttons());
}

bool SkinnedWindow::event(QEvent* event)
{
    // The system's move loop keeps the button's release to itself; the next
    // pointer arrival tells that the move is over.
    if (event->type() == QEvent::Enter)
        m_dragger->systemMoveOver();
    return QWidget::event(event);
}

void SkinnedWindow::backgroundMoved(QPoint globalPos, Qt::MouseButtons buttons)
{
    // A left button that went down somewhere else does not count as a drag, because only a
    // background press arms the dragger.
    const bool drag = buttons.testFlag(Qt::LeftButton) && m_dragger->isArmed();
    if (!drag)
        m_dragger->systemMoveOver();
    switch (m_skin.backgroundRule) {
    case BackgroundRule::HideThenMove:
        hideAllHoverImages();
        if (drag)
            m_dragger->dragged(globalPos);
        break;
    case BackgroundRule::MoveThenHide:
        if (drag) {
            m_dragger->dragged(globalPos);
            // With the move under way, hiding is left to the moveEnded handler, and the break
            // skips the immediate hiding below.
            if (m_dragger->mode() != WindowDragger::Mode::Idle) {
                m_hideWhenMoveEnds = true;
                break;
            }
        }
        hideAllHoverImages();
        break;
    case BackgroundRule::HideOnly:
        hideAllHoverImages();
        break;
    }
}
