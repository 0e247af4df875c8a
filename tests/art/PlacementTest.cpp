// Every hover picture laid over its background at its rectangle: it must land
// on its face, leaving every pixel alone except the lighting that lights it.

#include "PictureFile.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace {

enum class Face { Large, Small };

struct HoverRow {
    const char *name;
    const char *background;
    const char *hover;
    int left, top, width, height; // twips, as the window places the picture
    int faceX, faceY;             // the face's top-left corner on the background, pixels
    Face face;
};

// clang-format off
const HoverRow kRows[] = {
    {"Main_Image1",   "form1.jpg", "form1_image1.gif",  4800, 4110, 1530, 510, 320, 274, Face::Large},
    {"Main_Image2",   "form1.jpg", "form1_image2.gif",  4800,  900, 1530, 510, 320,  60, Face::Large},
    {"Main_Image3",   "form1.jpg", "form1_image3.gif",  6590,  900, 1530, 510, 439,  60, Face::Large},
    {"Main_Image4",   "form1.jpg", "form1_image4.gif",  6590, 4110, 1530, 510, 439, 274, Face::Large},
    {"Main_Image5",   "form1.jpg", "form1_image5.gif",  8575,  770,  345, 330, 571,  52, Face::Small},
    {"Main_Image6",   "form1.jpg", "form1_image6.gif",  8560,   30,  360, 315, 571,   2, Face::Small},
    {"Main_Image7",   "form1.jpg", "form1_image7.gif",  8560,  385,  360, 330, 571,  27, Face::Small},
    {"Main_Image8",   "form1.jpg", "form1_image8.gif",   610, 5400, 1530, 510,  41, 360, Face::Large},
    {"Main_Image9",   "form1.jpg", "form1_image9.gif",  2250, 5400, 1530, 510, 150, 360, Face::Large},
    {"Main_Image10",  "form1.jpg", "form1_image10.gif", 4800, 4680, 1530, 495, 320, 312, Face::Large},
    {"Main_Image11",  "form1.jpg", "form1_image11.gif", 6590, 4680, 1530, 510, 439, 312, Face::Large},
    {"Main_Image12",  "form1.jpg", "form1_image12.gif", 4810, 5400, 1515, 525, 321, 360, Face::Large},
    {"Main_Image13",  "form1.jpg", "form1_image13.gif", 6590, 5400, 1530, 510, 439, 360, Face::Large},
    {"NewPair_Image1",  "form2.jpg", "dialog_image1.gif", 4280,  490, 1530, 510, 285, 33, Face::Large},
    {"NewPair_Image2",  "form2.jpg", "dialog_image2.gif", 4280, 1385, 1530, 510, 285, 92, Face::Large},
    {"NewPair_Image3",  "form2.jpg", "dialog_image3.gif", 6130,   40,  375, 315, 410,  3, Face::Small},
    {"NewPair_Image4",  "form2.jpg", "dialog_image4.gif", 6130,  415,  375, 330, 410, 29, Face::Small},
    {"EditPair_Image1", "form3.jpg", "dialog_image1.gif", 4280,  490, 1530, 510, 285, 33, Face::Large},
    {"EditPair_Image2", "form3.jpg", "dialog_image2.gif", 4280, 1385, 1530, 510, 285, 92, Face::Large},
    {"EditPair_Image3", "form3.jpg", "dialog_image3.gif", 6130,   40,  375, 315, 410,  3, Face::Small},
    {"EditPair_Image4", "form3.jpg", "dialog_image4.gif", 6130,  415,  375, 330, 410, 29, Face::Small},
    {"About_Image3",  "form4.jpg", "dialog_image3.gif", 6130,   40,  375, 315, 410,   3, Face::Small},
    {"About_Image4",  "form4.jpg", "form4_image4.gif",  4420, 1680, 1530, 510, 295, 112, Face::Large},
    {"Notice_Image1", "form5.jpg", "form5_image1.gif",  2040, 1240, 1530, 510, 136,  83, Face::Large},
};
// clang-format on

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
constexpr int kMaxNoise = 28;

