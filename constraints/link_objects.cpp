// Moving the objects of rigid links after a solve, and warning of links that their points deform.
#include "common/matrix4.h"
#include "constraints/highlight.h"
#include "constraints/network.h"
#include "constraints/rigid_links.h"
#include "constraints/session.h"
#include "constraints/solver.h"
#include "host/view.h"

#include <string>

namespace cazmer {
namespace {

// More warnings than this would only be clicked away; a count follows in their place.
constexpr int kMaxWarnings = 2;

// Why nothing is moved. The two updates have codes of their own.
struct Refusals {
    int severalGroups, conflicts;
};

// The first number is for several groups and the second for conflicts, so -4 and -1 both mean
// several groups.
constexpr Refusals kInPlane{-4, -3}, kAlongAxis{-1, -2};

// Several groups are reported ahead of conflicts, and 0 lets the update go on.
int refusal(const Refusals& codes) {
    if (session.nGroups > 1) return codes.severalGroups;
    return solution.conflicts.empty() ? 0 : codes.conflicts;
}

std::vector<PRigidLink*> linksToMove() {
    std::vector<PRigidLink*> links = network.links.all();
    // What remains has at least one object and one point, which the code below relies on when it
    // takes objs.front() and pts[0] unchecked.
    std::erase_if(links, [](const PRigidLink* link) { return link->objs.empty() || link->pts.empty(); });
    return links;
}

bool differ(const Similarity& a, const Similarity& b) {
    const auto apart = [](Vec2 p, Vec2 q) {
        return std::abs(p.x - q.x) > PAR_TOL || std::abs(p.y - q.y) > PAR_TOL;
    };
    return apart(a.xAxis, b.xAxis) || apart(a.shift, b.shift);
}

// The first point that did not follow the link's move, or null.
const PPoint* findStrayPoint(const PRigidLink& link, const Similarity& move) {
    // Points 0 and 1 define the move, so a link with fewer than three points has no stray. Each
    // later point is paired with point 0 and must give the same turn and shift.
    for (std::size_t i = 2; i < link.pts.size(); ++i)
        if (differ(similarity(*link.pts[0], *link.pts[i]), move)) return link.pts[i];
    return nullptr;
}

void warnOverconstrained(const PRigidLink& link, const PPoint& stray) {
    // The redraw runs while the session names this object, and the mark is cleared straight after
    // it. The points are highlighted last, on top of the finished redraw.
    setBadClump(link.objs.front());
    parRgDraw();
    setBadClump(nullptr);
    for (const Vec2 place : {link.pts[0]->initial, link.pts[1]->initial, stray.initial})
        highlightPoint(place);
    hostPostAlert(0, "wGroup is overconstrained, smart resolve continued and results may be wrong !!",
                  nullptr);
}

// The link's move in plane coordinates, as its first two points give it.
Matrix4 linkTransform(const PRigidLink& link, bool quiet, int& overCount) {
    const PPoint& first = *link.pts[0];
    // A single point gives no turn, only a shift: drawn at (2, 3) and solved at (5, 3), it shifts
    // the link by (3, 0).
    const Similarity move = link.pts.size() > 1 ? similarity(first, *link.pts[1])
                                                : Similarity{.shift = first.solved - first.initial};
    const PPoint* stray = quiet ? nullptr : findStrayPoint(link, move);
    // The count goes on past the limit, because the caller reports the total. In quiet mode stray
    // is null and nothing is counted.
    if (stray && ++overCount <= kMaxWarnings) warnOverconstrained(link, *stray);
    // The second axis is derived from the first, so stray points cannot skew the objects.
    return frameMatrix(inSpace(move.xAxis), inSpace(vPerp2(move.xAxis)), {0, 0, 1}, inSpace(move.shift));
}

void moveObjects(const PRigidLink& link, const Matrix4& inPlane) {
    Matrix4 toPlane, toWorld;
    hostGetViewMatrixPair(toPlane, toWorld);
    // The move is known in plane coordinates but objects are transformed in world coordinates, so
    // it is wrapped between the two view matrices.
    const Matrix4 inWorld = concatenate(concatenate(toPlane, inPlane), toWorld);
    for (ObjectHeader* object : link.objs) {
        // The call gets the address of the loop's own copy of the pointer, so the update uses
        // whatever it leaves there, while link.objs stays as it was.
        hostTransformObject(object, inWorld, &object, kNoFeedback);
        hostUpdateObject(object, 0);
    }
}

} // namespace
} // namespace cazmer

using namespace cazmer;

int parUpdateRgObj(int quiet) {
    return unlessAborted([&] {
        if (const int code = refusal(kInPlane)) return code;
        int overCount = 0;
        for (const PRigidLink* link : linksToMove())
            moveObjects(*link, linkTransform(*link, quiet, overCount));
        // With five deformed links, two warnings appear and then one alert with the number 5.
        if (overCount > kMaxWarnings)
            hostPostAlert(0, "w^0 overlyconstraint groups are detected", std::to_string(overCount).c_str());
        return 0;
    });
}

int parUpdateRgObjZ() {
    return unlessAborted([] {
        if (const int code = refusal(kAlongAxis)) return code;
        for (const PRigidLink* link : linksToMove()) {
            const PPoint& first = *link->pts[0];
            // The solver's x stands for the position along the plane's z axis here: a first point
            // drawn at x 10 and solved at 14 lifts the objects by 4.
            moveObjects(*link, translationMatrix({0, 0, first.solved.x - first.initial.x}));
        }
        return 0;
    });
}

ObjectHeader* getBadClump() { return session.badClump; }

int setBadClump(ObjectHeader* object) {
    session.badClump = object;
    return 0;
}

int aParBadClump(int* isSet) {
    *isSet = session.badClump != nullptr;
    return 0;
}
