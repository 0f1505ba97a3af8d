// Sign tests with a dead zone, through which the module compares parameters and lengths.
#pragma once

#include "spline/spline.h"

namespace spline {

// Parameters run from 0 to 1, so this is about half the digits of a double.
constexpr double kDeadZone = 1e-8;

// Both ends of the dead zone belong to it, and so does a NaN.
inline int signOutside(double value, double deadZone) { return (value > deadZone) - (value < -deadZone); }

inline int FPSign(double value) { return signOutside(value, kDeadZone); }

// The sign test of the curve queries, whose dead zone each query sets from the size of its curve.
int FPSignTol(double value);
void SetFPTolerance(double tolerance);

} // namespace spline
