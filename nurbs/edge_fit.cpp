// Fitting a curve to an edge of a surface.
//
// The edge is sampled in (u, v), and a cubic is passed through the surface points of the marked samples: at
// first the ends of the spans. Each pass then marks the worst sample of every span that is still out of
// tolerance. When the samples run short, the edge is sampled more densely and the fit begins again.
#include "nurbs/edge_fit.h"

#include "nurbs/boundary_errors.h"
#include "nurbs/curve_evaluation.h"
#include "nurbs/interpolation.h"
#include "nurbs/memory.h"
#include "nurbs/nearest_point.h"
#include "nurbs/sampling.h"
#include "nurbs/surface_evaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace nurbs {
namespace {

// The steps per span of each attempt.
constexpr std::array kSampleFactors{4, 8, 24, 96, 480, 2880};

constexpr int kFitOrder = 4;
// Neighbours this close, as along a pole, differ by rounding only and would make the interpolation singular.
constexpr double kSamePoint = 1e-6;

// The answers of a pass. A failure is a negative BoundaryResult.
enum FitAnswer { FIT_DONE = 100, FIT_AGAIN = 101, FIT_RESAMPLE = 102 };

using EndVectors = std::array<Vec3, 2>;

double clampNearRange(const KnotVector& knots, double t) {
    const double inside = std::min(std::max(t, knots.start()), knots.end());
    return std::abs(t - inside) <= kUVApproximation ? inside : t;
}

Vec3 clampToSurface(const NurbsSurface& surface, const Vec3& uv) {
    return {clampNearRange(surface.uKnots(), uv.x), clampNearRange(surface.vKnots(), uv.y), 0.0};
}

// How far along its (u, v) direction an end of the edge is probed to see whether it moves at all, as a share
// of the surface's parameter ranges, which may be of any length.
constexpr double kStillProbe = 1e-4;

// Whether the edge, leaving `at` along `along` (or arriving there, for `sense` -1), stays on one point of
// space, as along a pole.
bool standsStill(NurbsSurface& surface, const Vec3& at, const Vec3& along, double sense) {
    const auto rangeOf = [](const KnotVector& knots) { return knots.end() - knots.start(); };
    const Vec3 inUnitRanges{along.x / rangeOf(surface.uKnots()), along.y / rangeOf(surface.vKnots()), 0};
    const Vec3 probe = clampToSurface(surface, at + along * (sense * kStillProbe / length(inUnitRanges)));
    Vec3 here, there;
    return nfGtPtVc(gqTolerance, SURFACE_POINT, at.x, at.y, &surface, &here) == 0 &&
           nfGtPtVc(gqTolerance, SURFACE_POINT, probe.x, probe.y, &surface, &there) == 0 &&
           distance(here, there) < kSamePoint;
}

// The direction of the edge in model space at the parameter t of its UV curve. An end that runs along a
// pole has none (the tangent a hair beside the pole points round it, not along the edge): it is zero, and
// the fit takes the chord's.
int getEndVector(NurbsSurface& surface, NurbsCurve& uv, double t, double sense, Site curveSite,
                 Site surfaceSite, Vec3& out) {
    Vec3 at, along;
    if (nwGtPtVc(gqTolerance, CURVE_DERIVATIVE, t, &uv, &at, &along))
        return failAt(curveSite, GQ_EVALUATION_FAILED);
    at = clampToSurface(surface, at);
    if (nfGtPtVn(gqTolerance, SECTION_TANGENT, at.x, at.y, along.x, along.y, &surface, nullptr, &out))
        return failAt(surfaceSite, GQ_EVALUATION_FAILED);
    if (standsStill(surface, at, along, sense)) out = {};
    return 0;
}

// The fit of one edge to one list of samples.
class EdgeFit {
public:
    EdgeFit(NurbsSurface& surface, const EndVectors& ends) : surface_(surface), ends_(ends) {}

