// Tessellation as the interface shows it: polygon output, the drawing of topology, and poly-B-reps.
#include "standin/fennick/interface/guard.h"
#include "standin/fennick/topology/sewing.h"
#include "standin/fennick/topology/trim_region.h"
#include "standin/fennick/viewing/graphics.h"
#include "standin/fennick/viewing/silhouettes.h"

#include <utility>

using namespace fennick;

// The faces of the mesh point to faces of the body, so the two are kept together, and the body
// must stay at its address once it is meshed.
struct fennick::Tessellation {
    Body body;
    Mesh mesh;
};

namespace {

// Counts the calls of DoTessellation, failed ones included.
std::size_t tessellationsRun = 0;

// A triangle as it is sent: anticlockwise seen from outside.
struct Corners {
    // The same index means the same corner in each of the three arrays.
    std::array<Vec3, 3> points, normals, parameters;
};

// On a flipped face the nodes are taken as 2, 1, 0 and the normals negated. Both have to change
// together, or the winding and the normals would disagree.
template <class Visit>
void forEachTriangle(const Mesh& mesh, const FaceMesh& face, bool flipped, const Visit& visit) {
    for (const auto& triangle : face.triangles) {
        if (face.isCollapsed(triangle)) continue;
        Corners corners;
        for (int i = 0; i < 3; ++i) {
            const MeshNode& node = face.nodes[triangle[flipped ? 2 - i : i]];
            corners.points[i] = mesh.points[node.point];
            corners.normals[i] = flipped ? -node.normal : node.normal;
            corners.parameters[i] = node.uv;
        }
        visit(corners);
    }
}

// None if a value is negative or not a number.
std::optional<MeshLimits> limitsOf(const FkCurveTessDriver& curves, const FkSurfaceTessDriver& surfaces,
                                   double tolerance) {
    // Written as a negation so that NaN fails too. Zero passes and, for most of these values,
    // means that no limit was asked for.
    for (const double value : {curves.chord, curves.angle, curves.maxLength, curves.minLength, surfaces.chord,
                               surfaces.angle, surfaces.maxEdge, surfaces.minEdge, surfaces.minFraction,
                               surfaces.maxAspect, double(curves.minSegments), double(curves.maxSegments)})
        if (!(value >= 0)) return std::nullopt;
    MeshLimits limits{Limits::of(curves.chord, curves.angle, curves.maxLength, curves.minLength),
                      Limits::of(surfaces.chord, surfaces.angle, surfaces.maxEdge, surfaces.minEdge)};
    // Edges themselves are only this close to their faces.
    for (Limits* each : {&limits.edges, &limits.faces})
        each->chord = std::max(each->chord, std::min(tolerance, 1e-5));
    if (curves.maxSegments > 0) limits.maxSegments = std::min(limits.maxSegments, curves.maxSegments);
    // Comes after the maximum is settled, which it needs as its upper end. A minimum of 0 becomes
    // 1, and one above the maximum falls to the maximum.
    limits.minSegments = std::clamp(curves.minSegments, 1, limits.maxSegments);
    if (surfaces.minFraction > 0) limits.minFraction = surfaces.minFraction;
    // No triangle has a longest side shorter than its shortest, so a ratio below 1 is raised to 1.
    if (surfaces.maxAspect > 0) limits.maxAspect = std::max(1.0, surfaces.maxAspect);
    // Not a matter for the drivers: the bound is whatever the innermost living FaceNodeBound has
    // set.
    limits.maxNodes = FaceNodeBound::nodes();
    return limits;
}

// The lines of those edges whose first use is this face's, so that each edge comes once.
FkTA<Vec3> edgeLines(const Mesh& mesh, const FaceMesh& face) {
    FkTA<Vec3> lines;
    for (const MeshSegment& segment : face.segments) {
        const Use& use = face.face->uses[segment.use];
        // Compares the uses themselves and not their faces. A seam, which one face uses twice,
        // therefore also comes once. Uses without an edge have no line to give.
        if (!use.edge || &use.edge->uses.front().use() != &use) continue;
        for (const int node : {segment.from, segment.to})
            lines.push_back(mesh.points[face.nodes[node].point]);
    }
    return lines;
}

// Appends the lines along which the surface turns from facing the viewer to facing away, that is,
// where the cosine between normal and view passes through zero. The pieces are added as pairs of
// points, like those of edgeLines.
void addSilhouetteLines(const Mesh& mesh, const FaceMesh& face, const Vec3& view, bool perspective,
                        FkTA<Vec3>& lines) {
    const auto pointOf = [&](int node) { return mesh.points[face.nodes[node].point]; };
    // One cosine for each node, in the order of the nodes, as `side.facing` and `side.averted`
    // index both. In perspective `view` is the eye, so the direction differs from node to node.
    std::vector<double> cosines;
    for (const MeshNode& node : face.nodes)
        cosines.push_back(dot(node.normal, unit(perspective ? view - mesh.points[node.point] : view)));
    const auto rootOn = [&](const Turning& side) {
        // Where the cosine reaches zero if it changes evenly along the side. With 0.3 at one end
        // and -0.1 at the other, 0.3 / 0.4 puts the point three quarters of the way. The cap keeps
        // it from passing the far node.
        const double fraction = cosines[side.facing] / (cosines[side.facing] - cosines[side.averted]);
        return lerp(pointOf(side.facing), pointOf(side.averted), std::min(fraction, 1.0));
    };
    // A turning that only touches a corner gives two points that coincide but for rounding, and no
    // line.
    for (const auto& [entry, exit] : findTurnings(face, cosines))
        if (const Vec3 from = rootOn(entry), to = rootOn(exit); distance(from, to) > noiseAt(from))
            lines.insert(lines.end(), {from, to});
}

// `next` is worked out before the call, so work goes on after a failure: the remaining polygons
// are still sent, and only the status remembers the first thing that went wrong.
void keepFirstFailure(FkStatus& status, FkStatus next) {
    if (status == FK_SUCCESS) status = next;
}

void drawIsoLines(const Face& face, const std::array<unsigned long, 2>& wanted, double chord, double angle) {
    constexpr unsigned long kMaxLines = 1000;
    const TrimRegion region(face);
    for (const int axis : {0, 1}) {
        // Capped while still unsigned long, so that a huge request cannot overflow the int.
        const int count = static_cast<int>(std::min(wanted[axis], kMaxLines));
        for (int i = 1; i <= count; ++i) {
            // Divides the box into count + 1 strips and leaves out its borders. Three lines fall
            // at 1/4, 1/2 and 3/4.
            const double value = std::lerp(region.box().min[axis], region.box().max[axis], i / (count + 1.0));
            // A hole or a concave outline can cut one line into several pieces, each drawn by
            // itself.
            for (const Interval& inside : region.clipIsoLine(axis, value))
                drawCurve(face.surface().isoSegment(axis, value, inside), FK_CURVE_PLAIN, chord, angle);
        }
    }
}

// Taken by value because flat shading overwrites the normals. The outline repeats the first corner
// to close itself, hence 4 points.
void drawTriangle(Corners corners, bool filled, bool flatShaded) {
    const auto& [a, b, c] = corners.points;
    if (flatShaded) corners.normals.fill(unit(vectorArea(corners.points)));
    if (filled)
        fkgfx_OutputPolygons(FK_TRIANGLE, 3, corners.points.data(), corners.normals.data());
    else
        fkgfx_OutputPolyline(std::array{a, b, c, a}.data(), 4);
}

// Gathers each triangle as a face with a single loop. The surface must have an owner, since the
// new face takes its FkAObject part from it.
struct PolygonCollector final : FkPolygonOutputCallback {
    std::vector<FkPolyFace> faces;

