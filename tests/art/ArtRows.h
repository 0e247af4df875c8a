#pragma once

#include "WindowLayout.h"

#include <ostream>
#include <string>
#include <vector>

// The pictures of the set as the window layout table places them, in pixels:
// the art tests check each picture against its row.

struct BackgroundRow {
    std::string window;  // "main"
    std::string picture; // "form1.jpg"
    int width = 0, height = 0;
};

struct HoverRow {
    std::string name;       // "main_addPairHighlight"
    std::string background; // the window's picture
    std::string picture;    // the hover picture
    layout::Rect rect;      // where the window places it, pixels
    // A small face (the side strips' X, _ and ?) or a large labelled one.
    bool small() const { return rect.width < 48; }
};

// Names the parameters in gtest's messages.
inline void PrintTo(const BackgroundRow &row, std::ostream *os) { *os << row.picture; }
inline void PrintTo(const HoverRow &row, std::ostream *os) { *os << row.name; }

inline std::vector<BackgroundRow> backgroundRows()
{
    std::vector<BackgroundRow> rows;
    for (const layout::Window *w : layout::kWindows)
        rows.push_back({std::string(w->name), std::string(w->background), layout::toPixels(w->clientWidth),
                        layout::toPixels(w->clientHeight)});
    return rows;
}

// Every hover picture on every background it lights (one picture can serve
// several windows).
inline std::vector<HoverRow> hoverRows()
{
    std::vector<HoverRow> rows;
    for (const layout::Window *w : layout::kWindows)
        for (const layout::Button &b : w->buttons)
            rows.push_back({std::string(w->name) + "_" + std::string(b.highlight), std::string(w->background),
                            std::string(b.picture), layout::toPixels(b.highlightRect)});
    return rows;
}

// Each hover picture once, with the first window that places it.
inline std::vector<HoverRow> hoverPictureRows()
{
    std::vector<HoverRow> rows;
    for (const HoverRow &row : hoverRows()) {
        bool seen = false;
        for (const HoverRow &earlier : rows)
            seen = seen || earlier.picture == row.picture;
        if (!seen)
            rows.push_back(row);
    }
    return rows;
}
