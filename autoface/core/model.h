// What the stages of one run share: the wire network, its planes, the faces found in it and their groups.
// An edge is one curve record; a vertex is a point where curve ends meet.
#pragma once

#include "autoface/core/lookup_tables.h"
#include "autoface/records.h"

#include <array>
#include <vector>

namespace autoface {

// An edge and the direction in which it is run. Each direction is also a side of the edge: on a closed
// shell, the two faces at an edge run it opposite ways.
struct EdgeRef {
    int edge = GC_NO_EDGE;
    bool reversed = false;

    EdgeRef flipped() const { return {edge, !reversed}; }
};

using Loop = std::vector<EdgeRef>;

struct EdgeEnds {
    int start;
    int end;
};

// The neighbours of an edge in the face on one of its sides, in the walking order of the loop search.
struct SideLinks {
    int next = GC_NO_EDGE;
    int previous = GC_NO_EDGE;
};

using VertexEdgeList = std::vector<int>; // a closed edge stands in it twice

// The classes that the code names; loops/face_classes.cpp has the whole table.
enum FaceClass : int {
    kTorusClass = 0,
    kLineArcQuadClass = 152,
    kArcLineQuadClass = 164,
    kTwoArcClass = 180,
    kTwoSplineClass = 181,
    kPlanarClass = 182,
    kPlanarWithHolesClass = 183,
    kGeneralClass = 184,
};

enum class FaceDetail { None = 0, Ordinary = 200, Sphere = 201, Cylinder = 202, Cone = 203, Revolved = 205 };

enum class NestingMark { Hole = -1, None = 0, Outer = 1 };

// A face whose loop is the outer boundary or a hole of another.
struct FaceRef {
    int face;
    bool reversed;
};

struct FaceRecord {
    FaceClass faceClass;
    Loop loop; // counter-clockwise about the face's normal
    FaceDetail detail = FaceDetail::None;
    int plane = kNoPlane; // signed plane number
    NestingMark nesting = NestingMark::None;
    std::vector<FaceRef> boundaries = {}; // of a face with holes, in place of `loop`: the outer face first

    bool isPlanar() const { return plane != kNoPlane; }
};

enum class GroupMode { Shell = 0, Torus = 4 };

constexpr int kNoSet = -1;

// Faces that hang together.
struct LoopGroup {
    std::vector<int> faces;
    GroupMode mode = GroupMode::Shell;
    int nestingSet = kNoSet;
    bool turnedOver = false; // its faces are built with their loops run backwards
};

constexpr int kPiecesPerCurve = 3;

struct Model {
    explicit Model(const Tolerances& given) : tolerances(given), vertexPoints(given.point), planes(given) {}

    Tolerances tolerances;

    // One entry per edge. The input curves come first, then the pieces of closed curves, then new seams.
    std::vector<GcRecord*> edgeCurves;
    std::vector<EdgeEnds> edgeEnds;
    std::vector<GcNurbsCurve*> edgeNurbs; // made when a builder first needs it

    // One entry per input curve.
    int originalEdgeCount = 0;
    std::vector<int> edgePlane; // signed plane number
    std::vector<int> edgeUse;   // how many faces may still take the edge
    std::vector<std::array<SideLinks, 2>> edgeSideLinks;
    std::vector<std::array<bool, 2>> edgeSideDone;

    // Vertices that edge preparation adds have a point only.
    VertexTable vertexPoints;
    std::vector<VertexEdgeList> vertexEdges;
    std::vector<int> valenceCopy; // the valences before the loop search wears them down

    PlaneTable planes;
    std::vector<int> splitCurves; // ascending; their pieces follow the input curves in this order
    std::vector<FaceRecord> faces;
    std::vector<LoopGroup> groups;
    std::vector<std::vector<int>> nestingSets; // group indices; an empty set is a free slot

    const GcRecord& curve(int edge) const { return *edgeCurves[edge]; }
    GcKind kind(int edge) const { return edgeCurves[edge]->kind; }
    bool edgeClosed(int edge) const { return edgeEnds[edge].start == edgeEnds[edge].end; }
    int vertexValence(int vertex) const { return static_cast<int>(vertexEdges[vertex].size()); }

    int tail(EdgeRef ref) const { return ref.reversed ? edgeEnds[ref.edge].end : edgeEnds[ref.edge].start; }
    int head(EdgeRef ref) const { return tail(ref.flipped()); }
    EdgeRef leaving(int edge, int vertex) const { return {edge, edgeEnds[edge].start != vertex}; }
    EdgeRef arriving(int edge, int vertex) const { return {edge, edgeEnds[edge].end != vertex}; }

    bool sideDone(EdgeRef side) const { return edgeSideDone[side.edge][side.reversed]; }
    const SideLinks& sideLinks(EdgeRef side) const { return edgeSideLinks[side.edge][side.reversed]; }

    int addEdge(GcRecord* record, EdgeEnds ends) {
        edgeCurves.push_back(record);
        edgeEnds.push_back(ends);
        edgeNurbs.push_back(nullptr);
        return static_cast<int>(edgeCurves.size()) - 1;
    }

    int addFace(FaceRecord face) {
        faces.push_back(std::move(face));
        return static_cast<int>(faces.size()) - 1;
    }
};

} // namespace autoface
