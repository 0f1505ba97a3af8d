// The steps that all builders share.
#include "autoface/surfaces/face_frame.h"

#include "autoface/core/work_memory.h"
#include "autoface/network/closed_curves.h"
#include "autoface/surfaces/edge_forms.h"

namespace autoface {

// Serves a builder from start to end: it hands out the loop in the wanted order, makes the forms
// of the edges as they are asked for, and wraps the filled patch as a result with four trim
// curves. A turned-over loop is walked downwards from `position` with its edges flipped, so that
// they still join head to tail: four edges from position 1 come as 1, 0, 3, 2. Edge forms and trim
// curves are made under the site numbers of the builder, so a failure in a shared step can be told
// apart by builder.
Loop FaceFrame::loopFrom(int position) const {
    const int count = static_cast<int>(face.loop.size());
    Loop loop;
    for (int i = 0; i < count; ++i)
        loop.push_back(turnedOver ? face.loop[(position + count - i) % count].flipped()
                                  : face.loop[(position + i) % count]);
    return loop;
}

// The loop must hold an edge of this kind, because the search has no other end.
int FaceFrame::positionOf(GcKind kind) const {
    int position = 0;
    while (model.kind(face.loop[position].edge) != kind) ++position;
    return position;
}

int FaceFrame::firstCurvedPosition() const {
    int position = 0;
    while (model.kind(face.loop[position].edge) == GC_LINE) ++position;
    return position;
}

const GcNurbsCurve& FaceFrame::form(int edge) const {
    const auto make = [&]() -> const GcNurbsCurve& { return edgeForm(model, edge); };
    switch (model.kind(edge)) {
    case GC_LINE:        return at(sites.lineForm, make);
    case GC_ARC:         return at(sites.arcForm, make);
    case GC_ELLIPSE_ARC: return at(sites.ellipseForm, make);
    default:             return make();
    }
}

WorkingCurve FaceFrame::along(EdgeRef ref) const {
    return reversedIf(ref.reversed, copyNurbsRecord(form(ref.edge)));
}

FaceResult* FaceFrame::finish(const Patch& patch, const Sides& sides, const Loop& listed) const {
    auto* result = newArray<FaceResult>(1);
    result->surface = newSurfaceRecord(patch);
    result->outer = {kSideCount, newArray<GcTrimCurve*>(kSideCount),
                     newCurveIndices(model, listed, kSideCount)};
    for (int k = 0; k < kSideCount; ++k) {
        // registerSide needs the form to exist, and the builder may not have asked for this one. A
        // pole has no edge to make a form of.
        if (sides[k].edge != GC_NO_EDGE) form(sides[k].edge);
        result->outer.curves[k] = at(sites.squareSide, [k] { return makeSquareSide(k); });
        registerSide(model, *result->outer.curves[k], *result->surface, sides[k]);
    }
    return result;
}

GcTrimCurve* makeSquareSide(int side) {
    constexpr Vec3 kCorners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The remainder closes the square: side 3 runs from corner 3 back to corner 0.
    return newTrimCurve(segmentCurve(kCorners[side], kCorners[(side + 1) % kSideCount]));
}

int32_t* newCurveIndices(const Model& model, const Loop& loop, size_t count) {
    auto* indices = newArray<int32_t>(count);
    for (size_t i = 0; i < count; ++i)
        indices[i] = i < loop.size() ? sourceCurveOfEdge(model, loop[i].edge) : GC_NO_EDGE;
    return indices;
}

} // namespace autoface
