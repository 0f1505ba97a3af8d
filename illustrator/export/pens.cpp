// The operators for colours and stroke styles.
#include "illustrator/export/pens.h"

#include "illustrator/shared/units.h"

namespace kolvex {
namespace {

using illustrator::kFullIntensity;

constexpr std::uint8_t kThinWeight = 1;
constexpr std::uint8_t kSolid = 0;

// Notes the value as the one in force; false when it already was.
template <class T>
bool changes(std::optional<T>& inForce, const T& value) {
    // Stores the new value and compares the old one in a single step. An empty optional differs
    // from every value, so the first use after a reset is always written. Call it only when the
    // operator will really be written.
    return std::exchange(inForce, value) != value;
}

void writeColor(ExportContext& context, const char* format, int color) {
    const auto [red, green, blue] = paletteColor(color);
    context.writeFormatted(format, red / kFullIntensity, green / kFullIntensity, blue / kFullIntensity);
}

void writeStrokeColor(ExportContext& context, int color) {
    if (changes(context.written.strokeColor, color)) writeColor(context, "0 R\n%G %G %G XA\n", color);
}

// A line that the host has no pattern for is dotted.
void writeDashLengths(ExportContext& context, int dash) {
    const DashPattern* pattern = nullptr;
    hostGetDashPattern(dash, &pattern);
    // An empty array between the brackets means an unbroken line, which is why the solid pattern
    // writes nothing.
    if (!pattern) return context.writeText(dash == kSolid ? "" : "1 3");
    for (int i = 0; i < pattern->count; ++i) {
        if (i > 0) context.writeText(" ");
        // Dash lengths follow the drawing scale, unlike the width.
        context.writeFormatted("%G ", pattern->lengths[i] * context.scale);
    }
}

// A width is a size on paper, so the drawing scale does not apply to it.
void writeStrokeStyle(ExportContext& context, int weight, int dash) {
    // Width and dash are compared as a pair because their operators are written together.
    if (!changes(context.written.weightAndDash, std::pair(weight, dash))) return;
    context.writeFormatted("0 J 0 j %G w 4 M [", context.document->lineWeights[weight] * context.baseScale);
    writeDashLengths(context, dash);
    context.writeText("]0 d\n0 XR\n");
}

void writeStroke(ExportContext& context, Pen pen) {
    writeStrokeColor(context, pen.color);
    writeStrokeStyle(context, pen.weight, pen.dash);
}

} // namespace

Pen penOf(const ObjectHeader& object) {
    return {object.color, static_cast<std::uint8_t>(object.penWeight()),
            static_cast<std::uint8_t>(object.dashPattern())};
}

Pen thinPenOf(const ObjectHeader& object) { return {object.color, kThinWeight, kSolid}; }

Rgb paletteColor(int color) {
    Rgb rgb{};
    hostGetPaletteColor(color, rgb.data());
    return rgb;
}

void setPen(ExportContext& context, Pen pen) {
    // Returns before the pen is noted, so collected parts of a composite also stay under the
    // composite's pen.
    if (context.isInside) return;
    // Noted even while collecting, because writeElement files elements by this pen.
    context.pen = pen;
    if (!context.isCollecting) writeStroke(context, pen);
}

void writeFillColor(ExportContext& context, int color) {
    // isInside is tested first, so that a colour that is not written is not recorded as being in
    // force.
    if (!context.isInside && changes(context.written.fillColor, color))
        writeColor(context, "%G %G %G Xa\n", color);
}

void setPenOfComposite(ExportContext& context, Pen pen) {
    // Collecting is off only for this call. Inside another composite both calls below still do
    // nothing, so the outermost pen wins.
    const ScopedValue direct(context.isCollecting, false);
    setPen(context, pen);
    writeFillColor(context, pen.color);
}

PenOverride::PenOverride(ExportContext& context, Pen pen) : context(context), wasInside(context.isInside) {
    // Must come before isInside is set, or the pen would be ignored. Restoring wasInside at the
    // end lets a nested override finish without lifting the outer one.
    setPenOfComposite(context, pen);
    context.isInside = true;
}

} // namespace kolvex
