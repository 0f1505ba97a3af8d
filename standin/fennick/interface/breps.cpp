// The B-rep class, and the tools that trim, sew and intersect.
#include "standin/fennick/interface/guard.h"
#include "standin/fennick/meshing/facet_index.h"
#include "standin/fennick/topology/intersection.h"
#include "standin/fennick/topology/sewing.h"
#include "standin/fennick/topology/trimming.h"

#include <numeric>

using namespace fennick;

namespace {

// Checks the arguments of calls on B-reps and of the trimming, sewing and intersecting tools, then
// passes the work to the Body behind each region. The element lists it fills hold pointers into
// that Body, which keeps ownership. Where a face is made from a surface, the surface is deleted
// only once the face exists, so after a failure it still belongs to the caller. Trimming first
// turns the host's parallel arrays into loops of curves, then tests their orientation and extent
// if asked, and only then changes the Body.
template <class Element, class Shown>
void listAll(std::list<Element>& elements, FkTA<Shown*>& result) {
    result.clear();
    for (Element& element : elements) result.push_back(&element);
}

// None if the three arrays do not agree.
std::optional<std::vector<Loop>> loopsOf(const FkTA<unsigned long>& counts,
                                         const FkTA<FkBSplineCurve*>& curves,
                                         const FkTA<FkOrientation>& orientations) {
    // The sum is taken in 64 bits so that large counts cannot wrap round to a matching total where
    // unsigned long has 32. Counts of 4 and 1 need exactly five curves and five orientations.
    if (std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}) != curves.size() ||
        orientations.size() != curves.size() || std::ranges::count(curves, nullptr))
        return std::nullopt;
    std::vector<Loop> loops;
    // Runs on across the loops: with counts 4 and 1, the first loop takes curves 0 to 3 and the
    // second takes curve 4.
    std::size_t next = 0;
    for (const unsigned long count : counts) {
        Loop& loop = loops.emplace_back();
        for (; loop.size() < count; ++next) {
            Curve& curve = loop.emplace_back(curves[next]->data());
            // The loop holds copies, so flattening them into the parameter plane and reversing
            // them leaves the host's curves as they were.
            for (Vec4& point : curve.points) point.xyz.z = 0;
            if (orientations[next] == FK_OPPOSITE) curve.reverse();
        }
    }
    return loops;
}

// The first loop must have a positive signed area and no other loop may: areas 4 and -1 pass, 4
// and 1 do not. The first is recognised by its address, so the lambda has to take its loop by
// reference.
bool areOriented(std::span<const Loop> loops) {
    return std::ranges::all_of(
        loops, [&](const Loop& loop) { return (signedArea(loop) > 0) == (&loop == &loops[0]); });
}

// Once the chords are split at the extremes of both coordinates, x and y only rise or only fall
// along each. The curve then reaches its extremes at chord ends, and testing ends is enough;
// without the splits a bulge between two ends could leave the box unnoticed.
bool liesWithin(const Curve& curve, const Bounds& box) {
    Track track(curve);
    track.splitAtExtremes(0);
    track.splitAtExtremes(1);
    return std::ranges::all_of(track.chords(),
                               [&](const Chord& chord) { return overlap(boundsOf(chord.to), box); });
}

} // namespace

FkType FkVertex::GetType() const { return FK_TYPE_VERTEX; }
FkType FkEdge::GetType() const { return FK_TYPE_EDGE; }
FkType FkFace::GetType() const { return FK_TYPE_FACE; }

FkOwningTopology::FkOwningTopology() : region(new Body) {}
// The copy needs a Body of its own, because each destructor deletes the one its object holds.
FkOwningTopology::FkOwningTopology(const FkOwningTopology& other)
    : FkAObject(other), region(new Body(bodyOf(other))) {}
FkOwningTopology::~FkOwningTopology() { delete &bodyOf(*this); }
void FkOwningTopology::GetAll(FkTA<FkEdge*>& edges) const { listAll(bodyOf(*this).edges, edges); }
void FkOwningTopology::GetAll(FkTA<FkVertex*>& vertices) const { listAll(bodyOf(*this).vertices, vertices); }

