// The curve classes.
#include "standin/fennick/geometry/track.h"
#include "standin/fennick/inspection.h"
#include "standin/fennick/interface/guard.h"
#include "standin/fennick/viewing/graphics.h"

using namespace fennick;

namespace {

// Gives the host's curve objects their behaviour; each owns one Curve, which queries read and
// edits replace or change. Lines and B-splines share that representation and differ in how they
// are built and in the type they report. Operations that cut, draw or convert part of a curve
// clamp the interval with pieceOf and fail if nothing is left. Reversal, degree reduction and
// SetExpert finish the new curve before moving it in, so a refused request leaves the old one in
// place. The last two functions show tests the polyline by which searches follow a curve.
constexpr Interval kUnit{0, 1};

// Any dimension other than 2 is treated as 3, so the curve never carries another value. In 2D the
// ends are flattened first.
Curve lineIn(int dimension, const Vec3& from, const Vec3& to, const Interval& domain) {
    Curve line = dimension == 2 ? Curve::line(flat(from), flat(to), domain) : Curve::line(from, to, domain);
    line.dimension = dimension == 2 ? 2 : 3;
    return line;
}

// None if the interval has no part in the domain.
std::optional<Curve> pieceOf(const Curve& curve, const Interval& interval) {
    // On a domain of 0 to 1, the interval 0.5 to 2 becomes 0.5 to 1, while 2 to 3 shrinks to 1 to
    // 1 and gives none. The negated test also turns away reversed intervals and NaN widths.
    const Interval inside{clampTo(curve.domain(), interval.min), clampTo(curve.domain(), interval.max)};
    if (!(width(inside) > 0)) return std::nullopt;
    return curve.segment(inside);
}

// Both ends are inclusive, so the last valid index is count - 1 and a range holds at least one
// element.
bool isRangeOf(int first, int last, int count) { return 0 <= first && first <= last && last < count; }

} // namespace

FkCurve::FkCurve(Curve data) : curve(std::make_unique<Curve>(std::move(data))) {}
// Copies the Curve itself, so editing one object does not change the other.
FkCurve::FkCurve(const FkCurve& other) : FkCurve(other.data()) {}
FkCurve::~FkCurve() = default;

int FkCurve::GetDim() const { return curve->dimension; }
int FkCurve::GetDegree() const { return curve->knots.degree; }
bool FkCurve::IsRational() const { return curve->rational; }
FkExtent1d FkCurve::GetNaturalInterval() const { return curve->domain(); }
int FkCurve::GetNumberNaturalKnots() const { return countOf(curve->knots.values); }

FkStatus FkCurve::EvaluatePoint(double t, FkVector3d& point) const {
    FkVector3d derivative;
    return Evaluate(t, point, derivative);
}

FkStatus FkCurve::Evaluate(double t, FkVector3d& point, FkVector3d& derivative) const {
    // A NaN parameter is refused before the outputs are written, so they keep their values.
    if (std::isnan(t)) return FK_FAILURE;
    const CurvePoint here = curve->evaluate(t);
    point = here.point;
    derivative = here.derivative;
    return FK_SUCCESS;
}

bool FkCurve::IsClosed(const FkExtent1d& interval, double tolerance) const {
    const Vec3 start = curve->at(interval.min);
    // The noise term allows for rounding at the size of the coordinates, so even a tolerance of 0
    // can find a curve closed.
    return distance(start, curve->at(interval.max)) <= tolerance + noiseAt(start);
}

double FkCurve::ApproximateLength(const FkExtent1d& interval, int samples) const {
    return curve->length(interval, samples);
}

FkStatus FkCurve::ReverseParameterization(const FkExtent1d& interval) {
    return guarded([&] {
        // Besides turning the curve round, this cuts it to the interval and maps it onto 0 to 1.
        // For an interval of 2 to 4 inside the domain, the point once at 4 is then at 0 and the
        // one at 2 is at 1.
        auto piece = pieceOf(*curve, interval);
        if (!piece) return FK_FAILURE;
        piece->reverse();
        piece->reparameterize(kUnit);
        *curve = std::move(*piece);
        return FK_SUCCESS;
    });
}

