/*
 * Counts the distinct colours of a picture, chooses a palette for them and maps each pixel to its
 * nearest entry. When the colours don't fit, boxes of colours are split until there are enough,
 * and their means then become the starting palette for the refinement rounds. Both stages weight a
 * colour by its pixel count, so large areas pull harder than stray pixels. Pixels are finally
 * translated through a table with one entry per distinct colour.
 */
#include "ColorQuantizer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace {

struct Entry {
    std::array<int, 3> c;
    long count;
};

// A group of colours that will share one palette entry. The error is its weighted squared
// deviation summed over the channels, and axis is the channel that contributes most.
struct Box {
    std::vector<Entry> entries;
    double error = 0.0;
    int axis = 0;
};

// Uses sum of squares minus squared sum over n. A channel with value 10 once and 20 three times
// has sum 70 and squares 1300, giving 1300 - 4900 / 4 = 75. The box must not be empty.
void measure(Box &b)
{
    std::array<double, 3> sum{}, sq{};
    double n = 0;
    for (const Entry &e : b.entries) {
        for (int k = 0; k < 3; ++k) {
            sum[k] += static_cast<double>(e.c[k]) * e.count;
            sq[k] += static_cast<double>(e.c[k]) * e.c[k] * e.count;
        }
        n += e.count;
    }
    b.error = 0.0;
    double best = -1.0;
    for (int k = 0; k < 3; ++k) {
        const double var = sq[k] - sum[k] * sum[k] / n;
        b.error += var;
        if (var > best) {
            best = var;
            b.axis = k;
        }
    }
    // Rounding could leave a single colour with a tiny positive error, and the split loop might
    // then pick a box it cannot divide.
    if (b.entries.size() < 2)
        b.error = 0.0;
}

std::array<int, 3> meanOf(const std::vector<Entry> &entries)
{
    std::array<double, 3> sum{};
    double n = 0;
    for (const Entry &e : entries) {
        for (int k = 0; k < 3; ++k)
            sum[k] += static_cast<double>(e.c[k]) * e.count;
        n += e.count;
    }
    // Adding 0.5 before truncation rounds to nearest, which works because channel values are never
    // negative.
    return {static_cast<int>(sum[0] / n + 0.5), static_cast<int>(sum[1] / n + 0.5), static_cast<int>(sum[2] / n + 0.5)};
}

int nearest(const std::vector<std::array<int, 3>> &pal, const std::array<int, 3> &c)
{
    int best = 0;
    long bestD = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < pal.size(); ++i) {
        long d = 0;
        for (int k = 0; k < 3; ++k) {
            const long t = pal[i][k] - c[k];
            d += t * t;
        }
        // The strict comparison gives ties to the lowest index, keeping the choice repeatable.
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

ColorQuantizer::Result ColorQuantizer::quantize(const QImage &source, int paletteSize)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // The ordered map yields colours in the same sequence on each run. Forcing the top byte to
    // 0xFF keeps the unused byte of this format from splitting one colour into several keys.
    std::map<QRgb, long> histogram;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++histogram[line[x] | 0xFF000000u];
    }

    std::vector<std::array<int, 3>> palette;
    if (static_cast<int>(histogram.size()) <= paletteSize) {
        for (const auto &[rgb, n] : histogram)
            palette.push_back({qRed(rgb), qGreen(rgb), qBlue(rgb)});
    } else {
        std::vector<Box> boxes(1);
        for (const auto &[rgb, n] : histogram)
            boxes[0].entries.push_back({{qRed(rgb), qGreen(rgb), qBlue(rgb)}, n});
        measure(boxes[0]);
        while (static_cast<int>(boxes.size()) < paletteSize) {
            // Splits the box with the largest error; among equals max_element returns the first.
            auto worst = std::max_element(boxes.begin(), boxes.end(),
                                          [](const Box &a, const Box &b) { return a.error < b.error; });
            if (worst->error <= 0.0)
                break;
            Box &b = *worst;
            const int axis = b.axis;
            std::stable_sort(b.entries.begin(), b.entries.end(),
                             [axis](const Entry &l, const Entry &r) { return l.c[axis] < r.c[axis]; });
            long total = 0;
            for (const Entry &e : b.entries)
                total += e.count;
            long run = 0;
            // Looks for the weighted median but stops before the last entry, so both halves keep
            // at least one colour. Counts 1, 1, 6 never reach half of 8 within the loop, so cut
            // ends at 2 and the heavy colour stands alone.
            std::size_t cut = 1;
            for (std::size_t i = 0; i + 1 < b.entries.size(); ++i) {
                run += b.entries[i].count;
                cut = i + 1;
                if (run * 2 >= total)
                    break;
            }
            Box second;
            second.entries.assign(b.entries.begin() + static_cast<long>(cut), b.entries.end());
            b.entries.resize(cut);
            measure(b);
            measure(second);
            // This may reallocate the vector and invalidate b and worst, so it has to come after
            // their last use.
            boxes.push_back(std::move(second));
        }
        for (const Box &b : boxes)
            palette.push_back(meanOf(b.entries));

        // A few k-means rounds over the distinct colours pull the entries
        // onto the colours that matter most.
        std::vector<Entry> all;
        for (const auto &[rgb, n] : histogram)
            all.push_back({{qRed(rgb), qGreen(rgb), qBlue(rgb)}, n});
        for (int round = 0; round < 4; ++round) {
            std::vector<std::vector<Entry>> members(palette.size());
            for (const Entry &e : all)
                members[static_cast<std::size_t>(nearest(palette, e.c))].push_back(e);
            // An entry that attracted no colours keeps its old value, as meanOf would divide by
            // zero.
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (!members[i].empty())
                    palette[i] = meanOf(members[i]);
        }
    }

    Result r;
    for (const auto &c : palette)
        r.palette.push_back(qRgb(c[0], c[1], c[2]));
    // The padding is added to the result only, so the lookup below never maps a pixel to it.
    while (r.palette.size() < paletteSize)
        r.palette.push_back(qRgb(0, 0, 0));

    // Indices are stored in one byte, which limits usable palettes to 256 entries.
    std::map<QRgb, std::uint8_t> lookup;
    for (const auto &[rgb, n] : histogram)
        lookup[rgb] = static_cast<std::uint8_t>(nearest(palette, {qRed(rgb), qGreen(rgb), qBlue(rgb)}));
    r.index.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            r.index.push_back(lookup[line[x] | 0xFF000000u]);
    }
    return r;
}
