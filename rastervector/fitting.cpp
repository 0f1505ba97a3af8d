// Smooths a chain, breaks it by its curvature, follows it with arcs, and makes spline objects of those.
#include "rastervector/fitting.h"

#include "common/objects.h"
#include "host/document.h"
#include "rastervector/breaks.h"

namespace rastervector {
namespace {

constexpr std::size_t kFewestPoints = 15;

// A spline counts its points in 16 bits, and its Bezier form has nine for each of our spans.
constexpr std::size_t kMostPoints = 32'000;
constexpr std::size_t kMostSpans = 3'600;
static_assert(kMostPoints <= kMaxSplinePoints && 9 * kMostSpans <= kMaxSplinePoints);

// The triple knot of a joint is spread by this much, which makes the curve C2 without moving it visibly.
constexpr double kKnotSpread = 1e-6;
static_assert(kKnotSpread < 0.5 / kMostPoints, "the knots of joints one step apart must stay in order");

constexpr std::uint8_t kColor = 5;
constexpr int kSolidLine = 0;
constexpr int kLayer = 1;
constexpr double kLineWidth = 0.1;

void applyStyle(ObjectHeader& object) {
    object.color = kColor;
    object.setDashPattern(kSolidLine);
    hostSetObjectLayer(&object, kLayer, 0);
    hostSetObjectLineWidth(&object, kLineWidth);
}

std::vector<double> knotsOf(std::span<const Span> spans) {
    const double first = spans.front().start.step, last = spans.back().end.step;
    std::vector<double> knots(kCubicOrder, 0.0);
    for (const Span& span : spans.subspan(1)) {
        const double joint = (span.start.step - first) / (last - first);
        knots.insert(knots.end(), {joint - kKnotSpread, joint, joint + kKnotSpread});
    }
    knots.insert(knots.end(), kCubicOrder, 1.0);
    return knots;
}

SplineRec* makePiece(std::span<const Span> spans) {
    std::vector<Vec3> points{spans.front().start.point};
    for (const Span& span : spans)
        points.insert(points.end(), {span.firstHandle, span.secondHandle, span.end.point});
    const auto [x, y, z] = Coordinates(points);
    SplineRec* const piece = MakeSpline(kCubicOrder, static_cast<int>(points.size()), 1, x.data(), y.data(),
                                        z.data(), nullptr, knotsOf(spans).data());
    if (piece && !piece->control) MakeSplineControl(piece);
    return piece;
}

SplineRec* makeSmoothingSpline(std::span<const Vec3> points) {
    const int count = static_cast<int>(points.size());
    const auto [x, y, z] = Coordinates(points);
    return MakeSplineWithoutBezier(kCubicOrder, count, 0, x.data(), y.data(), z.data(), nullptr,
                                   uniformKnots(count).data());
}

void fitRun(std::span<const Vec3> points, const Matrix4& pixelToWorld) {
    SplineRec* const smoothing = makeSmoothingSpline(points);
    if (!smoothing) return;
    const ScopeExit discard([&] { hostDeleteObject(smoothing, 0); });
    applyStyle(*smoothing);

    const SmoothedChain chain(*smoothing);
    const std::vector<Break> breaks = findBreaks(chain);
    std::vector<Arc> arcs;
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        appendArcs(chain, breaks[i - 1].station, breaks[i].station, arcs);
        if (breaks[i].isCorner || i + 1 == breaks.size()) {
            addSplines(joinArcs(arcs), pixelToWorld);
            arcs.clear();
        }
    }
}

} // namespace

void addSplines(std::span<const Span> spans, const Matrix4& pixelToWorld) {
    for (std::size_t first = 0; first < spans.size(); first += kMostSpans) {
        ObjectHeader* piece = makePiece(spans.subspan(first, std::min(kMostSpans, spans.size() - first)));
        if (!piece) continue;
        applyStyle(*piece);
        hostTransformObject(piece, pixelToWorld, &piece, kNoFeedback);
        hostAddToGroupList(piece);
    }
}

void fitContourSplines(std::span<const Vec3> points, const Matrix4& pixelToWorld) {
    if (points.size() < kFewestPoints) return;
    // A long chain is cut into equal runs that share their ends, so that the last is not too short to fit.
    const std::size_t edges = points.size() - 1;
    const std::size_t runs = (edges - 1) / (kMostPoints - 1) + 1;
    for (std::size_t run = 0; run < runs; ++run) {
        const std::size_t first = run * edges / runs, last = (run + 1) * edges / runs;
        fitRun(points.subspan(first, last - first + 1), pixelToWorld);
    }
}

} // namespace rastervector
