// From a surface object of the host to the library's record of a trimmed surface.
#include "nurbs/trimmed_surface.h"

#include "common/objects.h"
#include "host/curves.h"
#include "nurbs/boundary_errors.h"
#include "nurbs/edge_fit.h"
#include "nurbs/heap.h"
#include "nurbs/memory.h"
#include "nurbs/surface_edges.h"
#include "nurbs/tolerances.h"
#include "spline/spline.h"

#include <array>
#include <cmath>

namespace nurbs {
namespace {

// Builds the library's record by copying the host's control net into a surface and then giving it
// loops of edges. In a trimmed object the UV curves of a loop are made first, and the model-space
// curves are then paired with the edges that resulted. An untrimmed object has its edges derived
// from the surface itself, so the surface has to exist before the loops. The unfinished record
// stays with an owner until the last step succeeds, and failures are reported with the site where
// they arose.
bool isZeroWeight(double weight) { return std::abs(weight) < gqTolerance.underflowTol; }

bool isCurve(const ObjectHeader* object) { return hostIsObjectOfClass(object, "curve") != 0; }

const SplineRec* nurbFormOf(ObjectHeader* object) {
    const SplineRec* spline = objectAs<SplineRec>(object, "spline");
    return spline ? SplineGetNurb(spline) : nullptr;
}

// Lets curveFromNurb serve both UV curves and model-space curves while their failures stay
// distinguishable.
struct CurveSites {
    Site memory, weight, record;
};

// Coordinates are passed on as stored, and a curve that is not rational gets weight 1 at each
// point. One weight near zero rejects the whole curve before the library sees it.
int curveFromNurb(const SplineRec& nurb, const CurveSites& sites, NurbsCurve** out) {
    // Asking for at least one element keeps an empty curve from requesting an array of none.
    const auto points = makeArray<WeightedPoint>(std::max<int>(nurb.nPts, 1));
    if (!points) return failAt(sites.memory, GQ_BAD_ARGUMENT);
    for (int i = 0; i < nurb.nPts; ++i) {
        points[i] = {nurb.x[i], nurb.y[i], nurb.z[i], nurb.isRational() ? nurb.w[i] : 1.0};
        if (isZeroWeight(points[i].w)) return failAt(sites.weight, GQ_DEGENERATE);
    }
    if (nwStNURB(nurb.order, nurb.nPts, points.get(), nurb.knots, out))
        return failAt(sites.record, GQ_STEP_FAILED);
    return GQ_OK;
}

// The sizes may come from a file, so they are checked before anything is read by them.
bool hasSoundNet(const SkeldaObject& object) {
    // A direction needs at least as many points as its order: order 4 with 3 points is refused,
    // with 4 it passes.
    return isSupportedOrder(object.uOrder) && object.uCount >= object.uOrder &&
           isSupportedOrder(object.vOrder) && object.vCount >= object.vOrder && object.rows;
}

int copySurface(const SkeldaObject& object, NurbsSurface** out) {
    // An unsound net and a failed allocation both leave this null, and so give the same failure.
    const auto net = hasSoundNet(object) ? makeArray<WeightedPoint>(object.uCount, object.vCount) : nullptr;
    if (!net) return failAt(Site::SurfaceRecord, GQ_STEP_FAILED);
    for (int i = 0; i < object.uCount; ++i) {
        const SkeldaRow& row = object.rows[i];
        for (int j = 0; j < object.vCount; ++j) {
            const double weight = object.isRational() ? row.weights[j] : 1.0;
            if (isZeroWeight(weight)) return failAt(Site::SurfaceWeight, GQ_DEGENERATE);
            // The index in u runs fastest, although the host stores a row for each u. With uCount
            // 4, the point i = 1, j = 2 goes to 2 * 4 + 1 = 9.
            net[j * object.uCount + i] = weighted(row.points[j], weight);
        }
    }
    if (nfStNURB(object.uOrder, object.vOrder, object.uCount, object.vCount, net.get(), object.uKnots,
                 object.vKnots, out))
        return failAt(Site::SurfaceRecord, GQ_STEP_FAILED);
    return GQ_OK;
}

// The array is sized by gqCountTrimLoops, so the groups visited here must be exactly the ones
// counted there; a change to one condition needs the same change in the other.
int addTrimLoops(const SkeldaObject& object, TrimmedSurface& record) {
    const int count = gqCountTrimLoops(object);
    if (count == 0) return failAt(Site::SurfaceNoLoop, GQ_DEGENERATE);
    if (!allocateInto(record.loops, count)) return failAt(Site::SurfaceNoLoop, GQ_BAD_ARGUMENT);
    for (const SkeldaLoop& entry : object.trimLoops()) {
        for (int group = 0; entry.isOuter() && group < entry.groupCount; ++group) {
            // The loop is counted before it is filled, so after a failure nloop already covers the
            // loop that was begun.
            TrimLoop& loop = record.loops[record.nloop++];
            if (gqUVLoop(&entry.groups[group], &loop)) return failAt(Site::SurfaceUVLoop, GQ_STEP_FAILED);
            if (gqModelCurves(entry, loop)) return failAt(Site::SurfaceModelCurves, GQ_STEP_FAILED);
        }
    }
    return GQ_OK;
}

int addBoundaryLoop(TrimmedSurface& record) {
    if (!allocateInto(record.loops, 1)) return failAt(Site::SurfaceBoundaryLoop, GQ_BAD_ARGUMENT);
    record.nloop = 1;
    return gqBoundaryLoop(&record, record.loops) ? failAt(Site::SurfaceBoundaryLoop, GQ_STEP_FAILED) : GQ_OK;
}

// The flags start at zero, so a side counts as a pole only if the check says so, and one such side
// is enough to call nfStPolF.
void notePoles(NurbsSurface& surface) {
    int uStart = 0, uEnd = 0, vStart = 0, vEnd = 0;
    nfCkDgNf(gqTolerance, &surface, &uStart, &uEnd, &vStart, &vEnd);
    if (uStart || uEnd || vStart || vEnd) nfStPolF(gqTolerance, &surface);
}

int fillBoundaryEdge(NurbsSurface& surface, EdgeFlag side, TrimEdge& edge) {
    // Going anticlockwise, v falls along the u-minimum side and u falls along the v-maximum side.
    // These two sides, passed against their growing parameter, are the marked ones.
    edge.mark = side == EDGE_U_MIN || side == EDGE_V_MAX;
    edge.kind = kBoundaryEdge;
    edge.edgeFlag = side;
    if (nfEdgeCv(&surface, side, &edge.curve, &edge.pole))
        return failAt(Site::BoundaryEdgeCurve, GQ_STEP_FAILED);
    // The edge curve comes first because nfEdgeCv also tells whether the side is a pole, and
    // uvUVEdge needs the curve.
    if (!edge.pole && uvUVEdge(&surface, edge.curve, side, &edge.uvcurve))
        return failAt(Site::BoundaryUVEdge, GQ_STEP_FAILED);
    return GQ_OK;
}

} // namespace

int gqMakeTrimmedSurface(const SkeldaObject& object, TrimmedSurface** out) {
    *out = nullptr;
    OwnedTrimmedSurface record(allocate<TrimmedSurface>());
    if (!record) return failAt(Site::SurfaceRecord, GQ_BAD_ARGUMENT);
    if (const int failure = copySurface(object, &record->surface)) return failure;
    if (const int failure = object.isTrimmed() ? addTrimLoops(object, *record) : addBoundaryLoop(*record))
        return failure;
    *out = record.release();
    return GQ_OK;
}

// Inner loops add nothing. Outer entries with 2 and 0 groups and an inner one with 3 give 2.
int gqCountTrimLoops(const SkeldaObject& object) {
    int count = 0;
    for (const SkeldaLoop& entry : object.trimLoops())
        if (entry.isOuter() && entry.groupCount > 0) count += entry.groupCount;
    return count;
}

int gqUVLoop(const SkeldaCurveGroup* group, TrimLoop* loop) {
    if (!group || !loop) return failAt(Site::LoopArguments, GQ_BAD_ARGUMENT);
    int count = 0;
    for (const ObjectHeader* object = group->firstCurve; object; object = object->next)
        count += isCurve(object);
    if (count == 0) return failAt(Site::LoopNoCurve, GQ_DEGENERATE);
    if (!allocateInto(loop->edges, count)) return failAt(Site::LoopMemory, GQ_BAD_ARGUMENT);

    // The array has room for each curve, but nedge counts only those that became splines. With 4
    // curves of which one has no NURB form, nedge ends at 3 and the edges in use stay contiguous.
    loop->nedge = 0;
    for (ObjectHeader* object = group->firstCurve; object; object = object->next) {
        ObjectHeader* made = nullptr;
        if (isCurve(object)) hostApproxBySpline(object, kUVApproximation, &made);
        // The spline is owned for this pass only, so the edge curve is built before the pass ends.
        const Owned<> spline(made);
        const SplineRec* nurb = nurbFormOf(spline.get());
        if (!nurb) continue;
        if (gqUVEdgeCurve(nurb, &loop->edges[loop->nedge])) return failAt(Site::LoopEdge, GQ_STEP_FAILED);
        ++loop->nedge;
    }
    return GQ_OK;
}

int gqUVEdgeCurve(const SplineRec* nurb, TrimEdge* edge) {
    if (!nurb || !edge) return failAt(Site::UVArguments, GQ_BAD_ARGUMENT);
    if (const int failure =
            curveFromNurb(*nurb, {Site::UVMemory, Site::UVWeight, Site::UVRecord}, &edge->uvcurve))
        return failure;
    // The flag follows the spline, so a rational one is marked even if its weights are all equal.
    if (nurb->isRational()) edge->uvcurve->rational = 1;
    return GQ_OK;
}

int gqModelCurves(const SkeldaLoop& entry, TrimLoop& loop) {
    ObjectHeader* object = entry.modelCurves;
    // The edges run backwards while the host's list runs forwards: with 3 edges, the first model
    // curve goes to edge 2 and the third to edge 0. If the list is shorter, the edges at the front
    // get no model curve; surplus curves are ignored.
    for (int edge = loop.nedge - 1; edge >= 0 && object; --edge, object = object->next) {
        const SplineRec* nurb = nurbFormOf(object);
        // Unlike gqUVLoop, which skips such an object, this fails, since skipping would shift the
        // pairing of the curves after it.
        if (!nurb) return failAt(Site::ModelNoNurb, GQ_STEP_FAILED);
        if (const int failure = curveFromNurb(
                *nurb, {Site::ModelMemory, Site::ModelWeight, Site::ModelRecord}, &loop.edges[edge].curve))
            return failure;
    }
    return GQ_OK;
}

int gqBoundaryLoop(TrimmedSurface* record, TrimLoop* loop) {
    constexpr std::array kAnticlockwise{EDGE_U_MIN, EDGE_V_MIN, EDGE_U_MAX, EDGE_V_MAX};
    if (!record || !record->surface || !loop) return failAt(Site::BoundaryArguments, GQ_BAD_ARGUMENT);
    notePoles(*record->surface);
    if (!allocateInto(loop->edges, kSideCount)) return failAt(Site::BoundaryMemory, GQ_EVALUATION_FAILED);
    loop->nedge = kSideCount;
    // The edge functions below are handed no tolerance, and the library's own are zero until
    // nfSetTol succeeds, so this comes before them. The values stay set for later library calls.
    nfSetTol(gqTolerance, kFitTolerance);
    for (int i = 0; i < kSideCount; ++i)
        if (const int failure = fillBoundaryEdge(*record->surface, kAnticlockwise[i], loop->edges[i]))
            return failure;
    return GQ_OK;
}

} // namespace nurbs
