// Every picture of the set: container, size, colour table, opacity, frames.

#include "ArtRows.h"
#include "PictureFile.h"

#include <QImage>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// One case for each window of the layout table, since backgroundRows() gives a row for each of
// them.
class Backgrounds : public testing::TestWithParam<BackgroundRow> {};

TEST_P(Backgrounds, AreBaselineFullChromaJpegsOfTheWindowSize)
{
    const BackgroundRow &row = GetParam();
    const JpegFacts f = readJpeg(artPath(row.picture));
    EXPECT_TRUE(f.baseline);
    EXPECT_EQ(f.precision, 8);
    EXPECT_EQ(f.components, 3);
    EXPECT_TRUE(f.fullChroma) << "a component is subsampled";
    // The row holds the window's client area in pixels: the main window's 9000 by 6000 twips must
    // be a picture of 600 by 400.
    EXPECT_EQ(f.picture.width, row.width);
    EXPECT_EQ(f.picture.height, row.height);
}

// gtest wants unique test names without dots, so "form1.jpg" becomes "form1".
INSTANTIATE_TEST_SUITE_P(Art, Backgrounds, testing::ValuesIn(backgroundRows()),
                         [](const auto &info) { return info.param.picture.substr(0, 5); });

class Hovers : public testing::TestWithParam<HoverRow> {};

TEST_P(Hovers, AreOpaqueSingleFrameGif89aWithTheirColourTable)
{
    const HoverRow &row = GetParam();
    const GifFacts f = readGif(artPath(row.picture));
    EXPECT_EQ(f.version, "GIF89a");
    EXPECT_EQ(f.frames, 1);
    EXPECT_FALSE(f.interlaced);
    EXPECT_FALSE(f.localTable);
    EXPECT_FALSE(f.transparent);
    // A 345-twip highlight is 23 pixels wide, below the limit of 48 in small(), and needs 64
    // colours; a 1530-twip one is 102 wide and needs 256.
    EXPECT_EQ(f.globalColors, row.small() ? 64 : 256);
    EXPECT_EQ(f.picture.width, row.rect.width);
    EXPECT_EQ(f.picture.height, row.rect.height);
}

// The test names come from the file names, so the rows must hold a picture once even where several
// windows use it, as with dialog_image3.gif.
INSTANTIATE_TEST_SUITE_P(Art, Hovers, testing::ValuesIn(hoverPictureRows()), [](const auto &info) {
    const std::string &n = info.param.picture;
    return n.substr(0, n.find('.'));
});

TEST(Icon, IsOne32x32TrueColourImageWithAnOpaqueMask)
{
    const IcoFacts f = readIco(artPath("brisano.ico"));
    EXPECT_EQ(f.images, 1);
    EXPECT_EQ(f.width, 32);
    EXPECT_EQ(f.height, 32);
    EXPECT_EQ(f.bitsPerPixel, 24);
    EXPECT_TRUE(f.maskOpaque);
    // readIco() leaves the picture empty for a compressed or non-24-bit image, so stop before
    // counting.
    ASSERT_EQ(f.picture.width, 32);
    // White field, amber border, black emblem: all three are there.
    int white = 0, amber = 0, black = 0;
    for (const Rgb &c : f.picture.pixels) {
        // A comparison adds 0 or 1, so these sums count pixels.
        white += c.r > 245 && c.g > 245 && c.b > 245;
        amber += c.r > 230 && c.g > 150 && c.g < 200 && c.b < 60;
        black += c.r < 20 && c.g < 20 && c.b < 20;
    }
    EXPECT_GT(white, 300);
    EXPECT_GT(amber, 60);
    EXPECT_GT(black, 60);
}

TEST(Icon, DesktopPngsAreOpaqueAndTheSmallOneMatchesTheIco)
{
    const QImage small(QString::fromStdString(artPath("brisano.png")));
    const QImage large(QString::fromStdString(artPath("brisano-256.png")));
    ASSERT_EQ(small.size(), QSize(32, 32));
    ASSERT_EQ(large.size(), QSize(256, 256));
    EXPECT_FALSE(small.hasAlphaChannel());
    EXPECT_FALSE(large.hasAlphaChannel());
    const IcoFacts ico = readIco(artPath("brisano.ico"));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = small.pixel(x, y);
            // readIco() has already put the rows top-down, so the same x and y name the same pixel
            // in both pictures.
            const Rgb &c = ico.picture.at(x, y);
            ASSERT_EQ(qRed(p), c.r) << x << "," << y;
            ASSERT_EQ(qGreen(p), c.g) << x << "," << y;
            ASSERT_EQ(qBlue(p), c.b) << x << "," << y;
        }
}

} // namespace
