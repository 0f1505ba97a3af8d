// A file's colours, widths and dashes become the nearest that the host has.
#pragma once

#include "illustrator/import/graphics_state.h"

namespace kolvet {

// Gives the object the colour, and the line width, dash pattern and layer of the state. False when the object
// refuses one of them.
bool applyLineStyle(ObjectHeader* object, const GraphicsState& state, const Color& color);

} // namespace kolvet
