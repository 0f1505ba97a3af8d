// The kernel's geometry: extents, placements, curves and surfaces.
#pragma once

#include "host/fennick/base.h"

namespace fennick {
struct Curve;
class Surface;
} // namespace fennick

// Makes a vector one unit long. Below a squared length of 1e-24 it reports FK_ZERO_VECTOR, answers that and
// leaves the vector alone; within 1e-12 of 1 it does not divide.
FENNICK_API FkStatus fkgu_Normalize(FkVector3d& vector);

// The area of the closed polygon, positive when it runs anticlockwise about the unit normal.
FENNICK_API double fkgu_PolygonArea(const FkTA<FkVector3d>& corners, const FkVector3d& normal);

// A parameter interval.
struct FkExtent1d {
    double min = 0, max = 0;
};

// A rectangle of surface parameters.
struct FkExtent2d {
    FkExtent1d u, v;
};

// A box; empty at first.
struct FENNICK_API FkExtent3d {
    FkVector3d min{1e20, 1e20, 1e20}, max{-1e20, -1e20, -1e20};

    // Makes it empty again.
    void Init() { *this = {}; }
    bool IsEmpty() const { return min.x > max.x; }
    void AddPoint(const FkVector3d& point);
    // The diagonal; zero when empty.
    FkVector3d GetSize() const;
    // The point at these fractions of the sides; the origin when empty.
    FkVector3d Evaluate(double x, double y, double z) const;
};

