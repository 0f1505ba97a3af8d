// The exports that feed geometry, check the network and solve it.
#include "constraints/session.h"

#include "constraints/cons_types.h"
#include "constraints/implicit.h"
#include "constraints/listing.h"
#include "constraints/network.h"
#include "constraints/rigid_links.h"
#include "constraints/solver.h"
#include "host/alerts.h"
#include "host/tracking.h"

#include <algorithm>

namespace cazmer {

// Collects points, lines and arcs as nodes of the shared network, checks them, then solves and
// reports the placed points. Geometry is fed first; the check then runs over the nodes and picks
// the seed, without which the solve resets the network and answers 1. The outcome is left in
// `solution` and the group count in `session`. Exports run through `unlessAborted` do nothing but
// answer 1 while the abort flag is set.
Session session;

namespace {

// Kept apart from 1, which stands for an abort, an exception or a network without a seed.
constexpr int kSolveFailed = -1;

// Tells why the solve stops before it begins: the last message, which the conflicts' texts begin with, the
// debug log, and the user.
void tellDimensionsLeftOut(int count) {
    const std::string tolerance = numberText(PAR_TOL), counted = std::to_string(count);
    const HostBlock<char[]> message = fillTemplate(
        hostTranslateText("a dimension does not meet what it measures within ^0\r"), {tolerance});
    solution.leftOutMessage = message ? message.get() : "";
    // Points into the buffer of `leftOutMessage`, so the string must be assigned first and left
    // unchanged while the message is in use.
    solution.lastMessage = solution.leftOutMessage.c_str();
    hostDebugPrint("dimensions that do not meet what they measure within %s: %d\n", tolerance.c_str(), count);

    const char* alert = count == 1
                            ? "w^0 dimension does not meet the lines or circle it measures within ^1, so "
                              "nothing was solved"
                            : "w^0 dimensions do not meet the lines or circles they measure within ^1, so "
                              "nothing was solved";
    if (const HostBlock<char[]> text = fillTemplate(hostTranslateText(alert), {counted, tolerance}))
        hostPostAlert(0, text.get(), nullptr);
}

void markDrawn(std::initializer_list<Vec2> places) {
    for (const Vec2 place : places)
        if (PPoint* point = findPoint(place)) point->drawn = true;
}

// False when the user aborts, which takes the nodes away.
template <class Node>
bool forEachUnlessAborted(const std::vector<Node*>& nodes, void (*action)(Node&)) {
    // Stops at the first abort, since the remaining pointers would then lead to nodes that are
    // gone.
    return std::ranges::all_of(nodes, [&](Node* node) {
        action(*node);
        return checkAbort() == 0;
    });
}

// The oldest point at the reference position, else a key point of a link's object there, else the newest
// point.
void chooseSeed() {
    const std::vector<PPoint*> points = network.points.all();
    const int pickMode = hostGetPickMode();
    const Vec3& given = session.refPoint;
    // Outside pick mode 0 the z coordinate serves as x: a reference of (3, 4, 7) gives (7, 0)
    // instead of (3, 4).
    const Vec2 reference = pickMode != 0 ? Vec2{given.z, 0} : Vec2{given.x, given.y};

    network.seed = nullptr;
    // There is no break because the list runs from newest to oldest, so the last match is the
    // oldest point.
    for (PPoint* point : points)
        if (eq2(point->initial, reference)) network.seed = point;
    // Only this fallback sets `refNode`, by which `solveFrom` later shifts all points so that this
    // one returns to where it was drawn.
    if (!network.seed && !points.empty()) network.seed = network.refNode = findRefPoint(reference);
    // Must precede the last fallback, so that the newest point never becomes the axis seed.
    if (pickMode == 1) network.axisSeed = network.seed;
    if (!network.seed && !points.empty()) network.seed = points.front();
}

void reportPoints(CazmerPointProc resultProc, void* context) {
    for (const PPoint* point : network.points.all()) {
        if (!point->placed || point->internal) continue;
        const double position[] = {point->solved.x, point->solved.y};
        // A point with ids 4 and 9 is reported twice at one position. The array is local, so the
        // callback must copy what it keeps.
        for (const int id : point->ids) resultProc(id, position, context);
    }
}

} // namespace
} // namespace cazmer

