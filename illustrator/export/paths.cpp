// The operators for paths, written at once or collected pen by pen.
#include "illustrator/export/paths.h"

#include "common/checked_math.h"
#include "illustrator/export/pens.h"

namespace kolvex {
namespace {

// A cubic of 45 degrees strays from its circle by four millionths of the radius, as much as six digits do.
constexpr int kCubicsPerTurn = 8;

// Control points get no operator, so their coordinates stand as operands before the end point's.
// Controls (1, 2) and (3, 4) with the end (5, 6) come out as "1 2 3 4 5 6 c".
const char* operatorOf(ElementType type) {
    switch (type) {
    case ElementType::MoveTo:  return "m\n";
    case ElementType::LineTo:  return "L\n";
    case ElementType::CurveTo: return "c\n";
    default:                   return "";
    }
}

void writeScaled(ExportContext& context, ElementType type, const Vec3& point) {
    // Scaling happens here, before an element may be collected. Collected elements are therefore
    // already in points and must not be scaled again when they are flushed.
    writeElement(context, {type, {point.x * context.scale, point.y * context.scale}});
}

void writeCollectedPath(ExportContext& context, Pen pen, ElementList& elements) {
    if (elements.empty()) return;
    if (context.options.chain) joinChains(elements);
    setPen(context, pen);
    bool hasDrawn = false;
    for (const ExportElement& element : elements) {
        const bool isMove = element.type == ElementType::MoveTo;
        // A move ends the path before it, but only if something was drawn. Move, line, move, line
        // is stroked twice; two moves in a row cause no stroke between them.
        if (isMove && hasDrawn) endStroke(context);
        writeElement(context, element);
        hasDrawn = !isMove;
    }
    if (hasDrawn) endStroke(context);
}

} // namespace

void writeElement(ExportContext& context, const ExportElement& element) {
    if (context.isCollecting)
        context.collectedPaths[context.pen].push_back(element);
    else
        context.writeFormatted("%G %G %s", element.point.x, element.point.y, operatorOf(element.type));
}

void moveTo(ExportContext& context, const Vec3& point) { writeScaled(context, ElementType::MoveTo, point); }
void lineTo(ExportContext& context, const Vec3& point) { writeScaled(context, ElementType::LineTo, point); }

void curveTo(ExportContext& context, const Vec3& firstControl, const Vec3& secondControl, const Vec3& end) {
    writeScaled(context, ElementType::FirstControl, firstControl);
    writeScaled(context, ElementType::SecondControl, secondControl);
    writeScaled(context, ElementType::CurveTo, end);
}

// The handles have the length that puts the middle of each cubic on the arc.
void writeArc(ExportContext& context, const ArcDescriptor& arc) {
    // A sweep of 100 degrees needs 2.2 eighths of a turn and gets 3 cubics. The lower limit of 1
    // keeps a zero sweep from dividing by zero below, and the upper limit is 8.
    const double needed = std::ceil(std::abs(arc.sweep) / (kRadiansPerTurn / kCubicsPerTurn));
    const int count = std::clamp(truncateTo(needed), 1, kCubicsPerTurn);
    const double half = arc.sweep / (2 * count);
    // A factor on the tangent, about 0.265 for a cubic of 45 degrees. It takes the sign of the
    // sweep, so a negative sweep turns the handles round, and it is 0 where the sine is 0.
    const double handle = safeDivide(4 * (1 - std::cos(half)), 3 * std::sin(half)).value_or(0);
    const auto angleOf = [&](int i) { return arc.startAngle + i * arc.sweep / count; };

    moveTo(context, arc.pointAt(arc.startAngle));
    for (int i = 1; i <= count; ++i) {
        const double from = angleOf(i - 1), to = angleOf(i);
        curveTo(context, arc.pointAt(from) + handle * arc.tangentAt(from),
                arc.pointAt(to) - handle * arc.tangentAt(to), arc.pointAt(to));
    }
}

void endStroke(ExportContext& context) {
    // Collected paths get their strokes from writeCollectedPath, which may first join them into
    // chains.
    if (!context.isCollecting) context.writeText("S\n");
}

void strokeLine(ExportContext& context, const Vec3& start, const Vec3& end) {
    moveTo(context, start);
    lineTo(context, end);
    endStroke(context);
}

void flushCollected(ExportContext& context) {
    // With collecting off, the elements go to the file instead of back into the collection.
    const ScopedValue direct(context.isCollecting, false);
    // The collection is emptied as it is taken, so the next layer starts with none. With nothing
    // collected the loop writes nothing.
    for (auto& [pen, elements] : std::exchange(context.collectedPaths, {}))
        writeCollectedPath(context, pen, elements);
}

} // namespace kolvex