// A right-handed frame, and the rigid motion that carries the world's frame onto it. At first the identity.
class FENNICK_API FkAxis2Placement {
public:
    // z runs along `zAxis`, y along the part of `yAxis` perpendicular to it, and x = y × z. Where that leaves
    // an axis open, any is taken that completes the frame, and the answer is FK_ZERO_VECTOR.
    FkStatus SetCanonical(const FkVector3d& newOrigin, const FkVector3d& zAxis, const FkVector3d& yAxis);
    void Translate(const FkVector3d& offset);
    // The opposite motion.
    [[nodiscard]] FkAxis2Placement Invert() const;
    // Where the motion takes a point; that is, from the frame's coordinates to the world's.
    FkVector3d TransformPoint(const FkVector3d& point) const;
    const FkVector3d& GetZAxis() const { return z; }

private:
    FkVector3d origin{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

enum FkContinuity : int {
    FK_DISCONTINUOUS = 0,
    FK_C0 = 1, // connected, with corners or creases
    FK_G1 = 2, // the direction is continuous, the speed is not
    FK_C1 = 3,
};

enum FkPointForm : int {
    FK_POINTS_PLAIN = 0,       // coordinates only
    FK_POINTS_HOMOGENEOUS = 1, // coordinates multiplied by the weight, then the weight
};

// Shape hints of SetExpert. The kernel goes by the data alone.
constexpr int FK_CURVE_FORM_UNSPECIFIED = 5;
constexpr int FK_SURFACE_FORM_UNSPECIFIED = 9;
// The only end-knot form: the knot vector is given in full, count + degree + 1 values.
constexpr int FK_END_KNOTS_GIVEN = 0;

// A curve in two dimensions (z is 0) or three. Parameters outside the natural interval count as its ends.
class FENNICK_API FkCurve : public FkObject {
public:
    FkCurve& operator=(const FkCurve&) = delete;
    ~FkCurve() override;

    int GetDim() const;
    int GetDegree() const;
    bool IsRational() const;
    FkExtent1d GetNaturalInterval() const;
    // The length of the full knot vector: control points + degree + 1.
    int GetNumberNaturalKnots() const;

    FkStatus EvaluatePoint(double t, FkVector3d& point) const;
    FkStatus Evaluate(double t, FkVector3d& point, FkVector3d& derivative) const;
    // Whether the interval's two ends are no farther apart than the tolerance, rounding aside.
    bool IsClosed(const FkExtent1d& interval, double tolerance) const;
    // The arc length, by quadrature in at least `samples` pieces.
    double ApproximateLength(const FkExtent1d& interval, int samples) const;

    // Keeps only the interval and runs it backwards, over [0, 1]. FK_FAILURE for an empty interval.
    FkStatus ReverseParameterization(const FkExtent1d& interval);
    // Scales along the axes, if a scale is given, and then moves the curve by the placement.
    FkStatus Transform(const FkAxis2Placement& placement, const FkVector3d* scale = nullptr);

    // Draws the interval as a polyline within the chord and angle limits (0: none), through the polyline
    // procedure if one is set. `mode` is an FkCurveDisplay; `userData` is not read.
    FkStatus OutputGraphics(const FkExtent1d& interval, int mode, void* userData, double chord,
                            double angle) const;

    // The kernel's own form of the curve.
    const fennick::Curve& data() const { return *curve; }

protected:
    explicit FkCurve(fennick::Curve data);
    FkCurve(const FkCurve& other);
    std::unique_ptr<fennick::Curve> curve;
};

enum FkCurveDisplay : int {
    FK_CURVE_PLAIN = 1,
    FK_CURVE_WITH_POINTS = 2, // also marks the corners of the polyline
};

// A straight segment.
class FENNICK_API FkLine final : public FkCurve {
public:
    FkLine(int dimension, const FkVector3d& from, const FkVector3d& to, const FkExtent1d& interval);
    FkType GetType() const override;
};

class FENNICK_API FkBSplineCurve final : public FkCurve {
public:
    // Until SetExpert succeeds the curve is a point at the origin, over [0, 1].
    explicit FkBSplineCurve(int dimension);
    FkBSplineCurve(const FkBSplineCurve& other);
    explicit FkBSplineCurve(fennick::Curve data);
    FkType GetType() const override;

    // Makes a segment of degree 1 over [0, 1]. The caller owns it.
    static FkStatus CreateLineSegment(FkContext& context, int dimension, const FkVector3d& from,
                                      const FkVector3d& to, FkBSplineCurve*& result);

    // Copies in knotCount − degree − 1 control points that lie `stride` doubles apart. The ends of an
    // unclamped curve are clamped, which keeps shape and parameters. FK_FAILURE, and no change, for
    // inconsistent counts, falling knots, an empty interval, a value that is not finite or a weight ≤ 0.
    FkStatus SetExpert(int dimension, int degree, int curveForm, int endKnotForm, int knotCount,
                       const double* knots, FkPointForm pointForm, int stride, const double* points);

    int GetNumberControlPoints() const;
    // Writes the knots first to last, both included. FK_FAILURE for a bad range.
    FkStatus GetKnotsExpert(int first, int last, double* knots) const;
    // Writes the control points first to last, `stride` doubles each: GetDim() coordinates, the weight in the
    // homogeneous form, then zeros. FK_FAILURE for a bad range or too small a stride.
    FkStatus GetControlPointsExpert(FkPointForm pointForm, int first, int last, int stride,
                                    double* points) const;

    // Whether the curve runs straight from its start to its end within the tolerance; if so, writes the
    // start and the unit direction. The control points decide, so `samples` makes no difference.
    bool IsLine(int samples, double tolerance, FkVector3d& point, FkVector3d& direction) const;
    // Cuts the curve wherever it is less smooth than `required` and appends the pieces (one, if there is no
    // such place) in order, each over [0, 1]. The caller owns them.
    FkStatus SubdivideAtDiscontinuity(FkContext& context, FkContinuity required,
                                      FkTA<FkBSplineCurve*>& pieces) const;
    // Lowers the degree by one, keeping the ends. FK_FAILURE, and no change, for degree 1 or when the curve
    // would move by more than the tolerance: measured to the nearest point if `byShape` is set, else
    // between points of equal parameter.
    FkStatus DegreeReduction(double tolerance, bool byShape);
    // Makes the simplest curve for the interval: an FkLine if it is straight, else a B-spline. The caller
    // owns it.
    FkStatus CreateAnalyticCurve(FkContext& context, const FkExtent1d& interval, FkCurve*& result) const;
};

// Selects the parameter directions that an operation works on.
enum FkDirection : int { FK_U = 0, FK_V = 1, FK_U_AND_V = 2 };

class FENNICK_API FkBSplineSurface final : public FkObject {
public:
    // Until SetExpert succeeds the surface has no data, and every operation on it fails.
    FkBSplineSurface();
    FkBSplineSurface(std::shared_ptr<const fennick::Surface> data, FkAObject* face);
    FkType GetType() const override;

    // Copies in the control points, u index outer: rows lie `rowStride` doubles apart and the points of a
    // row `stride`. Refuses what FkBSplineCurve::SetExpert refuses.
    FkStatus SetExpert(int uDegree, int vDegree, int surfaceForm, int endKnotForm, int uKnotCount,
                       const double* uKnots, int vKnotCount, const double* vKnots, FkPointForm pointForm,
                       int rowStride, int stride, const double* points);

    FkExtent2d GetNaturalUVDomain() const;
    FkStatus Evaluate(double u, double v, FkVector3d& point, FkVector3d& du, FkVector3d& dv) const;
    // Allows the kernel to drop knots that the shape does not need. Shape and parameters stay.
    FkStatus ReduceKnots(FkDirection direction, double tolerance);
    // Makes a copy with the same shape and parameters, ready for a face. The caller owns it.
    FkStatus CopyAndAddAnalytics(FkContext& context, FkBSplineSurface*& result) const;
    // The face that this surface belongs to, or null.
    FkAObject* GetOwner() const { return owner; }

    // The kernel's own form of the surface; null without data.
    const std::shared_ptr<const fennick::Surface>& data() const { return surface; }

private:
    std::shared_ptr<const fennick::Surface> surface;
    FkAObject* owner = nullptr;
};

// What the kernel has worked out about a surface.
class FENNICK_API FkSurfaceCache {
public:
    explicit FkSurfaceCache(const FkBSplineSurface& source) : surface(source.data()) {}
    // The least continuity across the knot lines inside the domain; at most FK_C1.
    FkContinuity GetSurfaceContinuity(const FkExtent2d& domain) const;

private:
    std::shared_ptr<const fennick::Surface> surface;
};

FENNICK_API FkSurfaceCache fksurf_GetSurfaceCache(const FkBSplineSurface& surface);
