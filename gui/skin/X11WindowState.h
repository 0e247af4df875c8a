#pragma once

#include <QPoint>

class QWindow;

// Window states that only X11 knows, set through xcb on a window that is not
// mapped yet (Qt keeps states it finds there when it maps the window).
// On any other platform these do nothing.
struct X11WindowState
{
    enum class MoveStart { Started, NoWindowManagerMove, NotX11 };

    // No taskbar entry and no pager entry.
    static void skipTaskbarAndPager(QWindow* window);

    // Hands the pointer to the window manager's move loop, which moves the
    // window by the pointer's travel from `pointerGlobal` on. Qt's own
    // startSystemMove() takes its starting point from the window's cached
    // geometry, which is already stale when the window was moved just before.
    static MoveStart startSystemMove(QWindow* window, QPoint pointerGlobal);
};
