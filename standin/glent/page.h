// The layout space of a text as it is seen in the view.
#pragma once

#include "common/drawing.h"
#include "common/matrix4.h"
#include "host/glent.h"

#include <vector>

namespace glent {

struct Page {
    explicit Page(const PlacedText& text)
        : transform(text.transform), origin(toScreen(0, 0)), right(toScreen(1, 0) - origin),
          down(toScreen(0, 1) - origin) {}

    Vec3 toWorld(double x, double y) const { return transformPoint(transform, {x, -y, 0}); }

    Vec3 toScreen(double x, double y) const {
        const Vec3 screen = worldToScreen(toWorld(x, y));
        return {screen.x, screen.y, 0};
    }

    std::vector<Vec3> rectangle(double x, double y, double width, double height) const {
        return {toWorld(x, y), toWorld(x + width, y), toWorld(x + width, y + height), toWorld(x, y + height)};
    }

    Matrix4 transform;
    Vec3 origin, right, down; // on the screen; the last two are one unit long in layout space
};

} // namespace glent
