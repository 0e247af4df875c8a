#pragma once

#include <QByteArray>
#include <QByteArrayList>

// What decides the window system Qt starts on, read before QApplication exists.
struct PlatformSetting
{
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArrayList arguments;  // the command line, program name first
};

// The skin places every window at exact screen positions and keeps dialogs
// out of the taskbar; X11 grants both, Wayland neither. So in a Wayland
// session Brisano asks for X11 through XWayland, falling back to Wayland
// where no X server runs, unless the user has chosen a platform already.
// Returns the value for QT_QPA_PLATFORM, or an empty array for Qt's own choice.
QByteArray platformOverride(const PlatformSetting& setting);

// Reads the environment and the command line and sets QT_QPA_PLATFORM if
// platformOverride() asks for it.
void choosePlatform(int argc, const char* const* argv);
