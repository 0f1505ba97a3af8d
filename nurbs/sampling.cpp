// Samples of a rational B-spline curve, span by span.
#include "nurbs/sampling.h"

#include "nurbs/basis.h"

#include <array>
#include <cmath>
#include <utility>

namespace nurbs {
namespace {

constexpr int kConicOrder = 3;
// A conic with a heavier middle point is all but a corner; more samples would not show more of it.
constexpr double kMaxWeightFactor = 30.0;
// A weight that exceeds another by less is the same weight, rounded.
constexpr double kWeightNoise = 1e-6;

// SAMPLING_SPAN_TOO_SHORT does not pass through here, since a short span is an answer and no
// failure.
int refuse(SamplingResult code) {
    vsErrorHook();
    return code;
}

// Keeps the order within the fixed arrays that sampleSpan and vsBasisValues put on the stack.
bool isSampledOrder(int order) { return order >= kMinOrder && order <= kMaxSampledOrder; }

// A new zeroed node at the end of a span list or a point list; null when there is no memory.
template <class List>
auto* append(List& list) {
    // Without memory the list stays as it was. A new node is linked before its caller fills it, so
    // the list already owns it when a later step fails.
    auto* node = allocate<std::remove_pointer_t<decltype(list.last)>>();
    if (!node) return node;
    node->previous = list.last;
    (list.last ? list.last->next : list.first) = node;
    list.last = node;
    ++list.count;
    return node;
}

template <class List>
void freeList(List* list) {
    // std::exchange reads the next pointer before the old node is freed.
    for (auto* node = list ? list->first : nullptr; node;) std::free(std::exchange(node, node->next));
    std::free(list);
}

// The result lies between 1 and 30. For a conic with factor 4, a largest weight of 2.5 gives 10
// steps in each span, and a weight of 100 gives 120.
double weightFactor(int order, const WeightedPoint* points, int count) {
    double weight = 1.0;
    if (order == kConicOrder) vsMaxWeight(points, count, &weight);
    return std::min(weight, kMaxWeightFactor);
}

int sampleSpan(const KnotVector& knots, const WeightedPoint* controls, double start, double step, int steps,
               SpanNode& span) {
    // The point list hangs on the span from the start, so after a failure below it is freed
    // together with the span.
    if (!allocateInto(span.points, 1)) return refuse(SAMPLING_NO_POINT_LIST);
    for (int k = 0; k <= steps; ++k) {
        // Computed from k and not summed up, so rounding errors do not pile up along the span.
        const double t = k * step + start;
        std::array<double, kMaxSampledOrder> basis;
        if (vsBasisValues(knots.order, knots.count, span.index, knots.values, t, basis.data()))
            return refuse(SAMPLING_NO_BASIS);
        WeightedPoint sum{};
        // A span depends on `order` control points, and the first of them has the span's own
        // index.
        for (int j = 0; j < knots.order; ++j) sum += controls[span.index + j] * basis[j];

        SamplePoint* sample = append(*span.points);
        if (!sample) return refuse(SAMPLING_NO_POINT);
        sample->span = &span;
        sample->position = sum.euclidean();
        sample->t = t;
    }
    return SAMPLING_OK;
}

} // namespace

int vsSampleCurve(const NurbsTolerance* tol, int order, int count, const double* knots,
                  const WeightedPoint* points, SpanList** out, int factor) {
    if (out) *out = nullptr;
    if (!tol || !knots || !points || !out) return refuse(SAMPLING_NULL_ARGUMENT);
    if (!isSampledOrder(order) || count < order || factor < 1) return refuse(SAMPLING_BAD_SIZE);
    // Spans of length zero count too: 6 points of order 4 have 3 spans.
    const int spanCount = count - order + 1;

    HeapArray<SpanRange> ranges;
    if (vsSpanRanges(knots, ranges, order, spanCount)) return refuse(SAMPLING_NO_RANGES);
    // In double, since the factor times a weight of up to 30 can exceed an int. The limit is
    // tested before the cast, which drops the fraction.
    const double wanted = factor * weightFactor(order, points, count);
    if (wanted >= std::numeric_limits<int>::max()) return refuse(SAMPLING_NO_STEPS);
    const int stepCount = static_cast<int>(wanted);
    HeapArray<double> steps;
    if (vsSpanSteps(ranges.get(), spanCount, stepCount, steps)) return refuse(SAMPLING_NO_STEPS);

    // Owns everything made from here on, so each early return frees it and leaves `*out` null.
    OwnedSamples list(allocate<SpanList>());
    if (!list) return refuse(SAMPLING_NO_SPAN_LIST);
    for (int i = 0; i < spanCount; ++i) {
        // A repeated knot makes such a span. It still uses up an index, so the indices in the list
        // can have gaps.
        if (vsSpanTooShort(*tol, ranges.get(), i)) continue;
        SpanNode* span = append(*list);
        if (!span) return refuse(SAMPLING_NO_SPAN_NODE);
        span->index = i;
        if (const int code =
                sampleSpan({knots, order, count}, points, ranges[i].start, steps[i], stepCount, *span))
            return code;
    }
    *out = list.release();
    return SAMPLING_OK;
}

int vsFreeSamples(SpanList* list) {
    // The point lists go first, since this walk needs the span nodes that the next call frees.
    for (SpanNode* span = list ? list->first : nullptr; span; span = span->next) freeList(span->points);
    freeList(list);
    return SAMPLING_OK;
}

int vsBasisValues(int order, int count, int span, const double* knots, double t, double* out) {
    if (!knots || !out) return refuse(SAMPLING_NULL_ARGUMENT);
    if (!isSampledOrder(order) || span < 0 || span > count - order) return refuse(SAMPLING_BAD_SIZE);
    std::array<double, kMaxSampledOrder * kMaxSampledOrder> triangle;
    const BasisTable values{triangle.data(), order};
    fillBasis({knots, order, count}, order - 1 + span, t, 0.0, values);
    // The last column holds the values of full order. Row r belongs to control point span + r.
    for (int r = 0; r < order; ++r) out[r] = values(r, order - 1);
    return SAMPLING_OK;
}

int vsMaxWeight(const WeightedPoint* points, int count, double* weight) {
    if (!points || !weight) return refuse(SAMPLING_NULL_ARGUMENT);
    *weight = 1.0;
    for (int i = 0; i < count; ++i)
        if (points[i].w - *weight > kWeightNoise) *weight = points[i].w;
    return SAMPLING_OK;
}

int vsSpanRanges(const double* knots, HeapArray<SpanRange>& ranges, int order, int nspans) {
    ranges = makeArray<SpanRange>(nspans);
    if (!ranges) return refuse(SAMPLING_NO_MEMORY);
    // With order 4 and the knots 0 0 0 0 1 2 2 2 2, span 0 runs from 0 to 1 and span 1 from 1 to
    // 2.
    for (int i = 0; i < nspans; ++i) ranges[i] = {knots[order - 1 + i], knots[order + i]};
    return SAMPLING_OK;
}

int vsSpanSteps(const SpanRange* ranges, int nspans, int n, HeapArray<double>& steps) {
    steps = makeArray<double>(nspans);
    if (!steps) return refuse(SAMPLING_NO_MEMORY);
    // n must not be 0; vsSampleCurve passes at least 1.
    for (int i = 0; i < nspans; ++i) steps[i] = (ranges[i].end - ranges[i].start) / n;
    return SAMPLING_OK;
}

int vsSpanTooShort(const NurbsTolerance& tol, const SpanRange* ranges, int i) {
    return std::abs(ranges[i].end - ranges[i].start) < tol.coincidentTol ? SAMPLING_SPAN_TOO_SHORT
                                                                         : SAMPLING_OK;
}

void vsPointSub(const Vec3& a, const Vec3& b, Vec3& out) { out = a - b; }

double vsPointDistance(const Vec3& a, const Vec3& b) {
    Vec3 difference;
    vsPointSub(a, b, difference);
    return length(difference);
}

void vsErrorHook() {}

} // namespace nurbs
