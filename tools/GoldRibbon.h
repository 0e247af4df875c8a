#pragma once

class QPainter;

// The main window's tapering gold ribbon that separates the file side from
// the pair side: yellow core, dark red edges, ending in a point.
class GoldRibbon {
public:
    static void paint(QPainter &p);
};
