#pragma once

#include "HotSpot.h"
#include "SkinSpec.h"

#include <QPixmap>
#include <QWidget>

#include <map>

class HoverImage;
class HoverResetFilter;
class WindowDragger;

// A borderless top-level window of fixed size painted by its background
// picture, with hot-spots, their hover images and the list and text boxes
// that put the hover images out. A window's own class only declares its table
// and its commands:
//
//     addHotSpot({.label = 4, .rect = {6610, 4110, 1470, 495}, .toolTip = u"Ändra"_s,
//                 .image = 4, .imageRect = {6590, 4110, 1530, 510},
//                 .picture = u":/art/form1_image4.gif"_s},
//                &MainWindow::editPair);
//     addResetControl(m_wordList);
//
// Stacking from the bottom: background, hover images, other controls, hot-spots.
class SkinnedWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SkinnedWindow(const SkinSpec& skin);
    ~SkinnedWindow() override;

    // Adds a hot-spot ("LabelN") and its hidden hover image ("ImageN").
    HotSpot* addHotSpot(const HotSpotSpec& row);
    // The same, with the hot-spot's click connected to the window's command.
    template <class Window>
    HotSpot* addHotSpot(const HotSpotSpec& row, void (Window::*click)())
    {
        HotSpot* spot = addHotSpot(row);
        connect(spot, &HotSpot::clicked, static_cast<Window*>(this), click);
        return spot;
    }

    // A list or text box whose pointer moves hide every hover image.
    void addResetControl(QWidget* control);

    HotSpot* hotSpot(int label) const;
    HoverImage* hoverImage(int image) const;
    const SkinSpec& skin() const { return m_skin; }

    // Pointer over hot-spot `label`: its hover image shows, then every other
    // one is hidden in ascending order.
    void showOnlyHoverImageOf(int label);
    // Every hover image hidden, in ascending order.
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
    void backgroundMoved(QPoint globalPos, Qt::MouseButtons buttons);
    void prepareFirstShow();

    SkinSpec m_skin;
    QPixmap m_background;
    std::map<int, HotSpot*> m_hotSpots;       // by label number
    std::map<int, HoverImage*> m_hoverImages; // by image number, ascending
    std::map<int, int> m_imageOfLabel;
    HoverResetFilter* m_resetFilter = nullptr;
    WindowDragger* m_dragger = nullptr;
    bool m_hideWhenMoveEnds = false;
    bool m_prepared = false;
};
