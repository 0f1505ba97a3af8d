// Finding incidences, tangencies and axis directions in the drawn geometry.
#include "constraints/implicit.h"

#include "constraints/network.h"

namespace cazmer {
namespace {

// Turns what the drawing shows within tolerance into constraints. A point is first joined to the
// lines and arcs around it, and only those newly joined are then compared with each other for
// tangency, so they must be in the network before the point is handed in. A repeated incidence is
// not Made and drops out of the tangency step. The direction and seam functions work on one line
// or one full circle alone.
bool join(PNode& a, PNode& b, ConsType type) { return mkCons(&a, &b, type).status == ConsStatus::Made; }

bool pointOnSegment(Vec2 p, const PLine& line) {
    const Vec2 direction = line.drawnDirection();
    return isNegligible(lnEval(line.initial, p)) && vDot2(p - line.p0, direction) >= -PAR_TOL &&
           vDot2(p - line.p1, direction) < PAR_TOL;
}

bool touchAt(Vec2 p, const Line& line, const Circle& circle) {
    // Once p is known to lie on the circle, the cross product over the radius is the sine between
    // the normal and the spoke to p. With radius 10, a normal of (0, 1) and p at (0, 10) from the
    // centre it is 0; at (10, 0) it is 1, and the line touches elsewhere.
    return isNegligible(std::abs(lnEval(line, circle.centre)) - circle.radius) &&
           std::abs(vCross2(line.normal, p - circle.centre)) / circle.radius < PAR_RTOL;
}

bool touch(const Circle& a, const Circle& b) {
    const double apart = distance(a.centre, b.centre);
    // Radii 5 and 3 touch from outside when the centres are 8 apart, and from inside when they are
    // 2 apart.
    return isNegligible(a.radius + b.radius - apart) || isNegligible(std::abs(a.radius - b.radius) - apart);
}

// These two answer the nodes that the point is newly held on.
std::vector<PLine*> holdOnLines(PPoint& point) {
    std::vector<PLine*> through;
    for (PLine* line : network.lines.around(point.initial))
        if (pointOnSegment(point.initial, *line) && join(point, *line, CONS_PT_ON_LINE))
            through.push_back(line);
    return through;
}

std::vector<PCircle*> holdOnCircles(PPoint& point) {
    std::vector<PCircle*> through;
    for (PCircle* arc : network.circles.around(point.initial)) {
        if (pointOnArc(point.initial, *arc) && join(point, *arc, CONS_PT_ON_CIRCLE)) through.push_back(arc);
        if (isNegligible(distance(point.initial, arc->initial.centre))) join(point, *arc, CONS_PT_AT_CENTRE);
    }
    return through;
}

} // namespace

void findImplicitCons(PPoint& point) {
    const std::vector<PLine*> lines = holdOnLines(point);
    const std::vector<PCircle*> arcs = holdOnCircles(point);
    for (PCircle* arc : arcs) {
        for (PLine* line : lines)
            if (touchAt(point.initial, line->initial, arc->initial)) join(*line, *arc, CONS_LINE_TAN_CIRCLE);
        for (PCircle* other : arcs)
            if (other != arc && touch(arc->initial, other->initial))
                join(*arc, *other, CONS_CIRCLE_TAN_CIRCLE);
    }
}

void keepAxisDirection(PLine& line) {
    if (std::abs(line.initial.normal.x) < PAR_RTOL) mkCons(&line, nullptr, CONS_LINE_HORIZ);
    if (std::abs(line.initial.normal.y) < PAR_RTOL) mkCons(&line, nullptr, CONS_LINE_VERT);
}

void holdSeam(PCircle& circle) {
    const Vec2 seamPlace = circle.initial.at(circle.start);
    PPoint* seam = circle.isFull() ? findPoint(seamPlace) : nullptr;
    if (!seam) return;
    // The seam's place had to be read from the old start before this reset.
    circle.start = 0;
    circle.end = kFullTurn;
    if (seam->constraints.size() != 1) return;

    // A seam that was drawn elsewhere than level with the centre keeps its angle, or it would turn round.
    PLine* spoke = mkSegment(circle.initial.centre, seamPlace, LineUse::Auxiliary);
    // There is no spoke if the seam and the centre give no direction.
    if (!spoke) return;
    if (std::abs(spoke->initial.normal.x) < PAR_RTOL) {
        mkCons(spoke, nullptr, CONS_LINE_HORIZ);
    } else if (const std::optional<ValueRef> degrees =
                   mkValue(angleOf(spoke->drawnDirection()) * kDegreesPerRadian)) {
        mkCons(spoke, nullptr, CONS_LINE_CCW_HORIZ, {*degrees, false});
    }
    // Without a point at the centre, mkCons refuses the null node and makes nothing.
    mkCons(findPoint(circle.initial.centre), spoke, CONS_PT_ON_LINE);
    mkCons(seam, spoke, CONS_PT_ON_LINE);
}

} // namespace cazmer
