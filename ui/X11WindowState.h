#pragma once

class QWindow;

// Window states that only X11 knows, set through xcb on a window that is not
// mapped yet (Qt keeps states it finds there when it maps the window).
// On any other platform these do nothing.
struct X11WindowState
{
    // No taskbar entry and no pager entry.
    static void skipTaskbarAndPager(QWindow* window);
};
