// The part of the parameter plane that a face covers, decided on its exact loops.
#pragma once

#include "standin/fennick/geometry/box_index.h"
#include "standin/fennick/topology/body.h"

#include <deque>

namespace fennick {

enum class Place { Outside, Border, Inside };

// Keeps its own copy of the loops, so it stays valid when the face's edges are split.
class TrimRegion {
public:
    explicit TrimRegion(const Face& face);

    // Holds all of the region.
    const Bounds& box() const { return parameterBox; }
    // The border is as wide as the tolerance, in space, to either side of the loops.
    Place locate(const Vec3& uv, double tolerance) const;
    // The parameters at which the curve crosses the loops, in no order; some may come twice.
    std::vector<double> crossings(const Curve& pcurve) const;
    // The ranges of the other parameter over which the line `axis` = `value` runs inside.
    std::vector<Interval> clipIsoLine(int axis, double value) const;

private:
    // Along a piece, both parameters only rise or only fall.
    struct Piece {
        const Track* track;
        Chord chord;
    };

    void add(Curve curve);
    bool contains(const Vec3& uv) const;

    std::shared_ptr<const Surface> surface;
    Bounds parameterBox;
    double faceTolerance;
    std::deque<Curve> curves;
    std::deque<Track> tracks;
    std::vector<Piece> pieces;
    std::optional<BoxIndex> index;
};

} // namespace fennick
