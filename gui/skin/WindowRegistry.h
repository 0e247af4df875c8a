#pragma once

#include <QList>

#include <type_traits>
#include <typeindex>

class SkinnedWindow;

// At most one open window of each kind, reachable from anywhere:
//
//     WindowRegistry::show<NewPairDialog>();          // opens it, or brings the open one to the front
//     if (auto* main = WindowRegistry::find<MainWindow>()) ...
//
// Windows are ownerless and modeless. A closed window is destroyed, and the
// next show creates it anew from its initial state.
class WindowRegistry
{
public:
    template <class Window>
    static Window* find()
    {
        static_assert(std::is_base_of_v<SkinnedWindow, Window>);
        return static_cast<Window*>(open(typeid(Window)));
    }

    template <class Window>
    static Window* show()
    {
        Window* window = find<Window>();
        if (!window) {
            window = new Window;
            add(typeid(Window), window);
        }
        present(window);
        return window;
    }

    // Every open window, in no particular order.
    static QList<SkinnedWindow*> openWindows();
    // Closes every window at once and stops the program.
    static void endProgram();

private:
    static SkinnedWindow* open(std::type_index kind);
    static void add(std::type_index kind, SkinnedWindow* window);
    static void present(SkinnedWindow* window);
};
