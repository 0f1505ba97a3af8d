// The builder of last resort: fits a patch to any loop of two, three or four edges.
#include "autoface/surfaces/builders.h"

namespace autoface {
namespace {

constexpr int kBadEdgeCount = 3;
constexpr int kCompatibilitySite = 11;
constexpr int kRaisingSite = 12;

// Neighbouring sides share the weight at their corner, so each curve must end with the same weight.
WorkingCurve boundaryCurve(const FaceFrame& frame, EdgeRef side) {
    return withUnitEndWeights(frame.along({side.edge}));
}

// The curves of two opposite sides, both running the way of `side`.
std::optional<CurvePair> oppositeCurves(const FaceFrame& frame, EdgeRef side, EdgeRef opposite) {
    const CurvePair forms{boundaryCurve(frame, side), boundaryCurve(frame, opposite)};
    const std::optional<CurvePair> pair = frame.at(kCompatibilitySite, [&] {
        return makeRecordsCompatible(forms.a, forms.b, side.reversed == opposite.reversed);
    });
    if (!pair) return std::nullopt;
    return CurvePair{reversedIf(side.reversed, pair->a), reversedIf(!opposite.reversed, pair->b)};
}

std::optional<Patch> fitPatch(const FaceFrame& frame, const Sides& sides) {
    const std::optional<CurvePair> alongU = oppositeCurves(frame, sides[0], sides[2]);
    if (!alongU) return std::nullopt;
    if (sides[3].edge == GC_NO_EDGE) return fitRuledPatch(alongU->a, alongU->b);
    if (sides[1].edge == GC_NO_EDGE) {
        const WorkingCurve form = boundaryCurve(frame, sides[3]);
        const WorkingCurve left = frame.at(kRaisingSite, [&] { return raisedToCubic(form); });
        return fitThreeSidedPatch(alongU->a, alongU->b, reversedIf(!sides[3].reversed, left));
    }
    const std::optional<CurvePair> alongV = oppositeCurves(frame, sides[1], sides[3]);
    if (!alongV) return std::nullopt;
    return fitFourSidedPatch(alongU->a, alongV->a, alongU->b, alongV->b);
}

Sides sidesOf(const Loop& loop) {
    switch (loop.size()) {
    case 2:  return {loop[0], kPole, loop[1], kPole};
    case 3:  return {loop[0], kPole, loop[1], loop[2]};
    case 4:  return {loop[0], loop[1], loop[2], loop[3]};
    default: throw Failure(kBadEdgeCount);
    }
}

} // namespace

FaceResult* buildGeneralFace(const FaceFrame& frame) {
    const Loop loop = frame.loopFrom(frame.turnedOver ? static_cast<int>(frame.face.loop.size()) - 1 : 0);
    const Sides sides = sidesOf(loop);
    const std::optional<Patch> patch = fitPatch(frame, sides);
    return patch ? frame.finish(*patch, sides, loop) : nullptr;
}

} // namespace autoface
