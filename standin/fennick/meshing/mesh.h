// Triangle meshes of faces.
#pragma once

#include "standin/fennick/topology/body.h"

namespace fennick {

// Infinite where there is no limit. Angles are in radians.
struct Limits {
    double chord = HUGE_VAL;
    double angle = 90 * kDegree; // any more, and a closed curve could shrink to a line
    double maxLength = HUGE_VAL;
    double minLength = 0;

    // From the interface's terms, in which 0 is no limit and angles are degrees.
    static Limits of(double chord, double degrees, double maxLength = 0, double minLength = 0);
    // How many steps a stretch of this length needs, if its direction turns this much; not rounded.
    double stepsFor(double length, double turn) const;
};

struct MeshLimits {
    Limits edges, faces;
    int minSegments = 1, maxSegments = 1 << 14; // of an edge
    double minFraction = 1e-3;                  // of a face's parameter ranges, for a side that is split
    double maxAspect = HUGE_VAL;
    // Of a face; its grid has at most half as many cells. Where this many cannot meet the limits on length
    // and sag, the face is not meshed.
    std::size_t maxNodes = 1 << 18;
};

struct MeshNode {
    Vec3 uv;
    Vec3 normal; // the surface's, however the face is turned
    int point;   // among the mesh's points
    int origin;  // the node itself; for its twin on one side of a crease, the node that it stems from
    // False where the surface folds onto a line, and rounding makes the normal up.
    bool hasOwnNormal = true;
};

// A triangle side that follows a use.
struct MeshSegment {
    int from, to; // nodes
    int use;
    Interval range; // of the pcurve
};

struct FaceMesh {
    const Face* face;
    Vec3 scale{}; // of the parameters, to the plane in which the triangles are well shaped
    std::vector<MeshNode> nodes;
    // Anticlockwise in the parameters, all of which they cover: at a pole some have no area in space.
    std::vector<std::array<int, 3>> triangles;
    // Of each triangle: the most that the middle of one of its sides is off the face.
    std::vector<double> sags;
    std::vector<MeshSegment> segments;

    bool isCollapsed(const std::array<int, 3>& triangle) const;
};

// Faces that share an edge or a vertex share its points.
struct Mesh {
    std::vector<Vec3> points;
    std::vector<FaceMesh> faces; // one for each face, in order
    bool complete = true;        // false if a face could not be triangulated
};

Mesh meshFaces(std::span<const Face* const> faces, const MeshLimits& limits);
Mesh meshBody(const Body& body, const MeshLimits& limits);

// A polyline within the limits, for drawing.
std::vector<Vec3> flatten(const Curve& curve, const Limits& limits);

} // namespace fennick
