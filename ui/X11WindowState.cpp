/*
 * Adds two skip atoms to a window's _NET_WM_STATE property: it reads the current list, appends
 * what is missing and writes the whole list back. The names are first turned into server ids by
 * internAtom. Without a connection, a window or one of the ids, the property stays untouched, and
 * a build without xcb gets an empty body.
 */
#include "X11WindowState.h"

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
    // The 0 asks the server to create an unknown name, so XCB_ATOM_NONE normally means that the
    // request itself failed.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

void X11WindowState::skipTaskbarAndPager(QWindow* window)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window)
        return;
    // The offscreen platform answers as X11 too, but without a connection.
    xcb_connection_t* connection = x11->connection();
    if (!connection)
        return;
    // winId creates the native window if there is none yet, so the property has something to sit
    // on.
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
        // A property that was never set comes back with format 0 and no type, which leaves atoms
        // empty.
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The value length is in bytes: 12 bytes make 3 atoms of 4 bytes each.
            atoms.assign(values, values + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
        }
        std::free(reply);
    }
    for (const xcb_atom_t wanted : {skipTaskbar, skipPager}) {
        if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end())
            atoms.push_back(wanted);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    // xcb buffers requests, and the change has no reply to wait for, so it is pushed out here.
    xcb_flush(connection);
}

#else

void X11WindowState::skipTaskbarAndPager(QWindow*) {}

#endif
