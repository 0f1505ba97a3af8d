// What marks are painted on: an image, a GDI context or a metafile. Dashes, markers and clipping to a safe
// range are worked out once, in paintMark, so that every device shows the same picture.
#pragma once

#include <span>

#include "standin/orvane/view/marks.h"

namespace standin {

struct Ink {
    Rgb color;
    int width;
    bool exclusiveOr; // the colour is combined with what is there
    bool operator==(const Ink&) const = default;
};

class Device {
public:
    virtual ~Device() = default;

    // Leaves out the last pixel of each piece, so that XOR does not cancel at the joints.
    virtual void polyline(std::span<const PixelPoint> points, const Ink& ink) = 0;

    // Fills by the even-odd rule, without the right and bottom edges.
    virtual void fill(std::span<const PixelPoint> points, std::span<const int> loopSizes, const Ink& ink) = 0;

    // These two apply only to devices that keep their pixels. Rectangles include their sides; null lifts the
    // clip.
    virtual void clip(const PixelRect*) {}
    virtual void move(const PixelRect&, int /*dx*/, int /*dy*/) {}

    // A device that takes no more shapes: what is still to be painted can be left out.
    virtual bool isFull() const { return false; }
};

void paintMark(Device& device, const Mark& mark);

Image paintImage(std::span<const Mark> marks, int width, int height);

Rgb paletteColor(int index);

} // namespace standin
