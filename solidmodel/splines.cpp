// Conversion between splines and kernel curves, and degree reduction by way of the kernel.
#include "solidmodel/splines.h"

#include "common/objects.h"

#include <array>

namespace solidmodel {
namespace {

// Carries curves between spline objects and the kernel's B-spline form, in both directions. Toward
// the kernel, the spline's control points are packed by PackedPoints and handed over with its
// knots. On the way back, kernelToSpline reads knots and control points into arrays of its own,
// from which makeSpline builds the object. qwDegreeReduction sends each spline of a list through
// both conversions, with the kernel's reduction in between.
FkStatus splineToKernel(const SplineRec& spline, int dimension, CurveOwner& curve) {
    curve.reset();
    const int order = SplineGetOrder(&spline);
    if (order < 0) return FK_FAILURE;

    double *points = nullptr, *weights = nullptr, *knots = nullptr;
    const int count = SplineGetControls(&spline, &points, &weights);
    const int knotCount = SplineGetKnots(&spline, &knots);
    // Takes over the arrays before the counts are checked, so that the early return frees them
    // too. They must last until SetExpert has read the knots.
    const HostBlock<double[]> blocks[]{HostBlock<double[]>(points), HostBlock<double[]>(weights),
                                       HostBlock<double[]>(knots)};
    if (count < 0 || knotCount < 0) return FK_FAILURE;

    const PackedPoints packed(dimension, count, points, weights);
    curve.reset(new (ensureContext()) FkBSplineCurve(3));
    return curve->SetExpert(dimension, order - 1, FK_CURVE_FORM_UNSPECIFIED, FK_END_KNOTS_GIVEN, knotCount,
                            knots, packed.form, packed.stride, packed.values.data());
}

// x, y and z, multiplied by the weight, and the weight.
using WeightedPoint = std::array<double, 4>;

FkStatus readControlPoints(const FkBSplineCurve& curve, std::vector<WeightedPoint>& points) {
    const int count = curve.GetNumberControlPoints();
    const FkPointForm form = curve.IsRational() ? FK_POINTS_HOMOGENEOUS : FK_POINTS_PLAIN;
    points.resize(count);
    const FkStatus status = curve.GetControlPointsExpert(form, 0, count - 1, 4, points.front().data());
    // The kernel has put x, y and the weight in the first three places, so the weight has to move
    // to make room for z: 2, 3, 0.5 becomes 2, 3, 0, 0.5. Without weights a zero moves, which
    // makeSpline does not pass on.
    if (curve.GetDim() == 2)
        for (WeightedPoint& point : points) point = {point[0], point[1], 0, point[2]};
    return status;
}

SplineRec* makeSpline(const FkBSplineCurve& curve, const std::vector<double>& knots,
                      const std::vector<WeightedPoint>& points) {
    // Two control points allow no degree above 1, so the curve is a straight line and its knots
    // are not needed.
    if (points.size() == 2) {
        SplineRec* line = nullptr;
        TwoPointSpline(&line, points[0].data(), points[1].data(), curve.IsRational());
        return line;
    }
    std::vector<double> xyz, weights;
    for (const auto& [x, y, z, weight] : points) {
        xyz.insert(xyz.end(), {x, y, z});
        weights.push_back(weight);
    }
    FkExtent1d range{knots.front(), knots.back()};
    // Knots that run backwards are reported, but the spline is still made, over the curve's
    // natural interval.
    if (range.min > range.max) {
        fkos_ErrorMessage(FK_FAILURE);
        range = curve.GetNaturalInterval();
    }
    // As in IGES entity 126, the first argument is the highest index of the control points, not
    // their number: 4 for five points.
    return IGES126toTesmerSpline(curve.GetNumberControlPoints() - 1, curve.GetDegree(), curve.GetDim() == 2,
                                 curve.IsClosed(curve.GetNaturalInterval(), 0.0), !curve.IsRational(),
                                 knots.data(), curve.IsRational() ? weights.data() : nullptr, xyz.data(),
                                 range.min, range.max);
}

// Null when the spline cannot do with a lower degree.
SplineRec* reducedSpline(const SplineRec& spline, double tolerance, bool byShape) {
    CurveOwner curve;
    SplineRec* reduced = nullptr;
    if (splineToKernel3D(spline, curve) == FK_SUCCESS &&
        curve->DegreeReduction(tolerance, byShape) == FK_SUCCESS)
        kernelToSpline(*curve, reduced);
    return reduced;
}

} // namespace

PackedPoints::PackedPoints(int dimension, int count, const double* xyz, const double* weights)
    : form(weights ? FK_POINTS_HOMOGENEOUS : FK_POINTS_PLAIN), stride(weights ? dimension + 1 : dimension) {
    values.reserve(static_cast<std::size_t>(count) * stride);
    // The source has three coordinates a point whatever the dimension, hence the fixed step. In
    // two dimensions, (1, 2, 0) with weight 1 and (4, 6, 0) with weight 2 pack to 1, 2, 1, 4, 6,
    // 2, with a stride of 3.
    for (int i = 0; i < count; ++i, xyz += 3) {
        values.insert(values.end(), xyz, xyz + dimension);
        if (weights) values.push_back(weights[i]);
    }
}

FkStatus splineToKernel2D(const SplineRec& spline, CurveOwner& curve) {
    return splineToKernel(spline, 2, curve);
}

FkStatus splineToKernel3D(const SplineRec& spline, CurveOwner& curve) {
    return splineToKernel(spline, 3, curve);
}

FkStatus kernelToSpline(const FkBSplineCurve& curve, SplineRec*& spline) {
    // Cleared first, so that the caller finds null after any failure; reducedSpline depends on
    // that and ignores the status.
    spline = nullptr;
    const int knotCount = curve.GetNumberNaturalKnots();
    std::vector<double> knots(knotCount);
    std::vector<WeightedPoint> points;
    if (const FkStatus status = curve.GetKnotsExpert(0, knotCount - 1, knots.data()); status != FK_SUCCESS)
        return status;
    if (const FkStatus status = readControlPoints(curve, points); status != FK_SUCCESS) return status;
    spline = makeSpline(curve, knots, points);
    return spline ? FK_SUCCESS : FK_NOTHING_MADE;
}

} // namespace solidmodel

int qwDegreeReduction(ObjectList* objects, double tolerance, int byShape, ObjectList** result) {
    using namespace solidmodel;
    *result = guarded(nullptr, [&] {
        ensureContext();
        GroupList made;
        // Other objects and splines that could not be reduced add nothing, so the result may be
        // shorter than the input and does not match it by position.
        for (ObjectHeader* object : membersOf(objects))
            if (const auto* spline = objectAs<SplineRec>(object, "spline"))
                if (SplineRec* reduced = reducedSpline(*spline, tolerance, byShape > 0))
                    hostAddToGroupList(reduced);
        return made.release();
    });
    return kDone;
}
