// The edges of a set of faces as polylines, each divided once for all the faces that use it.
#pragma once

#include "standin/fennick/meshing/division.h"

#include <unordered_map>

namespace fennick {

// A point of an edge's polyline, as one use sees it.
struct OutlinePoint {
    double t; // of the pcurve
    Vec3 uv;
    int point; // among the mesh's points
};

class Outline {
public:
    // Appends the points of vertices and edges to `meshPoints`.
    Outline(std::span<const Face* const> faces, const MeshLimits& meshLimits, std::vector<Vec3>& meshPoints);

    // False for a face whose coordinates round by more than its body's tolerance: where its edges lie among
    // its parameters is then noise, and dividing them by its grid would only heap stations at random. False
    // too for a face with an edge too long to be divided within the length limit.
    bool meshes(const Face& face) const { return grids.at(&face).has_value(); }
    const FaceGrid& gridOf(const Face& face) const { return *grids.at(&face); }
    // From the use's start to its end. A pole has one at each grid line, all with the same point in space.
    std::vector<OutlinePoint> along(const Face& face, int use) const;

private:
    struct Polyline {
        std::vector<Station> stations;
        std::vector<int> points;
    };

    // The parameters of an edge at which its polyline needs more stations.
    using Requests = std::vector<std::pair<const Edge*, double>>;

    const FaceGrid* gridFor(const Face& face);
    CurveDivider dividerOf(const Edge& edge);
    void separateLoops(std::span<const Face* const> faces);
    void findClashes(const Face& face, Requests& requests) const;
    void numberPoints(std::span<const Face* const> faces, std::vector<Vec3>& meshPoints);
    std::vector<OutlinePoint> alongPole(const Face& face, const Use& use) const;

    const MeshLimits& limits;
    std::unordered_map<const Face*, std::optional<FaceGrid>> grids; // none for a face that is not meshed
    std::unordered_map<const Edge*, Polyline> polylines;
    std::unordered_map<const Vertex*, int> vertexPoints;
};

} // namespace fennick
