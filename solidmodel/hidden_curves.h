// What hidden-curve removal shares with the display of visible curves.
#pragma once

#include "solidmodel/kernel.h"

namespace solidmodel {

// That share of the diagonal of the B-rep's box, but no more than ten times its own tolerance.
double hiddenCurveTolerance(const FkBrep& brep, const FkExtent3d& box, double shareOfDiagonal);

} // namespace solidmodel
