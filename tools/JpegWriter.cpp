/*
 * Compresses an image to a file through libjpeg, turning the library's fatal errors into a
 * returned message. write() opens the file, installs onError and sets the jump point before its
 * first compressor call, so a failure in any later library call lands in one cleanup branch.
 */
#include "JpegWriter.h"

#include <cstdio>
#include <csetjmp>
#include <vector>

#include <jpeglib.h>

namespace {

struct ErrorTrap {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg requires that error_exit does not return, so this saves the text and jumps back into
// write().
void onError(j_common_ptr cinfo)
{
    // Valid because mgr is the first member of ErrorTrap.
    auto *trap = reinterpret_cast<ErrorTrap *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

} // namespace

QString JpegWriter::write(const QImage &source, const QString &path)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    std::FILE *file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file)
        return QStringLiteral("cannot open %1 for writing").arg(path);

    jpeg_compress_struct cinfo{};
    ErrorTrap trap{};
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = onError;
    // Zero on the first pass, 1 after a jump. The zeroed cinfo lets destroy run even if creation
    // failed.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(trap.message));
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    cinfo.optimize_coding = FALSE;
    cinfo.dct_method = JDCT_ISLOW;
    // Must follow jpeg_set_defaults, which would otherwise reset the factors to subsampled chroma.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered data may be flushed only here, so a full disk can first show up now.
    if (std::fclose(file) != 0)
        return QStringLiteral("cannot finish writing %1").arg(path);
    return {};
}
