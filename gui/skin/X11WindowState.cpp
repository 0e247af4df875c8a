/*
 * Asks the window manager, through xcb, to take over a window drag or to keep a window out of the
 * taskbar and pager. Both functions borrow Qt's X connection, look up the atoms they need by name
 * and return early when the connection or an atom is missing. A build without xcb gets the stubs
 * at the end instead.
 */
#include "gui/skin/X11WindowState.h"

#include <QGuiApplication>
#include <QWindow>

#if __has_include(<xcb/xcb.h>) && __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // The 0 lets the server create an atom nobody has used yet, so getting one back does not show
    // that the feature exists.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    // Waits for the server's answer, one round trip per call. The reply is the caller's to free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_connection_t* connectionOf(QWindow* window)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers as X11 too, but without a connection.
    return x11 && window ? x11->connection() : nullptr;
}

bool windowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t wanted)
{
    const xcb_atom_t supported = internAtom(connection, "_NET_SUPPORTED");
    const auto cookie = xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
    bool found = false;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        // A property that does not exist comes back with another type and format, and counts as
        // not supported.
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes: 240 bytes hold 60 atoms of 4 bytes.
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            found = std::find(values, values + count, wanted) != values + count;
        }
        std::free(reply);
    }
    return found;
}

} // namespace

X11WindowState::MoveStart X11WindowState::startSystemMove(QWindow* window, QPoint pointerGlobal)
{
    xcb_connection_t* connection = connectionOf(window);
    if (!connection)
        return MoveStart::NotX11;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t moveResize = internAtom(connection, "_NET_WM_MOVERESIZE");
    // The atom alone proves nothing, so the window manager's own list decides. On this result the
    // dragger moves the window itself.
    if (moveResize == XCB_ATOM_NONE || !windowManagerSupports(connection, root, moveResize))
        return MoveStart::NoWindowManagerMove;

    // Qt counts in device-independent pixels, X in native ones: at a ratio of 2, 100,50 becomes
    // 200,100.
    const QPoint native = pointerGlobal * window->devicePixelRatio();
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = moveResize;
    message.data.data32[0] = static_cast<uint32_t>(native.x());
    message.data.data32[1] = static_cast<uint32_t>(native.y());
    message.data.data32[2] = 8; // _NET_WM_MOVERESIZE_MOVE
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = 1; // a normal application asks
    // The window manager can only take the pointer once we let go of it.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    // Goes to the root window with the masks under which a window manager listens there, not to
    // the window being moved.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests; without the flush the message could wait while the user is already
    // dragging.
    xcb_flush(connection);
    return MoveStart::Started;
}

// Writes the property directly, which suits a window not yet mapped; prepareFirstShow() calls it
// at that stage.
void X11WindowState::skipTaskbarAndPager(QWindow* window)
{
    xcb_connection_t* connection = connectionOf(window);
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = internAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE)
        return;

    // Keep whatever states the window already carries.
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
        }
        std::free(reply);
    }
    // Only missing atoms are added, so a window that already has the taskbar state gains just the
    // pager one.
    for (const xcb_atom_t wanted : {skipTaskbar, skipPager}) {
        if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end())
            atoms.push_back(wanted);
    }
    // Replaces the whole list, which is why the existing atoms were read first.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(connection);
}

#else

void X11WindowState::skipTaskbarAndPager(QWindow*) {}

X11WindowState::MoveStart X11WindowState::startSystemMove(QWindow*, QPoint)
{
    // Makes WindowDragger fall back to Qt's own startSystemMove().
    return MoveStart::NotX11;
}

#endif