    // FIT_DONE with the curve, FIT_RESAMPLE or a failure.
    int gqFitEdge(SpanList& list, NurbsCurve** out) {
        gather(list);
        if (const int failure = evaluateMarked()) return failure;
        int answer = FIT_AGAIN;
        while (answer == FIT_AGAIN) {
            // With few samples left between the points, passing the check would prove little.
            if (markedCount() > 2 * samples_.size() / 3) return FIT_RESAMPLE;
            if (const int failure = interpolate()) return failure;
            answer = gqCheckFit();
        }
        if (answer == FIT_DONE) *out = curve_.release();
        return answer;
    }

private:
    struct Sample {
        SamplePoint* source;
        Vec3 point{}; // on the surface
        bool evaluated = false;
        double t = 0.0; // of a marked sample: its parameter on the fitted curve

        bool isMarked() const { return source->flags & kSampleMarked; }
        void mark() { source->flags |= kSampleMarked; }
    };

    // How far an unmarked sample is from the fitted curve; only an upper bound until `exact`.
    struct Deviation {
        Sample* sample;
        double distance;
        bool exact;
    };

    // Lines the samples up, with the one that two spans share only once, and marks the ends of the spans.
    void gather(SpanList& list) {
        const auto addSpanEnd = [&](SamplePoint* source) {
            spanEnds_.push_back(samples_.size());
            samples_.push_back({source});
            samples_.back().mark();
        };
        for (SpanNode* span = list.first; span; span = span->next) {
            addSpanEnd(span->points->first);
            for (SamplePoint* inner = span->points->first->next; inner != span->points->last;
                 inner = inner->next)
                samples_.push_back({inner});
        }
        addSpanEnd(list.last->points->last);
    }

    std::size_t markedCount() const { return std::ranges::count_if(samples_, &Sample::isMarked); }

    int evaluate(Sample& sample, Site site) {
        if (sample.evaluated) return 0;
        const Vec3 uv = clampToSurface(surface_, sample.source->position);
        if (nfGtPtVc(gqTolerance, SURFACE_POINT, uv.x, uv.y, &surface_, &sample.point) ||
            !isFinite(sample.point))
            return failAt(site, GQ_STEP_FAILED);
        sample.evaluated = true;
        return 0;
    }

    // Samples that are marked later have been evaluated by the check.
    int evaluateMarked() {
        for (const std::size_t index : spanEnds_) {
            const Site site = index == spanEnds_.back() ? Site::FitLastSample : Site::FitMarkedSample;
            if (const int failure = evaluate(samples_[index], site)) return failure;
        }
        return 0;
    }

    // Passes the curve through the marked samples and gives each its parameter.
    int interpolate() {
        std::vector<Vec3> points;
        std::vector<std::pair<Sample*, std::size_t>> pointOfSample;
        for (Sample& sample : samples_) {
            if (!sample.isMarked()) continue;
            if (points.empty() || length(sample.point - points.back()) > kSamePoint)
                points.push_back(sample.point);
            pointOfSample.emplace_back(&sample, points.size() - 1);
        }
        if (points.size() == 1) points.emplace_back(); // a pole: the line between its two ends
        points.back() = samples_.back().point;

        const int count = static_cast<int>(points.size());
        if (nwNbPspt(gqTolerance, ENDS_GIVEN, std::min(count, kFitOrder), count, points.data(), ends_.data(),
                     curve_.out()))
            return failAt(Site::FitInterpolation, GQ_STEP_FAILED);

        std::vector<double> parameters(points.size());
        chordParameters(points, parameters.data());
        for (const auto& [sample, index] : pointOfSample) sample->t = parameters[index];
        return 0;
    }

    // Marks the worst sample of each span that is out of tolerance, and says how to go on.
    int gqCheckFit() {
        int answer = FIT_DONE;
        for (std::size_t i = 1; i < spanEnds_.size(); ++i) {
            const int spanAnswer = checkSpan(spanEnds_[i - 1], spanEnds_[i]);
            if (spanAnswer < 0) return spanAnswer;
            answer = std::max(answer, spanAnswer);
        }
        return answer;
    }

