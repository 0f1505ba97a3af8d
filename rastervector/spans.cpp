// The two ways to make a joint smooth: sharing the tangent, or rounding the corner.
#include "rastervector/spans.h"

#include "common/checked_math.h"

namespace rastervector {
namespace {

// A kink that amounts to this many pixels over the length of the arc before it is too much to bend out.
constexpr double kCornerOffset = 2;
// The span that makes a turn takes one step from the arc before it, which must keep one.
constexpr double kLeastStepsBeforeCorner = 2;

bool meetAtCorner(const Arc& before, const Arc& after) {
    if (before.end.step - before.start.step < kLeastStepsBeforeCorner) return false;
    const Vec3 in = unit(before.endTangent), out = unit(after.startTangent);
    return dot(in, out) <= 0 ||
           std::abs(cross(in, out).z) * distance(before.start.point, before.end.point) >= kCornerOffset;
}

// Ends the span a pixel early, and answers the one that goes on to the joint and arrives heading `out`.
Span roundCorner(Span& span, const Vec3& in, const Vec3& out) {
    const Vec3 start = span.start.point;
    const Station joint = span.end;
    span.end = {joint.point - in, joint.step - 1};
    const double chord = distance(start, span.end.point);
    span.firstHandle =
        lerp(start, span.firstHandle, safeDivide(chord, distance(start, joint.point)).value_or(0));
    span.secondHandle = span.end.point - in * (chord / 3);
    return {span.end, span.end.point + in / 3, joint.point - out / 3, joint};
}

// Turns both handles of a joint into the direction of the mean tangent. Each keeps its length.
void shareTangent(Span& before, const Vec3& in, Span& after, const Vec3& out) {
    const Vec3 direction = unit(in + out);
    before.secondHandle = before.end.point - direction * length(in);
    after.firstHandle = after.start.point + direction * length(out);
}

} // namespace

std::vector<Span> joinArcs(std::span<const Arc> arcs) {
    std::vector<Span> spans;
    spans.reserve(arcs.size());
    const Arc* before = nullptr;
    for (const Arc& arc : arcs) {
        Span span{arc.start, arc.start.point + arc.startTangent, arc.end.point - arc.endTangent, arc.end};
        if (before && meetAtCorner(*before, arc))
            spans.push_back(roundCorner(spans.back(), unit(before->endTangent), unit(arc.startTangent)));
        else if (before)
            shareTangent(spans.back(), before->endTangent, span, arc.startTangent);
        spans.push_back(span);
        before = &arc;
    }
    return spans;
}

} // namespace rastervector
