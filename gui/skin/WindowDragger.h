#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Moves a top-level window while the left button drags its background.
// The move starts at the first pointer move with the left button held, not at
// the press. The system's own move is used where there is one; without a
// window manager the window follows the pointer itself until the left button
// is released.
class WindowDragger : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Idle, System, Manual };

    explicit WindowDragger(QWidget* window);

    // A press on the background (global position, buttons held after it).
    void pressed(QPoint globalPos);
    // A move over the background with the left button held.
    void dragged(QPoint globalPos);
    // A button came up over the background; buttons is what is still held.
    void released(Qt::MouseButtons buttons);
    // Any pointer event after the system's move loop has handed the pointer back.
    void systemMoveOver();

    Mode mode() const { return m_mode; }
    // True between a press on the background and the release of every button.
    bool isArmed() const { return m_armed; }

signals:
    void moveEnded();

private:
    void finishMove();
    bool startSystemMove(QPoint globalPos);
    void forgetPress(QPoint globalPos);

    QWidget* m_window = nullptr;
    Mode m_mode = Mode::Idle;
    bool m_armed = false;
    bool m_forgettingPress = false;
    QPoint m_pressGlobal;
    QPoint m_pressWindowPos;
};
