// The curves along which a face turns away from the eye.
#pragma once

#include "standin/fennick/meshing/mesh.h"

namespace fennick {

// A triangle side between a node that faces the eye and one that does not.
struct Turning {
    int facing, averted;
};

// Where a silhouette enters and leaves each triangle that it crosses, with the facing side to its left.
// `cosines` has, for each node, that of the angle between its normal and the direction to the eye. What only
// retraces an edge is left out.
std::vector<std::array<Turning, 2>> findTurnings(const FaceMesh& mesh, std::span<const double> cosines);

// The face's silhouettes, seen along z, within the tolerance.
std::vector<Curve> findSilhouettes(const FaceMesh& mesh, double tolerance);

} // namespace fennick