FkStatus FkCurve::Transform(const FkAxis2Placement& placement, const FkVector3d* scale) {
    const auto motion = motionOf(placement, scale);
    if (!motion) return FK_FAILURE;
    curve->transform(*motion);
    return FK_SUCCESS;
}

FkStatus FkCurve::OutputGraphics(const FkExtent1d& interval, int mode, void*, double chord,
                                 double angle) const {
    return guarded([&] {
        const auto piece = pieceOf(*curve, interval);
        if (!piece) return FK_FAILURE;
        drawCurve(*piece, mode, chord, angle);
        return FK_SUCCESS;
    });
}

// An interval without positive width is replaced by 0 to 1, since the line needs a domain to run
// over.
FkLine::FkLine(int dimension, const FkVector3d& from, const FkVector3d& to, const FkExtent1d& interval)
    : FkCurve(lineIn(dimension, from, to, width(interval) > 0 ? interval : kUnit)) {}

FkType FkLine::GetType() const { return FK_TYPE_LINE; }

// Starts as a line of no length at the origin, so the queries have a curve to read before
// SetExpert supplies one.
FkBSplineCurve::FkBSplineCurve(int dimension) : FkCurve(lineIn(dimension, {}, {}, kUnit)) {}
FkBSplineCurve::FkBSplineCurve(const FkBSplineCurve& other) = default;
FkBSplineCurve::FkBSplineCurve(Curve data) : FkCurve(std::move(data)) {}
FkType FkBSplineCurve::GetType() const { return FK_TYPE_BSPLINE_CURVE; }

FkStatus FkBSplineCurve::CreateLineSegment(FkContext& context, int dimension, const FkVector3d& from,
                                           const FkVector3d& to, FkBSplineCurve*& result) {
    result = nullptr;
    if (!isFinite(from) || !isFinite(to)) return FK_FAILURE;
    return guarded([&] {
        result = new (context) FkBSplineCurve(lineIn(dimension, from, to, kUnit));
        return FK_SUCCESS;
    });
}

FkStatus FkBSplineCurve::SetExpert(int dimension, int degree, int, int endKnotForm, int knotCount,
                                   const double* knotValues, FkPointForm pointForm, int stride,
                                   const double* values) {
    return guarded([&] {
        // The knots come first because they determine how many control points are read from the
        // host's array.
        auto knots = Knots::checked(degree, knotCount, knotValues);
        if (!knots || (dimension != 2 && dimension != 3) || endKnotForm != FK_END_KNOTS_GIVEN)
            return FK_FAILURE;
        auto points = readControlPoints(values, knots->pointCount(), stride, dimension, pointForm);
        if (!points) return FK_FAILURE;
        // A curve whose knots are not clamped is replaced by its segment over its whole domain.
        // The knots and control points read back later may therefore differ from those given here.
        Curve given{std::move(*knots), std::move(*points), pointForm == FK_POINTS_HOMOGENEOUS, dimension};
        *curve = given.knots.isClamped() ? std::move(given) : given.segment(given.domain());
        return FK_SUCCESS;
    });
}

int FkBSplineCurve::GetNumberControlPoints() const { return countOf(curve->points); }

FkStatus FkBSplineCurve::GetKnotsExpert(int first, int last, double* knots) const {
    if (!knots || !isRangeOf(first, last, GetNumberNaturalKnots())) return FK_FAILURE;
    // The last index is included: first 2 and last 4 copy three knots.
    std::copy_n(curve->knots.values.begin() + first, last - first + 1, knots);
    return FK_SUCCESS;
}

