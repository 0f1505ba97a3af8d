// Building rigid links, and the rule that places one.
#include "constraints/rigid_links.h"

#include "common/drawing.h"
#include "constraints/network.h"
#include "constraints/rules.h"
#include "constraints/session.h"

#include <algorithm>

namespace cazmer {
namespace {

// Two points that are closer give no direction to turn by.
constexpr double kShortestBase = 1e-7;
// Points of one level along the axis differ by no more than the host's rounding.
constexpr double kLevelTolerance = 1e-7;
// A link's point is tied to a line only if it lies on it to the last digit...
constexpr double kExactness = 1e-15;
// ...and further than this fraction of its length from its ends, which are points of their own.
constexpr double kEndMargin = 1e-5;

Message placeLink(PRigidLink& link, const PPoint& first, const PPoint& second) {
    if (link.pts.empty()) hostDebugPrint("No points in the rigid link\n");
    // Any message but kAmbiguous ends the solve, so a link that was never closed stops it here.
    if (link.pts.empty() || !link.closed) return "Overconstraint Group";
    const Similarity move = similarity(first, second);
    // Starts from the drawn places, not from the last pos, so repeated solves do not add up.
    // inRigidLink then hands each point its entry.
    std::ranges::transform(link.pts, link.pos.begin(),
                           [&](const PPoint* point) { return move(point->initial); });
    return nullptr;
}

constexpr Rule kRigidLinkRules[] = {setRule<placeLink, CONS_RIGID_HAS_PT, CONS_RIGID_HAS_PT>()};

void addPoint(PRigidLink& link, PPoint& point) {
    // pos grows first: should push_back throw, pos is longer than pts, never shorter, and
    // placeLink still writes within it.
    link.pos.resize(link.pts.size() + 1);
    link.pts.push_back(&point);
}

int closeLink(PRigidLink& link, std::size_t fewestPoints) {
    if (link.pts.size() < fewestPoints) return 1;
    link.closed = true;
    return 0;
}

void makeInternal(PPoint& point) { point.rigid = point.internal = true; }

bool liesStrictlyInside(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 span = b - a;
    if (std::max(std::abs(span.x), std::abs(span.y)) < kExactness) return false;
    // The cross product of p - a and span, which is the distance from the line times the length of
    // the span, not the distance itself. From (0, 0) to (10, 0), the point (4, 0.1) gives -1 and
    // is off the line.
    const double offLine = p.x * span.y - p.y * span.x - span.y * a.x + span.x * a.y;
    // Dividing by the larger component keeps horizontal and vertical lines from dividing by zero.
    // On the same line (4, 0) gives 0.4.
    const double along = std::abs(span.x) >= std::abs(span.y) ? (p.x - a.x) / span.x : (p.y - a.y) / span.y;
    return std::abs(offLine) < kExactness && along > kEndMargin && along < 1 - kEndMargin;
}

bool hasKeyPointAt(ObjectHeader* object, Vec2 place) {
    struct Search {
        Vec2 place;
        bool found = false;
    } search{place};
    // A plain function pointer cannot capture, so the search travels as the context. found is only
    // set, never cleared, so later key points do not undo a match.
    const HandleProc probe = [](const Vec3& keyPoint, void* context, int) {
        Search& running = *static_cast<Search*>(context);
        if (toVec2(worldToPlane(keyPoint).data()) == running.place) running.found = true;
    };
    hostForEachKeyPoint(object, probe, &search, 0);
    return search.found;
}

template <class Action>
int withCurrentLink(Action action) {
    return guarded(1, [&]() -> int { return network.currentLink ? action(*network.currentLink) : 1; });
}

} // namespace

std::span<const Rule> rigidLinkRules() { return kRigidLinkRules; }

Similarity similarity(const PPoint& first, const PPoint& second) {
    const Vec2 before = second.initial - first.initial, after = second.solved - first.solved;
    Similarity move;
    // A base too short to divide by leaves xAxis at (1, 0), so only the shift remains.
    if (vLen2(before) <= kShortestBase || vLen2(after) <= kShortestBase)
        hostDebugPrint("Need better points for transformatiion evaluation\n");
    else
        move.xAxis = vLen2(after) / vLen2(before) * unitAt(angleOf(after) - angleOf(before));
    // The shift is still zero here, so this move only turns and scales. If (0, 0) and (2, 0) go to
    // (1, 1) and (1, 5), xAxis is (0, 2), the shift is (1, 1), and (1, 0) lands on (1, 3).
    move.shift = first.solved - move(first.initial);
    return move;
}

PPoint* findRefPoint(Vec2 reference) {
    if (!session.refPointSet) return nullptr;
    const auto holdsReference = [&](ObjectHeader* object) { return hasKeyPointAt(object, reference); };
    for (PRigidLink* link : network.links.all()) {
        if (std::ranges::none_of(link->objs, holdsReference)) continue;
        PPoint& point = mkPoint(reference, 0);
        makeInternal(point);
        addPoint(*link, point);
        link->closed = true;
        network.currentLink = link;
        return &point;
    }
    return nullptr;
}

} // namespace cazmer

