// Knot insertion by Boehm's algorithm, and the Bezier form that repeated insertion leads to.
#include "spline/refine.h"

#include "common/checked_math.h"
#include "common/guards.h"
#include "spline/bezier.h"
#include "spline/blocks.h"
#include "spline/compare.h"
#include "spline/knots.h"

#include <algorithm>
#include <string>

namespace spline {
namespace {

// A NURB form whose Bezier form would hold more points than a record can.
struct BezierFormBeyondLimit : Refusal {
    BezierFormBeyondLimit() : Refusal(-1) {}
    void tell() const override {
        const std::string limit = std::to_string(kMaxSplinePoints);
        hostPostAlert(0, "TA spline's Bezier form cannot hold more than ^0 points", limit.c_str());
    }
};

// A NURB form whose Bezier form is not sound. Knot insertion blends neighbouring points, which keeps them
// within the doubles where the weights share a sign; weights of both signs that nearly cancel can leave a
// blended point far beyond the two it came from.
struct BezierFormNotSound : Refusal {
    BezierFormNotSound() : Refusal(-1) {}
    void tell() const override {
        hostPostAlert(0, "TA spline's Bezier form would hold numbers that a record cannot", nullptr);
    }
};

// alphas[m] blends the m-th of the order - 1 points that end at point `span` with the one before it.
void InsertKnotCoords(double* values, int order, int count, int span, const Coefficients& alphas) {
    std::copy_backward(values + span, values + count, values + count + 1);
    for (int m = order - 2, i = span; m >= 0; --m, --i)
        values[i] = alphas[m] * values[i] + (1 - alphas[m]) * values[i - 1];
}

void InsertKnotValue(double* knots, int count, double t, int span) {
    std::copy_backward(knots + span + 1, knots + count, knots + count + 1);
    knots[span + 1] = t;
}

// The record has room for one more point. The cost is that of moving the points after the knot.
void insertIntoSpan(SplineRec& nurb, double t, int span) {
    const int order = nurb.order;
    Coefficients alphas{};
    for (int m = 0, i = span - order + 2; i <= span; ++m, ++i)
        alphas[m] = safeDivide(t - nurb.knots[i], nurb.knots[i + order - 1] - nurb.knots[i]).value_or(0.0);
    for (int j = 0; j < rowCount(nurb); ++j) InsertKnotCoords(row(nurb, j), order, nurb.nPts, span, alphas);
    InsertKnotValue(nurb.knots, order + nurb.nPts, t, span);
    ++nurb.nPts;
}

// How many of the `limit` knots from `first` on equal the first.
int runLength(const double* first, int limit) {
    return static_cast<int>(std::find_if(first, first + limit, [&](double knot) { return knot != *first; }) -
                            first);
}

// Raises every inner knot to the multiplicity order - 1, in one pass: `bezier` is fed the points and knots of
// `nurb` just ahead of each insertion, so that an insertion moves only a few of them. O(n order^2).
bool ConvertToBezier(const SplineRec& nurb, SplineRec& bezier) {
    const int order = nurb.order, degree = order - 1;
    int fed = 0;
    const auto feedUpTo = [&](int count) {
        for (; fed < count; ++fed, ++bezier.nPts) {
            if (bezier.nPts == bezier.maxPts) return false;
            for (int j = 0; j < rowCount(nurb); ++j) row(bezier, j)[bezier.nPts] = row(nurb, j)[fed];
            bezier.knots[bezier.nPts + order] = nurb.knots[fed + order];
        }
        return true;
    };

    bezier.nPts = 0;
    std::copy_n(nurb.knots, order, bezier.knots);
    for (int next = order; next < nurb.nPts;) {
        const double knot = nurb.knots[next];
        const int multiplicity = runLength(nurb.knots + next, degree);
        if (!feedUpTo(next)) return false;
        const int span = FindKnotSpan(knot, knotVector(bezier), -1, order);
        for (int inserted = multiplicity; inserted < degree; ++inserted) {
            if (bezier.nPts == bezier.maxPts) return false;
            insertIntoSpan(bezier, knot, span);
        }
        next += multiplicity;
    }
    return feedUpTo(nurb.nPts);
}

void BezierBreakpoints(const double* knots, double* breaks, int step, int pointCount) {
    *breaks++ = 0;
    for (int i = step + 1; i <= pointCount; i += step) *breaks++ = knots[i];
}

// Room for the Bezier form as if every inner knot were simple, as far as a record can hold it.
int bezierCapacity(const SplineRec& nurb) {
    const int segments = nurb.nPts - nurb.order + 1;
    return std::clamp<int>(segments * (nurb.order - 1) + 1, nurb.maxPts, kMaxSplinePoints);
}

} // namespace

bool insertKnot(SplineRec& nurb, double t) {
    if (!SplineResize(nurb, nurb.nPts + 1)) return false;
    insertIntoSpan(nurb, t, FindKnotSpan(t, knotVector(nurb), -1, nurb.order));
    return true;
}

bool InsertBezierBreak(SplineRec& bezier, double t) {
    const int segment = FindBreakSpan(t, breakpoints(bezier), +1);
    const double start = bezier.knots[segment], end = bezier.knots[segment + 1];
    if (FPCmp(t, start) <= 0 || t >= end) return true;

    const int degree = bezier.order - 1;
    if (!SplineResize(bezier, bezier.nPts + degree)) return false;
    const double u = (t - start) / (end - start);
    for (int j = 0; j < rowCount(bezier); ++j) {
        double* const left = row(bezier, j) + segment * degree;
        double* const last = row(bezier, j) + bezier.nPts;
        std::copy_backward(left, last, last + degree);
        SplitBezier(left + degree, bezier.order, u, left, left + degree);
    }
    InsertKnotValue(bezier.knots, bezier.nSegs + 1, t, segment);
    ++bezier.nSegs;
    bezier.nPts += degree;
    return true;
}

void markAsBezierForm(SplineRec& record) {
    const int degree = record.order - 1;
    BezierBreakpoints(record.knots, record.knots, degree, record.nPts);
    record.nSegs = (record.nPts - 1) / degree;
    record.knots[record.nSegs] = 1;
    record.flags |= SPLINE_BEZIER_FORM;
}

int bezierPointCount(const SplineRec& nurb) {
    int spans = 0;
    for (int i = nurb.order - 1; i < nurb.nPts; ++i) spans += nurb.knots[i] < nurb.knots[i + 1];
    return spans * (nurb.order - 1) + 1;
}

SplinePtr withBezierForm(SplinePtr nurb) {
    SplinePtr bezier(SetBezier(nurb.get()));
    if (bezier) std::ignore = nurb.release();
    return soundOrNone(std::move(bezier));
}

SplinePtr bezierFormOfCopy(const SplineRec& nurb) {
    if (bezierPointCount(nurb) > kMaxSplinePoints) throw BezierFormBeyondLimit();
    const ShortageWatch shortages;
    SplinePtr bezier = withBezierForm(copyOneForm(nurb));
    if (bezier) return bezier;
    shortages.rethrowIfTold();
    // The count fits and memory did not run out: only a Bezier form that is not sound is left.
    throw BezierFormNotSound();
}

} // namespace spline

using namespace spline;

SplineRec* SetBezier(SplineRec* nurb) {
    if (!nurb || nurb->isBezierForm() || nurb->nPts < nurb->order) return nullptr;
    SplinePtr bezier = NewSpline(nurb->order, nurb->dim, bezierCapacity(*nurb), nurb->isRational());
    if (!bezier || !CopySplineBody(*nurb, *bezier) || !ConvertToBezier(*nurb, *bezier)) return nullptr;
    markAsBezierForm(*bezier);
    copyGenericData(*nurb, *bezier);
    unlinkSibling(*nurb);
    linkSiblings(*bezier, *nurb);
    return bezier.release();
}

void InsertKnot(SplineRec** slot, double t) {
    SplineRec& nurb = **slot;
    if (!nurb.isBezierForm() && nurb.nPts > 0 && t >= 0 && t <= 1) insertKnot(nurb, t);
}
