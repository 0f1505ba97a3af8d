// The window's view in OpenGL. It draws into a bitmap, and so needs no display.
#pragma once

#include "host/space.h"
#include "standin/orvane/view/image.h"

#include <functional>
#include <optional>

namespace standin {

STANDIN_API bool hasOpenGl();

// What `draw` leaves on a blank, lit picture of the window's view that is deep enough for `scene`. Its
// display lists end with the picture. Without OpenGL `draw` is still called, and there is no picture.
STANDIN_API std::optional<Image> renderWithOpenGl(const Bounds& scene, const std::function<void()>& draw);

// These two are for `draw`. The colour of what brings none of its own, and the offset of filled polygons.
void setOpenGlColor(int paletteIndex);
void setOpenGlPolygonOffset(double offset);

} // namespace standin
