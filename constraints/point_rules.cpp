// The rules that place a point.
#include "constraints/rules.h"

#include <algorithm>

namespace cazmer {
namespace {

// A circle that the point must lie on, and where its centre was drawn.
struct Locus {
    Circle circle;
    Vec2 drawnCentre;

    // The solved geometry says where the point can be; the drawn centre only helps to pick between
    // the solutions.
    Locus(const PCircle& node) : circle(node.solved), drawnCentre(node.initial.centre) {}
    Locus(const DistanceFrom<PPoint>& from)
        : circle{from.node.solved, from.value}, drawnCentre(from.node.initial) {}
};

// The point stays before or behind the centre, along the line.
Message placeOn(PPoint& point, const PLine& line, const Locus& locus, Failure failure) {
    // lnCircle orders its points along the solved line, so the drawn order carries over even when
    // the line has turned. A point drawn level with the centre takes the later one.
    const bool before = aheadOf(point.initial, locus.drawnCentre, line) < 0;
    return choose(point.solved, lnCircle(line.solved, locus.circle), before, failure);
}

// The point stays on its side of the line through the centres.
Message placeOn(PPoint& point, const Locus& a, const Locus& b, Failure failure) {
    // A point drawn on the line of the centres takes the left solution, which circlesMeet puts
    // first.
    const bool left = sideOf(point.initial, a.drawnCentre, b.drawnCentre) >= 0;
    return choose(point.solved, circlesMeet(a.circle, b.circle), left, failure);
}

Message atCoordinates(PPoint& point, const ConsEnd& at) {
    point.solved = {at.value(0), at.value(1)};
    return nullptr;
}

Message onTwoLines(PPoint& point, const PLine& a, const PLine& b) {
    const std::optional<Vec2> crossing = lnMeet(a.solved, b.solved);
    if (!crossing) return messageOf(Failure::LinesDoNotIntersect);
    point.solved = *crossing;
    return nullptr;
}

Message onLineAndCircle(PPoint& point, const PLine& line, const PCircle& circle) {
    return placeOn(point, line, circle, Failure::LineMissesCircle);
}

Message onTwoCircles(PPoint& point, const PCircle& a, const PCircle& b) {
    // Only identical circles are left to another rule. Concentric circles of different radii go on
    // to circlesMeet, which finds nothing, and that failure ends the solve.
    if (a.solved.centre == b.solved.centre && a.solved.radius == b.solved.radius) return kAmbiguous;
    return placeOn(point, a, b, Failure::CirclesDoNotIntersect);
}

Message atCentre(PPoint& point, const PCircle& circle) {
    point.solved = circle.solved.centre;
    return nullptr;
}

Message onLineAtDistance(PPoint& point, const PLine& line, DistanceFrom<PPoint> from) {
    return placeOn(point, line, from, Failure::LineTooFarFromPoint);
}

// Loci that are one circle leave the point anywhere on it: another rule must decide.
bool areOneCircle(const Locus& a, const Locus& b) {
    // Radii are compared by size: -5 and 5 describe the same circle.
    return eq2(a.circle.centre, b.circle.centre) &&
           isNegligible(std::abs(a.circle.radius) - std::abs(b.circle.radius));
}

Message onCircleAtDistance(PPoint& point, const PCircle& circle, DistanceFrom<PPoint> from) {
    // This has to come before placeOn: circlesMeet can find no points for such circles, and that
    // failure would end the solve instead of passing to the next rule.
    if (areOneCircle(circle, from)) return kAmbiguous;
    return placeOn(point, circle, from, Failure::CircleTooFarFromPoint);
}

Message atTwoDistances(PPoint& point, DistanceFrom<PPoint> a, DistanceFrom<PPoint> b) {
    if (areOneCircle(a, b)) return kAmbiguous;
    return placeOn(point, a, b, Failure::PointsTooFarApart);
}

Message inRigidLink(PPoint& point, const PRigidLink& link) {
    // pos runs parallel to pts, so the point's index serves for both. The point must be in the
    // link; otherwise at() throws.
    point.solved = link.pos.at(std::ranges::find(link.pts, &point) - link.pts.begin());
    return nullptr;
}

// A later entry can settle what an earlier one could not: for a point on two identical circles and
// at a distance from another point, onTwoCircles answers kAmbiguous, and onCircleAtDistance is
// still to be tried.
constexpr Rule kPointRules[] = {
    setRule<atCoordinates, CONS_PT_AT>(),
    setRule<onTwoLines, CONS_PT_ON_LINE, CONS_PT_ON_LINE>(),
    setRule<onLineAndCircle, CONS_PT_ON_LINE, CONS_PT_ON_CIRCLE>(),
    setRule<onTwoCircles, CONS_PT_ON_CIRCLE, CONS_PT_ON_CIRCLE>(),
    setRule<atCentre, CONS_PT_AT_CENTRE>(),
    setRule<onLineAtDistance, CONS_PT_ON_LINE, CONS_PT_DIST_PT>(),
    setRule<onCircleAtDistance, CONS_PT_ON_CIRCLE, CONS_PT_DIST_PT>(),
    setRule<atTwoDistances, CONS_PT_DIST_PT, CONS_PT_DIST_PT>(),
    setRule<inRigidLink, CONS_PT_IN_RIGID>(),
};

} // namespace

std::span<const Rule> pointRules() { return kPointRules; }

} // namespace cazmer
