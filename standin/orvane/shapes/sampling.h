// Polylines that stand for a curve of any class, and the search for its nearest point.
#pragma once

#include "host/messages.h"
#include "host/objects.h"

#include <utility>
#include <vector>

namespace standin {

// A refused evaluation gives the zero vector.
Vec3 pointAt(ObjectHeader* curve, double t);
Vec3 tangentAt(ObjectHeader* curve, double t);

// The parameters, lower first, of the ends of a short chord across t and within the curve. It stands in for
// the direction at t where the derivative is beyond the doubles, as it is on a curve nearly as wide as they
// are.
std::pair<double, double> chordAcross(double t);

bool endsWhereItStarts(ObjectHeader* curve);
// The same, for a caller that has the curve's box already.
bool endsWhereItStarts(ObjectHeader* curve, const Bounds& box);

// A fraction of the diagonal of a box, measured so that it neither overflows nor vanishes at any size.
double shareOfDiagonal(const Bounds& box, double fraction);

// The same, but never less than the points of a curve with this box can be trusted, however far out it lies.
double scaledTolerance(const Bounds& box, double fraction);

// The world length that covers at most about this many pixels in the current view.
double pixelsToWorld(double pixels);

using Polyline = std::vector<Vec3>;

// The object's answer to CM_FLATTEN.
std::vector<Polyline> flatten(ObjectHeader* object, double tolerance);

// Puts the request, with the chord height that it asks, to the object's class, as hostFlattenObject does once
// it has sized the height: where the object is smaller or larger than its class can flatten as it stands, to
// a copy scaled to a unit size, or, for a container that cannot be scaled whole, to each member at its own.
int flattenAsAsked(ObjectHeader* object, const FlattenRequest& request);

// Whether a class flattens a curve of this size, or to a chord height of this size, as it stands.
bool flattensAsItStands(double size);

struct CurveSample {
    double t;
    Vec3 point;
    double slack = 0; // the curve strays no farther from the chord that ends here, as its samples tell
};

struct CurveSamples {
    std::vector<CurveSample> samples; // at least two, from t = 0 to 1
    double slack;                     // the curve strays no farther from any of their chords
};

CurveSamples sampleCurve(ObjectHeader* curve);
CurveSamples sampleCurve(ObjectHeader* curve, const Bounds& box); // `box` is the curve's

// The place of the curve whose image under the matrix is nearest to `target`, with that image.
CurveSample nearestSample(ObjectHeader* curve, const Matrix4& mapping, const Vec3& target);

} // namespace standin