FkBrep::FkBrep(FkContext& home) : context(&home) {}
FkBrep::FkBrep(const FkBrep& other) = default;
FkBrep::~FkBrep() = default;
FkType FkBrep::GetType() const { return FK_TYPE_BREP; }
double FkBrep::GetTolerance() const { return bodyOf(*this).tolerance; }

void FkBrep::SetTolerance(double tolerance) {
    // Zero, negative, infinite and NaN values are ignored without a report, and the former
    // tolerance stays.
    if (tolerance > 0 && std::isfinite(tolerance)) bodyOf(*this).tolerance = tolerance;
}

void FkBrep::GetFaces(FkTA<FkFace*>& faces) const { listAll(bodyOf(*this).faces, faces); }
std::size_t FkBrep::GetFaceCount() const { return bodyOf(*this).faces.size(); }

FkStatus FkBrep::CalculateBoundingBox(FkExtent3d& extent) const {
    return guarded([&] {
        // The box is that of the facets, not of the exact surfaces. With no facets the extent is
        // left alone; with an incomplete mesh it may already have grown when FK_FAILURE is
        // returned.
        const FacetIndex& facets = bodyOf(*this).facets();
        if (const auto& box = facets.bounds()) {
            extent.AddPoint(box->min);
            extent.AddPoint(box->max);
        }
        return facets.mesh().complete ? FK_SUCCESS : FK_FAILURE;
    });
}

FkStatus FkBrep::CreateFaceFromSurface(FkBSplineSurface* surface, const FkExtent2d& domain, FkFace*& face) {
    face = nullptr;
    const Bounds box = boxOf(domain);
    // Testing the difference catches infinite and NaN limits, and also finite ones so far apart
    // that their distance overflows.
    if (!surface || !surface->data() || !isFinite(box.max - box.min)) return FK_FAILURE;
    return guarded([&] {
        face = addTrimmedFace(bodyOf(*this), surface->data(), {rectangleLoop(box)}, GetTolerance());
        if (!face) return FK_FAILURE;
        delete surface;
        return FK_SUCCESS;
    });
}

FkStatus FkBrep::SubdivideFaceAtDiscontinuities(FkFace* face, FkContinuity required, FkTA<FkFace*>& faces) {
    // Refuses a face that belongs to another B-rep.
    if (!face || face->GetRegion() != GetInfiniteRegion()) return FK_FAILURE;
    return guarded([&] {
        // The face is not replaced: the list receives the face itself, and from FK_G1 upwards
        // edges are added to it along its creases.
        faces.push_back(face);
        if (required >= FK_G1) addCreaseEdges(static_cast<Face&>(*face));
        return FK_SUCCESS;
    });
}

// Every curve is a B-spline, and none has a simpler form.
FkStatus FkBrep::ConvertCurvesToAnalytics(unsigned long* lineCount, unsigned long* arcCount) {
    if (lineCount) *lineCount = 0;
    if (arcCount) *arcCount = 0;
    return FK_SUCCESS;
}

FkStatus FkBrep::MergeBrep(FkBrep& other, int mergeType) {
    // Only the moving merge is supported, and a B-rep cannot absorb itself.
    if (mergeType != FK_MERGE_MOVE || &other == this) return FK_FAILURE;
    bodyOf(*this).absorb(bodyOf(other));
    return FK_SUCCESS;
}

FkStatus FkBrep::Transform(const FkAxis2Placement& placement, const FkVector3d* scale) {
    const auto motion = motionOf(placement, scale);
    if (!motion) return FK_FAILURE;
    return guarded([&] {
        bodyOf(*this).transform(*motion);
        return FK_SUCCESS;
    });
}

