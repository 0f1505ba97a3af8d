// The spline record from the inside: views of its arrays, and how it is made, grown, copied and linked.
#pragma once

#include "common/checked_math.h"
#include "common/vec3.h"
#include "spline/spline.h"

#include <memory>
#include <span>

namespace spline {

constexpr int kSpaceDimension = 3;
constexpr int kCubicOrder = 4;
constexpr const char* kSplineClassName = "spline";

inline ClassId splineClassId = 0;

// What the host's block counters show. Data blocks go with their records and are not counted apart.
inline std::int16_t splineCount = 0;
inline std::int16_t splineDataCount = 0;

struct SplineDeleter {
    void operator()(SplineRec* record) const { FreeSpline(record); }
};

// Owns a record and, through it, its sibling.
using SplinePtr = std::unique_ptr<SplineRec, SplineDeleter>;

// A homogeneous point: coordinates already multiplied by the weight.
struct WeightedPoint {
    WeightedPoint(const Vec3& weighted = {}, double weight = 1) : weighted(weighted), weight(weight) {}

    // The point in space. A coordinate that cannot be divided stays as it is.
    Vec3 projected() const {
        if (weight == 1) return weighted;
        const auto divide = [&](double value) { return safeDivide(value, weight).value_or(value); };
        return {divide(weighted.x), divide(weighted.y), divide(weighted.z)};
    }

    Vec3 weighted;
    double weight;
};

// The rows of a record are its coordinate arrays and then, if it has them, its weights.
inline int rowCount(const SplineRec& record) { return record.dim + record.isRational(); }
inline double* row(const SplineRec& record, int index) { return record.x + index * record.maxPts; }

inline WeightedPoint controlPoint(const SplineRec& record, int i) {
    return {{record.x[i], record.y[i], record.z[i]}, record.w ? record.w[i] : 1.0};
}

inline void setControlPoint(SplineRec& record, int i, const WeightedPoint& point) {
    record.x[i] = point.weighted.x;
    record.y[i] = point.weighted.y;
    record.z[i] = point.weighted.z;
    if (record.w) record.w[i] = point.weight;
}

inline std::span<double> knotVector(const SplineRec& record) {
    return {record.knots, record.knots + record.order + record.nPts};
}

inline std::span<double> breakpoints(const SplineRec& bezier) {
    return {bezier.knots, bezier.knots + bezier.nSegs + 1};
}

// 0 for a NURB form and for an empty record, whatever their nSegs says.
inline int segmentCount(const SplineRec& record) {
    return record.isBezierForm() && record.nPts > 0 ? record.nSegs : 0;
}

inline bool isCurveShape(int order, int count) {
    return order >= 2 && order <= kMaxSplineOrder && count >= order && count <= kMaxSplinePoints;
}

// The NURB form, or null when there is none or the record holds no curve.
inline const SplineRec* definingForm(const SplineRec& record) {
    const SplineRec* const nurb = SplineGetNurb(&record);
    return nurb && nurb->nPts > 0 && record.nPts > 0 ? nurb : nullptr;
}

// Whether a weighted coordinate, divided by its weight, is a double: a weight small beside its coordinate
// puts the point beyond the range of doubles. A zero weight places no point and is not refused here.
inline bool dividesWithinDoubles(double weighted, double weight) {
    return weight == 0 || std::isfinite(weighted / weight);
}

// A control point is sound when its coordinates and its weight are finite, and so is the point in space.
inline bool isSoundPoint(const WeightedPoint& point) {
    const auto divides = [&](double weighted) { return dividesWithinDoubles(weighted, point.weight); };
    return isFinite(point.weighted) && std::isfinite(point.weight) && divides(point.weighted.x) &&
           divides(point.weighted.y) && divides(point.weighted.z);
}

// Whether every handle of the record lies within the range of doubles; a record without handles has none.
bool handlesAreSound(const SplineRec& record);
// The one test of a sound spline: its knots, control points (weighted and in space) and handles are finite,
// and so is its sibling.
// The curve then lies in the hull of finite points, and its box, its drawing and its stored form are finite
// too. The reader, the writer and every change ask it.
bool isSound(const SplineRec& curve);
// What a maker hands out: the curve when it is sound, else none.
inline SplinePtr soundOrNone(SplinePtr made) { return made && isSound(*made) ? std::move(made) : nullptr; }

// For the host's services that only read an object.
inline ObjectHeader* asObject(const SplineRec& record) { return const_cast<SplineRec*>(&record); }

// A record without points or sibling; null for lack of memory or a capacity that no record can have.
SplinePtr NewSpline(int order, int dim, int capacity, bool rational);

// Makes room for `capacity` points, keeping what the record holds. False, with nothing changed, when it
// cannot.
[[nodiscard]] bool SplineResize(SplineRec& record, int capacity);

// Gives the record a new, zero-filled data block of another shape and no points. False as SplineResize.
[[nodiscard]] bool reshape(SplineRec& record, int order, int capacity, std::uint16_t flags);

// Frees the sibling and all that is derived from the curve: screen cache, handles and a pending handle move.
void FreeSplineParts(SplineRec& record);

// Copies the curve and its handles into a record of the same kind that has room for them.
[[nodiscard]] bool CopySplineBody(const SplineRec& source, SplineRec& destination);

// Copies pen, colour, layer and whatever else the parent classes keep.
void copyGenericData(const SplineRec& source, SplineRec& destination);

// Copies of the record alone and with its sibling; null for lack of memory.
SplinePtr copyOneForm(const SplineRec& record);
SplinePtr copyPair(const SplineRec& record);

// Exchanges everything but the object headers; each sibling follows its curve.
void SwapSplineBodies(SplineRec& a, SplineRec& b);

void linkSiblings(SplineRec& a, SplineRec& b);

// Parts the record from its sibling and answers that, or null.
SplineRec* unlinkSibling(SplineRec& record);

} // namespace spline
