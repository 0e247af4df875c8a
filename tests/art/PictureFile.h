#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Decoded pictures and the container facts the tests check, read with the
// same libraries the program's formats are defined by (libjpeg, giflib).

struct Rgb {
    int r = 0, g = 0, b = 0;
    int luma() const { return (r * 77 + g * 150 + b * 29) >> 8; }
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    const Rgb &at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct JpegFacts {
    bool baseline = false;       // SOF0 and no other frame type
    int components = 0;
    bool fullChroma = false;     // every component sampled 1x1
    int precision = 0;
    Picture picture;
};

struct GifFacts {
    std::string version;         // "GIF89a"
    int globalColors = 0;        // 0 when there is no global table
    int frames = 0;
    bool interlaced = false;
    bool localTable = false;
    bool transparent = false;    // a graphic control extension naming a transparent index
    Picture picture;
};

struct IcoFacts {
    int images = 0;
    int width = 0, height = 0, bitsPerPixel = 0;
    bool maskOpaque = false;
    Picture picture;
};

std::string artPath(const std::string &name);
std::vector<std::uint8_t> readBytes(const std::string &path);
JpegFacts readJpeg(const std::string &path);
GifFacts readGif(const std::string &path);
IcoFacts readIco(const std::string &path);

