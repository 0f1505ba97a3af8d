// Decides where a face's parameters and an edge's curve are divided, before any triangle is made.
#pragma once

#include "standin/fennick/meshing/mesh.h"

namespace fennick {

// Lines of constant u and v whose cells meet the limits.
class FaceGrid {
public:
    FaceGrid(const Face& face, const MeshLimits& limits);

    const std::vector<double>& lines(int axis) const { return gridLines[axis]; }
    Vec3 size() const;
    // The parameters as a position among the lines: 1.5 is halfway between the second and the third.
    Vec3 cellOf(const Vec3& uv) const;
    // Makes the cells about square, or for a flat face, lengths about true.
    const Vec3& scale() const { return parameterScale; }

private:
    std::array<std::vector<double>, 2> gridLines;
    Vec3 parameterScale{};
};

// A point of an edge, and where each of its uses has it.
struct Station {
    struct OnUse {
        double t;
        Vec3 uv;
    };

    double t;
    Vec3 point;
    std::vector<OnUse> uses;
};

// Divides a curve by its own limits, and so that no segment spans much more than a cell of any face's grid.
class CurveDivider {
public:
    CurveDivider(const Curve& spaceCurve, const MeshLimits& meshLimits)
        : curve(spaceCurve), limits(meshLimits) {}

    // Without a grid the use only follows: its face is not meshed.
    void addUse(const UseRef& ref, const FaceGrid* grid);
    // Each use has it at the nearest place of all of the use.
    Station stationAt(double t) const;
    // After a station of the curve, each use has it at the first place about as near as the nearest that
    // lies ahead of the station: on a surface that folds onto itself the mirror place is as near.
    Station stationAfter(double t, const Station& before) const;
    // Between two stations of the curve, each use has it between where they lie on that use.
    Station stationAt(double t, const Station& before, const Station& after) const;
    // The stations from the start to the end.
    std::vector<Station> divide() const;
    // False if the curve is too long for the most segments an edge may have, each within the length limit.
    bool fitsLengthLimit() const;

private:
    struct Follower {
        const Use* use;
        const FaceGrid* grid;
        Track track;
        double tolerance; // of the use's body
    };

    // Without a station after it, each use is searched whole.
    Station locate(double t, const Station* before, const Station* after) const;
    double cellsBetween(const Station& a, const Station& b) const;
    std::vector<Station> evenSteps(std::span<const double> samples, int minSteps, const Station& last) const;
    void appendUpTo(std::vector<Station>& stations, Station end, int depth) const;

    const Curve& curve;
    const MeshLimits& limits;
    std::vector<Follower> followers;
};

} // namespace fennick