using namespace cazmer;

int rgMarkSolvePt() {
    return unlessAborted([] {
        // Only points that exist now are marked; mkRgPoint, parCloseRglinkZZ and mkRgCons pass
        // over unmarked ones.
        for (PPoint* point : network.points.all()) point->rigid = true;
        return 0;
    });
}

int mkRgPoint(double x, double y) {
    return guarded(-1, [place = Vec2{x, y}] {
        const auto isThere = [&](const PPoint& point) { return point.rigid && eq2(point.initial, place); };
        const PPoint* point = network.points.find(place, isThere);
        return point ? point->handle : -1;
    });
}

int makeNRpoint(const double p[2], int id) {
    return guarded(1, [&] {
        if (!findPoint(toVec2(p))) makeInternal(mkPoint(toVec2(p), id));
        return 0;
    });
}

int ckRgPtOnLine(const double a[2], const double b[2], const double p[2], int id) {
    return guarded(1, [&] {
        if (!liesStrictlyInside(toVec2(p), toVec2(a), toVec2(b))) return 0;
        PPoint& point = mkPoint(toVec2(p), id);
        // Comes before the early return, so that the id just given to mkPoint is dropped on either
        // path.
        point.ids.pop_back();
        if (point.rigid) return 0;
        makeInternal(point);
        mkCons(&point, findLine(toVec2(a), toVec2(b)), CONS_PT_ON_LINE);
        return 0;
    });
}

int parNewRglink(int id) {
    return guarded(1, [&] {
        network.currentLink = &mkRigidLink(id);
        return 0;
    });
}

int parPutIntoRglink(int point) {
    return withCurrentLink([&](PRigidLink& link) {
        PPoint* node = recordAs<PPoint>(nodeOf(point));
        // A repeated point counts as success but is not added: a second tie from mkRgCons could
        // let placeLink take one point for both of its arguments, with no direction to turn by.
        if (node && std::ranges::find(link.pts, node) == link.pts.end()) addPoint(link, *node);
        return node ? 0 : 1;
    });
}

int parPutObjtoRg(ObjectHeader* object) {
    return withCurrentLink([&](PRigidLink& link) {
        if (object) link.objs.push_back(object);
        return object ? 0 : 1;
    });
}

int parCloseRglink() {
    return withCurrentLink([](PRigidLink& link) { return closeLink(link, 2); });
}

int parCloseRglinkZ() {
    // One point is enough to close the link, but placeLink still needs two placed ones.
    return withCurrentLink([](PRigidLink& link) { return closeLink(link, 1); });
}

int parCloseRglinkZZ(double x) {
    return withCurrentLink([&](PRigidLink& link) {
        if (!link.pts.empty()) return closeLink(link, 1);
        // An empty link takes every rigid point drawn at this x; if there is none, it stays open
        // and the answer is 1.
        for (PPoint* point : network.points.all())
            if (point->rigid && std::abs(point->initial.x - x) < kLevelTolerance) addPoint(link, *point);
        return closeLink(link, 1);
    });
}

// Has to follow the filling of the links, as it ties only the points that they hold now.
int mkRgCons() {
    return unlessAborted([] {
        for (PRigidLink* link : network.links.all())
            for (PPoint* point : link->pts)
                if (point->rigid) mkCons(point, link, CONS_PT_IN_RIGID);
        return 0;
    });
}
