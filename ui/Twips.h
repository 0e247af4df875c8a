#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// A rectangle as the window tables give it: left, top, width, height in twips.
struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The one place where twips become pixels: 15 twips to a pixel, rounded to
// the nearest pixel (8560 twips fall on pixel 571). Since 15 is odd, a twips
// value never lies exactly halfway between two pixels, so there is no tie.
struct Twips
{
    static constexpr int perPixel = 15;

    static constexpr int toPixels(int twips)
    {
        const int half = perPixel / 2;
        return twips >= 0 ? (twips + half) / perPixel : -((-twips + half) / perPixel);
    }

    static constexpr QPoint toPixels(int left, int top) { return {toPixels(left), toPixels(top)}; }
    static constexpr QSize toPixelSize(int width, int height) { return {toPixels(width), toPixels(height)}; }

    // Each edge is rounded on its own, as a control placed at those twips would be.
    static constexpr QRect toPixels(const TwipsRect& r)
    {
        return {toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height)};
    }
};
