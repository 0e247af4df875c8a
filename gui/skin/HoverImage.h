#pragma once

#include <QPixmap>
#include <QWidget>

// The lit face of a button, shown at its natural size. Hidden it takes no
// pointer input at all; shown, it swallows the pointer over the part of it
// that the hot-spot above does not cover, so nothing happens there.
class HoverImage : public QWidget
{
    Q_OBJECT

public:
    explicit HoverImage(const QPixmap& picture, QWidget* parent = nullptr);

    // Sets the visibility; setting the one it already has does nothing at all,
    // so the many pointer moves cause no repaint and no flicker.
    void setShown(bool shown);
    bool isShown() const { return !isHidden(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPixmap m_picture;
};
