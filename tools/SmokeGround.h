#pragma once

#include <QImage>
#include <cstdint>

// The photographic smoke texture that fills every window between its side
// strips: soft wisps, thin glowing filaments and dark olive-brown pockets,
// tinted khaki and sepia, with the one-pixel scan lines laid over it.
class SmokeGround {
public:
    explicit SmokeGround(std::uint32_t seed) : m_seed(seed) {}

    QImage render(int width, int height) const;

    // The colour the smoke averages to before the scan lines.
    static constexpr int kMeanRed = 0x80;
    static constexpr int kMeanGreen = 0x7B;
    static constexpr int kMeanBlue = 0x5F;

private:
    std::uint32_t m_seed = 1;
};
