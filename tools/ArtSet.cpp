/*
 * Paints the program's window backgrounds, button hover pictures and icons in memory and returns
 * them with their file names and formats. One painting function serves each kind of window and
 * takes a flag for lit or unlit faces. build() keeps the unlit painting as the background, and
 * addHovers cuts the hover pictures from a lit one. Faces, cuts and the corners reported by
 * placements() all come from the same layout rectangles, so a hover picture laid at its placement
 * covers the face it belongs to.
 */
#include "ArtSet.h"

#include "ArtText.h"
#include "Emblem.h"
#include "GoldRibbon.h"
#include "IconArt.h"
#include "SmokeGround.h"
#include "WindowArt.h"
#include "WindowLayout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace {

using Glyph = SmallFace::Glyph;

// The length is passed along because a string_view need not end in a zero byte.
QString fileName(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Where a window places a button's hover picture, in pixels.
QRect hoverRect(const layout::Button &button)
{
    // The layout's rectangle is not in pixels until toPixels has converted it. Every position of a
    // button in this code goes through here; a second conversion elsewhere could round differently
    // and shift a picture against its face.
    const layout::Rect r = layout::toPixels(button.highlightRect);
    return {r.left, r.top, r.width, r.height};
}

// The top-left corner of a button's face: that of its hover picture.
QPoint faceAt(const layout::Window &window, std::string_view button)
{
    return hoverRect(window.button(button)).topLeft();
}

// Small faces are drawn a pixel off their hover pictures' corners; the
// pictures still cover them whole.
QPoint smallFaceAt(const layout::Window &window, std::string_view button, QPoint offset)
{
    // An offset of {0, 1} puts the face one pixel below the corner of its hover picture. The
    // picture itself is still cut at the unshifted corner.
    return faceAt(window, button) + offset;
}

// The same value goes into the lit and the unlit painting of a window, so that the smoke around a
// face matches when the hover picture replaces that part of the background.
constexpr std::uint32_t kMainSmoke = 11;
constexpr std::uint32_t kDialogSmoke = 23; // the pair dialogs and the about window share it
constexpr std::uint32_t kNoticeSmoke = 37;

QImage mainWindow(bool lit)
{
    WindowArt w(SmokeGround(kMainSmoke).render(600, 400), lit);
    {
        // A QImage takes one active painter at a time, so the block ends this one before WindowArt
        // goes on with the image. The ribbon comes first, which leaves it beneath whatever is
        // painted over it later.
        QPainter p(&w.image());
        GoldRibbon::paint(p);
    }
    w.strips();
    w.emblem(QRectF(7, 6, 20, 43), WindowArt::kAmber);
    // Each letter has its own top edge, here seven letters 24 pixels apart.
    w.stripTitle(QStringLiteral("BRISANO"), {60, 84, 108, 132, 156, 180, 204}, 13.5);
    {
        QPainter p(&w.image());
        ArtText::drawFitted(p, QStringLiteral("1.0"), QRect(8, 228, 17, 8), 8.0, WindowArt::kAmber);
    }
    w.heading(QStringLiteral("Filer att ersätta:"), QRect(50, 7, 105, 11));
    w.heading(QStringLiteral("Fil:"), QRect(323, 7, 18, 11));
    w.heading(QStringLiteral("Ord:"), QRect(323, 103, 28, 11));
    w.heading(QStringLiteral("Ersätt med:"), QRect(443, 103, 74, 11));
    w.inputFrame(QPoint(320, 22));

    // The names below are looked up in the layout, so a button moved there takes its face, hover
    // picture and placement along. Headings and frames have fixed coordinates here and must be
    // moved by hand.
    const layout::Window &main = layout::kMain;
    w.largeFace(faceAt(main, "browseButton"), LargeFace::grey(0x4A), QStringLiteral("Bläddra..."));
    w.largeFace(faceAt(main, "addFileButton"), LargeFace::grey(0x44), QStringLiteral("Lägg till"));
    w.largeFace(faceAt(main, "addPairButton"), LargeFace::grey(0x50), QStringLiteral("Lägg till"));
    w.largeFace(faceAt(main, "editPairButton"), LargeFace::grey(0x3C), QStringLiteral("Ändra"));
    w.largeFace(faceAt(main, "removePairButton"), LargeFace::grey(0x46), QStringLiteral("Radera"));
    w.largeFace(faceAt(main, "clearPairsButton"), LargeFace::grey(0x55), QStringLiteral("Rensa"));
    w.largeFace(faceAt(main, "quitButton"), LargeFace::green(), QStringLiteral("Avsluta"));
    w.largeFace(faceAt(main, "replaceButton"), LargeFace::red(), QStringLiteral("Ersätt"));
    w.largeFace(faceAt(main, "removeFileButton"), LargeFace::grey(0x42), QStringLiteral("Radera"));
    w.largeFace(faceAt(main, "clearFilesButton"), LargeFace::grey(0x4E), QStringLiteral("Rensa"));

    w.smallFace(faceAt(main, "closeButton"), Glyph::Close);
    w.smallFace(smallFaceAt(main, "minimizeButton", {0, 1}), Glyph::Minimize);
    // Its hover picture starts a column to the right, so the face does too.
    w.smallFace(smallFaceAt(main, "aboutButton", {-1, 1}), Glyph::About, true);
    return w.image();
}

// Paints both the new and the edit dialog, which differ only in their title. The tops must suit
// that title: "NYTT" comes with four, "ÄNDRA" with five, 18 pixels apart.
QImage pairDialog(const QString &title, std::initializer_list<int> tops, bool lit)
{
    WindowArt w(SmokeGround(kDialogSmoke).render(439, 152), lit);
    w.strips();
    w.emblem(QRectF(7, 5, 20, 43), WindowArt::kAmber);
    w.stripTitle(title, tops, 10.0);
    w.heading(QStringLiteral("Ord:"), QRect(44, 16, 28, 11));
    w.inputFrame(QPoint(42, 33));
    w.heading(QStringLiteral("Ersätt med:"), QRect(45, 77, 74, 11));
    w.inputFrame(QPoint(42, 93));
    const layout::Window &dialog = layout::kNewPair; // both dialogs light the same faces
    w.largeFace(faceAt(dialog, "okButton"), LargeFace::grey(0x4C), QStringLiteral("OK"));
    w.largeFace(faceAt(dialog, "cancelButton"), LargeFace::grey(0x40), QStringLiteral("Avbryt"));
    w.smallFace(smallFaceAt(dialog, "closeButton", {1, 0}), Glyph::Close);
    w.smallFace(smallFaceAt(dialog, "aboutButton", {1, 1}), Glyph::About);
    return w.image();
}

QImage aboutWindow(bool lit)
{
    WindowArt w(SmokeGround(kDialogSmoke).render(439, 152), lit);
    w.strips();
    w.emblem(QRectF(7, 6, 20, 43), WindowArt::kAmber);
    w.stripTitle(QStringLiteral("OM"), {58, 76}, 10.0);
    {
        QPainter p(&w.image());
        const QColor black(0, 0, 0);
        // Each line has a box of its own, so a changed text needs its box adjusted too. The
        // literals hold Swedish letters and are therefore read as UTF-8 below.
        const struct {
            const char *text;
            QRect box;
        } lines[] = {
            {"Brisano 1.0 är ett program som ersätter ett eller flera", {46, 11, 347, 14}},
            {"ord/textsträngar i en eller flera filer.", {100, 29, 238, 14}},
            {"Vilket man behöver om man ska ersätta ett", {75, 47, 288, 11}},
            {"domännamn med ett nyare i en html-fil.", {86, 65, 266, 13}},
        };
        for (const auto &line : lines)
            ArtText::drawFitted(p, QString::fromUtf8(line.text), line.box, 11.0, WindowArt::kYellow, black, 1.4);

        Emblem::paint(p, QRectF(205, 77, 24, 52), WindowArt::kAmber);
        ArtText::drawFitted(p, QStringLiteral("Brisano"), QRect(176, 133, 59, 12), 12.0, WindowArt::kAmber, black,
                            1.2);
        ArtText::drawFitted(p, QStringLiteral("1.0"), QRect(243, 136, 23, 9), 9.0, black);

        // Our own branding: a smoked-glass plate with the name and what it does.
        p.setRenderHint(QPainter::Antialiasing, true);
        // The outline is one pixel wide and centred on the rectangle's edge. With the edge at 41.5
        // it covers exactly the column from 41 to 42; at a whole number, antialiasing would spread
        // it faintly over two.
        p.setPen(QPen(QColor(0xD9, 0x9C, 0x0D), 1.0));
        // An alpha of 150 out of 255 lets the smoke show through the plate.
        p.setBrush(QColor(0x14, 0x12, 0x08, 150));
        p.drawRoundedRect(QRectF(41.5, 94.5, 111, 54), 4, 4);
        // The outline was meant for the plate alone, so the pen is switched off before the painter
        // is used further.
        p.setPen(Qt::NoPen);
        Emblem::paint(p, QRectF(48, 100, 14, 30), WindowArt::kAmber, 1.5);
        ArtText::drawFitted(p, QStringLiteral("BRISANO"), QRect(68, 104, 78, 10), 10.0, WindowArt::kAmber);
        ArtText::drawFitted(p, QStringLiteral("ORD  •  TEXT  •  FILER"), QRect(68, 120, 78, 6), 6.0,
                            WindowArt::kYellow);
        // A line one pixel high at row 135, between the emblem, which ends at 130, and the text
        // that starts at 140.
        p.fillRect(QRectF(48, 135, 98, 1), QColor(0xD9, 0x9C, 0x0D));
        ArtText::drawFitted(p, QStringLiteral("SNABB ERSÄTTNING"), QRect(50, 140, 94, 5), 5.0, WindowArt::kYellow);
        ArtText::drawFitted(p, QStringLiteral("Brisano-projektet"), QRect(273, 95, 123, 11), 11.0, WindowArt::kAmber);
    }
    w.largeFace(faceAt(layout::kAbout, "okButton"), LargeFace::grey(0x48), QStringLiteral("OK"));
    w.smallFace(smallFaceAt(layout::kAbout, "closeButton", {1, 0}), Glyph::Close);
    return w.image();
}

QImage noticeWindow(bool lit)
{
    WindowArt w(SmokeGround(kNoticeSmoke).render(277, 123), lit);
    w.strips();
    {
        QPainter p(&w.image());
        // The gradient runs from 4 to 57, the top and bottom of the emblem's box (4 + 53), so the
        // emblem shows the whole range of colour.
        QLinearGradient fire(0, 4, 0, 57);
        fire.setColorAt(0.0, WindowArt::kAmber);
        fire.setColorAt(1.0, QColor(0xE0, 0x60, 0x00));
        Emblem::paint(p, QRectF(5, 4, 24, 53), fire);

        // An exclamation mark and, under it, an upside-down one.
        auto shade = [](int i) { // 0..12 down each mark
            // Red stays full and blue stays zero while green falls evenly from 174 to 96: row 0
            // gives 174, row 6 gives 135 and row 12 gives 96.
            const double t = i / 12.0;
            return QColor::fromRgbF(1.0, (0xAE + (0x60 - 0xAE) * t) / 255.0, 0.0);
        };
        // Each mark is 13 rows high. In the upper one, rows 0 to 8 are the bar, row 9 is the gap
        // and rows 10 to 12 are the dot, which puts it at 70 to 82 in the picture.
        for (int i = 0; i < 13; ++i) {
            const bool upBar = i < 9, upDot = i >= 10;
            if (upBar || upDot)
                p.fillRect(QRect(15, 70 + i, 3, 1), shade(i));
            // The lower mark mirrors the upper: dot in rows 0 to 2, gap in row 3, bar in rows 4 to
            // 12. Its shade is mirrored as well through 12 - i, so it is darkest at the top.
            const bool downDot = i < 3, downBar = i >= 4;
            if (downDot || downBar)
                p.fillRect(QRect(15, 94 + i, 3, 1), shade(12 - i));
        }
        ArtText::drawFitted(p, QStringLiteral("Ersättningen är klar!"), QRect(69, 27, 135, 14), 11.0,
                            WindowArt::kAmber, QColor(0, 0, 0), 1.5);
    }
    w.largeFace(faceAt(layout::kNotice, "okButton"), LargeFace::grey(0x4A), QStringLiteral("OK"));
    return w.image();
}

// The hover pictures of a window not yet in the set, cut from its lit
// background where the window places them.
void addHovers(std::vector<ArtSet::Picture> &out, const QImage &lit, const layout::Window &window)
{
    for (const layout::Button &button : window.buttons) {
        const QString name = fileName(button.picture);
        // Windows may share a picture by naming the same file. The first window added supplies it
        // and later ones are skipped, so the order of the calls in build() decides whose
        // background surrounds a shared face.
        if (std::any_of(out.begin(), out.end(), [&](const ArtSet::Picture &p) { return p.name == name; }))
            continue;
        const QRect rect = hoverRect(button);
        // A small face's picture is about its face's size, far from a large one's.
        const bool smallFace = rect.width() < 2 * SmallFace::kWidth;
        // The rectangle must lie inside the painting, since copy() fills whatever falls outside
        // with empty pixels. A width of exactly twice the small face already counts as large.
        out.push_back({name, smallFace ? ArtSet::Format::GifSmall : ArtSet::Format::GifLarge, lit.copy(rect)});
    }
}

} // namespace

