// Samples of a rational B-spline curve, span by span, in linked lists.
// These functions work on plain arrays and report by their own codes, not through the error trace.
#pragma once

#include "nurbs/heap.h"
#include "nurbs/records.h"

#include <memory>

namespace nurbs {

constexpr int kMaxSampledOrder = 11;

enum SamplingResult {
    SAMPLING_OK = 0,
    SAMPLING_NO_MEMORY = 1,
    SAMPLING_NULL_ARGUMENT = 2,
    SAMPLING_BAD_SIZE = 27,
    SAMPLING_SPAN_TOO_SHORT = 999,
    SAMPLING_NO_RANGES = 1010,
    SAMPLING_NO_STEPS = 1020,
    SAMPLING_NO_SPAN_LIST = 1030,
    SAMPLING_NO_SPAN_NODE = 1040,
    SAMPLING_NO_POINT_LIST = 1050,
    SAMPLING_NO_BASIS = 1060,
    SAMPLING_NO_POINT = 1070,
};

struct SpanNode;

// The bit of SamplePoint::flags for a sample that the user of the list has picked.
constexpr int kSampleMarked = 1;

struct SamplePoint {
    SamplePoint* next;
    SamplePoint* previous;
    SpanNode* span;
    Vec3 position;
    double t;
    int flags;
};

struct SamplePointList {
    int count;
    SamplePoint* first;
    SamplePoint* last;
};

// Both ends of a span are samples of it, so the last one has the parameter of the next span's first.
struct SpanNode {
    int index; // 0 for the first span of the curve
    SpanNode* next;
    SpanNode* previous;
    SamplePointList* points;
};

struct SpanList {
    int count;
    SpanNode* first;
    SpanNode* last;
};

struct SpanRange {
    double start, end;
};

// Cuts each span into `factor` equal steps. A conic (order 3) gets more, by its largest weight, since a heavy
// point draws the samples to itself. A span shorter than `tol->coincidentTol` gets no node.
int vsSampleCurve(const NurbsTolerance* tol, int order, int count, const double* knots,
                  const WeightedPoint* points, SpanList** out, int factor);
// Frees a list with all its spans and points; null is accepted.
int vsFreeSamples(SpanList* list);

// The `order` basis values at t of the span with the index `span`.
int vsBasisValues(int order, int count, int span, const double* knots, double t, double* out);
// The largest weight, but at least 1.
int vsMaxWeight(const WeightedPoint* points, int count, double* weight);
// The parameter range of each span.
int vsSpanRanges(const double* knots, HeapArray<SpanRange>& ranges, int order, int nspans);
// The n-th part of each range.
int vsSpanSteps(const SpanRange* ranges, int nspans, int n, HeapArray<double>& steps);
// SAMPLING_SPAN_TOO_SHORT when range i is shorter than `tol.coincidentTol`, else 0.
int vsSpanTooShort(const NurbsTolerance& tol, const SpanRange* ranges, int i);

// The difference a - b.
void vsPointSub(const Vec3& a, const Vec3& b, Vec3& out);
// The distance between two points.
double vsPointDistance(const Vec3& a, const Vec3& b);

// Called at every failure, and does nothing: the place for a breakpoint.
void vsErrorHook();

struct FreeSamples {
    void operator()(SpanList* list) const { vsFreeSamples(list); }
};
using OwnedSamples = std::unique_ptr<SpanList, FreeSamples>;

} // namespace nurbs