void PrintTo(const HoverRow &row, std::ostream *os) { *os << row.name; }

class HoverPlacement : public testing::TestWithParam<HoverRow> {};

TEST_P(HoverPlacement, LandsOnItsFaceAndChangesOnlyTheLighting)
{
    const HoverRow &row = GetParam();
    const Picture &bg = background(row.background);
    const Picture hover = readGif(artPath(row.hover)).picture;
    const int x0 = px(row.left), y0 = px(row.top);
    ASSERT_EQ(hover.width, px(row.width));
    ASSERT_EQ(hover.height, px(row.height));
    ASSERT_LE(x0 + hover.width, bg.width);
    ASSERT_LE(y0 + hover.height, bg.height);

    double sameSum = 0;
    int sameCount = 0, sameMax = 0;
    auto same = [&](const Rgb &h, const Rgb &b) {
        const int d = channelDiff(h, b);
        sameSum += (std::abs(h.r - b.r) + std::abs(h.g - b.g) + std::abs(h.b - b.b)) / 3.0;
        ++sameCount;
        sameMax = std::max(sameMax, d);
    };

    if (row.face == Face::Large) {
        double shadowRowHover = 0, shadowRowBg = 0, shadowColHover = 0, shadowColBg = 0, rim = 0;
        int shadowRows = 0, shadowCols = 0, rims = 0, darkest = 0;
        double glow[5] = {};
        int glowCount[5] = {};
        for (int hy = 0; hy < hover.height; ++hy) {
            for (int hx = 0; hx < hover.width; ++hx) {
                const Rgb &h = hover.at(hx, hy);
                const Rgb &b = bg.at(x0 + hx, y0 + hy);
                const int col = x0 + hx - row.faceX + 1;
                const int rw = y0 + hy - row.faceY + 1;
                const bool inside = col >= 3 && col <= 100 && rw >= 3 && rw <= 32;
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
        EXPECT_LT(shadowRowHover / shadowRows, unlitShadow - std::min(10.0, unlitShadow / 3.0));
        EXPECT_LT(shadowColHover / shadowCols, shadowColBg / shadowCols - 4.0) << "shadow columns not darker";
        EXPECT_GT(rim / rims, 8.0) << "no light rim inside the right frame";
        EXPECT_LT(rim / rims, 40.0);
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
                const int warm = b.r - b.b;
                if (warm > 60) {
                    ++lit;
                    EXPECT_LE(std::abs(h.r - h.b), 14) << "ink not white at " << hx << "," << hy;
                    EXPECT_GT(h.luma(), b.luma()) << "ink not lighter at " << hx << "," << hy;
                } else if (warm < 14 && std::abs(b.r - b.g) < 14) {
                    same(h, b);
                }
            }
        }
        EXPECT_GT(lit, 90) << "too little outline and glyph under the hover picture";
        // No part of the face's ink lies outside the hover picture.
        for (int y = row.faceY; y < row.faceY + 21; ++y)
            for (int x = row.faceX; x < row.faceX + 24; ++x) {
                const bool covered = x >= x0 && x < x0 + hover.width && y >= y0 && y < y0 + hover.height;
                const Rgb &b = bg.at(x, y);
                if (!covered) {
                    EXPECT_LT(b.r - b.b, 40) << "face ink left unlit at " << x << "," << y;
                }
            }
    }
    ASSERT_GT(sameCount, 0);
    EXPECT_LE(sameSum / sameCount, kMeanNoise) << "unlit pixels moved";
    EXPECT_LE(sameMax, kMaxNoise) << "an unlit pixel changed";
}

INSTANTIATE_TEST_SUITE_P(Art, HoverPlacement, testing::ValuesIn(kRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
