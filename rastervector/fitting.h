// Splines for a chain of points.
#pragma once

#include "rastervector/spans.h"

namespace rastervector {

// Adds the spans to the open group list, as one spline unless there are more than a spline can hold. One that
// cannot be made is left out.
void addSplines(std::span<const Span> spans, const Matrix4& pixelToWorld);

// Adds a spline for each stretch of the chain between two corners. Fewer than 15 points give none.
void fitContourSplines(std::span<const Vec3> points, const Matrix4& pixelToWorld);

} // namespace rastervector
