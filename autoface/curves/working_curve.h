// NURBS curves as values, for the builders to reshape, and their way from and to the work memory.
#pragma once

#include "autoface/core/geometry.h"
#include "autoface/records.h"

#include <array>
#include <optional>
#include <vector>

namespace autoface {

// A plain position beside its weight, which is 1 in a curve that is not rational.
struct WeightedPoint {
    Vec3 position;
    double weight = 1;
};

// Clamped, with a parameter that runs from 0 to 1.
struct WorkingCurve {
    int order = 0;
    bool rational = false;
    std::vector<WeightedPoint> points;
    std::vector<double> knots;

    int count() const { return static_cast<int>(points.size()); }
};

struct CurvePair {
    WorkingCurve a;
    WorkingCurve b;
};

WorkingCurve segmentCurve(const Vec3& start, const Vec3& end);
WorkingCurve copyNurbsRecord(const GcNurbsCurve& record);
GcNurbsCurve* newNurbsRecord(const WorkingCurve& curve);

// Gives a GcNurbsCurve or a GcSurface new x, y and z arrays, and weights if it is rational.
template <class Record>
void storeControlPoints(Record& record, const std::vector<WeightedPoint>& points);

Vec3 pointAt(const WorkingCurve& curve, double t);
WorkingCurve reversedIf(bool reversed, WorkingCurve curve);

// The same shape under the parameter that gives both ends the weight 1.
WorkingCurve withUnitEndWeights(WorkingCurve curve);

// Fails with 2 unless the curve is in piecewise-Bezier form.
WorkingCurve raiseBezierOrder(const WorkingCurve& curve);

// Orders 2 and 3 become 4; a higher order stays.
WorkingCurve raisedToCubic(WorkingCurve curve);

void insertRecordKnot(WorkingCurve& curve, double t);

// Copies with one order and one set of knots, mirrored in `b` when the curves run opposite ways across their
// face. Nothing when the orders differ, or when knots lie too close together to be matched.
std::optional<CurvePair> makeRecordsCompatible(const WorkingCurve& a, const WorkingCurve& b, bool mirrored);

// The pieces between the parameters 0, 1/3, 2/3 and 1. Fails with 4 when a cut does not come about.
std::array<WorkingCurve, 3> splitRecordInThree(WorkingCurve curve);

} // namespace autoface