std::vector<ArtSet::Picture> ArtSet::build()
{
    std::vector<Picture> out;
    // The main window goes first, so its version of any shared picture is the one kept.
    out.push_back({fileName(layout::kMain.background), Format::Jpeg, mainWindow(false)});
    addHovers(out, mainWindow(true), layout::kMain);

    out.push_back({fileName(layout::kNewPair.background), Format::Jpeg,
                   pairDialog(QStringLiteral("NYTT"), {59, 77, 95, 113}, false)});
    out.push_back({fileName(layout::kEditPair.background), Format::Jpeg,
                   pairDialog(QStringLiteral("ÄNDRA"), {59, 77, 95, 113, 131}, false)});
    // One lit painting serves both pair dialogs, as the cuts leave out the title. This holds only
    // while kEditPair names the same pictures at the same places as kNewPair; a picture used by
    // the edit dialog alone would not be made.
    addHovers(out, pairDialog(QStringLiteral("NYTT"), {59, 77, 95, 113}, true), layout::kNewPair);

    out.push_back({fileName(layout::kAbout.background), Format::Jpeg, aboutWindow(false)});
    addHovers(out, aboutWindow(true), layout::kAbout);

    out.push_back({fileName(layout::kNotice.background), Format::Jpeg, noticeWindow(false)});
    addHovers(out, noticeWindow(true), layout::kNotice);

    out.push_back({fileName(layout::kIcon), Format::Ico, IconArt::render(32)});
    out.push_back({QStringLiteral("brisano.png"), Format::Png, IconArt::render(32)});
    // Rendered anew at 256 pixels, not enlarged from the small icon, which would blur it.
    out.push_back({QStringLiteral("brisano-256.png"), Format::Png, IconArt::render(256)});
    return out;
}

// Gives one entry for each button of each window in kWindows. Unlike addHovers it drops no
// repeats: a picture shared by two windows is listed once for each, with the corner it has there.
std::vector<ArtSet::Placement> ArtSet::placements()
{
    std::vector<Placement> out;
    for (const layout::Window *window : layout::kWindows)
        for (const layout::Button &button : window->buttons)
            out.push_back({fileName(window->background), fileName(button.picture), hoverRect(button).topLeft()});
    return out;
}
