#include "ArtSet.h"

#include "ArtText.h"
#include "Emblem.h"
#include "GoldRibbon.h"
#include "IconArt.h"
#include "SmokeGround.h"
#include "WindowArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRect>

namespace {

using Glyph = SmallFace::Glyph;

struct Hover {
    const char *name;
    QRect rect;
    bool smallFace;
};

// Hover picture rectangles in pixels, as the windows place them.
const Hover kMainHovers[] = {
    {"form1_image1.gif", {320, 274, 102, 34}, false},  {"form1_image2.gif", {320, 60, 102, 34}, false},
    {"form1_image3.gif", {439, 60, 102, 34}, false},   {"form1_image4.gif", {439, 274, 102, 34}, false},
    {"form1_image5.gif", {572, 51, 23, 22}, true},     {"form1_image6.gif", {571, 2, 24, 21}, true},
    {"form1_image7.gif", {571, 26, 24, 22}, true},     {"form1_image8.gif", {41, 360, 102, 34}, false},
    {"form1_image9.gif", {150, 360, 102, 34}, false},  {"form1_image10.gif", {320, 312, 102, 33}, false},
    {"form1_image11.gif", {439, 312, 102, 34}, false}, {"form1_image12.gif", {321, 360, 101, 35}, false},
    {"form1_image13.gif", {439, 360, 102, 34}, false},
};
const Hover kDialogHovers[] = {
    {"dialog_image1.gif", {285, 33, 102, 34}, false},
    {"dialog_image2.gif", {285, 92, 102, 34}, false},
    {"dialog_image3.gif", {409, 3, 25, 21}, true},
    {"dialog_image4.gif", {409, 28, 25, 22}, true},
};
const Hover kAboutHover = {"form4_image4.gif", {295, 112, 102, 34}, false};
const Hover kNoticeHover = {"form5_image1.gif", {136, 83, 102, 34}, false};

constexpr std::uint32_t kMainSmoke = 11;
constexpr std::uint32_t kDialogSmoke = 23; // the pair dialogs and the about window share it
constexpr std::uint32_t kNoticeSmoke = 37;

QImage mainWindow(bool lit)
{
    WindowArt w(SmokeGround(kMainSmoke).render(600, 400), lit);
    {
        QPainter p(&w.image());
        GoldRibbon::paint(p);
    }
    w.strips();
    w.emblem(QRectF(7, 6, 20, 43), WindowArt::kAmber);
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

    w.largeFace(QPoint(320, 60), LargeFace::grey(0x4A), QStringLiteral("Bläddra..."));
    w.largeFace(QPoint(439, 60), LargeFace::grey(0x44), QStringLiteral("Lägg till"));
    w.largeFace(QPoint(320, 274), LargeFace::grey(0x50), QStringLiteral("Lägg till"));
    w.largeFace(QPoint(439, 274), LargeFace::grey(0x3C), QStringLiteral("Ändra"));
    w.largeFace(QPoint(320, 312), LargeFace::grey(0x46), QStringLiteral("Radera"));
    w.largeFace(QPoint(439, 312), LargeFace::grey(0x55), QStringLiteral("Rensa"));
    w.largeFace(QPoint(321, 360), LargeFace::green(), QStringLiteral("Avsluta"));
    w.largeFace(QPoint(439, 360), LargeFace::red(), QStringLiteral("Ersätt"));
    w.largeFace(QPoint(41, 360), LargeFace::grey(0x42), QStringLiteral("Radera"));
    w.largeFace(QPoint(150, 360), LargeFace::grey(0x4E), QStringLiteral("Rensa"));

    w.smallFace(QPoint(571, 2), Glyph::Close);
    w.smallFace(QPoint(571, 27), Glyph::Minimize);
    // Its hover picture starts a column to the right, so the face does too.
    w.smallFace(QPoint(571, 52), Glyph::About, true);
    return w.image();
}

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
    w.largeFace(QPoint(285, 33), LargeFace::grey(0x4C), QStringLiteral("OK"));
    w.largeFace(QPoint(285, 92), LargeFace::grey(0x40), QStringLiteral("Avbryt"));
    w.smallFace(QPoint(410, 3), Glyph::Close);
    w.smallFace(QPoint(410, 29), Glyph::About);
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
        p.setPen(QPen(QColor(0xD9, 0x9C, 0x0D), 1.0));
        p.setBrush(QColor(0x14, 0x12, 0x08, 150));
        p.drawRoundedRect(QRectF(41.5, 94.5, 111, 54), 4, 4);
        p.setPen(Qt::NoPen);
        Emblem::paint(p, QRectF(48, 100, 14, 30), WindowArt::kAmber, 1.5);
        ArtText::drawFitted(p, QStringLiteral("BRISANO"), QRect(68, 104, 78, 10), 10.0, WindowArt::kAmber);
        ArtText::drawFitted(p, QStringLiteral("ORD  •  TEXT  •  FILER"), QRect(68, 120, 78, 6), 6.0,
                            WindowArt::kYellow);
        p.fillRect(QRectF(48, 135, 98, 1), QColor(0xD9, 0x9C, 0x0D));
        ArtText::drawFitted(p, QStringLiteral("SNABB ERSÄTTNING"), QRect(50, 140, 94, 5), 5.0, WindowArt::kYellow);
        ArtText::drawFitted(p, QStringLiteral("Brisano-projektet"), QRect(273, 95, 123, 11), 11.0, WindowArt::kAmber);
    }
    w.largeFace(QPoint(295, 112), LargeFace::grey(0x48), QStringLiteral("OK"));
    w.smallFace(QPoint(410, 3), Glyph::Close);
    return w.image();
}

