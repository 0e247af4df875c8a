#pragma once

#include "gui/skin/SkinSpec.h"

#include <vector>

// A list or text box of a demonstration window.
struct DemoControl
{
    QString name = {};
    TwipsRect rect = {};
    bool list = false; // list box, or else a single-line text box
};

// Everything a demonstration window is made of: a window of the layout table
// under its own caption; the pictures are filled in from DemoPictures when
// the window is built.
struct DemoTable
{
    QString kind = {};
    SkinSpec skin = {};
    std::vector<DemoControl> resetControls = {};
};

// The four ways the program's windows are wired: a main window with thirteen
// buttons and four boxes, a dialog with four buttons and two boxes, a small
// window that hides its lit buttons only after a move, and a notice that
// never moves.
struct DemoTables
{
    static const std::vector<DemoTable>& all();
    static const DemoTable& of(const QString& kind);
};