    FkStatus OutputPolygon(FkPolygonKind, int count, const Vec3* points, const Vec3*, const Vec3*,
                           const FkBSplineSurface* surface) override {
        faces.emplace_back(*surface->GetOwner(), FkTA<FkTA<Vec3>>{FkTA<Vec3>(points, points + count)});
        return FK_SUCCESS;
    }
};

} // namespace

std::size_t fennick::tessellationCount() { return tessellationsRun; }

// The one bound that limitsOf reads. It starts as the default of MeshLimits.
std::size_t& FaceNodeBound::inForce() {
    static std::size_t nodes = MeshLimits().maxNodes;
    return nodes;
}

// Sets the bound for as long as this object lives and remembers the former one. Nested bounds must
// end in reverse order, as local variables do, or the wrong value is put back.
FaceNodeBound::FaceNodeBound(std::size_t nodes) : before(std::exchange(inForce(), nodes)) {}

FaceNodeBound::~FaceNodeBound() { inForce() = before; }

FkStatus Vertex::OutputGraphics() const {
    drawPoint(point);
    return FK_SUCCESS;
}

FkStatus Edge::OutputGraphics(int mode, double chord, double angle) const {
    return guarded([&] {
        drawCurve(curve, mode, chord, angle);
        return FK_SUCCESS;
    });
}

