// The library tolerances.
#include "nurbs/tolerances.h"

#include "nurbs/error_trace.h"

namespace nurbs {
namespace {

// The square of the point tolerance must stay well above rounding.
constexpr double kMinCoincidentTol = 1e-6;

LibraryTolerances tolerances;

} // namespace

const LibraryTolerances& libraryTolerances() { return tolerances; }

int nfSetTol(const NurbsTolerance& tol, double fittingTol) {
    if (tol.coincidentTol < kMinCoincidentTol) return fail(__func__, 1, "too small point coincident");
    if (tol.underflowTol > tol.coincidentTol * tol.coincidentTol)
        return fail(__func__, 2, "underflow tol >(coincident tol )^2");
    if (fittingTol < tol.coincidentTol) return fail(__func__, 3, "too small fitting tolerance");
    tolerances = {tol.coincidentTol, tol.underflowTol, fittingTol};
    return 0;
}

} // namespace nurbs
