/*
 * Translates rows of the layout table into the specs a window is built from: text becomes QString,
 * picture names go through ArtPaths, and measures stay in twips.
 */
#include "gui/skin/SkinSpec.h"

#include "ArtPaths.h"

HotSpotSpec HotSpotSpec::of(const layout::Button& button)
{
    return {.name = fromLayout(button.name),
            .rect = button.rect,
            .toolTip = fromLayout(button.toolTip),
            .hoverImage = fromLayout(button.highlight),
            .imageRect = button.highlightRect,
            .picture = ArtPaths::resource(button.picture),
            .accessibleName = fromLayout(button.accessibleName)};
}

SkinSpec SkinSpec::of(const layout::Window& window, BackgroundRule rule, bool taskbarEntry)
{
    SkinSpec skin{.caption = fromLayout(window.caption),
                  .clientWidth = window.clientWidth,
                  .clientHeight = window.clientHeight,
                  .background = ArtPaths::resource(window.background),
                  .icon = ArtPaths::resource(layout::kIcon),
                  .backgroundRule = rule,
                  .taskbarEntry = taskbarEntry};
    // With no position in the table the optional stays empty, and startPosition() centres the
    // window.
    if (window.screenPosition)
        skin.screenPosition = QPoint(window.screenPosition->x, window.screenPosition->y);
    // Table order must be kept: it decides how hot-spots stack and in which order the images are
    // hidden.
    for (const layout::Button& button : window.buttons)
        skin.hotSpots.push_back(HotSpotSpec::of(button));
    return skin;
}
