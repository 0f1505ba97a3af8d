// What a surface object looks like: its trimmed border and its parameter lines.
#pragma once

#include "standin/skelda/loops.h"

namespace skelda {

std::vector<Polyline> pictureOf(const SkeldaObject& surface);

// The box of the border and of a dense net of parameter lines.
Bounds boxOf(const SkeldaObject& surface);

} // namespace skelda
