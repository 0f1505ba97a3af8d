// A spline is transformed through its control points, those of a rational one as homogeneous points.
#include "spline/transform.h"

#include "common/checked_math.h"
#include "host/vectors.h"
#include "spline/handles.h"
#include "spline/screen_cache.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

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

// The control points and handles of a record under a matrix, each worked out once.
struct MovedRecord {
    std::vector<RowPoint> points;
    std::vector<Vec3> handles;
};

// The record under the matrix; none when a control point or a handle would not be sound there. Knots do
// not change.
std::optional<MovedRecord> movedBy(const SplineRec& record, const Matrix4& matrix) {
    MovedRecord moved;
    moved.points.reserve(static_cast<std::size_t>(std::max<int>(record.nPts, 0)));
    for (int i = 0; i < record.nPts; ++i) {
        const RowPoint point = transformedRow(record, i, matrix);
        if (!isSoundPoint({{point[0], point[1], point[2]}, record.isRational() ? point[3] : 1.0}))
            return std::nullopt;
        moved.points.push_back(point);
    }
    for (const SplineHandle& handle : handles(record)) {
        moved.handles.push_back(transformedHandle(handle, matrix));
        if (!isFinite(moved.handles.back())) return std::nullopt;
    }
    return moved;
}

void takeMoved(SplineRec& record, const MovedRecord& moved) {
    for (int i = 0; i < record.nPts; ++i)
        for (int j = 0; j < rowCount(record); ++j)
            row(record, j)[i] = moved.points[static_cast<std::size_t>(i)][j];
    std::size_t index = 0;
    for (SplineHandle& handle : handles(record)) handle.point = moved.handles[index++];
    FreeScreenCache(record);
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

// Each point is moved once, and taken only when the whole pair stays sound.
int SplineTransform(SplineRec& curve, const Matrix4& matrix, SplineRec** slot) {
    const std::optional<MovedRecord> moved = movedBy(curve, matrix);
    const std::optional<MovedRecord> movedSibling =
        curve.sibling ? movedBy(*curve.sibling, matrix) : std::optional<MovedRecord>(MovedRecord{});
    if (!moved || !movedSibling) return -1;
    if (*slot != &curve) CopySpline(&curve, slot);
    if (!*slot) return -1;
    takeMoved(**slot, *moved);
    if ((*slot)->sibling) takeMoved(*(*slot)->sibling, *movedSibling);
    hostUpdateObject(*slot, 0);
    return 0;
}

} // namespace spline
