/*
 * Reads JPEG, GIF and icon files into top-down RGB pixels and collects facts about how they are
 * stored. Each reader first loads the whole file with readBytes(). The JPEG facts come from
 * walking its markers by hand and the pixels from libjpeg; giflib supplies both for a GIF, except
 * the version, which is taken from the raw bytes. Icons are parsed by hand throughout. Files that
 * cannot be opened or have the wrong signature are reported by exceptions, which gtest turns into
 * failures.
 */
#include "PictureFile.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>

std::string artPath(const std::string &name) { return std::string(BRISANO_ART_DIR) + "/" + name; }

std::vector<std::uint8_t> readBytes(const std::string &path)
{
    // Binary mode keeps line-end bytes from being translated on systems that do so.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The manager must stay the first member: libjpeg knows only a pointer to it, and jpegFail() casts
// that pointer back to the whole trap.
struct JpegTrap {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so control jumps back to the setjmp() in
// readJpeg().
void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegTrap *>(cinfo->err)->jump, 1); }

} // namespace

JpegFacts readJpeg(const std::string &path)
{
    JpegFacts facts;
    const std::vector<std::uint8_t> bytes = readBytes(path);
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        throw std::runtime_error(path + " is not a JPEG");
    // Walk the marker segments up to the first scan.
    bool sof0 = false, otherFrame = false;
    // Start after the two bytes of the start-of-image marker, which has no length.
    std::size_t i = 2;
    while (i + 4 <= bytes.size()) {
        if (bytes[i] != 0xFF)
            throw std::runtime_error(path + ": marker expected");
        const int marker = bytes[i + 1];
        // Big-endian, and counting its own two bytes but not the marker's. A length of 17
        // therefore moves i on by 19.
        const std::size_t len = (bytes[i + 2] << 8) | bytes[i + 3];
        if (marker == 0xC0) {
            sof0 = true;
            // After marker and length come the precision, two bytes each of height and width, and
            // the component count at i + 9. Components take three bytes each, with the sampling
            // factors in the middle one; 0x11 is 1 by 1.
            facts.precision = bytes[i + 4];
            facts.components = bytes[i + 9];
            facts.fullChroma = true;
            for (int c = 0; c < facts.components; ++c)
                facts.fullChroma = facts.fullChroma && bytes[i + 10 + 3 * c + 1] == 0x11;
        } else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // C0 to CF are frame types, for instance C2 for progressive, except C4, C8 and CC,
            // which are excluded above.
            otherFrame = true;
        }
        // Compressed data follows the scan header, so the walk by segment lengths has to end here.
        if (marker == 0xDA)
            break;
        i += 2 + len;
    }
    facts.baseline = sof0 && !otherFrame;

    std::FILE *file = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct cinfo{};
    JpegTrap trap{};
    cinfo.err = jpeg_std_error(&trap.mgr);
    // Set after jpeg_std_error(), which fills in the default handlers and would overwrite it; the
    // default one exits the program.
    trap.mgr.error_exit = jpegFail;
    // Returns 0 at first and 1 when jpegFail() jumps here, so it has to come before the first
    // libjpeg call that can fail.
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        throw std::runtime_error(path + ": cannot decode");
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header() sets the defaults and jpeg_start_decompress() uses them, so these choices
    // must be made in between.
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    Picture &pic = facts.picture;
    pic.width = static_cast<int>(cinfo.output_width);
    pic.height = static_cast<int>(cinfo.output_height);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(pic.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        for (int x = 0; x < pic.width; ++x)
            pic.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return facts;
}

GifFacts readGif(const std::string &path)
{
    GifFacts facts;
    const std::vector<std::uint8_t> bytes = readBytes(path);
    facts.version.assign(bytes.begin(), bytes.begin() + std::min<std::size_t>(6, bytes.size()));

    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        throw std::runtime_error(path + ": " + GifErrorString(error));
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        throw std::runtime_error(path + ": cannot decode");
    }
    facts.frames = gif->ImageCount;
    facts.globalColors = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
    if (gif->ImageCount > 0) {
        const SavedImage &img = gif->SavedImages[0];
        facts.interlaced = img.ImageDesc.Interlace;
        facts.localTable = img.ImageDesc.ColorMap != nullptr;
        for (int e = 0; e < img.ExtensionBlockCount; ++e) {
            const ExtensionBlock &b = img.ExtensionBlocks[e];
            // Bit 0 of the block's first byte is the flag for a transparent index.
            if (b.Function == GRAPHICS_EXT_FUNC_CODE && b.ByteCount >= 1 && (b.Bytes[0] & 1))
                facts.transparent = true;
        }
        // A frame's own table takes precedence over the global one.
        const ColorMapObject *map = facts.localTable ? img.ImageDesc.ColorMap : gif->SColorMap;
        Picture &pic = facts.picture;
        pic.width = img.ImageDesc.Width;
        pic.height = img.ImageDesc.Height;
        for (int k = 0; k < pic.width * pic.height; ++k) {
            const GifColorType c = map->Colors[img.RasterBits[k]];
            pic.pixels.push_back({c.Red, c.Green, c.Blue});
        }
    }
    DGifCloseFile(gif, &error);
    return facts;
}

IcoFacts readIco(const std::string &path)
{
    IcoFacts facts;
    const std::vector<std::uint8_t> b = readBytes(path);
    // Little-endian, and at() throws std::out_of_range when the file is too short.
    auto u16 = [&b](std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); };
    auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    if (u16(0) != 0 || u16(2) != 1)
        throw std::runtime_error(path + " is not an icon");
    facts.images = u16(4);
    // The size fields are single bytes, so 0 stands for 256.
    facts.width = b.at(6) ? b.at(6) : 256;
    facts.height = b.at(7) ? b.at(7) : 256;
    // The first directory entry starts at byte 6 and keeps its image's offset 12 bytes further on.
    const std::uint32_t offset = u32(18);
    facts.bitsPerPixel = u16(offset + 14);
    const int w = static_cast<int>(u32(offset + 4));
    // The header's height counts the colour rows and the mask rows together: 64 for an icon 32
    // high.
    const int h = static_cast<int>(u32(offset + 8)) / 2;
    // Other formats return early, with an empty picture and maskOpaque false.
    if (u32(offset + 16) != 0 || facts.bitsPerPixel != 24)
        return facts;
    // Rows are padded to four bytes: 32 pixels take 96, 33 take 99 and are padded to 100.
    const std::size_t rowBytes = ((static_cast<std::size_t>(w) * 3) + 3) & ~std::size_t(3);
    const std::size_t xorAt = offset + u32(offset);
    Picture &pic = facts.picture;
    pic.width = w;
    pic.height = h;
    pic.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored bottom-up and colours as blue, green, red.
            const std::size_t at = xorAt + (h - 1 - y) * rowBytes + 3 * x;
            pic.pixels[static_cast<std::size_t>(y) * w + x] = {b.at(at + 2), b.at(at + 1), b.at(at)};
        }
    const std::size_t andAt = xorAt + rowBytes * h;
    const std::size_t andRow = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    // The mask has one bit per pixel, 0 for opaque. A mask cut short counts as not opaque.
    facts.maskOpaque = b.size() >= andAt + andRow * h;
    for (std::size_t k = andAt; facts.maskOpaque && k < andAt + andRow * h; ++k)
        facts.maskOpaque = b[k] == 0;
    return facts;
}
