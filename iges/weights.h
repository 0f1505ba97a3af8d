// The weights of rational curves and surfaces.
#pragma once

#include "common/vec3.h"
#include "iges/failures.h"

#include <span>

namespace iges {

// Multiplies each point by its weight, as splines and surfaces keep them. A weight that is not positive is a
// ReadingError.
inline void applyWeights(std::span<Vec3> points, std::span<const double> weights) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        require(weights[i] > 0);
        points[i] *= weights[i];
    }
}

} // namespace iges
