/*
 * Builds a PlatformSetting from the process environment and arguments, lets a function that reads
 * only that struct decide, and writes the result back as an environment variable.
 */
#include "gui/startup/PlatformChoice.h"

#include <QtGlobal>

namespace {

// Qt reads "-platform NAME" and "--platform NAME" from the command line.
bool namesPlatform(const QByteArrayList& arguments)
{
    // Entry 0 is the program name, so the search starts at 1; an empty list gives false.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (argument == "-platform" || argument == "--platform" || argument.startsWith("-platform=") ||
            argument.startsWith("--platform="))
            return true;
    }
    return false;
}

} // namespace

QByteArray platformOverride(const PlatformSetting& setting)
{
    if (!setting.qpaPlatform.isEmpty() || namesPlatform(setting.arguments))
        return {};
    // Either sign is enough: an empty waylandDisplay with sessionType "wayland" still counts.
    const bool wayland = !setting.waylandDisplay.isEmpty() || setting.sessionType == "wayland";
    if (!wayland)
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

void choosePlatform(int argc, const char* const* argv)
{
    PlatformSetting setting{
        .waylandDisplay = qgetenv("WAYLAND_DISPLAY"),
        .sessionType = qgetenv("XDG_SESSION_TYPE"),
        .qpaPlatform = qgetenv("QT_QPA_PLATFORM"),
        .arguments = {},
    };
    for (int i = 0; i < argc; ++i)
        setting.arguments.append(QByteArray(argv[i]));
    const QByteArray platform = platformOverride(setting);
    // An empty answer leaves the variable untouched.
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