QImage noticeWindow(bool lit)
{
    WindowArt w(SmokeGround(kNoticeSmoke).render(277, 123), lit);
    w.strips();
    {
        QPainter p(&w.image());
        QLinearGradient fire(0, 4, 0, 57);
        fire.setColorAt(0.0, WindowArt::kAmber);
        fire.setColorAt(1.0, QColor(0xE0, 0x60, 0x00));
        Emblem::paint(p, QRectF(5, 4, 24, 53), fire);

        // An exclamation mark and, under it, an upside-down one.
        auto shade = [](int i) { // 0..12 down each mark
            const double t = i / 12.0;
            return QColor::fromRgbF(1.0, (0xAE + (0x60 - 0xAE) * t) / 255.0, 0.0);
        };
        for (int i = 0; i < 13; ++i) {
            const bool upBar = i < 9, upDot = i >= 10;
            if (upBar || upDot)
                p.fillRect(QRect(15, 70 + i, 3, 1), shade(i));
            const bool downDot = i < 3, downBar = i >= 4;
            if (downDot || downBar)
                p.fillRect(QRect(15, 94 + i, 3, 1), shade(12 - i));
        }
        ArtText::drawFitted(p, QStringLiteral("Ersättningen är klar!"), QRect(69, 27, 135, 14), 11.0,
                            WindowArt::kAmber, QColor(0, 0, 0), 1.5);
    }
    w.largeFace(QPoint(136, 83), LargeFace::grey(0x4A), QStringLiteral("OK"));
    return w.image();
}

void addHovers(std::vector<ArtSet::Picture> &out, const QImage &lit, const Hover *begin, const Hover *end)
{
    for (const Hover *h = begin; h != end; ++h)
        out.push_back({QString::fromLatin1(h->name),
                       h->smallFace ? ArtSet::Format::GifSmall : ArtSet::Format::GifLarge, lit.copy(h->rect)});
}

} // namespace

std::vector<ArtSet::Picture> ArtSet::build()
{
    std::vector<Picture> out;
    out.push_back({QStringLiteral("form1.jpg"), Format::Jpeg, mainWindow(false)});
    const QImage mainLit = mainWindow(true);
    addHovers(out, mainLit, std::begin(kMainHovers), std::end(kMainHovers));

    out.push_back({QStringLiteral("form2.jpg"), Format::Jpeg, pairDialog(QStringLiteral("NYTT"), {59, 77, 95, 113}, false)});
    out.push_back({QStringLiteral("form3.jpg"), Format::Jpeg,
                   pairDialog(QStringLiteral("ÄNDRA"), {59, 77, 95, 113, 131}, false)});
    const QImage dialogLit = pairDialog(QStringLiteral("NYTT"), {59, 77, 95, 113}, true);
    addHovers(out, dialogLit, std::begin(kDialogHovers), std::end(kDialogHovers));

    out.push_back({QStringLiteral("form4.jpg"), Format::Jpeg, aboutWindow(false)});
    addHovers(out, aboutWindow(true), &kAboutHover, &kAboutHover + 1);

    out.push_back({QStringLiteral("form5.jpg"), Format::Jpeg, noticeWindow(false)});
    addHovers(out, noticeWindow(true), &kNoticeHover, &kNoticeHover + 1);

    out.push_back({QStringLiteral("brisano.ico"), Format::Ico, IconArt::render(32)});
    out.push_back({QStringLiteral("brisano.png"), Format::Png, IconArt::render(32)});
    out.push_back({QStringLiteral("brisano-256.png"), Format::Png, IconArt::render(256)});
    return out;
}

std::vector<ArtSet::Placement> ArtSet::placements()
{
    std::vector<Placement> out;
    for (const Hover &h : kMainHovers)
        out.push_back({QStringLiteral("form1.jpg"), QString::fromLatin1(h.name), h.rect.topLeft()});
    for (const char *bg : {"form2.jpg", "form3.jpg"})
        for (const Hover &h : kDialogHovers)
            out.push_back({QString::fromLatin1(bg), QString::fromLatin1(h.name), h.rect.topLeft()});
    out.push_back({QStringLiteral("form4.jpg"), QStringLiteral("dialog_image3.gif"), QPoint(409, 3)});
    out.push_back({QStringLiteral("form4.jpg"), QString::fromLatin1(kAboutHover.name), kAboutHover.rect.topLeft()});
    out.push_back({QStringLiteral("form5.jpg"), QString::fromLatin1(kNoticeHover.name), kNoticeHover.rect.topLeft()});
    return out;
}