FkStatus FkTrimmingTools::TrimSurfaceWithParameterSpaceCurves(
    FkContext&, FkRegion* region, double tolerance, const FkTA<unsigned long>& loopCounts,
    const FkTA<FkBSplineCurve*>& curves, const FkTA<FkOrientation>& orientations,
    const FkTA<FkVector3d>& points, FkBSplineSurface* surface, const FkExtent2d& domain,
    FkOrientation orientation, bool orientLoops, bool confine) {
    if (!region || !surface || !surface->data() || !(tolerance > 0)) return FK_FAILURE;
    return guarded([&] {
        auto loops = loopsOf(loopCounts, curves, orientations);
        const auto isConfined = [&](const FkBSplineCurve* curve) {
            // Widening the box by the tolerance lets through curves that run along the border of
            // the domain but cross it by rounding.
            return liesWithin(curve->data(), widened(boxOf(domain), tolerance));
        };
        // The loops are tested first for a reason: isConfined dereferences every curve, and only a
        // successful loopsOf has shown that none is null.
        if (!loops || (!orientLoops && !areOriented(*loops)) ||
            (confine && !std::ranges::all_of(curves, isConfined)))
            return FK_FAILURE;
        Body& body = static_cast<Body&>(*region);
        Face* face = addTrimmedFace(body, surface->data(), std::move(*loops), tolerance);
        if (!face) return FK_FAILURE;
        face->flipped = orientation == FK_OPPOSITE;
        // The points are given in the surface's parameters, so each is evaluated on the surface
        // before it becomes a vertex.
        for (const Vec3& uv : points) body.addVertex(face->surface().at(uv));
        delete surface;
        return FK_SUCCESS;
    });
}

// Loops are oriented when a face is made, and a face whose loops enclose nothing is never made.
FkStatus FkTrimmingTools::FixTrimLoopOrientation(FkFace* face) { return face ? FK_SUCCESS : FK_FAILURE; }

FkSewCallBack::~FkSewCallBack() = default;
bool FkSewCallBack::MayJoin(const FkEdge&, const FkEdge&) { return true; }

FkStatus FkSew::DoSewing(FkBrep& brep, const FkTA<FkVertex*>* vertices, const FkTA<FkEdge*>* edges,
                         unsigned long* verticesWelded, unsigned long* edgesSplit, unsigned long* edgesJoined,
                         unsigned long* laminaEdgesLeft) {
    // Sewing works on the whole B-rep; a selection of vertices or edges is refused with a code of
    // its own instead of being ignored.
    if (vertices || edges) return FK_BAD_REQUEST;
    if (!(tolerance > 0 && std::isfinite(tolerance))) return FK_FAILURE;
    return guarded([&] {
        const SewingCounts counts = sew(bodyOf(brep), tolerance, *rules);
        if (verticesWelded) *verticesWelded = counts.verticesWelded;
        if (edgesSplit) *edgesSplit = counts.edgesSplit;
        if (edgesJoined) *edgesJoined = counts.edgesJoined;
        // Counted over the whole B-rep after sewing, so it includes lamina edges that sewing never
        // touched.
        if (laminaEdgesLeft) *laminaEdgesLeft = std::ranges::count_if(bodyOf(brep).edges, &Edge::IsLamina);
        return FK_SUCCESS;
    });
}

FkTopologyIntersector::FkTopologyIntersector(FkContext&, FkBrep& firstBrep, FkBrep& secondBrep,
                                             double curveTolerance, double angleInRadians)
    : first(&firstBrep), second(&secondBrep), tolerance(curveTolerance), angle(angleInRadians) {}

FkStatus FkTopologyIntersector::IntersectInsertRelate() {
    // The comparisons are written so that NaN fails them. An infinite angle passes, since the next
    // step caps it at kUsualAngle.
    if (first == second || !(tolerance > 0 && std::isfinite(tolerance) && angle > 0)) return FK_FAILURE;
    // Bolder steps could leap from one curve to another.
    const double turn = std::min(angle, FacetIndex::kUsualAngle);
    return guarded([&] {
        return insertIntersections(bodyOf(*first), bodyOf(*second), tolerance, turn) ? FK_SUCCESS
                                                                                     : FK_FAILURE;
    });
}
