// brisano-art: draws the program's pictures and writes them into a folder.
//
//   brisano-art OUTDIR                          write the whole set into OUTDIR
//   brisano-art --contact-sheet OUT.png [--from DIR]
//                                               one PNG of the set read from DIR (default: art)

#include "ArtSet.h"
#include "ArtText.h"
#include "ContactSheet.h"
#include "GifWriter.h"
#include "IcoWriter.h"
#include "JpegWriter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QStringList>
#include <cstdio>

namespace {

// Returns the exit status as well as printing, so a caller can report and leave in one statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "brisano-art: %s\n", qPrintable(message));
    return 1;
}

// An empty string means success, the same convention writeSet() applies to the other writers.
// Converting to RGB888 drops any alpha channel.
QString writePng(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "png");
    writer.setCompression(9);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888)))
        return QStringLiteral("%1: %2").arg(path, writer.errorString());
    return {};
}

// Stops at the first picture that fails and returns 1; the files written before it stay in the
// folder.
int writeSet(const QString &outDir)
{
    if (!QDir().mkpath(outDir))
        return fail(QStringLiteral("cannot create %1").arg(outDir));
    const QDir dir(outDir);
    for (const ArtSet::Picture &pic : ArtSet::build()) {
        const QString path = dir.filePath(pic.name);
        QString error;
        // Each writer leaves its message in error, so one check after the switch serves all
        // formats. The two GIF cases differ only in the number handed to GifWriter: 256 or 64.
        switch (pic.format) {
        case ArtSet::Format::Jpeg:
            error = JpegWriter::write(pic.image, path);
            break;
        case ArtSet::Format::GifLarge:
            error = GifWriter::write(pic.image, 256, path);
            break;
        case ArtSet::Format::GifSmall:
            error = GifWriter::write(pic.image, 64, path);
            break;
        case ArtSet::Format::Ico:
            error = IcoWriter::write(pic.image, path);
            break;
        case ArtSet::Format::Png:
            error = writePng(pic.image, path);
            break;
        }
        if (!error.isEmpty())
            return fail(error);
        // giflib creates its files private to the owner; the set is meant to be shared.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    }
    return 0;
}

} // namespace

// Exits with 0 on success, 1 when the work fails and 2 when the arguments fit neither form.
int main(int argc, char **argv)
{
    // Qt's font database needs a QGuiApplication, so this comes before loadFonts() even though no
    // window is opened.
    QGuiApplication app(argc, argv);
    if (!ArtText::loadFonts(QStringLiteral(BRISANO_FONT_DIR)))
        return fail(QStringLiteral("cannot load the Liberation Sans fonts from %1").arg(BRISANO_FONT_DIR));

    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("--contact-sheet")) {
        QString from = QStringLiteral("art");
        // For "--contact-sheet o.png --from d", at is 2 and 3 < 4, so from becomes "d". A trailing
        // --from with no folder after it leaves the default "art".
        const int at = static_cast<int>(args.indexOf(QStringLiteral("--from")));
        if (at >= 0 && at + 1 < args.size())
            from = args[at + 1];
        const QString error = ContactSheet::write(from, args[1]);
        return error.isEmpty() ? 0 : fail(error);
    }
    // The "--" test sends a lone --contact-sheet or a mistyped option to the usage text instead of
    // creating a folder of that name.
    if (args.size() == 1 && !args[0].startsWith(QLatin1String("--")))
        return writeSet(args[0]);
    std::fprintf(stderr, "usage: brisano-art OUTDIR\n"
                         "       brisano-art --contact-sheet OUT.png [--from ARTDIR]\n");
    return 2;
}