using namespace cazmer;

int checkAbort() {
    // Once the flag is set the host is not asked again, and the network is not reset a second
    // time.
    if (!session.aborted && hostCheckUserAbort()) {
        session.aborted = true;
        parInit();
    }
    return session.aborted;
}

int cazmerPoint(const double p[2], int id) {
    return unlessAborted([&] {
        // Narrowing to 32 bits first keeps a negative id short: -1 prints as 16#ffffffff even
        // where long has 64 bits.
        trace("%g %g 16#%lx ppoint\n", p[0], p[1],
              static_cast<unsigned long>(static_cast<std::uint32_t>(id)));
        mkPoint(toVec2(p), id);
        return 0;
    });
}

int cazmerLine(const double p0[2], const double p1[2]) {
    return unlessAborted([&] {
        trace(" %g %g %g %g pline\n", p0[0], p0[1], p1[0], p1[1]);
        mkSegment(toVec2(p0), toVec2(p1));
        markDrawn({toVec2(p0), toVec2(p1)});
        return 0;
    });
}

int cazmerArc(const double centre[2], double r, double a0, double a1) {
    return unlessAborted([&] {
        trace("%g %g %g %g %g parc\n", centre[0], centre[1], r, a0, a1);
        for (const double number : {centre[0], centre[1], r, a0, a1})
            if (!std::isfinite(number)) return 1;
        const Circle circle{toVec2(centre), r};
        mkCircle(circle, a0, a1);
        markDrawn({circle.centre, circle.at(a0), circle.at(a1)});
        return 0;
    });
}

int uiMkValue(double value, ValueRef* ref) {
    return guarded(1, [&] {
        const std::optional<ValueRef> made = mkValue(value);
        // On failure the caller's reference is left untouched.
        if (made) *ref = *made;
        return made ? 0 : 1;
    });
}

int cazmerSetRefPoint(double x, double y, double z) {
    // Read when the check chooses the seed, so it has to be set before `cazmerCheck`.
    session.refPoint = {x, y, z};
    session.refPointSet = true;
    return 0;
}

int cazmerCheck() {
    return unlessAborted([] {
        trace("pcheck\n");
        if (!forEachUnlessAborted(network.points.all(), findImplicitCons) ||
            !forEachUnlessAborted(network.lines.all(), keepAxisDirection) ||
            !forEachUnlessAborted(network.circles.all(), holdSeam))
            return 1;
        chooseSeed();
        if (debugging.debugLevel != 0) printnodes();
        return network.seed ? 0 : 1;
    });
}

int cazmerResolve(CazmerPointProc resultProc, void* context) {
    return unlessAborted([&] {
        trace("presolve\n");
        session.forgetHighlights();
        if (!network.seed) {
            parInit();
            return 1;
        }
        if (solution.dimensionsLeftOut > 0) {
            // `solveFrom`, which would set the count, is not reached, so an earlier solve's count
            // must be cleared here.
            session.nGroups = 0;
            tellDimensionsLeftOut(solution.dimensionsLeftOut);
            return kSolveFailed;
        }
        const Message failure = solveFrom(*network.seed);
        // Compared by address, not by text. Several groups are no impossible construction, so no
        // message is kept, yet the call still fails.
        solution.lastMessage = failure == kMultipleGroups ? nullptr : failure;
        if (failure == kMultipleGroups) hostDebugPrint("%d groups in solution\n", session.nGroups);
        if (failure) return kSolveFailed;
        // With conflicts the call still answers 0, but no point is reported.
        if (resultProc && solution.conflicts.empty()) reportPoints(resultProc, context);
        return 0;
    });
}

int cazmerNGroups(int* count) {
    *count = session.nGroups;
    return 0;
}