FkStatus FkBSplineCurve::GetControlPointsExpert(FkPointForm pointForm, int first, int last, int stride,
                                                double* points) const {
    const bool weighted = pointForm == FK_POINTS_HOMOGENEOUS;
    // The weight needs a slot of its own, so a homogeneous 3D point requires a stride of at least
    // 4 and a plain one at least 3.
    if (!points || !isRangeOf(first, last, GetNumberControlPoints()) || stride < GetDim() + weighted)
        return FK_FAILURE;
    for (int i = first; i <= last; ++i, points += stride) {
        const Vec4& control = curve->points[i];
        // Homogeneous points are returned as stored, with the weight multiplied in. Stored
        // coordinates 2 and 4 with weight 2 come out as 2, 4, 2 in homogeneous form and as 1, 2
        // otherwise.
        const Vec3 coordinates = weighted ? control.xyz : control.projected();
        // The whole stride is cleared, so anything the host keeps between the points is
        // overwritten, and the array must have room for a full stride after the last point too.
        std::fill_n(points, stride, 0.0);
        for (int axis = 0; axis < GetDim(); ++axis) points[axis] = coordinates[axis];
        if (weighted) points[GetDim()] = control.w;
    }
    return FK_SUCCESS;
}

bool FkBSplineCurve::IsLine(int, double tolerance, FkVector3d& point, FkVector3d& direction) const {
    // For a curve that is not straight within the tolerance, point and direction stay unset.
    if (!curve->isStraight(tolerance)) return false;
    point = curve->start();
    direction = unit(curve->end() - point);
    return true;
}

FkStatus FkBSplineCurve::SubdivideAtDiscontinuity(FkContext& context, FkContinuity required,
                                                  FkTA<FkBSplineCurve*>& pieces) const {
    return guarded([&] {
        const std::vector<double> breaks = curve->breaksBelow(required);
        // With room reserved up front, push_back need not grow the array while a new piece has no
        // other owner.
        pieces.reserve(pieces.size() + breaks.size());
        // The breaks include both ends of the curve, so there is one piece fewer than breaks: 0,
        // 0.4 and 1 give 0 to 0.4 and 0.4 to 1. Each piece is then mapped onto 0 to 1, and the
        // original parameters are lost.
        for (std::size_t i = 1; i < breaks.size(); ++i) {
            Curve piece = curve->segment({breaks[i - 1], breaks[i]});
            piece.reparameterize(kUnit);
            pieces.push_back(new (context) FkBSplineCurve(std::move(piece)));
        }
        return FK_SUCCESS;
    });
}

FkStatus FkBSplineCurve::DegreeReduction(double tolerance, bool byShape) {
    return guarded([&] {
        auto reduced = reduceDegree(*curve, tolerance, byShape);
        if (!reduced) return FK_FAILURE;
        *curve = std::move(*reduced);
        return FK_SUCCESS;
    });
}

FkStatus FkBSplineCurve::CreateAnalyticCurve(FkContext& context, const FkExtent1d& interval,
                                             FkCurve*& result) const {
    // Of the curve's size: it must be a line but for rounding.
    constexpr double kStraight = 1e-10;
    result = nullptr;
    return guarded([&] {
        auto piece = pieceOf(*curve, interval);
        if (!piece) return FK_FAILURE;
        // The allowance grows with the piece: with a diagonal of 100 it is 1e-8. The line takes
        // over the piece's domain, so its ends keep their parameters.
        if (piece->isStraight(kStraight * diagonal(piece->bounds())))
            result = new (context) FkLine(GetDim(), piece->start(), piece->end(), piece->domain());
        else
            result = new (context) FkBSplineCurve(std::move(*piece));
        return FK_SUCCESS;
    });
}

std::vector<TrackChord> fennick::trackChordsOf(const FkCurve& curve, bool splitAtExtremes) {
    Track track(curve.data());
    // Axes 0 and 1 are split in turn, the same calls that liesWithin makes for trimming curves.
    if (splitAtExtremes) {
        track.splitAtExtremes(0);
        track.splitAtExtremes(1);
    }
    std::vector<TrackChord> chords;
    for (const Chord& chord : track.chords())
        chords.push_back({chord.start(), chord.end(), chord.from, chord.to, chord.margin});
    return chords;
}

double fennick::closestOnTrack(const FkCurve& curve, const Vec3& point) {
    // Builds a fresh, unindexed track on each call, so the cost includes following the whole curve
    // and a search linear in its chords.
    return Track(curve.data()).closest(point);
}
