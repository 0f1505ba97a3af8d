// A spline is transformed through its control points, those of a rational one as homogeneous points.
#include "spline/transform.h"

#include "common/checked_math.h"
#include "common/matrix4.h"
#include "host/vectors.h"
#include "spline/handles.h"
#include "spline/screen_cache.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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

// Whether a moved control point of the record is sound: its weight too, and the point in space.
bool isSoundRow(const SplineRec& record, const RowPoint& point) {
    return isSoundPoint({{point[0], point[1], point[2]}, record.isRational() ? point[3] : 1.0});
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
        if (!isSoundRow(record, point)) return std::nullopt;
        moved.points.push_back(point);
    }
    moved.handles.reserve(handles(record).size());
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

// The shift of a matrix that only shifts, bit for bit; none for any other.
std::optional<Vec3> shiftOf(const Matrix4& matrix) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            if (std::bit_cast<std::uint64_t>(matrix(row, column)) !=
                std::bit_cast<std::uint64_t>(kIdentityMatrix(row, column)))
                return std::nullopt;
    if (std::bit_cast<std::uint64_t>(matrix(3, 3)) != std::bit_cast<std::uint64_t>(1.0)) return std::nullopt;
    return columnOf(matrix, 3);
}

// A shift moves each coordinate as the host's matrices do: a sum that starts from +0 (so a -0 becomes +0),
// with the shift times the weight added last.
inline double shifted(double coordinate, double shift, double weight = 1) {
    return (0.0 + coordinate) + shift * weight;
}

WeightedPoint shiftedPoint(const SplineRec& record, int i, const Vec3& shift) {
    const WeightedPoint point = controlPoint(record, i);
    const auto move = [&](int axis) { return shifted(point.weighted[axis], shift[axis], point.weight); };
    return {{move(0), move(1), move(2)}, record.w ? 0.0 + point.weight : 1.0};
}

Vec3 shiftedHandle(const SplineHandle& handle, const Vec3& shift) {
    const Vec3& point = handle.point;
    return {shifted(point.x, shift.x), shifted(point.y, shift.y), shifted(point.z, shift.z)};
}

// Whether the shift leaves every control point and handle of the record sound. Each shifted number costs a
// sum or two, so it is worked out again where it is taken rather than kept.
bool shiftsSoundly(const SplineRec& record, const Vec3& shift) {
    for (int i = 0; i < record.nPts; ++i)
        if (!isSoundPoint(shiftedPoint(record, i, shift))) return false;
    return std::ranges::all_of(
        handles(record), [&](const SplineHandle& handle) { return isFinite(shiftedHandle(handle, shift)); });
}

void shiftInPlace(SplineRec& record, const Vec3& shift) {
    for (int i = 0; i < record.nPts; ++i) setControlPoint(record, i, shiftedPoint(record, i, shift));
    for (SplineHandle& handle : handles(record)) handle.point = shiftedHandle(handle, shift);
    FreeScreenCache(record);
}

// Shifts the pair in place when both of its records hold points in space; answers whether it did, or none
// when the shift would take a point beyond the range of doubles and nothing changed.
std::optional<bool> shiftPair(SplineRec& curve, const Matrix4& matrix) {
    const std::optional<Vec3> shift = shiftOf(matrix);
    SplineRec* const sibling = curve.sibling;
    const auto inSpace = [](const SplineRec& record) { return record.dim == kSpaceDimension; };
    if (!shift || !inSpace(curve) || (sibling && !inSpace(*sibling))) return false;
    if (!shiftsSoundly(curve, *shift) || (sibling && !shiftsSoundly(*sibling, *shift))) return std::nullopt;
    shiftInPlace(curve, *shift);
    if (sibling) shiftInPlace(*sibling, *shift);
    return true;
}

// Moves the control points and handles of the record.
void moveRecord(SplineRec& record, const Matrix4& matrix) {
    const int rows = rowCount(record);
    for (int i = 0; i < record.nPts; ++i) {
        const RowPoint point = transformedRow(record, i, matrix);
        for (int j = 0; j < rows; ++j) row(record, j)[i] = point[j];
    }
    for (SplineHandle& handle : handles(record))
        hostMatTransformPoint(kSpaceDimension, handle.point.data(), matrix);
    FreeScreenCache(record);
}

// A copy is moved where it lies, and handed out only when it is sound there.
int transformCopy(const SplineRec& curve, const Matrix4& matrix, SplineRec** slot) {
    SplinePtr copy = copyPair(curve);
    if (!copy) {
        *slot = nullptr;
        return -1;
    }
    moveRecord(*copy, matrix);
    if (copy->sibling) moveRecord(*copy->sibling, matrix);
    if (!isSound(*copy)) return -1;
    *slot = copy.release();
    hostUpdateObject(*slot, 0);
    return 0;
}

} // namespace

void transformPair(SplineRec& curve, const Matrix4& matrix) {
    moveRecord(curve, matrix);
    if (curve.sibling) moveRecord(*curve.sibling, matrix);
}

// In place, each point is moved once, and taken only when the whole pair stays sound. A shift is tested and
// then made where the points lie, with no host call and nothing kept between.
int SplineTransform(SplineRec& curve, const Matrix4& matrix, SplineRec** slot) {
    if (*slot != &curve) return transformCopy(curve, matrix, slot);
    const std::optional<bool> shifted = shiftPair(curve, matrix);
    if (!shifted) return -1;
    if (*shifted) {
        hostUpdateObject(&curve, 0);
        return 0;
    }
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