    // A sample's distance counts from the span's whole stretch of the curve. Searching all of it for every
    // sample would be quadratic, so only the sample with the largest bound is searched, until that bound is
    // exact.
    int checkSpan(std::size_t first, std::size_t last) {
        if (const int failure = boundDeviations(first, last)) return failure;
        if (deviations_.empty()) return FIT_RESAMPLE;
        for (;;) {
            Deviation& worst = *std::ranges::max_element(deviations_, {}, &Deviation::distance);
            if (worst.distance <= kFitTolerance) return FIT_DONE;
            if (worst.exact) {
                worst.sample->mark();
                return FIT_AGAIN;
            }
            if (const int failure =
                    measure(*worst.sample, samples_[first].t, samples_[last].t, worst.distance))
                return failure;
            worst.exact = true;
        }
    }

    // Measures each unmarked sample against the curve between the marked samples on either side of it.
    int boundDeviations(std::size_t first, std::size_t last) {
        deviations_.clear();
        for (std::size_t from = first, to = first + 1; to <= last; ++to) {
            if (!samples_[to].isMarked()) continue;
            for (std::size_t i = from + 1; i < to; ++i) {
                Deviation deviation{&samples_[i], 0.0, from == first && to == last};
                if (const int failure =
                        measure(samples_[i], samples_[from].t, samples_[to].t, deviation.distance))
                    return failure;
                deviations_.push_back(deviation);
            }
            from = to;
        }
        return 0;
    }

    int measure(Sample& sample, double tmin, double tmax, double& distance) {
        if (const int failure = evaluate(sample, Site::CheckSample)) return failure;
        double t = 0.0;
        Vec3 nearest;
        const int code = tmax - tmin < gqTolerance.underflowTol
                             ? nwGtPtVc(gqTolerance, CURVE_POINT, tmin, curve_.get(), &nearest)
                             : nwN1PtSg(gqTolerance, sample.point, tmin, tmax, curve_.get(), &t, &nearest);
        distance = vsPointDistance(sample.point, nearest);
        return code || !std::isfinite(distance) ? failAt(Site::CheckNearestPoint, GQ_STEP_FAILED) : 0;
    }

    NurbsSurface& surface_;
    const EndVectors& ends_;
    std::vector<Sample> samples_;
    std::vector<std::size_t> spanEnds_; // indices of samples: span i runs from entry i to entry i + 1
    std::vector<Deviation> deviations_;
    OwnedCurve curve_;
};

int fitAtFactor(NurbsSurface& surface, const NurbsCurve& uv, const EndVectors& ends, int factor,
                NurbsCurve** out) {
    SpanList* list = nullptr;
    if (vsSampleCurve(&gqTolerance, uv.mord, uv.ncpnt, uv.knot, uv.cpnt, &list, factor))
        return failAt(Site::EdgeSampling, GQ_STEP_FAILED);
    const OwnedSamples samples(list);
    if (samples->count == 0) return failAt(Site::EdgeSampling, GQ_DEGENERATE);
    try {
        return EdgeFit(surface, ends).gqFitEdge(*samples, out);
    } catch (const std::bad_alloc&) {
        return failAt(Site::FitMemory, GQ_EVALUATION_FAILED);
    }
}

} // namespace

int fitEdgeCurve(NurbsSurface& surface, NurbsCurve& uv, NurbsCurve** out) {
    const KnotVector knots = uv.knots();
    EndVectors ends;
    if (const int failure = getEndVector(surface, uv, knots.start(), 1, Site::EdgeStartDerivative,
                                         Site::EdgeStartVector, ends[0]))
        return failure;
    if (const int failure =
            getEndVector(surface, uv, knots.end(), -1, Site::EdgeEndDerivative, Site::EdgeEndVector, ends[1]))
        return failure;

    for (const int factor : kSampleFactors) {
        const int answer = fitAtFactor(surface, uv, ends, factor, out);
        if (answer != FIT_RESAMPLE) return answer == FIT_DONE ? 0 : answer;
    }
    return failAt(Site::EdgeSampling, GQ_STEP_FAILED);
}

} // namespace nurbs
