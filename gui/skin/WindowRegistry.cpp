#include "gui/skin/WindowRegistry.h"

#include "gui/skin/SkinnedWindow.h"

#include <QCoreApplication>

#include <map>

namespace {

std::map<std::type_index, SkinnedWindow*>& windows()
{
    static std::map<std::type_index, SkinnedWindow*> open;
    return open;
}

} // namespace

SkinnedWindow* WindowRegistry::open(std::type_index kind)
{
    const auto it = windows().find(kind);
    return it == windows().end() ? nullptr : it->second;
}

void WindowRegistry::add(std::type_index kind, SkinnedWindow* window)
{
    windows()[kind] = window;
    // A window leaves the registry the moment it is closed, before Qt gets
    // round to deleting it, so a show in the same handler creates a new one.
    const auto forget = [kind, window] {
        const auto it = windows().find(kind);
        if (it != windows().end() && it->second == window)
            windows().erase(it);
    };
    QObject::connect(window, &SkinnedWindow::closed, window, forget);
    QObject::connect(window, &QObject::destroyed, forget);
}

void WindowRegistry::present(SkinnedWindow* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

QList<SkinnedWindow*> WindowRegistry::openWindows()
{
    QList<SkinnedWindow*> list;
    for (const auto& [kind, window] : windows())
        list.append(window);
    return list;
}

void WindowRegistry::endProgram()
{
    for (SkinnedWindow* window : openWindows())
        window->close();
    QCoreApplication::quit();
}
