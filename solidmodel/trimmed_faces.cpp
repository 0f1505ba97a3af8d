// A surface object as a face of the kernel.
#include "common/host_memory.h"
#include "solidmodel/colors.h"
#include "solidmodel/faces.h"
#include "solidmodel/splines.h"
#include "solidmodel/trim_loops.h"

#include <cmath>

namespace solidmodel {
namespace {

// Turns a surface object into faces of a kernel brep. surfaceToKernel builds a B-spline surface
// from the object's arrays, makeWorkingSurface simplifies it into a copy, and fillEmptyBrep makes
// a trimmed or an untrimmed face of that copy, depending on whether findOuterLoop found a loop.
// The surface travels in a SurfaceOwner, which lets go of it only after the kernel call that makes
// the face has succeeded. A failing status stops the path at once and is handed back to the
// caller.
constexpr double kKnotReductionTolerance = 1e-6;
// Of the unit square. A boundary that encloses less runs out and back along one line.
constexpr double kSmallestBoundaryArea = 1e-8;

// A surface object's arrays, in blocks of their own.
struct SurfaceData : Pinned {
    // The two line counts are filled because the call asks for them, and are dropped here.
    bool read(const SkeldaObject& object) {
        int uLines = 0, vLines = 0;
        return skeldaGetSurfaceData(&object, &uOrder, &vOrder, &uCount, &vCount, &points, &weights, &uKnots,
                                    &vKnots, &uLines, &vLines) == 0;
    }

    // Runs on every way out of surfaceToKernel, so the failing returns there need no cleanup of
    // their own.
    ~SurfaceData() {
        freeBlock(points);
        freeBlock(weights);
        freeBlock(uKnots);
        freeBlock(vKnots);
    }

