#pragma once

#include "gui/skin/HotSpot.h"
#include "gui/skin/SkinSpec.h"

#include <QPixmap>
#include <QWidget>

#include <map>
#include <vector>

class HoverImage;
class HoverResetFilter;
class WindowDragger;

// A borderless top-level window of fixed size painted by its background
// picture, with hot-spots, their hover images and the list and text boxes
// that put the hover images out. The hot-spots come from the window's row of
// the layout table; a window's own class only wires its commands and adds
// its boxes:
//
//     MainWindow::MainWindow()
//         : SkinnedWindow(SkinSpec::of(layout::kMain, BackgroundRule::HideThenMove, true))
//     {
//         onClick(u"editPairButton"_s, &MainWindow::editPair);
//         addResetControl(m_wordList);
//
// Stacking from the bottom: background, hover images, other controls, hot-spots.
class SkinnedWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SkinnedWindow(const SkinSpec& skin);
    ~SkinnedWindow() override;

    // Connects a hot-spot's click to the window's command; an unknown name
    // is a programming error and throws std::invalid_argument.
    template <class Window>
    void onClick(const QString& hotSpotName, void (Window::*command)())
    {
        connect(requireHotSpot(hotSpotName), &HotSpot::clicked, static_cast<Window*>(this), command);
    }

    // A list or text box whose pointer moves hide every hover image.
    void addResetControl(QWidget* control);

    // By object name ("okButton", "okHighlight"); null when there is none.
    HotSpot* hotSpot(const QString& name) const;
    HoverImage* hoverImage(const QString& name) const;
    const SkinSpec& skin() const { return m_skin; }

    // Pointer over the hot-spot: its hover image shows, then every other
    // one is hidden in table order.
    void showOnlyHoverImageOf(const QString& hotSpotName);
    // Every hover image hidden, in table order.
    void hideAllHoverImages();

    // Where the window opens: centred on the primary screen, or its fixed point.
    QPoint startPosition() const;
    void minimize();

    void setVisible(bool visible) override;

signals:
    // The window was closed and is about to be destroyed.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void addHotSpot(const HotSpotSpec& row);
    HotSpot* requireHotSpot(const QString& name) const;
    void backgroundMoved(QPoint globalPos, Qt::MouseButtons buttons);
    void prepareFirstShow();

    SkinSpec m_skin;
    QPixmap m_background;
    std::map<QString, HotSpot*> m_hotSpots;
    std::vector<HoverImage*> m_hoverImages; // in table order
    std::map<QString, HoverImage*> m_hoverImageOf; // by hot-spot name
    HoverResetFilter* m_resetFilter = nullptr;
    WindowDragger* m_dragger = nullptr;
    bool m_hideWhenMoveEnds = false;
    bool m_prepared = false;
};
