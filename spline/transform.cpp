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

// The control points and handles of a record under a matrix, each worked out once, so that the record can
// take them all or none.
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

// Moves the control points and handles of the record; answers whether each of them is sound where it lands.
bool moveRecord(SplineRec& record, const Matrix4& matrix) {
    const int rows = rowCount(record);
    bool sound = true;
    for (int i = 0; i < record.nPts; ++i) {
        double point[kSpaceDimension + 1];
        for (int j = 0; j < rows; ++j) point[j] = row(record, j)[i];
        hostMatTransformPoint(rows, point, matrix);
        for (int j = 0; j < rows; ++j) {
            row(record, j)[i] = point[j];
            sound &= std::isfinite(point[j]);
        }
    }
    for (SplineHandle& handle : handles(record)) {
        hostMatTransformPoint(kSpaceDimension, handle.point.data(), matrix);
        sound &= isFinite(handle.point);
    }
    FreeScreenCache(record);
    return sound;
}

// A copy is moved where it lies, and handed out only when it is sound there: its knots are those of the
// curve, and its points and handles were each found sound as they moved.
int transformCopy(const SplineRec& curve, const Matrix4& matrix, SplineRec** slot) {
    SplinePtr copy = copyPair(curve);
    if (!copy) {
        *slot = nullptr;
        return -1;
    }
    if (!moveRecord(*copy, matrix) || (copy->sibling && !moveRecord(*copy->sibling, matrix))) return -1;
    *slot = copy.release();
    hostUpdateObject(*slot, 0);
    return 0;
}

} // namespace

void transformPair(SplineRec& curve, const Matrix4& matrix) {
    moveRecord(curve, matrix);
    if (curve.sibling) moveRecord(*curve.sibling, matrix);
}

// In place, each point is moved once, and taken only when the whole pair stays sound.
int SplineTransform(SplineRec& curve, const Matrix4& matrix, SplineRec** slot) {
    if (*slot != &curve) return transformCopy(curve, matrix, slot);
    const std::optional<MovedRecord> moved = movedBy(curve, matrix);
    const std::optional<MovedRecord> movedSibling =
        curve.sibling ? movedBy(*curve.sibling, matrix) : std::optional<MovedRecord>(MovedRecord{});
    if (!moved || !movedSibling) return -1;
    takeMoved(curve, *moved);
    if (curve.sibling) takeMoved(*curve.sibling, *movedSibling);
    hostUpdateObject(&curve, 0);
    return 0;
}

} // namespace spline
