// What the backgrounds show where the windows put their own controls, the
// side strips, the ground, and the one difference between the pair dialogs.

#include "ArtRows.h"
#include "PictureFile.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

namespace layout {
// Names the parameter in gtest's messages (found by argument lookup).
void PrintTo(const Box &box, std::ostream *os) { *os << box.name; }
} // namespace layout

namespace {

// Pixels, with the right and bottom edges exclusive. contains() accepts shared edges, so a
// rectangle contains itself.
struct Rect {
    int x, y, w, h;
    bool contains(const Rect &o) const { return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h; }
};

// Position and size are rounded separately: pathBox at 4880, 415 with 3160 by 285 twips becomes
// 325, 28 with 211 by 19 pixels.
Rect pixelsOf(const layout::Box &box)
{
    const layout::Rect r = layout::toPixels(box.rect);
    return {r.left, r.top, r.width, r.height};
}

// The tolerance is inclusive and holds for each channel on its own, not for their sum.
bool near(const Rgb &c, int r, int g, int b, int tol)
{
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

struct BoxRow {
    const char *name;
    const layout::Window *window;
    const char *box;
    Rect field; // the white field the picture draws, pixels
};

// The fields are the pictures' side of the comparison and are written out here, while the boxes
// come from the layout table. Moving a field in a picture means changing its row here too. The
// first string is also the gtest name, so it must be unique and hold only letters, digits and
// underscores.
const BoxRow kBoxes[] = {
    {"Main_pathBox", &layout::kMain, "pathBox", {322, 24, 217, 28}},
    {"NewPair_wordBox", &layout::kNewPair, "wordBox", {44, 35, 217, 28}},
    {"NewPair_replacementBox", &layout::kNewPair, "replacementBox", {44, 95, 217, 28}},
    {"EditPair_wordBox", &layout::kEditPair, "wordBox", {44, 35, 217, 28}},
    {"EditPair_replacementBox", &layout::kEditPair, "replacementBox", {44, 95, 217, 28}},
};

void PrintTo(const BoxRow &row, std::ostream *os) { *os << row.name; }

class TextBoxes : public testing::TestWithParam<BoxRow> {};

TEST_P(TextBoxes, LieInsideAWhiteFieldWithAnAmberFrame)
{
    const BoxRow &row = GetParam();
    const Picture bg = readJpeg(artPath(std::string(row.window->background))).picture;
    const Rect box = pixelsOf(row.window->box(row.box));
    ASSERT_TRUE(row.field.contains(box));
    // The boxes are inset by 3 pixels across and 4 or 5 down, because rounding from twips differs:
    // pathBox starts at 28 in a field at 24, wordBox at 40 in a field at 35.
    EXPECT_EQ(box.x - row.field.x, 3);
    EXPECT_GE(box.y - row.field.y, 4);
    EXPECT_LE(box.y - row.field.y, 5);
    for (int y = row.field.y; y < row.field.y + row.field.h; ++y)
        for (int x = row.field.x; x < row.field.x + row.field.w; ++x)
            ASSERT_TRUE(near(bg.at(x, y), 255, 255, 255, 14)) << "not white at " << x << "," << y;
    // The 2-px frame around the field.
    const Rect frame{row.field.x - 2, row.field.y - 2, row.field.w + 4, row.field.h + 4};
    int amber = 0, total = 0;
    for (int y = frame.y; y < frame.y + frame.h; ++y)
        for (int x = frame.x; x < frame.x + frame.w; ++x) {
            // A one-pixel rectangle tests a single point; skipping the field leaves just the ring
            // around it.
            if (row.field.contains({x, y, 1, 1}))
                continue;
            ++total;
            amber += near(bg.at(x, y), 0xD9, 0x9C, 0x0D, 16);
        }
    // For a field of 217 by 28 the ring has 221 * 32 - 217 * 28 = 996 pixels and 946 must be
    // amber, so 50 may stray, for instance through JPEG ringing at the edges.
    EXPECT_GE(amber, total * 95 / 100);
}

INSTANTIATE_TEST_SUITE_P(Art, TextBoxes, testing::ValuesIn(kBoxes),
                         [](const auto &info) { return std::string(info.param.name); });

// The main window's list boxes.
std::vector<layout::Box> listBoxes()
{
    std::vector<layout::Box> lists;
    // The test parameters follow the table by kind, so a list box added to the main window is
    // tested without a change here.
    for (const layout::Box &box : layout::kMain.boxes)
        if (box.kind == layout::BoxKind::List)
            lists.push_back(box);
    return lists;
}

class ListAreas : public testing::TestWithParam<layout::Box> {};

TEST_P(ListAreas, CoverPlainGroundWithoutHeadingsFacesOrRibbon)
{
    const Picture bg = readJpeg(artPath(std::string(layout::kMain.background))).picture;
    const Rect list = pixelsOf(GetParam());
    for (int y = list.y; y < list.y + list.h; ++y)
        for (int x = list.x; x < list.x + list.w; ++x) {
            // Red minus blue measures how warm a colour is: the frame amber D9 9C 0D gives 217 -
            // 13 = 204, while the khaki ground averages about 33.
            const Rgb &c = bg.at(x, y);
            // Ground is khaki to grey-white; amber, yellow, red and the face greys are not.
            ASSERT_LT(c.r - c.b, 90) << "strong colour at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Art, ListAreas, testing::ValuesIn(listBoxes()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PairDialogs, BackgroundsDifferOnlyInTheStripTitle)
{
    const Picture a = readJpeg(artPath(std::string(layout::kNewPair.background))).picture;
    const Picture b = readJpeg(artPath(std::string(layout::kEditPair.background))).picture;
    // Both pictures are read with the first one's coordinates below, so the sizes must agree
    // before the loop.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Rgb &p = a.at(x, y), &q = b.at(x, y);
            // Exact comparison, without a tolerance: equal JPEG blocks decode to equal pixels, so
            // a difference stays within the 8 by 8 blocks that were changed. The bounds 40 and 48
            // below are therefore multiples of 8.
            const bool differs = p.r != q.r || p.g != q.g || p.b != q.b;
            if (!differs)
                continue;
            ++differing;
            // The title sits on the left strip under the emblem; the JPEG
            // blocks it touches end at x 40.
            ASSERT_LT(x, 40) << "differs at " << x << "," << y;
            ASSERT_GE(y, 48) << "differs at " << x << "," << y;
        }
    // Without this the test would also pass if both dialogs had the same picture.
    EXPECT_GT(differing, 100);
}

class SideStrips : public testing::TestWithParam<BackgroundRow> {};

TEST_P(SideStrips, HaveGreyEdgesAndARibbedGrille)
{
    const BackgroundRow &row = GetParam();
    const Picture bg = readJpeg(artPath(row.picture)).picture;
    constexpr int kTol = 12;
    // Below the faces and the title both strips are plain.
    for (int left : {0, row.width - 34}) {
        // Ten rows near the bottom, leaving out the last two: rows 388 to 397 in the main window's
        // 400. A strip is 34 pixels wide, so the right one starts at 566 there.
        for (int y = row.height - 12; y < row.height - 2; ++y) {
            for (int i : {0, 1, 2, 31, 32, 33})
                EXPECT_TRUE(near(bg.at(left + i, y), 0x90, 0x90, 0x90, kTol)) << left + i << "," << y;
            // Parity is counted from the top of the picture, whatever its height. Odd rows carry
            // the grey ribs and even rows the black gaps between them, so a grille shifted by one
            // row fails.
            const bool lit = y % 2 == 1;
            if (lit) {
                EXPECT_TRUE(near(bg.at(left + 3, y), 0x4D, 0x4D, 0x4D, kTol)) << left + 3 << "," << y;
                EXPECT_TRUE(near(bg.at(left + 5, y), 0xA6, 0xA6, 0xA6, kTol)) << left + 5 << "," << y;
                EXPECT_TRUE(near(bg.at(left + 24, y), 0x3E, 0x3E, 0x3E, kTol)) << left + 24 << "," << y;
            } else {
                for (int i : {5, 17, 28})
                    EXPECT_TRUE(near(bg.at(left + i, y), 0, 0, 0, kTol)) << left + i << "," << y;
            }
        }
    }
}

TEST_P(SideStrips, GroundBetweenThemHasScanLines)
{
    const BackgroundRow &row = GetParam();
    const Picture bg = readJpeg(artPath(row.picture)).picture;
    // Each even row lighter than the odd row under it, nearly everywhere.
    int lightRows = 0, darkRows = 0;
    // Rows are taken in pairs; an odd height, such as the notice window's 123, leaves its last row
    // out.
    for (int y = 0; y + 1 < row.height; y += 2) {
        double even = 0, odd = 0;
        // Six columns just right of the 34-pixel strip. Summing them evens out the noise of single
        // pixels, and green stands in for brightness.
        for (int x = 36; x < 42; ++x) {
            even += bg.at(x, y).g;
            odd += bg.at(x, y + 1).g;
        }
        (even > odd ? lightRows : darkRows)++;
    }
    // A tie counts as dark. Of the main window's 200 pairs at most 39 may be dark, since 160
    // against 40 is not more than four times.
    EXPECT_GT(lightRows, darkRows * 4);
}

TEST(Ground, AveragesToKhakiUnderTheLists)
{
    const Picture bg = readJpeg(artPath(std::string(layout::kMain.background))).picture;
    double r = 0, g = 0, b = 0;
    int n = 0;
    // The sums run over the pixels of all the lists together, so a larger list weighs more than a
    // small one.
    for (const layout::Box &box : listBoxes()) {
        const Rect a = pixelsOf(box);
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x) {
                const Rgb &c = bg.at(x, y);
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
    }
    EXPECT_NEAR(r / n, 0x80, 16);
    EXPECT_NEAR(g / n, 0x7B, 16);
    EXPECT_NEAR(b / n, 0x5F, 16);
    // The tolerances above would still let a grey through, such as red 113 with blue 110, so the
    // gap between the two is tested as well.
    EXPECT_GT(r / n, b / n + 15) << "not tinted khaki";
}

INSTANTIATE_TEST_SUITE_P(Art, SideStrips, testing::ValuesIn(backgroundRows()),
                         [](const auto &info) { return info.param.picture.substr(0, 5); });

} // namespace
