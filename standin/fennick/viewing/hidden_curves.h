// Hidden-curve removal.
#pragma once

#include "standin/fennick/topology/body.h"

namespace fennick {

struct Visibility {
    std::vector<Curve> visible, hidden;
};

// Sorts the edges and silhouettes of a sewn body, seen from far along +z. `goOn` is told the progress in
// percent. None if it answers false, if a face could not be meshed, if the body lies so far out that
// rounding reaches the tolerance, or if a curve crumples back and forth within it.
std::optional<Visibility> computeVisibility(const Body& body, double tolerance, double angle,
                                            const std::function<bool(int)>& goOn);

} // namespace fennick
