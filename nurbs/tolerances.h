// The tolerances of the operations that are not handed a NurbsTolerance.
#pragma once

#include "nurbs/records.h"

namespace nurbs {

// All zero until nfSetTol first succeeds.
struct LibraryTolerances {
    double libCoincidentTol;
    double libUnderflowTol; // also the smallest weight that a surface edge may have
    double libFittingTol;   // a point this close to a surface edge lies on it
};

const LibraryTolerances& libraryTolerances();

// Sets the library tolerances; a failure changes nothing.
int nfSetTol(const NurbsTolerance& tol, double fittingTol);

} // namespace nurbs
