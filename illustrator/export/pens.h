// Colours, widths and dashes. Each is written only when it differs from the one in force.
#pragma once

#include "common/guards.h"
#include "illustrator/export/context.h"

namespace kolvex {

Pen penOf(const ObjectHeader& object);
// The object's colour with a thin, solid line.
Pen thinPenOf(const ObjectHeader& object);

Rgb paletteColor(int color);

// Takes the pen for the paths that follow, and writes it unless they are being collected. Within a composite
// object that overrides pens, this and writeFillColor do nothing.
void setPen(ExportContext& context, Pen pen);
void writeFillColor(ExportContext& context, int color);

// Takes a composite object's pen and writes the whole of it, the fill colour too, even while paths are being
// collected: its parts, which may not change the pen, will be drawn with it.
void setPenOfComposite(ExportContext& context, Pen pen);

// While it lasts, the parts of a composite object are drawn with this pen in place of their own.
class PenOverride : Pinned {
public:
    PenOverride(ExportContext& context, Pen pen);
    ~PenOverride() { context.isInside = wasInside; }

private:
    ExportContext& context;
    bool wasInside;
};

} // namespace kolvex
