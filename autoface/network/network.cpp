// Builds and edits the wire network.
#include "autoface/network/network.h"

#include "autoface/core/failure.h"
#include "autoface/curves/edge_curves.h"

namespace autoface {
namespace {

// Turns the input records into numbered edges, vertices and planes, and answers simple questions
// about them. The build adds an edge, its vertices and its plane number in step, so that one index
// serves all the per-edge tables. The edge lists at the vertices are filled during the build,
// thinned edge by edge later, and released with the other search tables at the end.
constexpr int kNoCurves = 1;
constexpr int kFacesPerEdge = 2;

int attachToVertex(Model& model, int edge, const Vec3& point) {
    const int vertex = model.vertexPoints.findOrAdd(point);
    // A new point takes the next number, so at most one list is missing here.
    if (vertex == std::ssize(model.vertexEdges)) model.vertexEdges.emplace_back();
    atSite({3}, [&] { model.vertexEdges[vertex].push_back(edge); });
    return vertex;
}

int planeNumberOf(Model& model, const GcRecord& curve) {
    const std::optional<FacePlane> plane = curvePlane(curve, model.tolerances);
    return plane ? atSite({5}, [&] { return model.planes.findOrAdd(*plane); }) : kNoPlane;
}

} // namespace

void buildNetwork(Model& model, std::span<GcRecord* const> curves) {
    if (curves.empty()) throw Failure(kNoCurves);
    for (GcRecord* curve : curves) {
        const int edge = model.originalEdgeCount++;
        const EndPoints ends = curveEndPoints(*curve);
        // A closed curve has the same vertex at both ends and is listed there twice.
        model.addEdge(curve,
                      {attachToVertex(model, edge, ends.start), attachToVertex(model, edge, ends.end)});
        // The flag can be set only after addEdge, which stores the ends it is read from.
        if (curve->kind == GC_NURBS_CURVE) static_cast<GcNurbsCurve*>(curve)->closed = model.edgeClosed(edge);
        model.edgePlane.push_back(planeNumberOf(model, *curve));
    }
    model.edgeUse.assign(curves.size(), kFacesPerEdge);
    model.edgeSideLinks.resize(curves.size());
    model.edgeSideDone.resize(curves.size());
}

void freeNetwork(Model& model) {
    // Swapping with an empty table gives the memory back; clear() need not do so.
    const auto release = [](auto& table) { std::remove_reference_t<decltype(table)>().swap(table); };
    release(model.vertexEdges);
    release(model.edgePlane);
    release(model.edgeUse);
    release(model.edgeSideLinks);
    release(model.edgeSideDone);
}

Vec3 edgeTangent(const Model& model, int edge, int vertex) {
    return inwardTangent(model.curve(edge), model.leaving(edge, vertex).reversed);
}

Vec3 chordDirection(const Model& model, EdgeRef ref) {
    return direction(model.vertexPoints[model.head(ref)] - model.vertexPoints[model.tail(ref)]);
}

void removeEdgeFromVertices(Model& model, int edge) {
    for (const int vertex : {model.edgeEnds[edge].start, model.edgeEnds[edge].end}) {
        VertexEdgeList& edges = model.vertexEdges[vertex];
        // The list may have been emptied before. A closed edge loses one of its two entries on
        // each pass.
        if (const auto entry = std::ranges::find(edges, edge); entry != edges.end()) edges.erase(entry);
    }
}

} // namespace autoface
