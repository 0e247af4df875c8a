#pragma once

// Where everything lies in each of the program's windows: the one table that
// the windows (gui/), the picture generator (tools/), the window and picture
// tests and the end-to-end scripts all read. Plain C++, no Qt.
//
// Lengths are twips, 15 to a screen pixel, as the windows were first laid
// out; toPixels() is the one rounding rule. Each window is a background
// picture with invisible buttons ("hot-spots") on it; the pointer over a
// button shows its highlight, a lit copy of the face under it. Names are the
// widgets' object names, which the tests and scripts find them by.

#include <array>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace layout {

struct Rect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Point
{
    int x = 0;
    int y = 0;
};

// 15 twips to a pixel, rounded to the nearest pixel (8560 twips fall on pixel
// 571). Since 15 is odd, a twips value never lies halfway between two pixels.
inline constexpr int kTwipsPerPixel = 15;

constexpr int toPixels(int twips)
{
    const int half = kTwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

// Each edge on its own, as a control placed at those twips would be.
constexpr Rect toPixels(const Rect& r)
{
    return {toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height)};
}

// A hot-spot and the highlight that lights while the pointer is over it.
struct Button
{
    std::string_view name;           // e.g. "addPairButton"
    Rect rect;
    std::string_view toolTip;        // UTF-8; empty: none
    std::string_view highlight;      // e.g. "addPairHighlight"
    Rect highlightRect;              // only its top-left counts: the picture keeps its own size
    std::string_view picture;        // file name under art/
    std::string_view accessibleName; // empty: the tooltip
};

enum class BoxKind { List, Text };

// A list or text box, in the table in tab order.
struct Box
{
    std::string_view name;
    Rect rect;
    BoxKind kind = BoxKind::Text;
};

struct Window
{
    std::string_view name;    // e.g. "main"
    std::string_view caption; // UTF-8, what the system shows
    int clientWidth = 0;
    int clientHeight = 0;
    std::string_view background;          // file name under art/
    std::optional<Point> screenPosition;  // from the screen's top-left; none: centred
    std::span<const Button> buttons;      // bottom-up; highlights are put out in this order
    std::span<const Box> boxes;

    constexpr const Button& button(std::string_view wanted) const { return byName(buttons, wanted); }
    constexpr const Box& box(std::string_view wanted) const { return byName(boxes, wanted); }

private:
    template <class Row>
    static constexpr const Row& byName(std::span<const Row> rows, std::string_view wanted)
    {
        for (const Row& row : rows) {
            if (row.name == wanted)
                return row;
        }
        throw std::out_of_range("no such button or box in the window layout");
    }
};

// The icon of every window.
inline constexpr std::string_view kIcon = "brisano.ico";

// clang-format off
inline constexpr Button kMainButtons[] = {
    {"addPairButton",    {4850, 4110, 1470, 495}, "Lägg till",         "addPairHighlight",    {4800, 4110, 1530, 510}, "form1_image1.gif",  {}},
    {"browseButton",     {4800,  900, 1470, 495}, "Bläddra...",        "browseHighlight",     {4800,  900, 1530, 510}, "form1_image2.gif",  {}},
    {"addFileButton",    {6600,  900, 1470, 495}, "Lägg till",         "addFileHighlight",    {6590,  900, 1530, 510}, "form1_image3.gif",  {}},
    {"editPairButton",   {6610, 4110, 1470, 495}, "Ändra",             "editPairHighlight",   {6590, 4110, 1530, 510}, "form1_image4.gif",  {}},
    {"aboutButton",      {8560,  785,  375, 295}, "Om Brisano 1.0...", "aboutHighlight",      {8575,  770,  345, 330}, "form1_image5.gif",  {}},
    {"closeButton",      {8545,   40,  375, 300}, "Stäng",             "closeHighlight",      {8560,   30,  360, 315}, "form1_image6.gif",  {}},
    {"minimizeButton",   {8550,  415,  375, 300}, "Minimera",          "minimizeHighlight",   {8560,  385,  360, 330}, "form1_image7.gif",  {}},
    {"removeFileButton", { 650, 5410, 1470, 495}, "Radera",            "removeFileHighlight", { 610, 5400, 1530, 510}, "form1_image8.gif",  {}},
    {"clearFilesButton", {2280, 5410, 1470, 495}, "Rensa",             "clearFilesHighlight", {2250, 5400, 1530, 510}, "form1_image9.gif",  {}},
    {"removePairButton", {4825, 4680, 1470, 495}, "Radera",            "removePairHighlight", {4800, 4680, 1530, 495}, "form1_image10.gif", {}},
    {"clearPairsButton", {6610, 4680, 1470, 495}, "Rensa",             "clearPairsHighlight", {6590, 4680, 1530, 510}, "form1_image11.gif", {}},
    {"quitButton",       {4840, 5410, 1470, 495}, "Avsluta",           "quitHighlight",       {4810, 5400, 1515, 525}, "form1_image12.gif", {}},
    {"replaceButton",    {6610, 5410, 1470, 495}, "Ersätt",            "replaceHighlight",    {6590, 5400, 1530, 510}, "form1_image13.gif", {}},
};
inline constexpr Box kMainBoxes[] = {
    {"fileList",        { 720,  360, 3015, 4905}, BoxKind::List},
    {"replacementList", {6600, 1800, 1695, 2175}, BoxKind::List},
    {"wordList",        {4800, 1800, 1695, 2175}, BoxKind::List},
    {"pathBox",         {4880,  415, 3160,  285}, BoxKind::Text},
};

