// The script operators of the module.
#pragma once

namespace spline {

void registerSplineOperators();

} // namespace spline
