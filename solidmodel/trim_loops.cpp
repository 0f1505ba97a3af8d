// Measures the curves of a trimming loop, connects them, and converts them one by one.
#include "solidmodel/trim_loops.h"

#include "common/objects.h"
#include "common/vec3.h"
#include "host/curves.h"
#include "solidmodel/splines.h"
#include "solidmodel/trim_chains.h"

namespace solidmodel {
namespace {

constexpr double kMeasuringTolerance = 1e-10;
// A shorter curve is a point, and would match at both ends.
constexpr double kShortestCurve = 1e-8;
// The tolerances follow the shortest curve, so that its two ends are never taken for one.
constexpr double kTightPerLength = 1e-5;
constexpr double kApproximationPerLength = 0.001;
constexpr double kWidestTight = 1e-6;
constexpr double kLoosePerTight = 10;
constexpr double kRetryFactor = 250;
constexpr int kStraightnessSamples = 10;

using Curves = std::vector<CurveOwner>;

FkVector3d pointAt(const FkCurve& curve, double t) {
    FkVector3d point{};
    curve.EvaluatePoint(t, point);
    return point;
}

// Joins the loop's last curve to `point`, unless the kernel would pass over the gap anyway.
bool bridgeGap(Curves& loop, const FkVector3d& point) {
    const FkVector3d end = pointAt(*loop.back(), 1);
    if (distance(end, point) <= kModelTolerance) return true;
    FkBSplineCurve* segment = nullptr;
    if (FkBSplineCurve::CreateLineSegment(currentContext(), 2, end, point, segment) != FK_SUCCESS)
        return false;
    loop.push_back(CurveOwner(segment));
    return true;
}

void appendLoop(Curves loop, TrimLoops& loops) {
    for (CurveOwner& curve : loop) {
        loops.orientations.push_back(FK_SAME);
        loops.curves.push_back(curve.get());
        curve.release();
    }
    loops.loopCounts.push_back(loop.size());
}

class CurveGroup {
public:
    explicit CurveGroup(ObjectHeader* firstCurve) {
        for (ObjectHeader* curve = firstCurve; curve; curve = curve->next) add(curve);
        tight = std::min(minLength * kTightPerLength, kWidestTight);
    }

    // The heads of the closed loops.
    std::vector<TrimCurveEntry*> connect() {
        std::vector<TrimCurveEntry*> heads = tryToConnect();
        if (!heads.empty()) return heads;

        hostDebugPrint("Couldn't connect objects with tolerance %g\n", loose());
        tight *= kRetryFactor;
        heads = tryToConnect();
        if (heads.empty())
            hostDebugPrint("Objects not connected in 2nd try, stopped building loop\n");
        else
            hostDebugPrint("Connected objects in 2nd try with tolerance %g\n",
                           heads.front()->has(TRIM_LOOP_IS_LOOSE) ? loose() : tight);
        return heads;
    }

    // Empty when a curve cannot be converted.
    Curves convertLoop(const TrimCurveEntry& head) const {
        Curves loop;
        for (const TrimCurveEntry* entry = &head; entry; entry = entry->next) {
            Curves pieces = splitAtCorners(convert(*entry));
            if (pieces.empty() || (!loop.empty() && !bridgeGap(loop, pointAt(*pieces.front(), 0)))) return {};
            std::ranges::move(pieces, std::back_inserter(loop));
        }
        if (!bridgeGap(loop, pointAt(*loop.front(), 0))) return {};
        return loop;
    }

private:
    double loose() const { return kLoosePerTight * tight; }

    void add(ObjectHeader* curve) {
        TrimCurveEntry entry{.object = curve};
        double length = 0;
        if (hostEvalCurvePoint(curve, 0, entry.start) != 0 || hostEvalCurvePoint(curve, 1, entry.end) != 0 ||
            hostMeasureCurve(curve, 0, 1, kMeasuringTolerance, &length) != 0 || !(length >= kShortestCurve))
            return;
        entries.push_back(entry);
        minLength = std::min(minLength, length);
        shift.x = std::max({shift.x, -entry.start.x, -entry.end.x});
        shift.y = std::max({shift.y, -entry.start.y, -entry.end.y});
    }

    std::vector<TrimCurveEntry*> tryToConnect() {
        for (TrimCurveEntry& entry : entries) entry = {entry.start, entry.end, entry.object};
        std::vector<TrimCurveEntry*> heads;
        connectTrimCurves(entries, heads, static_cast<float>(tight), static_cast<float>(loose()));
        return heads;
    }

    // The curve in its place and direction in the loop; null on failure.
    CurveOwner convert(const TrimCurveEntry& entry) const {
        ObjectHeader* made = nullptr;
        hostApproxBySpline(entry.object, minLength * kApproximationPerLength, &made);
        const Owned<SplineRec> spline(static_cast<SplineRec*>(made));
        CurveOwner curve;
        if (!spline || splineToKernel2D(*spline, curve) != FK_SUCCESS) return nullptr;

        if (shift != Vec3{}) {
            FkAxis2Placement translation;
            translation.Translate(shift);
            if (curve->Transform(translation) != FK_SUCCESS) return nullptr;
        }
        if (entry.has(TRIM_REVERSED) &&
            curve->ReverseParameterization(curve->GetNaturalInterval()) != FK_SUCCESS)
            return nullptr;
        return curve;
    }

    // The sides of a polyline, each to become an edge of its own; any other curve as it is.
    Curves splitAtCorners(CurveOwner curve) const {
        Curves pieces;
        if (!curve) return pieces;
        FkVector3d point, direction;
        if (curve->GetDegree() != 1 || curve->IsLine(kStraightnessSamples, tight, point, direction)) {
            pieces.push_back(std::move(curve));
            return pieces;
        }
        FkTA<FkBSplineCurve*> sides;
        const FkStatus status = curve->SubdivideAtDiscontinuity(currentContext(), FK_C1, sides);
        pieces = Curves(sides.begin(), sides.end());
        if (status != FK_SUCCESS) pieces.clear();
        return pieces;
    }

    std::vector<TrimCurveEntry> entries;
    double minLength = 1e30;
    double tight;
    Vec3 shift{}; // brings every curve's ends to coordinates that are not negative
};

} // namespace

TrimLoops::~TrimLoops() {
    for (FkBSplineCurve* curve : curves) delete curve;
}

int buildTrimLoopCurves(ObjectHeader* firstCurve, TrimLoops& loops) {
    CurveGroup group(firstCurve);
    int appended = 0;
    for (const TrimCurveEntry* head : group.connect()) {
        Curves loop = group.convertLoop(*head);
        appended += static_cast<int>(loop.size());
        if (!loop.empty()) appendLoop(std::move(loop), loops);
    }
    return appended;
}

} // namespace solidmodel
