// Closes and classifies loops of two, three and four edges.
#include "autoface/core/failure.h"
#include "autoface/curves/conics.h"
#include "autoface/loops/closers.h"
#include "autoface/loops/face_classes.h"
#include "autoface/network/coplanarity.h"
#include "autoface/network/network.h"

namespace autoface {
namespace {

// Tangents with a smaller sine are in line, and their corner has no normal.
constexpr double kInLine = 1e-9;

// Loops that twist alike to within this are equally good faces.
constexpr double kSameTwist = 1e-6;

// Arcs and ellipse arcs, or arcs and splines, in turn.
constexpr int kAlternatingClasses[] = {168, 169, 174, 179};

// Two arcs bound a face when one is the other turned, by at most half a turn in the sense of the loop.
std::optional<FaceDetail> twoArcDetail(const Model& model, const Loop& loop) {
    const Conic first = conicOf(model.curve(loop[0].edge));
    const Conic second = conicOf(model.curve(loop[1].edge));
    const bool concentric = distance(first.centre, second.centre) < model.tolerances.point;
    const bool congruent = std::abs(first.radius - second.radius) < model.tolerances.point &&
                           std::abs(first.sweep() - second.sweep()) < model.tolerances.angle;
    if (!concentric && !congruent) return std::nullopt;

    const Vec3 pole = model.vertexPoints[model.tail(loop[0])];
    const Vec3 middle = concentric ? first.centre : (pole + model.vertexPoints[model.head(loop[0])]) / 2;
    const Vec3 firstNormal = loop[0].reversed ? -first.normal() : first.normal();
    const Vec3 secondNormal = loop[1].reversed ? second.normal() : -second.normal();
    if (dot(cross(direction(pole - middle), firstNormal), secondNormal) < 0) return std::nullopt;
    return concentric ? FaceDetail::Sphere : FaceDetail::Revolved;
}

std::optional<FaceRecord> classifyTwoEdgeLoop(const Model& model, const Loop& loop) {
    const FaceClass faceClass = faceClassOf(model, loop);
    if (faceClass == kTwoSplineClass) return FaceRecord{faceClass, loop, FaceDetail::Revolved};
    if (faceClass != kTwoArcClass) return FaceRecord{faceClass, loop, FaceDetail::Ordinary};
    if (const std::optional<FaceDetail> detail = twoArcDetail(model, loop))
        return FaceRecord{faceClass, loop, *detail};
    return std::nullopt;
}

std::optional<FaceRecord> classifyThreeEdgeLoop(Model& model, const Loop& loop) {
    const Planarity planarity = atSite({3}, [&] { return loopPlanarity(model, loop); });
    if (planarity.planar && planarity.plane == kNoPlane) return std::nullopt;
    return FaceRecord{planarity.planar ? kPlanarClass : faceClassOf(model, loop), loop, FaceDetail::Ordinary,
                      planarity.plane};
}

std::optional<FaceRecord> classifyFourEdgeLoop(Model& model, const Loop& loop) {
    if (atSite({7}, [&] { return loopPlanarity(model, loop); }).planar) return std::nullopt;
    FaceRecord face{faceClassOf(model, loop), loop, FaceDetail::Ordinary};
    if (face.faceClass == kLineArcQuadClass || face.faceClass == kArcLineQuadClass)
        face.detail = confirmRuledQuad(model, loop);
    else if (std::ranges::count(kAlternatingClasses, static_cast<int>(face.faceClass)) != 0)
        face.detail = FaceDetail::Revolved;
    return face;
}

bool hasEdge(const Loop& loop, int edge) { return std::ranges::count(loop, edge, &EdgeRef::edge) != 0; }

// The ways, in loop direction, in which `loop` can go on by one edge.
Loop continuations(const Model& model, Pass pass, const Loop& loop) {
    const int vertex = model.head(loop.back());
    const int excluded = linksAcross(model, pass, loop.back().flipped()).next;
    Loop found;
    for (const int edge : model.vertexEdges[vertex]) {
        const EdgeRef walked = model.arriving(edge, vertex);
        if (edge != excluded && !hasEdge(loop, edge) && isAvailable(model, pass, walked))
            found.push_back(walked.flipped());
    }
    return found;
}

// The edges, in loop direction, that lead from the head of `loop` back to its tail.
Loop closings(const Model& model, Pass pass, const Loop& loop) {
    const int excluded = linksAcross(model, pass, loop.front().flipped()).previous;
    const int tail = model.tail(loop.front());
    Loop found;
    for (const int edge : model.vertexEdges[tail]) {
        const EdgeRef walked = model.arriving(edge, model.head(loop.back()));
        const bool joins = model.tail(walked) == tail && model.head(walked) == model.head(loop.back());
        if (joins && edge != excluded && !hasEdge(loop, edge) && isAvailable(model, pass, walked))
            found.push_back(walked.flipped());
    }
    return found;
}

bool isLine(const Model& model, EdgeRef ref) { return model.kind(ref.edge) == GC_LINE; }

bool isFlatTriangle(Model& model, const Loop& triangle) {
    return std::ranges::all_of(triangle, [&](EdgeRef ref) { return isLine(model, ref); }) ||
           loopPlanarity(model, triangle).planar;
}

// Whether an edge joins the ends of the first and the third edge of a four-edge loop and cuts a flat triangle
// from it: the loop is then two faces, and the small-loop closer finds them. An edge that cuts only curved
// triangles, as the diagonal of a flat side with the same corners as a curved one, leaves the loop whole.
bool isCutIntoFlatTriangles(Model& model, const Loop& loop) {
    const int corner = model.head(loop[0]), opposite = model.head(loop[2]);
    for (const int edge : model.vertexEdges[opposite]) {
        const EdgeEnds ends = model.edgeEnds[edge];
        if (ends.start != corner && ends.end != corner) continue;
        const EdgeRef back{edge, ends.start == corner}; // from the opposite corner back to the first
        if (isFlatTriangle(model, {loop[1], loop[2], back}) ||
            isFlatTriangle(model, {loop[3], loop[0], back.flipped()}))
            return true;
    }
    return false;
}

// How little a four-edge loop twists: the corner normals at the two ends of each of two opposite edges are
// compared, and the better pair of edges counts (the sum of two cosines). On a cylinder or a cone the normals
// at the ends of each straight side agree. Where two vertices are joined by two edges (an arc and its chord),
// a loop can also run up one face and back down another; it then turns by about a right angle along both
// pairs of opposite edges.
double twistlessness(const Model& model, const Loop& loop) {
    std::array<Vec3, 4> normals;
    for (size_t k = 0; k < loop.size(); ++k) {
        const EdgeRef in = loop[k], out = loop[(k + 1) % loop.size()];
        const int vertex = model.head(in);
        normals[k] = vecNormalizeTol(
            cross(edgeTangent(model, out.edge, vertex), edgeTangent(model, in.edge, vertex)), kInLine);
    }
    return std::max(dot(normals[0], normals[1]) + dot(normals[2], normals[3]),
                    dot(normals[1], normals[2]) + dot(normals[3], normals[0]));
}

// The four-edge loops through the corners that twist least, in the order of the corners and of the network.
// The others mix two faces.
std::vector<Loop> leastTwistedFourEdgeLoops(Model& model, Pass pass, std::span<const Corner> corners) {
    std::vector<Loop> loops;
    for (const Corner& corner : corners) {
        const EdgeRef first = corner.leaving.flipped();
        const EdgeRef second = corner.arriving.flipped();
        if (edgesCoplanar(model, first, second) != kNoPlane) continue;
        for (const EdgeRef third : continuations(model, pass, {first, second}))
            for (const EdgeRef fourth : closings(model, pass, {first, second, third}))
                if (Loop loop{first, second, third, fourth}; !isCutIntoFlatTriangles(model, loop))
                    loops.push_back(std::move(loop));
    }
    if (loops.size() < 2) return loops;
    std::vector<double> twist;
    for (const Loop& loop : loops) twist.push_back(twistlessness(model, loop));
    const double best = std::ranges::max(twist);
    std::vector<Loop> least;
    for (size_t i = 0; i < loops.size(); ++i)
        if (twist[i] >= best - kSameTwist) least.push_back(loops[i]);
    return least;
}

// Whether the face already found across `in` runs on along `out`. Side links are kept only in a shell.
bool turnsAlongFaceAcross(const Model& model, Pass pass, EdgeRef in, EdgeRef out) {
    if (pass != Pass::Shells || !model.sideDone(in)) return false;
    const SideLinks& links = model.sideLinks(in);
    return links.next == out.edge || links.previous == out.edge;
}

// Whether the loop, at one of its corners, turns along another face: one already found across both edges of
// the corner, or a flat one that the planar walk still closes there, on either side. The loop is stored
// against its walk, so corner k lies between its references k and k + 1, and each reference names the side
// across; the corner of the loop run backwards swaps and turns them.
bool turnsAlongAnotherFace(Model& model, Pass pass, const Loop& loop) {
    for (size_t k = 0; k < loop.size(); ++k) {
        const EdgeRef in = loop[k], out = loop[(k + 1) % loop.size()];
        if (turnsAlongFaceAcross(model, pass, in, out) ||
            planarLoopCloses(model, pass, {in.flipped(), out.flipped()}) ||
            planarLoopCloses(model, pass, {out, in}))
            return true;
    }
    return false;
}

} // namespace

std::optional<FaceRecord> closeSmallLoop(Model& model, Pass pass, Corner corner) {
    const EdgeRef first = corner.leaving.flipped();
    const EdgeRef second = corner.arriving.flipped();
    if (edgesCoplanar(model, first, second) != kNoPlane) return std::nullopt;
    if (model.head(second) == model.tail(first))
        return atSite({2}, [&] { return classifyTwoEdgeLoop(model, {first, second}); });
    for (const EdgeRef third : continuations(model, pass, {first, second})) {
        if (model.head(third) != model.tail(first)) continue;
        const Loop loop{first, second, third};
        std::optional<FaceRecord> face = atSite({3}, [&] { return classifyThreeEdgeLoop(model, loop); });
        if (face && (face->isPlanar() || !turnsAlongAnotherFace(model, pass, loop))) return face;
    }
    return std::nullopt;
}

std::optional<FaceRecord> closeFourEdgeLoop(Model& model, Pass pass, std::span<const Corner> corners) {
    for (const Loop& loop : leastTwistedFourEdgeLoops(model, pass, corners)) {
        std::optional<FaceRecord> face = atSite({2}, [&] { return classifyFourEdgeLoop(model, loop); });
        if (face && !turnsAlongAnotherFace(model, pass, loop)) return face;
    }
    return std::nullopt;
}

} // namespace autoface
