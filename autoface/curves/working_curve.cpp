// Evaluation, reversal, order raising and knot insertion of working curves.
#include "autoface/curves/working_curve.h"

#include "autoface/core/failure.h"
#include "autoface/core/work_memory.h"

namespace autoface {
namespace {

// Knots this close are one knot: inserting the second would only add a sliver of a span.
constexpr double kKnotTolerance = 0.0001;
constexpr int kCubicOrder = 4;

constexpr int kNotPiecewiseBezier = 2;
constexpr int kCutIncomplete = 4;

// The mix (1 - t) a + t b in homogeneous coordinates.
WeightedPoint blend(const WeightedPoint& a, const WeightedPoint& b, double t) {
    // Each position counts by its weight: halfway between 0 with weight 1 and 8 with weight 3 the
    // shares are 0.5 and 1.5, which gives position 6 and weight 2.
    const double shareA = (1 - t) * a.weight;
    const double shareB = t * b.weight;
    return {(shareA * a.position + shareB * b.position) / (shareA + shareB), shareA + shareB};
}

// The index of the last knot at or before t that begins a span.
int spanOf(const WorkingCurve& curve, double t) {
    // The search stays between the clamped ends, so t = 1 lands in the last span instead of
    // running past it. Among equal knots the last one wins, because a knot equal to t moves `low`
    // up.
    int low = curve.order - 1;
    for (int high = curve.count(); high - low > 1;) {
        const int middle = (low + high) / 2;
        (t >= curve.knots[middle] ? low : high) = middle;
    }
    return low;
}

bool isPiecewiseBezier(const WorkingCurve& curve) {
    const int degree = curve.order - 1;
    // Pieces share their end points, so the count is one more than a multiple of the degree: a
    // cubic of two pieces has 7 points and one run of three equal inner knots.
    if ((curve.count() - 1) % degree != 0) return false;
    for (int first = curve.order; first < curve.count(); first += degree)
        if (curve.knots[first + degree - 1] - curve.knots[first] > kKnotTolerance) return false;
    return true;
}

bool sameKnot(double a, double b) { return std::abs(a - b) < kKnotTolerance; }

// Inserts `knot` until it stands `multiplicity` times among the inner knots.
void raiseMultiplicity(WorkingCurve& curve, double knot, int multiplicity) {
    // Knots that are already there count towards the multiplicity, and surplus ones are never
    // removed.
    const auto present = std::count_if(curve.knots.begin() + curve.order, curve.knots.begin() + curve.count(),
                                       [knot](double other) { return sameKnot(knot, other); });
    for (auto copies = present; copies < multiplicity; ++copies) insertRecordKnot(curve, knot);
}

// Walks the runs of equal inner knots in `source` and gives `target` at least as many copies of
// each. The loop goes one step beyond the inner knots so that the end knot closes the last run.
// Inner knots 0.25, 0.25, 0.5 ask for two copies of 0.25 and one of 0.5, or of 0.75 and 0.5 when
// mirrored.
void mergeKnots(const WorkingCurve& source, WorkingCurve& target, bool mirrored) {
    int runStart = source.order;
    for (int i = runStart + 1; i <= source.count(); ++i) {
        const double knot = source.knots[runStart];
        if (std::abs(source.knots[i] - knot) <= kKnotTolerance) continue;
        raiseMultiplicity(target, mirrored ? 1 - knot : knot, i - runStart);
        runStart = i;
    }
}

// The index of the first control point after a cut of full multiplicity.
int pointAfterCut(const WorkingCurve& curve, double cut) {
    // The first point after the cut has the index of the cut's first copy. A one-span cubic cut
    // once has copies at knots 4 to 7, so the fourth is met at i = 7 and the answer is 4.
    int copies = 0;
    for (int i = curve.order; i < curve.count(); ++i)
        if (sameKnot(curve.knots[i], cut) && ++copies == curve.order) return i + 1 - curve.order;
    throw Failure(kCutIncomplete);
}

WorkingCurve pieceOf(const WorkingCurve& curve, int firstPoint, int endPoint) {
    WorkingCurve piece{curve.order,
                       curve.rational,
                       {curve.points.begin() + firstPoint, curve.points.begin() + endPoint},
                       {curve.knots.begin() + firstPoint, curve.knots.begin() + endPoint + curve.order}};
    // Fewer points than the order leave no span to evaluate; this also catches two cuts that fall
    // on the same point.
    if (piece.count() < piece.order) throw Failure(kCutIncomplete);
    const double first = piece.knots.front();
    const double range = piece.knots.back() - first;
    for (double& knot : piece.knots) knot = (knot - first) / range;
    // The end knots may differ by rounding or by the knot tolerance, so they are set outright to
    // keep the piece clamped at exactly 0 and 1.
    std::fill_n(piece.knots.begin(), piece.order, 0.0);
    std::fill_n(piece.knots.rbegin(), piece.order, 1.0);
    return piece;
}

} // namespace

WorkingCurve segmentCurve(const Vec3& start, const Vec3& end) {
    return {2, false, {{start}, {end}}, {0, 0, 1, 1}};
}

WorkingCurve copyNurbsRecord(const GcNurbsCurve& record) {
    WorkingCurve curve{
        record.order, record.rational != 0, {}, {record.knots, record.knots + record.order + record.count}};
    curve.points.reserve(record.count);
    for (int i = 0; i < record.count; ++i)
        curve.points.push_back(
            {{record.x[i], record.y[i], record.z[i]}, curve.rational ? record.weights[i] : 1});
    return curve;
}

template <class Record>
void storeControlPoints(Record& record, const std::vector<WeightedPoint>& points) {
    record.x = newArrayOf(points, [](const WeightedPoint& point) { return point.position.x; });
    record.y = newArrayOf(points, [](const WeightedPoint& point) { return point.position.y; });
    record.z = newArrayOf(points, [](const WeightedPoint& point) { return point.position.z; });
    if (record.rational) record.weights = newArrayOf(points, &WeightedPoint::weight);
}

// The template's body is visible only in this source, so the surface version must be instantiated
// here for other sources to link to it.
template void storeControlPoints(GcSurface&, const std::vector<WeightedPoint>&);

GcNurbsCurve* newNurbsRecord(const WorkingCurve& curve) {
    auto* record = newRecord<GcNurbsCurve>(GC_NURBS_CURVE);
    record->curved = 1;
    // Must be set before storeControlPoints, which reads it to decide whether to store weights.
    record->rational = curve.rational;
    record->order = curve.order;
    record->count = curve.count();
    storeControlPoints(*record, curve.points);
    record->knots = newArrayOf(curve.knots);
    return record;
}

// De Boor's algorithm.
Vec3 pointAt(const WorkingCurve& curve, double t) {
    const int degree = curve.order - 1;
    // Only as many control points as the order act on a span, and the last of them has the span's
    // own index.
    const int first = spanOf(curve, t) - degree;
    std::vector<WeightedPoint> points(curve.points.begin() + first,
                                      curve.points.begin() + first + curve.order);
    for (int level = 1; level <= degree; ++level)
        for (int i = degree; i >= level; --i) {
            // The inner loop runs downwards, so points[i - 1] still holds the previous level's
            // value. An empty knot interval gives share 0 instead of a division by zero.
            const double from = curve.knots[first + i];
            const double to = curve.knots[first + i + curve.order - level];
            points[i] = blend(points[i - 1], points[i], to > from ? (t - from) / (to - from) : 0);
        }
    return points.back().position;
}

WorkingCurve reversedIf(bool reversed, WorkingCurve curve) {
    if (!reversed) return curve;
    std::ranges::reverse(curve.points);
    std::ranges::reverse(curve.knots);
    // After the reversal the old last knot stands in front. Subtracting from it makes the knots
    // rise from 0 again: 0, 0, 0.25, 1, 1 becomes 0, 0, 0.75, 1, 1.
    const double last = curve.knots.front();
    for (double& knot : curve.knots) knot = last - knot;
    return curve;
}

// The substitution s = g t / (1 - t + g t) divides each weight by that denominator at each of its knots.
WorkingCurve withUnitEndWeights(WorkingCurve curve) {
    const double firstWeight = curve.points.front().weight;
    // The last point is divided by g once per degree, so g is that root of the ratio of the end
    // weights. Order 3 with weights 1, 1, 4 gives g = 2 and, without inner knots, the weights 1,
    // 0.5, 1.
    const double g = std::pow(curve.points.back().weight / firstWeight, 1.0 / (curve.order - 1));
    const auto denominator = [g](double t) { return 1 + (g - 1) * t; };
    for (int i = 0; i < curve.count(); ++i) {
        curve.points[i].weight /= firstWeight;
        for (int k = 1; k < curve.order; ++k) curve.points[i].weight /= denominator(curve.knots[i + k]);
    }
    // The knots move only after the weights, which need the old values. With g = 2 an inner knot
    // at 0.5 goes to 2/3, while the ends 0 and 1 would map to themselves and are left alone.
    for (int k = curve.order; k < curve.count(); ++k) curve.knots[k] *= g / denominator(curve.knots[k]);
    return curve;
}

WorkingCurve raiseBezierOrder(const WorkingCurve& curve) {
    if (!isPiecewiseBezier(curve)) throw Failure(kNotPiecewiseBezier);
    const int degree = curve.order - 1;
    WorkingCurve raised{curve.order + 1, curve.rational, {curve.points.front()}, {}};
    raised.knots.assign(raised.order, curve.knots.front());
    for (int first = 0; first + degree < curve.count(); first += degree) {
        // Each new inner point lies between two old neighbours: a segment from 0 to 6 has its
        // middle point blended at 1/2 and becomes 0, 3, 6.
        for (int j = 1; j <= degree; ++j)
            raised.points.push_back(blend(curve.points[first + j], curve.points[first + j - 1],
                                          static_cast<double>(j) / curve.order));
        raised.points.push_back(curve.points[first + degree]);
        // The old order is the new degree, so each joint again has the multiplicity that
        // isPiecewiseBezier asks for and the result can be raised once more.
        raised.knots.insert(raised.knots.end(), curve.order, curve.knots[first + curve.order]);
    }
    raised.knots.push_back(curve.knots.back());
    return raised;
}

WorkingCurve raisedToCubic(WorkingCurve curve) {
    while (curve.order < kCubicOrder) curve = raiseBezierOrder(curve);
    return curve;
}

// Boehm's algorithm.
void insertRecordKnot(WorkingCurve& curve, double t) {
    const int degree = curve.order - 1;
    const int span = spanOf(curve, t);
    const WeightedPoint doubled = curve.points[span];
    curve.points.insert(curve.points.begin() + span, doubled);
    // Downwards, because each point is mixed from its old lower neighbour.
    for (int i = span; i > span - degree; --i) {
        const double share = (t - curve.knots[i]) / (curve.knots[i + degree] - curve.knots[i]);
        curve.points[i] = blend(curve.points[i - 1], curve.points[i], share);
    }
    // The new knot goes in last, since the shares above are measured on the old knots.
    curve.knots.insert(curve.knots.begin() + span + 1, t);
}

std::optional<CurvePair> makeRecordsCompatible(const WorkingCurve& a, const WorkingCurve& b, bool mirrored) {
    CurvePair pair = atSite({1}, [&] { return CurvePair{raisedToCubic(a), raisedToCubic(b)}; });
    if (pair.a.order != pair.b.order) return std::nullopt;
    atSite({3}, [&] {
        // The first pass gives `b` the knots of `a`; the second brings the knots that `b` had of
        // its own back to `a`. Mirroring twice returns a knot to its place, so both passes use the
        // same flag.
        mergeKnots(pair.a, pair.b, mirrored);
        mergeKnots(pair.b, pair.a, mirrored);
    });
    if (pair.a.count() != pair.b.count()) return std::nullopt;
    return pair;
}

std::array<WorkingCurve, 3> splitRecordInThree(WorkingCurve curve) {
    // A knot repeated as often as the order breaks the curve in two that share no control point. A
    // one-span cubic of 4 points grows to 12, and each piece takes 4.
    for (const double cut : {1.0 / 3, 2.0 / 3})
        atSite({3}, [&] { raiseMultiplicity(curve, cut, curve.order); });
    const int second = pointAfterCut(curve, 1.0 / 3);
    const int third = pointAfterCut(curve, 2.0 / 3);
    if (third < second) throw Failure(kCutIncomplete);
    return {pieceOf(curve, 0, second), pieceOf(curve, second, third), pieceOf(curve, third, curve.count())};
}

} // namespace autoface
