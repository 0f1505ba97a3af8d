// Faces that are straight in v: from the edge on side 0 to a point, a line or a curve on side 2.
#include "autoface/curves/edge_curves.h"
#include "autoface/surfaces/builders.h"
#include "autoface/surfaces/edge_forms.h"

namespace autoface {
namespace {

// The failure sites of the steps that pair two curves; two of them depend on arc or ellipse arc.
struct PairingSites {
    int arcPair;
    int ellipsePair;
    int arcRemade;
    int ellipseRemade;
    int compatibility;
};

constexpr PairingSites kOneKindSites{7, 8, 9, 10, 11};
constexpr PairingSites kTwoKindsSites{11, 11, 7, 8, 9};

// Conics match span by span. An edge keeps the form that it has; only its working copy gets more spans.
CurvePair pairOfConics(const FaceFrame& frame, int a, int b, const PairingSites& sites) {
    Model& model = frame.model;
    if (!model.edgeNurbs[a] && !model.edgeNurbs[b])
        frame.at(model.kind(a) == GC_ARC ? sites.arcPair : sites.ellipsePair,
                 [&] { conicPairToNurbs(model, a, b); });
    const int count = std::max(frame.form(a).count, frame.form(b).count);
    const auto workingCopy = [&](int edge) {
        if (frame.form(edge).count == count) return frame.along({edge});
        return frame.at(model.kind(edge) == GC_ARC ? sites.arcRemade : sites.ellipseRemade,
                        [&] { return conicEdgeToNurbsSpans(model, edge, (count - 1) / 2); });
    };
    return {workingCopy(a), workingCopy(b)};
}

std::optional<CurvePair> compatiblePair(const FaceFrame& frame, EdgeRef a, EdgeRef b,
                                        const PairingSites& sites) {
    if (isConic(frame.model.kind(a.edge)) && isConic(frame.model.kind(b.edge)))
        return pairOfConics(frame, a.edge, b.edge, sites);
    const CurvePair forms{frame.along({a.edge}), frame.along({b.edge})};
    return frame.at(sites.compatibility,
                    [&] { return makeRecordsCompatible(forms.a, forms.b, a.reversed == b.reversed); });
}

FaceResult* buildRuled(const FaceFrame& frame, const Sides& sides, const PairingSites& sites) {
    const std::optional<CurvePair> pair = compatiblePair(frame, sides[0], sides[2], sites);
    if (!pair) return nullptr;
    Patch patch =
        fitRuledPatch(reversedIf(sides[0].reversed, pair->a), reversedIf(!sides[2].reversed, pair->b));
    if (sides[1].edge == GC_NO_EDGE) patch.uPoles = GC_POLE_AT_1;
    if (sides[3].edge == GC_NO_EDGE) patch.uPoles = GC_POLE_AT_0;
    return frame.finish(patch, sides);
}

// Side 0 is the curve that follows the line in the face record; the two curves meet at a pole.
Sides triangleSides(const FaceFrame& frame) {
    const Loop loop = frame.loopFrom((frame.positionOf(GC_LINE) + 1) % 3);
    if (frame.turnedOver) return {loop[0], loop[1], loop[2], kPole};
    return {loop[0], kPole, loop[1], loop[2]};
}

Sides quadSides(const FaceFrame& frame, int firstPosition) {
    const Loop loop = frame.loopFrom(firstPosition);
    return {loop[0], loop[1], loop[2], loop[3]};
}

} // namespace

FaceResult* buildBilinearFace(const FaceFrame& frame) {
    const Sides sides = quadSides(frame, 0);
    Patch patch = fitRuledPatch(segmentCurve(frame.tailPoint(sides[0]), frame.headPoint(sides[0])),
                                segmentCurve(frame.headPoint(sides[2]), frame.tailPoint(sides[2])));
    if (frame.face.isPlanar()) patch.kind = GC_FLAT;
    return frame.finish(patch, sides);
}

FaceResult* buildConeFace(const FaceFrame& frame) {
    const Loop loop = frame.loopFrom(frame.firstCurvedPosition());
    const WorkingCurve base = frame.along(loop[0]);
    const EndPoints line = curveEndPoints(frame.model.curve(loop[1].edge));
    WorkingCurve apex = base;
    for (WeightedPoint& point : apex.points) point.position = loop[1].reversed ? line.start : line.end;
    Patch patch = fitRuledPatch(base, apex);
    patch.vPoles = GC_POLE_AT_1;
    return frame.finish(patch, {loop[0], loop[1], {GC_NO_EDGE, loop[1].reversed}, loop[2]});
}

// The points on the opposite line are spaced by index, not by the curve's parameter.
FaceResult* buildLineRuledFace(const FaceFrame& frame) {
    const Sides sides = quadSides(frame, frame.firstCurvedPosition());
    const WorkingCurve base = frame.along(sides[0]);
    const GcLine& line = asLine(frame.model.curve(sides[2].edge));
    const int last = base.count() - 1;
    const Vec3 step = line.direction / last;
    WorkingCurve opposite = base;
    for (int i = 0; i <= last; ++i)
        opposite.points[i].position = line.start + step * (sides[2].reversed ? i : last - i);
    return frame.finish(fitRuledPatch(base, opposite), sides);
}

FaceResult* buildRuledPairFace(const FaceFrame& frame) {
    return buildRuled(frame, triangleSides(frame), kOneKindSites);
}

FaceResult* buildRuledMixedFace(const FaceFrame& frame) {
    return buildRuled(frame, triangleSides(frame), kTwoKindsSites);
}

FaceResult* buildRuledPairPatch(const FaceFrame& frame) {
    return buildRuled(frame, quadSides(frame, frame.firstCurvedPosition()), kOneKindSites);
}

FaceResult* buildRuledMixedPatch(const FaceFrame& frame) {
    return buildRuled(frame, quadSides(frame, frame.firstCurvedPosition()), kTwoKindsSites);
}

} // namespace autoface
