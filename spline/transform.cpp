// A spline is transformed through its control points, those of a rational one as homogeneous points.
#include "spline/transform.h"

#include "common/checked_math.h"
#include "host/vectors.h"
#include "spline/handles.h"
#include "spline/screen_cache.h"

#include <algorithm>
#include <array>

namespace spline {
namespace {

using RowPoint = std::array<double, kSpaceDimension + 1>; // a control point, with its weight if it has one

RowPoint transformedRow(const SplineRec& record, int i, const Matrix4& matrix) {
    RowPoint point{};
    for (int j = 0; j < rowCount(record); ++j) point[j] = row(record, j)[i];
    hostMatTransformPoint(rowCount(record), point.data(), matrix);
    return point;
}

Vec3 transformedHandle(const SplineHandle& handle, const Matrix4& matrix) {
    Vec3 point = handle.point;
    hostMatTransformPoint(kSpaceDimension, point.data(), matrix);
    return point;
}

// Whether the matrix keeps the record sound: each control point and handle, computed before any is moved.
// Knots do not change.
bool staysSound(const SplineRec& record, const Matrix4& matrix) {
    for (int i = 0; i < record.nPts; ++i) {
        const RowPoint point = transformedRow(record, i, matrix);
        const WeightedPoint moved({point[0], point[1], point[2]}, record.isRational() ? point[3] : 1.0);
        if (!isSoundPoint(moved)) return false;
    }
    return std::ranges::all_of(handles(record), [&](const SplineHandle& handle) {
        return isFinite(transformedHandle(handle, matrix));
    });
}

void TransformSplineRecord(SplineRec& record, const Matrix4& matrix) {
    for (int i = 0; i < record.nPts; ++i) {
        const RowPoint point = transformedRow(record, i, matrix);
        for (int j = 0; j < rowCount(record); ++j) row(record, j)[i] = point[j];
    }
    for (SplineHandle& handle : handles(record)) handle.point = transformedHandle(handle, matrix);
    FreeScreenCache(record);
}

} // namespace

void transformPair(SplineRec& curve, const Matrix4& matrix) {
    TransformSplineRecord(curve, matrix);
    if (curve.sibling) TransformSplineRecord(*curve.sibling, matrix);
}

int SplineTransform(SplineRec& curve, const Matrix4& matrix, SplineRec** slot) {
    if (!staysSound(curve, matrix) || (curve.sibling && !staysSound(*curve.sibling, matrix))) return -1;
    if (*slot != &curve) CopySpline(&curve, slot);
    if (!*slot) return -1;
    transformPair(**slot, matrix);
    hostUpdateObject(*slot, 0);
    return 0;
}

} // namespace spline
