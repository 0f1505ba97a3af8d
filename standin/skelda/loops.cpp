// The trimming loops of a surface object: the table, the outlines, and the exports that trim.
#include "standin/skelda/loops.h"

#include "common/objects.h"
#include "common/vec3.h"
#include "host/curves.h"
#include "host/shapes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/skelda/net.h"

#include <array>
#include <list>
#include <optional>
#include <unordered_map>

namespace skelda {
namespace {

// In the unit square: about a pixel of a surface that fills the window.
constexpr double kFlatness = 5e-4;
// Files round the ends of their curves; a wider gap is a missing curve.
constexpr double kWidestGap = 1e-3;
// Loops along the border often overshoot it a little.
constexpr double kWidestOvershoot = 1e-2;
// Ends this close are one point, and no nearer end need be looked for.
constexpr double kSameEnd = 1e-9;

constexpr std::array<Vec3, 5> kSquare{{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}};

// The outlines worked out, by the curve group of their loop, with the curves they were made of: flattening
// the loops is much of what drawing a trimmed surface, or working out its box, costs.
struct KeptOutlines {
    struct Kept {
        Curves curves;
        Outline outline;
    };
    std::unordered_map<const SkeldaCurveGroup*, Kept> byGroup;
};

KeptOutlines keptOutlines;

std::list<Polyline> flatten(std::span<ObjectHeader* const> curves) {
    std::list<Polyline> pieces;
    const PointProc add = [](const Vec3& point, void* piece) {
        static_cast<Polyline*>(piece)->push_back({point.x, point.y, 0});
    };
    for (ObjectHeader* curve : curves) {
        Polyline piece;
        if (hostFlattenObject(curve, kFlatness, add, add, &piece) == 0 && piece.size() > 1 &&
            std::ranges::all_of(piece, isFinite))
            pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Takes the piece with an end nearest to `from`, if that is nearer than `gap`, and turns it to start there.
std::optional<Polyline> takeNearest(std::list<Polyline>& pieces, const Vec3& from, double& gap) {
    auto nearest = pieces.end();
    for (auto piece = pieces.begin(); piece != pieces.end() && gap > kSameEnd; ++piece) {
        const double away = std::min(distance(from, piece->front()), distance(from, piece->back()));
        if (away < gap) {
            gap = away;
            nearest = piece;
        }
    }
    if (nearest == pieces.end()) return std::nullopt;
    Polyline piece = std::move(*nearest);
    pieces.erase(nearest);
    if (distance(from, piece.back()) < distance(from, piece.front())) std::ranges::reverse(piece);
    return piece;
}

bool isNearSquare(const Vec3& uv) { return maxNorm(uv - Vec3{0.5, 0.5, 0}) <= 0.5 + kWidestOvershoot; }

// What igesSkeldaTrim answers if this is the first loop.
SkeldaTrimResult judge(const Curves& loop) {
    const Outline outline = outlineOf(loop);
    if (outline.rings.empty() || outline.widestGap > kWidestGap) return SKELDA_OUTER_OPEN;
    for (const Polyline& ring : outline.rings)
        if (!std::ranges::all_of(ring, isNearSquare)) return SKELDA_OUTER_OUTSIDE;
    return SKELDA_TRIMMED;
}

template <class Objects>
Curves curvesAmong(const Objects& objects) {
    Curves curves;
    std::copy_if(objects.begin(), objects.end(), std::back_inserter(curves), isCurve);
    return curves;
}

// Replaces the loops as storeLoops does, and keeps them only when `isKept` holds of the surface with them
// (it may mark which loop is the outer one first); else the surface keeps its loops and flags as they were.
template <class Test>
bool storeLoopsIf(SkeldaObject& surface, std::span<const Curves> loops, Test isKept) {
    SkeldaObject other{}; // the loops that are not kept
    const ScopeExit freeOther([&] { freeLoops(other); });
    const auto swapLoops = [&] {
        std::swap(surface.loops, other.loops);
        std::swap(surface.loopCount, other.loopCount);
    };
    swapLoops();
    const std::uint8_t flags = surface.surfaceFlags;
    ScopeExit putBack([&] {
        swapLoops();
        surface.surfaceFlags = flags;
    });
    if (loops.empty()) surface.surfaceFlags &= ~kSkeldaTrimmed;
    if (!storeLoops(surface, loops) || !isKept(surface)) return false;
    putBack.dismiss();
    return true;
}

void markOuter(SkeldaObject& surface, const SkeldaLoop& outer) {
    for (SkeldaLoop& loop : surface.trimLoops()) loop.setOuter(&loop == &outer);
}

// Whether the surface is sound with its loops as they are marked, and with the square's border in place of
// loop 1 as the outer one, as a caller whose loops are all holes marks them.
bool isSoundWithEitherOuter(SkeldaObject& surface) {
    if (!isSound(surface)) return false;
    const std::span<SkeldaLoop> loops = surface.trimLoops();
    if (loops.size() < 2 || !loops[1].isOuter()) return true;
    markOuter(surface, loops[0]);
    const ScopeExit markBack([&] { markOuter(surface, loops[1]); });
    return isSound(surface);
}

constexpr int kTrimFailed = 1;

int trimFromLists(SkeldaObject& surface, std::span<ObjectList* const> lists) {
    if (std::ranges::all_of(lists, [](ObjectList* list) { return membersOf(list).empty(); }))
        return SKELDA_NO_TRIMMING;

    std::array<Owned<>, kSquare.size() - 1> border;
    std::vector<Curves> loops(1);
    for (std::size_t i = 0; i < border.size(); ++i) {
        border[i].reset(hostMakeLineObject(kSquare[i], kSquare[i + 1]));
        if (!border[i]) return kTrimFailed;
        loops[0].push_back(border[i].get());
    }

    int result = SKELDA_TRIMMED;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        Curves loop = curvesAmong(membersOf(lists[i]));
        const SkeldaTrimResult verdict = judge(loop);
        if (verdict == SKELDA_TRIMMED)
            loops.push_back(std::move(loop));
        else if (result == SKELDA_TRIMMED)
            result = i == 0 ? verdict : SKELDA_LOOPS_DROPPED;
    }
    const bool borderIsOuter = result == SKELDA_OUTER_OPEN || result == SKELDA_OUTER_OUTSIDE;
    const auto isKept = [&](SkeldaObject& trimmed) {
        if (borderIsOuter) markOuter(trimmed, trimmed.loops[0]);
        return isSoundWithEitherOuter(trimmed);
    };
    return storeLoopsIf(surface, loops, isKept) ? result : kTrimFailed;
}

} // namespace

bool isCurve(const ObjectHeader* object) { return hostIsObjectOfClass(object, "curve") != 0; }

Curves curvesOf(const SkeldaLoop& loop) {
    Curves curves;
    for (ObjectHeader* curve = loop.firstCurve(); curve; curve = curve->next) curves.push_back(curve);
    return curves;
}

bool resetLoops(SkeldaObject& surface, int count) {
    freeLoops(surface);
    if (count == 0) return true;
    surface.loops = allocateBlock<SkeldaLoop>(count);
    if (!surface.loops) return false;
    surface.loopCount = count;
    for (int i = 0; i < count; ++i) {
        SkeldaLoop& loop = surface.loops[i];
        loop.setOuter(i == std::min(count - 1, 1));
        loop.groupCount = 1;
        loop.groups = allocateBlock<SkeldaCurveGroup>();
        if (!loop.groups) {
            freeLoops(surface);
            return false;
        }
    }
    return true;
}

bool storeLoops(SkeldaObject& surface, std::span<const Curves> loops) {
    SkeldaObject spare{};
    const ScopeExit freeSpare([&] { freeLoops(spare); });
    if (!resetLoops(spare, static_cast<int>(loops.size()))) return false;
    for (std::size_t i = 0; i < loops.size(); ++i)
        if (!standin::setMembers(surface, spare.loops[i].groups->firstCurve, loops[i], true)) return false;
    std::swap(surface.loops, spare.loops);
    std::swap(surface.loopCount, spare.loopCount);
    if (!loops.empty()) surface.surfaceFlags |= kSkeldaTrimmed;
    return true;
}

bool storeLoopsSoundly(SkeldaObject& surface, std::span<const Curves> loops) {
    return storeLoopsIf(surface, loops, [](const SkeldaObject& trimmed) { return isSound(trimmed); });
}

void freeLoops(SkeldaObject& surface) {
    skeldaFreeTrimLoops(&surface.loops, surface.loopCount);
    surface.loopCount = 0;
}

Outline outlineOf(std::span<ObjectHeader* const> curves) {
    Outline outline;
    for (std::list<Polyline> pieces = flatten(curves); !pieces.empty();) {
        Polyline ring = std::move(pieces.front());
        pieces.pop_front();
        for (;;) {
            double gap = distance(ring.back(), ring.front());
            const std::optional<Polyline> next = takeNearest(pieces, ring.back(), gap);
            outline.widestGap = std::max(outline.widestGap, gap);
            if (!next) break;
            ring.insert(ring.end(), next->begin() + (gap <= kSameEnd), next->end());
        }
        if (ring.back() != ring.front()) ring.push_back(ring.front());
        outline.rings.push_back(std::move(ring));
    }
    return outline;
}

const Outline& keptOutlineOf(const SkeldaLoop& loop) {
    static const Outline kNone;
    if (!loop.groups) return kNone;
    KeptOutlines::Kept& kept = keptOutlines.byGroup[loop.groups];
    // A loop's chain of curves is not changed in place, but should it be, it is flattened again.
    if (Curves curves = curvesOf(loop); kept.curves != curves) {
        kept.outline = outlineOf(curves);
        kept.curves = std::move(curves);
    }
    return kept.outline;
}

} // namespace skelda

using namespace skelda;

int skeldaSetTrimLoops(SkeldaObject* surface, ObjectHeader* const* const* loops, const int* curveCounts,
                       int loopCount) {
    if (!surface || !loops || !curveCounts || loopCount < 1) return kTrimFailed;
    return guarded(kTrimFailed, [&] {
        std::vector<Curves> given;
        for (int i = 0; i < loopCount; ++i) {
            const std::span curves(loops[i], loops[i] ? std::max(curveCounts[i], 0) : 0);
            for (ObjectHeader* curve : curves) retain(curve);
            given.push_back(curvesAmong(curves));
        }
        if (!storeLoopsSoundly(*surface, given)) return kTrimFailed;
        hostUpdateObject(surface, 0);
        return 0;
    });
}

int igesSkeldaTrim(ObjectList* surfaces, int loopCount, ObjectList* const* loops) {
    for (ObjectHeader* object : membersOf(surfaces)) {
        SkeldaObject* surface = objectAs<SkeldaObject>(object, "skelda");
        if (!surface) continue;
        // The caller has yet to say which loop is the outer one.
        surface->setFlag(OBJECT_OUT_OF_DATE);
        return guarded(kTrimFailed, [&] {
            return trimFromLists(*surface, std::span(loops, loops ? std::max(loopCount, 0) : 0));
        });
    }
    return kTrimFailed;
}

void skeldaFreeTrimLoops(SkeldaLoop** loops, int loopCount) {
    for (int i = 0; *loops && i < loopCount; ++i) {
        SkeldaLoop& loop = (*loops)[i];
        for (int group = 0; loop.groups && group < loop.groupCount; ++group)
            standin::releaseMembers(loop.groups[group].firstCurve);
        keptOutlines.byGroup.erase(loop.groups);
        freeBlock(loop.groups);
        standin::releaseMembers(loop.modelCurves);
    }
    freeBlock(*loops);
}