FkStatus Face::OutputGraphics(int displayType, bool filled, bool reversed, double chord, double angle,
                              unsigned long uLines, unsigned long vLines, double maxEdge,
                              double maxAspect) const {
    constexpr int kSmoothFacets = 3, kFlatFacets = 4;
    return guarded([&] {
        // Any other display type is drawn as lines of constant u and v, for which nothing is
        // meshed. The edge and aspect limits do not matter then.
        if (displayType != kSmoothFacets && displayType != kFlatFacets) {
            drawIsoLines(*this, {uLines, vLines}, chord, angle);
            return FK_SUCCESS;
        }
        const auto limits = limitsOf({0, chord, angle, maxEdge, body->tolerance, 0},
                                     {chord, angle, maxEdge, 0, 0, maxAspect}, body->tolerance);
        if (!limits) return FK_FAILURE;
        const Mesh mesh = meshFaces(std::array{this}, *limits);
        // The face's own flip and the caller's reversal cancel each other when both are set.
        forEachTriangle(mesh, mesh.faces.front(), flipped != reversed, [&](const Corners& corners) {
            drawTriangle(corners, filled, displayType == kFlatFacets);
        });
        // An incomplete mesh is still drawn as far as it goes, and the status tells of the gap.
        return mesh.complete ? FK_SUCCESS : FK_FAILURE;
    });
}

FkPolygonOutputCallback::~FkPolygonOutputCallback() = default;

FkStatus FkPolygonOutputCallback::OutputMesh(const FkTA<unsigned long>&, const FkTA<unsigned long>&,
                                             const FkTA<FkVector3d>&, const FkTA<FkVector3d>&) {
    return FK_BAD_REQUEST;
}

// Points come in pairs, and each pair is sent as a polygon of two corners. Output that takes only
// triangles answers these with a failure, unless it overrides this method. Comparing `i + 1` with
// the size copes with an empty list, where size minus one would wrap around.
FkStatus FkPolygonOutputCallback::OutputFaceWireframe(const FkTA<FkVector3d>& lines,
                                                      const FkBSplineSurface* surface) {
    FkStatus status = FK_SUCCESS;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        keepFirstFailure(status, OutputPolygon(FK_POLYGON, 2, &lines[i], nullptr, nullptr, surface));
    return status;
}

FkStatus FkPolygonOutputCallback::CompletedPolygonOutput() { return FK_SUCCESS; }

// Shares `view` with SetViewDirection, and the flag tells which of the two it holds. The later
// call counts.
void FkPolygonOutputCallback::SetEyePoint(const FkVector3d& eye) {
    view = eye;
    perspective = true;
}

void FkPolygonOutputCallback::SetViewDirection(const FkVector3d& direction) {
    view = direction;
    perspective = false;
}

void FkPolygonOutputCallback::SetHCRTolerances(double edge, double crease, double silhouette) {
    std::ranges::copy(std::array{edge, crease, silhouette}, hcrTolerances);
}

FkTess::FkTess(FkContext&, const FkCurveTessDriver& forCurves, const FkSurfaceTessDriver& forSurfaces)
    : curveDriver(forCurves), surfaceDriver(forSurfaces) {}

FkTess::~FkTess() = default;

// There is one method only.
void FkTess::SetAdvancingFront(bool) {}

FkStatus FkTess::DoTessellation(const FkBrep& brep, bool* someFacesFailed) {
    ++tessellationsRun;
    // Dropped before the new attempt, so that OutputPolygons cannot send an older result after a
    // failure.
    tessellation.reset();
    const FkStatus status = guarded([&] {
        const auto limits = limitsOf(curveDriver, surfaceDriver, brep.GetTolerance());
        if (!limits) return FK_FAILURE;
        // Built on the heap and only then sewn and meshed, so that handing over the pointer later
        // does not move the body under its mesh.
        std::unique_ptr<Tessellation> made(new Tessellation{bodyOf(brep), {}});
        sew(made->body);
        made->mesh = meshBody(made->body, *limits);
        // Kept even when some faces failed, so that OutputPolygons can send the others.
        tessellation = std::move(made);
        return tessellation->mesh.complete ? FK_SUCCESS : FK_FAILURE;
    });
    // Also true when nothing was meshed at all, as with a negative limit or an exception.
    if (someFacesFailed) *someFacesFailed = status != FK_SUCCESS;
    return status;
}