// The two pair dialogs share their pictures and boxes; their buttons were
// placed by hand and differ by a few twips.
constexpr std::array<Button, 4> pairDialogButtons(Rect ok, Rect cancel, Rect close)
{
    return {{
        {"okButton",     ok,                     "OK",                 "okHighlight",     {4280,  490, 1530, 510}, "dialog_image1.gif", {}},
        {"cancelButton", cancel,                 "Avbryt",             "cancelHighlight", {4280, 1385, 1530, 510}, "dialog_image2.gif", {}},
        {"closeButton",  close,                  "Stäng",              "closeHighlight",  {6130,   40,  375, 315}, "dialog_image3.gif", {}},
        {"aboutButton",  {6130, 420, 375, 375},  "Om Brisano 1.0 ...", "aboutHighlight",  {6130,  415,  375, 330}, "dialog_image4.gif", {}},
    }};
}
inline constexpr auto kNewPairButtons = pairDialogButtons({4310, 490, 1465, 495}, {4310, 1400, 1470, 495}, {6135, 0, 375, 375});
inline constexpr auto kEditPairButtons = pairDialogButtons({4335, 495, 1470, 495}, {4320, 1395, 1470, 495}, {6130, 0, 375, 375});
inline constexpr Box kPairDialogBoxes[] = {
    {"wordBox",        {700,  600, 3160, 285}, BoxKind::Text},
    {"replacementBox", {700, 1495, 3160, 285}, BoxKind::Text},
};

// The about window's close button is the pair dialogs' one, lit by the same picture.
inline constexpr Button kAboutButtons[] = {
    kEditPairButtons[2],
    {"okButton", {4440, 1680, 1545, 495}, "OK", "okHighlight", {4420, 1680, 1530, 510}, "form4_image4.gif", {}},
};
inline constexpr Button kNoticeButtons[] = {
    {"okButton", {2040, 1245, 1545, 495}, {},   "okHighlight", {2040, 1240, 1530, 510}, "form5_image1.gif", "OK"},
};

inline constexpr Window kMain = {"main", "Brisano 1.0", 9000, 6000, "form1.jpg", std::nullopt, kMainButtons, kMainBoxes};
inline constexpr Window kNewPair = {"newPair", "Nytt ord", 6585, 2280, "form2.jpg", Point{6435, 6285}, kNewPairButtons, kPairDialogBoxes};
inline constexpr Window kEditPair = {"editPair", "Ändra", 6585, 2280, "form3.jpg", Point{6480, 6285}, kEditPairButtons, kPairDialogBoxes};
inline constexpr Window kAbout = {"about", "Om Brisano 1.0", 6585, 2280, "form4.jpg", Point{7770, 1140}, kAboutButtons, {}};
inline constexpr Window kNotice = {"notice", "Ersättningen är klar!", 4155, 1845, "form5.jpg", std::nullopt, kNoticeButtons, {}};
// clang-format on

inline constexpr const Window* kWindows[] = {&kMain, &kNewPair, &kEditPair, &kAbout, &kNotice};

} // namespace layout
