// Every hover picture laid over its background at its rectangle: it must land
// on its face, leaving every pixel alone except the lighting that lights it.

#include "ArtRows.h"
#include "PictureFile.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace {

// Decodes a background once and keeps it, as the main window's picture alone serves 13 hover
// pictures. The returned reference stays valid because a std::map does not move its elements when
// others are added.
const Picture &background(const std::string &name)
{
    static std::map<std::string, Picture> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, readJpeg(artPath(name)).picture).first;
    return it->second;
}

int channelDiff(const Rgb &a, const Rgb &b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels the lighting must not touch may differ only by encoding noise.
constexpr double kMeanNoise = 2.5;
// Limits the worst channel of a single pixel; one changed pixel would hardly move the mean.
constexpr int kMaxNoise = 28;

class HoverPlacement : public testing::TestWithParam<HoverRow> {};

TEST_P(HoverPlacement, LandsOnItsFaceAndChangesOnlyTheLighting)
{
    const HoverRow &row = GetParam();
    const Picture &bg = background(row.background);
    const Picture hover = readGif(artPath(row.picture)).picture;
    const int x0 = row.rect.left, y0 = row.rect.top;
    // These checks must stop the test, because the loops below read both pictures without bounds
    // checks.
    ASSERT_EQ(hover.width, row.rect.width);
    ASSERT_EQ(hover.height, row.rect.height);
    ASSERT_LE(x0 + hover.width, bg.width);
    ASSERT_LE(y0 + hover.height, bg.height);

    double sameSum = 0;
    int sameCount = 0, sameMax = 0;
    // Collects a pixel that should not have changed. Channel differences of 3, 6 and 0 add 3 to
    // the sum for the mean and offer 6 for the maximum.
    auto same = [&](const Rgb &h, const Rgb &b) {
        const int d = channelDiff(h, b);
        sameSum += (std::abs(h.r - b.r) + std::abs(h.g - b.g) + std::abs(h.b - b.b)) / 3.0;
        ++sameCount;
        sameMax = std::max(sameMax, d);
    };

    if (!row.small()) {
        // The face lies exactly under its hover picture.
        const int faceX = x0, faceY = y0;
        double shadowRowHover = 0, shadowRowBg = 0, shadowColHover = 0, shadowColBg = 0, rim = 0;
        int shadowRows = 0, shadowCols = 0, rims = 0, darkest = 0;
        double glow[5] = {};
        int glowCount[5] = {};
        for (int hy = 0; hy < hover.height; ++hy) {
            for (int hx = 0; hx < hover.width; ++hx) {
                const Rgb &h = hover.at(hx, hy);
                const Rgb &b = bg.at(x0 + hx, y0 + hy);
                // Columns and rows of the face are counted from 1, so hx = 0 is column 1. In a
                // picture of 102 by 34 the inside below leaves out two pixels on every side.
                const int col = x0 + hx - faceX + 1;
                const int rw = y0 + hy - faceY + 1;
                const bool inside = col >= 3 && col <= 100 && rw >= 3 && rw <= 32;
                // The order of these cases settles the corners: rows 3 and 4 are top shadow over
                // their full width, columns 3 and 4 are left shadow down to row 27, and rows 28 to
                // 32 are glow. The rim is then columns 97 to 100 of the rows between. Everything
                // else must stay unchanged.
                if (inside && rw <= 4) {
                    shadowRowHover += h.luma();
                    shadowRowBg += b.luma();
                    darkest = std::max(darkest, std::max({h.r, h.g, h.b}));
                    ++shadowRows;
                } else if (inside && col <= 4 && rw < 28) {
                    shadowColHover += h.luma();
                    shadowColBg += b.luma();
                    ++shadowCols;
                } else if (inside && rw >= 28) {
                    // The ends of the glow rows, where shadow and rim meet the glow, are measured
                    // nowhere.
                    if (col >= 5 && col <= 96) {
                        glow[rw - 28] += h.luma() - b.luma();
                        ++glowCount[rw - 28];
                    }
                } else if (inside && col >= 97) {
                    rim += h.luma() - b.luma();
                    ++rims;
                } else {
                    same(h, b);
                }
            }
        }
        ASSERT_GT(shadowRows, 0);
        EXPECT_LE(darkest, 0x30) << "the top shadow rows are not near black";
        const double unlitShadow = shadowRowBg / shadowRows;
        // A row that is already dark cannot drop by 10, so the required drop shrinks with it: a
        // mean of 60 must fall below 50, one of 15 below 10.
        EXPECT_LT(shadowRowHover / shadowRows, unlitShadow - std::min(10.0, unlitShadow / 3.0));
        EXPECT_LT(shadowColHover / shadowCols, shadowColBg / shadowCols - 4.0) << "shadow columns not darker";
        EXPECT_GT(rim / rims, 8.0) << "no light rim inside the right frame";
        EXPECT_LT(rim / rims, 40.0);
        // Mean rise in luma for face rows 28 to 32, growing towards the bottom edge.
        const double expected[5] = {15, 40, 70, 85, 95};
        for (int k = 0; k < 5; ++k) {
            ASSERT_GT(glowCount[k], 0);
            EXPECT_NEAR(glow[k] / glowCount[k], expected[k], 14.0) << "glow on face row " << 28 + k;
        }
    } else {
        // Outline and glyph: amber or burnt orange on the background, white
        // in the hover picture. The grille around them stays as it is.
        int lit = 0;
        for (int hy = 0; hy < hover.height; ++hy) {
            for (int hx = 0; hx < hover.width; ++hx) {
                const Rgb &h = hover.at(hx, hy);
                const Rgb &b = bg.at(x0 + hx, y0 + hy);
                // Ink is told from grille by red minus blue: near 0 for grey, about 204 for amber
                // D9 9C 0D.
                const int warm = b.r - b.b;
                if (warm > 60) {
                    ++lit;
                    EXPECT_LE(std::abs(h.r - h.b), 14) << "ink not white at " << hx << "," << hy;
                    // Both conditions are needed: a grey that is merely neutral passes the first
                    // but may be darker than the ink it replaces.
                    EXPECT_GT(h.luma(), b.luma()) << "ink not lighter at " << hx << "," << hy;
                } else if (warm < 14 && std::abs(b.r - b.g) < 14) {
                    same(h, b);
                }
            }
        }
        // Without a minimum, a rectangle lying wholly beside the face would find no ink and pass
        // the checks above.
        EXPECT_GT(lit, 90) << "too little outline and glyph under the hover picture";
        // No part of the face's ink lies outside the hover picture: around
        // it, as far as a face may stand off its picture, nothing is warm.
        constexpr int kMargin = 2;
        for (int y = y0 - kMargin; y < y0 + hover.height + kMargin; ++y)
            for (int x = x0 - kMargin; x < x0 + hover.width + kMargin; ++x) {
                const bool covered = x >= x0 && x < x0 + hover.width && y >= y0 && y < y0 + hover.height;
                // The margin may reach past the edge of the background, where there is no pixel to
                // read.
                if (covered || x < 0 || y < 0 || x >= bg.width || y >= bg.height)
                    continue;
                const Rgb &b = bg.at(x, y);
                // Stricter than the 60 used for ink, so that the faint edge of a glyph is noticed
                // too.
                EXPECT_LT(b.r - b.b, 40) << "face ink left unlit at " << x << "," << y;
            }
    }
    // Also keeps the division below from dividing by zero.
    ASSERT_GT(sameCount, 0);
    EXPECT_LE(sameSum / sameCount, kMeanNoise) << "unlit pixels moved";
    EXPECT_LE(sameMax, kMaxNoise) << "an unlit pixel changed";
}

// Uses hoverRows(), not hoverPictureRows(), since a shared picture has to fit in each window that
// places it. The window's name in front keeps the test names unique where highlights share a name,
// such as okHighlight.
INSTANTIATE_TEST_SUITE_P(Art, HoverPlacement, testing::ValuesIn(hoverRows()),
                         [](const auto &info) { return info.param.name; });

} // namespace
