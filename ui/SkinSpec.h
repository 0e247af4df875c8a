#pragma once

#include "Twips.h"

#include <QString>

#include <optional>

// What a pointer move over the window's background does.
enum class BackgroundRule {
    HideThenMove, // hide every hover image, then move the window if the left button is held
    MoveThenHide, // move the window if the left button is held; hide the hover images once the move ended
    HideOnly,     // hide every hover image; the window never moves
};

// A window's own properties: everything the layer needs besides its hot-spots.
struct SkinSpec
{
    QString caption = {};               // the title the system shows (taskbar, switcher)
    int clientWidth = 0;                // twips
    int clientHeight = 0;               // twips
    QString background = {};            // picture file or resource, drawn unscaled at 0,0
    QString icon = {};                  // picture file or resource; empty: the application's icon
    BackgroundRule backgroundRule = BackgroundRule::HideThenMove;
    std::optional<QPoint> screenPosition = {}; // twips from the screen's top-left; none: centred
    bool taskbarEntry = false;          // only the main window has one
};

// One row of a window's button table: a hot-spot and the hover image that belongs to it.
struct HotSpotSpec
{
    int label = 0;                      // N of LabelN
    TwipsRect rect = {};                // the hot-spot, twips within the client area
    QString toolTip = {};               // empty: no tooltip
    int image = 0;                      // N of ImageN
    TwipsRect imageRect = {};           // only its top-left counts: the picture keeps its natural size
    QString picture = {};               // picture file or resource of the lit button face
    QString accessibleName = {};        // empty: the tooltip
};