    int uOrder = 0, vOrder = 0, uCount = 0, vCount = 0;
    Vec3* points = nullptr;
    double *weights = nullptr, *uKnots = nullptr, *vKnots = nullptr;
};

// The surface in the form that a face takes.
FkStatus makeWorkingSurface(const SkeldaObject& object, FkContext& context, SurfaceOwner& working) {
    SurfaceOwner converted;
    if (const FkStatus status = surfaceToKernel(object, converted); status != FK_SUCCESS) return status;
    // Comes before the copy, so that the surface that the face takes has the reduced knots.
    converted->ReduceKnots(FK_U_AND_V, kKnotReductionTolerance);
    FkBSplineSurface* copy = nullptr;
    const FkStatus status = converted->CopyAndAddAnalytics(context, copy);
    // Owned before the status is looked at, so a copy that came with a failing status is not lost.
    working.reset(copy);
    return status;
}

// Judged by the polygon through the starts and middles of the curves, which says nothing of a single one.
bool enclosesArea(const FkTA<FkBSplineCurve*>& curves) {
    // A single closed curve would give only its start, its middle and its start again, a polygon
    // without area whatever the shape, so it is accepted untested.
    if (curves.size() == 1) return true;
    FkTA<FkVector3d> corners;
    for (const FkBSplineCurve* curve : curves)
        for (const double t : {0.0, 0.5}) curve->EvaluatePoint(t, corners.emplace_back());
    // Four curves give nine corners, two for each and this last one, which brings the polygon back
    // to its start.
    curves.back()->EvaluatePoint(1.0, corners.emplace_back());
    // The sign of the area depends on the direction of the loop, which does not matter here. A
    // strip of 1 by 1e-9 has an area of 1e-9 and is refused, while a square with sides of 0.01 has
    // 1e-4 and passes.
    return std::abs(fkgu_PolygonArea(corners, {0, 0, 1})) >= kSmallestBoundaryArea;
}

FkStatus addUntrimmedFace(SurfaceOwner surface, FkBrep& brep) {
    FkFace* face = nullptr;
    const FkStatus status = brep.CreateFaceFromSurface(surface.get(), surface->GetNaturalUVDomain(), face);
    if (status != FK_SUCCESS) return status;
    surface.release(); // the face has it now
    return FkTrimmingTools::FixTrimLoopOrientation(face);
}

FkStatus addTrimmedFace(SurfaceOwner surface, std::span<const SkeldaLoop> table, const SkeldaLoop& outer,
                        FkBrep& brep) {
    TrimLoops loops;
    // The area is tested while the arrays hold the outer loop alone. With holes already appended,
    // their corners would join the same polygon and spoil the measure.
    if (buildTrimLoopCurves(outer.firstCurve(), loops) == 0 || !enclosesArea(loops.curves)) return FK_FAILURE;
    // The first entry is the border of the parameter square, and never a hole.
    for (const SkeldaLoop& loop : table.subspan(1))
        if (&loop != &outer) buildTrimLoopCurves(loop.firstCurve(), loops);

    // The kernel gets the surface as a plain pointer. Until the call succeeds it still belongs to
    // this function, which frees it on failure.
    const FkStatus status = FkTrimmingTools::TrimSurfaceWithParameterSpaceCurves(
        brep.GetContext(), brep.GetInfiniteRegion(), kModelTolerance, loops.loopCounts, loops.curves,
        loops.orientations, /*points*/ {}, surface.get(), surface->GetNaturalUVDomain(), FK_SAME,
        /*orientLoops*/ true, /*confine*/ false);
    if (status == FK_SUCCESS) surface.release(); // the face has it now
    return status;
}

// Makes edges of the creases, and colours what results.
void finishFaces(FkBrep& brep, const Color& color) {
    // Gathers the results for all faces of the brep, so the colour also reaches the parts that a
    // split produces.
    FkTA<FkFace*> pieces;
    for (FkFace* face : facesOf(brep)) brep.SubdivideFaceAtDiscontinuities(face, FK_C1, pieces);
    brep.ConvertCurvesToAnalytics();
    shareColor(pieces, color);
}

FkStatus fillEmptyBrep(const SkeldaObject& object, FkBrep& brep) {
    SurfaceOwner surface;
    const SkeldaLoop* outer = nullptr;
    FkStatus status = makeWorkingSurface(object, brep.GetContext(), surface);
    // A null loop together with success means an untrimmed surface, not an error.
    if (status == FK_SUCCESS) status = findOuterLoop(object, outer);
    if (status != FK_SUCCESS) return status;

    status = outer ? addTrimmedFace(std::move(surface), object.trimLoops(), *outer, brep)
                   : addUntrimmedFace(std::move(surface), brep);
    if (status == FK_SUCCESS) finishFaces(brep, colorOf(object));
    return status;
}

} // namespace

FkStatus surfaceToKernel(const SkeldaObject& object, SurfaceOwner& surface) {
    FkContext& context = ensureContext();
    SurfaceData data;
    if (!data.read(object)) return FK_FAILURE;

    const PackedPoints packed(3, data.uCount * data.vCount, data.points->data(), data.weights);
    surface.reset(new (context) FkBSplineSurface);
    const FkStatus status =
        surface->SetExpert(data.uOrder - 1, data.vOrder - 1, FK_SURFACE_FORM_UNSPECIFIED, FK_END_KNOTS_GIVEN,
                           data.uCount + data.uOrder, data.uKnots, data.vCount + data.vOrder, data.vKnots,
                           packed.form, data.vCount * packed.stride, packed.stride, packed.values.data());
    if (status != FK_SUCCESS) return status;

    // Only prints a message. The conversion still succeeds, and finishFaces later divides the face
    // where it is not C1.
    if (fksurf_GetSurfaceCache(*surface).GetSurfaceContinuity(surface->GetNaturalUVDomain()) < FK_C1)
        hostDebugPrint("Continuity < C1\n");
    return FK_SUCCESS;
}

FkStatus findOuterLoop(const SkeldaObject& object, const SkeldaLoop*& outer) {
    outer = nullptr;
    for (const SkeldaLoop& loop : object.trimLoops()) {
        // The exchange stores this loop and answers the one stored before. That is null for the
        // first outer loop, so the branch is entered at the second.
        if (loop.isOuter() && std::exchange(outer, &loop)) {
            hostDebugPrint("More than one outer loop\n");
            return FK_FAILURE;
        }
    }
    return FK_SUCCESS;
}

FkStatus addSurfaceFaces(const SkeldaObject& object, FkBrep& target) {
    // finishFaces works on every face in the brep it is given. Faces already in the target must
    // not be divided and recoloured with the new ones, so these are then built in a brep of their
    // own and merged. A failure before the merge leaves the target as it was.
    if (target.GetFaceCount() == 0) return fillEmptyBrep(object, target);
    const BrepOwner own = newBrep(target.GetTolerance());
    const FkStatus status = fillEmptyBrep(object, *own);
    return status == FK_SUCCESS ? target.MergeBrep(*own, FK_MERGE_MOVE) : status;
}

} // namespace solidmodel