FkStatus FkTess::OutputPolygons(FkPolygonOutputCallback& output) const {
    FkStatus status = guarded([&] {
        if (!tessellation) return FK_FAILURE;
        const Mesh& mesh = tessellation->mesh;
        // An incomplete mesh settles the status from the start, but its faces are sent all the
        // same.
        FkStatus result = mesh.complete ? FK_SUCCESS : FK_FAILURE;
        for (const FaceMesh& face : mesh.faces) {
            // Outlines go out once a face, edges and silhouettes together. The triangles below go
            // one by one.
            if (output.outputType == FK_OUTPUT_OUTLINE) {
                FkTA<Vec3> lines = edgeLines(mesh, face);
                addSilhouetteLines(mesh, face, output.view, output.perspective, lines);
                keepFirstFailure(result, output.OutputFaceWireframe(lines, &face.face->handle));
                continue;
            }
            forEachTriangle(mesh, face, face.face->flipped, [&](const Corners& corners) {
                keepFirstFailure(
                    result, output.OutputPolygon(FK_TRIANGLE, 3, corners.points.data(),
                                                 output.generateNormals ? corners.normals.data() : nullptr,
                                                 corners.parameters.data(), &face.face->handle));
            });
        }
        return result;
    });
    // Has a guard of its own and runs whatever happened above, even without a tessellation,
    // because the file writers end and close their files here. An earlier failure keeps its place
    // in the status.
    keepFirstFailure(status, guarded([&] { return output.CompletedPolygonOutput(); }));
    return status;
}

FkPolyFace::FkPolyFace(const FkAObject& source, FkTA<FkTA<FkVector3d>> corners)
    : FkAObject(source), loops(std::move(corners)) {}

FkType FkPolyFace::GetType() const { return FK_TYPE_POLY_FACE; }

// Only the first loop counts. A face without loops gives the zero vector as its area.
FkVector3d FkPolyFace::GetNormal(bool isUnit, bool outward) const {
    const Vec3 area = loops.empty() ? Vec3{} : vectorArea(loops.front());
    return (isUnit ? unit(area) : area) * (outward ? 1 : -1);
}

FkPolyBrep::FkPolyBrep(const FkAObject& source, std::vector<FkPolyFace> polygons)
    : FkAObject(source), faces(std::move(polygons)) {}
FkPolyBrep::FkPolyBrep(const FkPolyBrep& other) = default;
FkPolyBrep::~FkPolyBrep() = default;
FkType FkPolyBrep::GetType() const { return FK_TYPE_POLY_BREP; }

// The pointers lead into this object's own list and hold no longer than it does.
void FkPolyBrep::GetPolyFaces(FkTA<const FkPolyFace*>& result) const {
    result.clear();
    for (const FkPolyFace& face : faces) result.push_back(&face);
}

// Adds to whatever `extent` already holds, so several bodies can share one box. Without corners it
// stays as it was.
FkStatus FkPolyBrep::CalculateBoundingBox(FkExtent3d& extent) const {
    for (const FkPolyFace& face : faces)
        for (const FkTA<Vec3>& loop : face.GetLoops())
            for (const Vec3& corner : loop) extent.AddPoint(corner);
    return FK_SUCCESS;
}

FkStatus Brep_to_PolyBrep_Conversion(FkContext& context, const FkBrep& brep, double chord, double angle,
                                     double maxAspect, double maxEdge, bool, bool, FkPolyBrep*& result,
                                     unsigned long* faceCount, bool* someFacesFailed) {
    result = nullptr;
    return guarded([&] {
        FkTess tess(context, {0, chord, angle, maxEdge, brep.GetTolerance(), 0},
                    {chord, angle, maxEdge, 0, 0, maxAspect});
        // The status can be ignored: OutputPolygons fails as well if the mesh is lacking or
        // incomplete. One failed face therefore means no poly-B-rep, and `result` stays null.
        tess.DoTessellation(brep, someFacesFailed);
        PolygonCollector collector;
        if (tess.OutputPolygons(collector) != FK_SUCCESS) return FK_FAILURE;
        // Read before the faces are moved out of the collector on the next line.
        if (faceCount) *faceCount = collector.faces.size();
        result = new (context) FkPolyBrep(brep, std::move(collector.faces));
        return FK_SUCCESS;
    });
}
