// A spline is transformed through its control points, those of a rational one as homogeneous points.
#include "spline/transform.h"

#include "host/vectors.h"
#include "spline/handles.h"
#include "spline/screen_cache.h"

namespace spline {
namespace {

void TransformSplineRecord(SplineRec& record, const Matrix4& matrix) {
    const int rows = rowCount(record);
    for (int i = 0; i < record.nPts; ++i) {
        double point[kSpaceDimension + 1];
        for (int j = 0; j < rows; ++j) point[j] = row(record, j)[i];
        hostMatTransformPoint(rows, point, matrix);
        for (int j = 0; j < rows; ++j) row(record, j)[i] = point[j];
    }
    for (SplineHandle& handle : handles(record))
        hostMatTransformPoint(kSpaceDimension, handle.point.data(), matrix);
    FreeScreenCache(record);
}

} // namespace

void transformPair(SplineRec& curve, const Matrix4& matrix) {
    TransformSplineRecord(curve, matrix);
    if (curve.sibling) TransformSplineRecord(*curve.sibling, matrix);
}

int SplineTransform(SplineRec& curve, const Matrix4& matrix, SplineRec** slot) {
    if (*slot != &curve) CopySpline(&curve, slot);
    if (!*slot) return -1;
    transformPair(**slot, matrix);
    hostUpdateObject(*slot, 0);
    return 0;
}

} // namespace spline
