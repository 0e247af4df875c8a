#pragma once

#include "WindowLayout.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// A rectangle as the window layout table gives it: left, top, width, height in twips.
using TwipsRect = layout::Rect;

// Twips to Qt's pixels, by the table's one rounding rule.
struct Twips
{
    static constexpr int toPixels(int twips) { return layout::toPixels(twips); }
    static constexpr QPoint toPixels(int left, int top) { return {toPixels(left), toPixels(top)}; }
    static constexpr QSize toPixelSize(int width, int height) { return {toPixels(width), toPixels(height)}; }
    static constexpr QRect toPixels(const TwipsRect& r)
    {
        const layout::Rect p = layout::toPixels(r);
        return {p.left, p.top, p.width, p.height};
    }
};
