#pragma once

#include "gui/skin/Twips.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// What a pointer move over the window's background does.
enum class BackgroundRule {
    HideThenMove, // hide every hover image, then move the window if the left button is held
    MoveThenHide, // move the window if the left button is held; hide the hover images once the move ended
    HideOnly,     // hide every hover image; the window never moves
};

// Text of the layout table (UTF-8) for Qt.
inline QString fromLayout(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A hot-spot and the hover image that belongs to it, as the layer builds them.
struct HotSpotSpec
{
    QString name = {};                  // the hot-spot's object name
    TwipsRect rect = {};                // twips within the client area
    QString toolTip = {};               // empty: no tooltip
    QString hoverImage = {};            // the hover image's object name
    TwipsRect imageRect = {};           // only its top-left counts: the picture keeps its natural size
    QString picture = {};               // picture file or resource of the lit button face
    QString accessibleName = {};        // empty: the tooltip

    // A button of the layout table, lit by the program's own picture.
    static HotSpotSpec of(const layout::Button& button);
};

// Everything the layer builds a window from.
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
    std::vector<HotSpotSpec> hotSpots = {}; // bottom-up; hover images are put out in this order

    // A window of the layout table with the program's pictures.
    static SkinSpec of(const layout::Window& window, BackgroundRule rule, bool taskbarEntry = false);
};
