// Cleaning up the loops of a trimmed surface in its unit square, and storing them with the square's border.
#include "iges/trimming.h"

#include "host/curves.h"
#include "host/skelda.h"
#include "iges/object_setup.h"

namespace iges {
namespace {

// These values travel in the same int as the results of igesSkeldaTrim, so they must stay
// different from those.
enum TrimFailure : int { TRIM_REFUSED = 2, TRIM_NO_SURFACE = 4 };

// In the unit square.
constexpr double kLengthTolerance = 1e-9;
constexpr double kShortestCurve = 2e-6; // anything shorter is the edge of a pole, or a repeated point

Owned<ObjectList> withoutShortCurves(const ObjectList* loop) {
    GroupList kept;
    for (ObjectHeader* curve : membersOf(loop)) {
        double length = 0;
        // A curve that cannot be measured is dropped like one that is too short.
        if (hostMeasureCurve(curve, 0.0, 1.0, kLengthTolerance, &length) == 0 && length >= kShortestCurve)
            hostAddToGroupList(curve);
    }
    return closeList(kept);
}

// The edges of a loop must have distinct ends.
Owned<ObjectList> cutInThree(const ObjectList* loop) {
    constexpr double kCuts[] = {0.0, 0.333333, 0.666666, 1.0};
    GroupList pieces;
    // Each curve of the loop is cut, so a loop of one closed curve becomes three edges, and one of
    // two curves becomes six. A piece that cannot be copied is left out.
    for (ObjectHeader* curve : membersOf(loop))
        for (std::size_t i = 1; i < std::size(kCuts); ++i)
            if (ObjectHeader * piece; hostCopyCurvePiece(curve, kCuts[i - 1], kCuts[i], &piece) == 0)
                hostAddToGroupList(piece);
    return closeList(pieces);
}

Vec3 pointOn(ObjectHeader* curve, double t) {
    Vec3 point{};
    hostEvalCurvePoint(curve, t, point);
    return point;
}

// Within the unit square, only its border encloses an area of 1. Each curve counts as two chords.
bool isUnitSquare(const ObjectList* loop) {
    constexpr double kAreaTolerance = 1e-9;
    if (membersOf(loop).empty()) return false;
    // Measured from the loop's first point, a chord that closes the loop would add nothing, so
    // none is needed.
    const Vec3 origin = pointOn(membersOf(loop).front(), 0);
    double twiceArea = 0;
    for (ObjectHeader* curve : membersOf(loop)) {
        const Vec3 start = pointOn(curve, 0) - origin, middle = pointOn(curve, 0.5) - origin;
        // Each cross product is twice the area of a triangle at the origin. For the border
        // starting at (0,0), the edges at x = 1 and y = 1 add 1 each and the other two add 0,
        // which makes 2. In the other direction the sum is -2, hence the absolute value below.
        twiceArea += cross(start, middle).z + cross(middle, pointOn(curve, 1) - origin).z;
    }
    return std::abs(2 - std::abs(twiceArea)) < kAreaTolerance;
}

void tidy(Boundaries& boundaries) {
    for (Owned<ObjectList>& loop : boundaries.loops) {
        // Short curves go first, so that the test for closure and the cutting see only the curves
        // that are kept.
        loop = withoutShortCurves(loop.get());
        if (hostIsCurveClosed(loop.get())) loop = cutInThree(loop.get());
    }
    // The surface already has the square's border as its loop 0, so an outer loop equal to it is
    // removed. The flag must be cleared with it, or markOuterLoop would take the first hole for
    // the outer loop.
    if (boundaries.firstIsOuter && isUnitSquare(boundaries.loops.front().get())) {
        boundaries.loops.erase(boundaries.loops.begin());
        boundaries.firstIsOuter = false;
    }
}

int storeLoops(SkeldaObject& surface, const Boundaries& boundaries) {
    // This also happens when the only loop was the border and tidy removed it. The surface then
    // counts as trimmed without a call to igesSkeldaTrim.
    if (boundaries.loops.empty()) {
        hostDebugPrint("[GTrimmedSkelda144: LINE %d]\n 144 has no inner boundary surface.\n", __LINE__);
        return SKELDA_TRIMMED;
    }
    std::vector<ObjectList*> loops;
    // The pointers are borrowed: boundaries keeps the lists, as trim uses them again for the
    // surface of the next view.
    for (const Owned<ObjectList>& loop : boundaries.loops) loops.push_back(loop.get());
    const Owned<ObjectList> holder(hostMakeObjectList(&surface));
    if (!holder) throw std::bad_alloc();
    const int result = igesSkeldaTrim(holder.get(), static_cast<int>(loops.size()), loops.data());
    hostDebugPrint("[GTrimmedSkelda144] igesSkeldaTrim rc = %d\n", result);
    return result;
}

void dropTrimming(SkeldaObject& surface) {
    release(surface.trimSource);
    // The count is needed to free the loops, so it is set to zero only afterwards.
    if (surface.loops) skeldaFreeTrimLoops(&surface.loops, surface.loopCount);
    surface.loopCount = 0;
    surface.surfaceFlags &= ~kSkeldaTrimmed;
}

// Loop 0 of a surface is the border of the square, and the given loops follow it.
void markOuterLoop(SkeldaObject& surface, bool hasOwnOuter) {
    const std::span<SkeldaLoop> loops = surface.trimLoops();
    // With an outer loop of its own, the surface has loop 1 as outer; otherwise it is loop 0, the
    // border. The mark is set on every loop, so an earlier one does not remain.
    for (std::size_t i = 0; i < loops.size(); ++i) loops[i].setOuter(i == (hasOwnOuter ? 1 : 0));
}

int trim(SkeldaObject& surface, const Boundaries& boundaries) {
    const int result = storeLoops(surface, boundaries);
    switch (result) {
    case SKELDA_TRIMMED:
    case SKELDA_LOOPS_DROPPED: markOuterLoop(surface, boundaries.firstIsOuter); return result;
    case SKELDA_OUTER_OPEN:
    case SKELDA_OUTER_OUTSIDE:
        // The given outer loop cannot be used, so the border takes its place. If no outer loop was
        // given, the result is reported as dropped loops instead.
        markOuterLoop(surface, false);
        return boundaries.firstIsOuter ? result : SKELDA_LOOPS_DROPPED;
    case SKELDA_NO_TRIMMING: dropTrimming(surface); return result;
    default:                 hostDebugPrint("[GTrimmedSkelda144] igesSkeldaTrim error return !!!\n"); return TRIM_REFUSED;
    }
}

} // namespace

int GTrimmedSkelda144(ObjectList* surfaces, Boundaries boundaries) {
    // The loops are tidied once, before the surfaces of all the views are trimmed with them.
    tidy(boundaries);
    // This value remains when the list holds no skelda object, and the trace at the end depends on
    // it.
    int result = TRIM_NO_SURFACE;
    for (ObjectHeader* object : membersOf(surfaces)) {
        SkeldaObject* const surface = objectAs<SkeldaObject>(object, "skelda");
        if (!surface) continue;
        result = trim(*surface, boundaries);
        // A refused surface is not added, and those after it are not tried. A surface that merely
        // lost its trimming is still added, whole.
        if (result == TRIM_REFUSED) break;
        hostAddToGroupList(surface);
    }
    if (result == TRIM_NO_SURFACE) hostDebugPrint("[GTrimmedSkelda144] made skelda is disapear !!!\n");
    return result;
}

} // namespace iges
