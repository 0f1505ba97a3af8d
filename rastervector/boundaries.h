// Finding and following the boundaries between ink and paper.
#pragma once

#include "rastervector/contour.h"

#include <functional>

namespace rastervector {

struct BoundarySearch {
    Raster ink;
    Raster marks;            // the paper that a walk has visited; blank at first
    std::span<Pixel> buffer; // a boundary that would fill it is too long
    bool cornersOnly;        // keep only the positions where a walk turns
    std::function<void(const Contour&)> found;
};

// Reports each boundary of more than four points. It runs through the paper pixels that touch the ink, with
// the ink on its left. Throws FatalError.
void findBoundaries(const BoundarySearch& search);

} // namespace rastervector
