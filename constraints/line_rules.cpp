// The rules that place a line. Each keeps the direction in which the line was drawn, because the rules that
// build on the line tell its sides by it.
#include "constraints/cons_types.h"
#include "constraints/rules.h"

namespace cazmer {
namespace {

bool runsAgainst(const PLine& line, Vec2 drawnDirection) {
    return vDot2(line.drawnDirection(), drawnDirection) < 0;
}

// The normal that a constraint on the line's direction asks for.
Vec2 requiredNormal(const PLine& line, const ConsEnd& direction) {
    switch (direction.type) {
    case CONS_LINE_HORIZ:    return {0, line.drawnDirection().x > 0 ? 1.0 : -1.0};
    case CONS_LINE_VERT:     return {line.drawnDirection().y > 0 ? -1.0 : 1.0, 0};
    case CONS_LINE_PARALLEL: {
        const PLine& other = direction.other()->as<PLine>();
        return flippedIf(runsAgainst(line, other.drawnDirection()), other.solved).normal;
    }
    default: return turned(flippedIf(direction.flag(), referenceLineOf(direction)).normal, turnOf(direction));
    }
}

// The tangent with that normal which has the circle on the side where it was drawn.
Line tangentWithNormal(const PLine& line, const PCircle& circle, Vec2 normal) {
    const bool centreOnLeft = lnEval(line.initial, circle.initial.centre) >= 0;
    const double radius = circle.solved.radius;
    return shifted(lineWithNormal(normal, circle.solved.centre), centreOnLeft ? -radius : radius);
}

// Where the tangents from p touch the circle: on the circle of Thales over p and the centre. The first is to
// the left as seen from p.
std::optional<Solutions> touchingPoints(Vec2 p, const Circle& circle) {
    const Vec2 middle = midpoint(p, circle.centre);
    return circlesMeet({middle, distance(middle, p)}, circle);
}

Message fromEquation(PLine& line, const ConsEnd& equation) {
    line.solved = lnNorm({{equation.value(0), equation.value(1)}, equation.value(2)});
    return nullptr;
}

Message throughPointInDirection(PLine& line, const PPoint& point, const ConsEnd& direction) {
    line.solved = lineWithNormal(requiredNormal(line, direction), point.solved);
    return nullptr;
}

Message throughTwoPoints(PLine& line, const PPoint& a, const PPoint& b) {
    if (const std::optional<Line> through = lnThru(a.solved, b.solved))
        line.solved = flippedIf(runsAgainst(line, b.initial - a.initial), *through);
    return nullptr;
}

Message tangentThroughPoint(PLine& line, const PPoint& point, const PCircle& circle) {
    const Vec2 drawnToCentre = circle.initial.centre - point.initial;
    if (isNegligible(circle.solved.gapTo(point.solved))) {
        const Line facingOut = lineWithNormal(vNorm2(point.solved - circle.solved.centre), point.solved);
        line.solved = flippedIf(vDot2(drawnToCentre, line.initial.normal) > 0, facingOut);
        return nullptr;
    }
    const double ahead = vDot2(line.drawnDirection(), drawnToCentre);
    const bool touchesOnLeft = ahead * vCross2(line.drawnDirection(), drawnToCentre) <= 0;
    Vec2 touch;
    if (Message failure =
            choose(touch, touchingPoints(point.solved, circle.solved), touchesOnLeft, Failure::NoTangent))
        return failure;
    line.solved =
        (ahead > 0 ? lnThru(point.solved, touch) : lnThru(touch, point.solved)).value_or(line.solved);
    return nullptr;
}

// Shrinks the smaller circle to its centre and changes the larger by as much: the tangent from that centre is
// parallel to the one that is sought.
Message tangentToTwoCircles(PLine& line, const PCircle& a, const PCircle& b) {
    const bool aIsSmaller = a.solved.radius < b.solved.radius;
    const PCircle &smaller = aIsSmaller ? a : b, &larger = aIsSmaller ? b : a;
    const double largerOnLeft = lnEval(line.initial, larger.initial.centre);
    const bool outer = largerOnLeft * lnEval(line.initial, smaller.initial.centre) >= 0;
    const Vec2 from = smaller.solved.centre;
    const double radius = smaller.solved.radius;
    const Circle changed{larger.solved.centre, larger.solved.radius + (outer ? -radius : radius)};

    const std::optional<Solutions> touches = touchingPoints(from, changed);
    if (!touches) return messageOf(Failure::NoCommonTangent);
    if (isNegligible(changed.gapTo(from))) { // the circles touch each other, and the line passes between
        const Vec2 toLarger = vNorm2(changed.centre - from);
        line.solved = tangentWithNormal(line, larger, largerOnLeft >= 0 ? toLarger : -toLarger);
        return nullptr;
    }
    const double ahead = aheadOf(larger.initial.centre, smaller.initial.centre, line);
    const bool touchesOnLeft = largerOnLeft * ahead < 0;
    const Line parallel =
        lnThru(from, touchesOnLeft ? touches->first : touches->second).value_or(line.solved);
    line.solved = flippedIf(ahead < 0, shifted(parallel, touchesOnLeft == outer ? radius : -radius));
    return nullptr;
}

Message atDistanceFromLine(PLine& line, DistanceFrom<PLine> from) {
    const PLine& other = from.node;
    const bool onLeft = vDot2(line.p0 - other.p0, other.initial.normal) >= 0;
    const Line parallel = shifted(other.solved, onLeft ? from.value : -from.value);
    line.solved = flippedIf(runsAgainst(line, other.drawnDirection()), parallel);
    return nullptr;
}

Message tangentInDirection(PLine& line, const PCircle& circle, const ConsEnd& direction) {
    line.solved = tangentWithNormal(line, circle, requiredNormal(line, direction));
    return nullptr;
}

constexpr Rule kLineRules[] = {
    setRule<fromEquation, CONS_LINE_IS>(),
    setRule<throughPointInDirection, CONS_LINE_THRU_PT, CONS_LINE_HORIZ>(),
    setRule<throughPointInDirection, CONS_LINE_THRU_PT, CONS_LINE_VERT>(),
    setRule<throughTwoPoints, CONS_LINE_THRU_PT, CONS_LINE_THRU_PT>(),
    setRule<tangentThroughPoint, CONS_LINE_THRU_PT, CONS_LINE_TAN_CIRCLE>(),
    setRule<tangentToTwoCircles, CONS_LINE_TAN_CIRCLE, CONS_LINE_TAN_CIRCLE>(),
    setRule<throughPointInDirection, CONS_LINE_THRU_PT, CONS_LINE_CW_HORIZ>(),
    setRule<throughPointInDirection, CONS_LINE_THRU_PT, CONS_LINE_CCW_HORIZ>(),
    setRule<throughPointInDirection, CONS_LINE_THRU_PT, CONS_LINE_CW_LINE>(),
    setRule<throughPointInDirection, CONS_LINE_THRU_PT, CONS_LINE_CCW_LINE>(),
    setRule<throughPointInDirection, CONS_LINE_THRU_PT, CONS_LINE_PARALLEL>(),
    setRule<atDistanceFromLine, CONS_LINE_DIST_LINE>(),
    setRule<tangentInDirection, CONS_LINE_TAN_CIRCLE, CONS_LINE_HORIZ>(),
    setRule<tangentInDirection, CONS_LINE_TAN_CIRCLE, CONS_LINE_VERT>(),
    setRule<tangentInDirection, CONS_LINE_TAN_CIRCLE, CONS_LINE_CW_LINE>(),
    setRule<tangentInDirection, CONS_LINE_TAN_CIRCLE, CONS_LINE_CCW_LINE>(),
};

} // namespace

std::span<const Rule> lineRules() { return kLineRules; }

} // namespace cazmer
