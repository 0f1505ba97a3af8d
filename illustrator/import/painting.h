// Paths and groups become objects of the host, in the innermost open group list.
#pragma once

#include "illustrator/import/graphics_state.h"

namespace kolvet {

enum class PaintMode { Nothing, Fill, Stroke, FillAndStroke };

// Paints the current path and empties it. A stroke gives lines, arcs and splines. A fill gives a fill object
// and a group of its outline, which has the colour of the fill unless it is stroked too.
void paintPath(GraphicsState& state, PaintMode mode);

void addObject(Owned<> object);

// What is made between these two becomes one group. An end without a beginning does nothing.
void beginGroup(GraphicsState& state);
void endGroup(GraphicsState& state);

} // namespace kolvet
