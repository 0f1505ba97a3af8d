// The rules that place a circle: from its centre, from its radius, or from three points and tangents.
#include "constraints/cons_types.h"
#include "constraints/rules.h"

namespace cazmer {
namespace {

struct Radius {
    double value;

    Radius(const ConsEnd& end) : value(radiusOf(end)) {}
};

// What the drawing shows

double drawnSide(const PCircle& circle, const PLine& line) {
    return lnEval(line.initial, circle.initial.centre);
}

bool drawnOnSameSide(const PCircle& circle, const PLine& a, const PLine& b) {
    return drawnSide(circle, a) * drawnSide(circle, b) >= 0;
}

bool drawnAround(const PCircle& circle, const PCircle& other) {
    return circle.initial.radius > other.initial.radius && circle.initial.gapTo(other.initial.centre) <= 0;
}

bool drawnOutside(const PCircle& circle, const PCircle& other) {
    return other.initial.gapTo(circle.initial.centre) > 0;
}

// Where the centre can be

// At the radius from the line, on the side that has the sign of `side`.
Line centresTouching(const PLine& line, Radius radius, double side) {
    return shifted(line.solved, side >= 0 ? radius.value : -radius.value);
}

// At the radius from `other`: around it if so drawn, else outside or inside it.
Circle centresTouching(const PCircle& circle, const PCircle& other, Radius radius, bool outside) {
    const auto [centre, otherRadius] = other.solved;
    if (drawnAround(circle, other)) return {centre, std::abs(radius.value - otherRadius)};
    return {centre, outside ? otherRadius + radius.value : otherRadius - radius.value};
}

Line bisector(Vec2 a, Vec2 b) { return lineWithNormal(vNorm2(b - a), midpoint(a, b)); }

// The points equally far from two lines, and on the same side of both or on opposite sides.
Line bisector(const Line& a, const Line& b, bool sameSide) {
    const Line other = flippedIf(sameSide, b);
    return lnNorm({a.normal + other.normal, a.c + other.c});
}

// The centres on `axis` of the circles that pass through `focus` and touch `directrix`.
struct ParabolaProblem {
    Line axis, directrix;
    Vec2 focus;
};

Message onlySolution(const std::optional<Vec2>& point, Solutions& solutions) {
    if (!point) return messageOf(Failure::NoCircle);
    solutions = {*point, *point};
    return nullptr;
}

// Puts the parabola's points into the equation of the axis, which gives a t^2 + b t + c = 0.
Message parabolaMeet(const ParabolaProblem& problem, Solutions& solutions) {
    const Line& axis = problem.axis;
    const Vec2 normal = problem.directrix.normal;
    const double height = lnEval(problem.directrix, problem.focus);
    if (isNegligible(height)) // the parabola has closed to the normal through the focus
        return onlySolution(lnMeet(lineWithNormal(vPerp2(normal), problem.focus), axis), solutions);

    const Vec2 vertex = problem.focus - height / 2 * normal;
    const auto at = [&](double t) { return vertex + 2 * height * (t * t * normal + t * vPerp2(normal)); };
    const double a = 2 * height * vDot2(normal, axis.normal);
    const double b = 2 * height * vCross2(normal, axis.normal);
    const double c = lnEval(axis, vertex);
    if (std::abs(vDot2(normal, axis.normal)) < PAR_RTOL)
        return onlySolution(b != 0 ? std::optional(at(-c / b)) : std::nullopt, solutions);
    if (const Vec2 nearest = at(-b / (2 * a)); isNegligible(lnEval(axis, nearest)))
        return onlySolution(nearest, solutions);

    const double discriminant = b * b - 4 * a * c;
    if (!(discriminant >= 0)) return messageOf(Failure::CircleIncompatible);
    const double root = std::sqrt(discriminant);
    solutions = {at((-b - root) / (2 * a)), at((root - b) / (2 * a))};
    return nullptr;
}

// A parabola problem, and a line whose sides usually tell its solutions apart.
struct SidedProblem {
    ParabolaProblem problem;
    Line divider;
};

// Whether the drawn centre is the first solution of the drawn problem; none if that has no solution.
std::optional<bool> drawnAsFirst(const PCircle& circle, const ParabolaProblem& drawn) {
    Solutions centres;
    if (parabolaMeet(drawn, centres)) return std::nullopt;
    return distance(centres.first, circle.initial.centre) <= distance(centres.second, circle.initial.centre);
}

Message placeOnParabola(PCircle& circle, const SidedProblem& drawn, const SidedProblem& solved) {
    Solutions centres;
    if (Message failure = parabolaMeet(solved.problem, centres)) return failure;

    const double side = lnEval(drawn.divider, circle.initial.centre);
    const double firstSide = lnEval(solved.divider, centres.first);
    const bool sidesTell = !isNegligible(side) && firstSide * lnEval(solved.divider, centres.second) < 0;
    bool takeFirst = side * firstSide > 0;
    if (!sidesTell) takeFirst = drawnAsFirst(circle, drawn.problem).value_or(takeFirst);

    const Vec2 centre = takeFirst ? centres.first : centres.second;
    circle.solved = {centre, distance(centre, solved.problem.focus)};
    return nullptr;
}

// With the centre

Message centredWithRadius(PCircle& circle, const PPoint& centre, Radius radius) {
    circle.solved = {centre.solved, radius.value};
    return nullptr;
}

Message centredThroughPoint(PCircle& circle, const PPoint& centre, const PPoint& point) {
    circle.solved = {centre.solved, distance(point.solved, centre.solved)};
    return nullptr;
}

Message centredTouchingLine(PCircle& circle, const PPoint& centre, const PLine& line) {
    circle.solved = {centre.solved, std::abs(lnEval(line.solved, centre.solved))};
    return nullptr;
}

Message centredTouchingCircle(PCircle& circle, const PPoint& centre, const PCircle& other) {
    const double apart = distance(centre.solved, other.solved.centre);
    const double beyond = drawnAround(circle, other) ? other.solved.radius : -other.solved.radius;
    circle.solved = {centre.solved, std::abs(apart + beyond)};
    return nullptr;
}

// With the radius

Message sizedThroughTwoPoints(PCircle& circle, Radius radius, const PPoint& a, const PPoint& b) {
    circle.solved.radius = radius.value;
    return choose(circle.solved.centre, circlesMeet({a.solved, radius.value}, {b.solved, radius.value}),
                  sideOf(circle.initial.centre, a.initial, b.initial) > 0, Failure::CirclePointsTooFarApart);
}

Message sizedThroughPointTouchingLine(PCircle& circle, Radius radius, const PPoint& point,
                                      const PLine& line) {
    circle.solved.radius = radius.value;
    const double pointSide = lnEval(line.solved, point.solved);
    const Line centres =
        centresTouching(line, radius, isNegligible(pointSide) ? drawnSide(circle, line) : pointSide);
    return choose(circle.solved.centre, lnCircle(centres, {point.solved, radius.value}),
                  aheadOf(circle.initial.centre, point.initial, line) <= 0,
                  Failure::CirclePointTooFarFromLine);
}

Message sizedThroughPointTouchingCircle(PCircle& circle, Radius radius, const PPoint& point,
                                        const PCircle& other) {
    circle.solved.radius = radius.value;
    const double gap = other.solved.gapTo(point.solved);
    const bool outside = isNegligible(gap) ? drawnOutside(circle, other) : gap > 0;
    const Circle centres = centresTouching(circle, other, radius, outside);
    return choose(circle.solved.centre, circlesMeet(centres, {point.solved, radius.value}),
                  sideOf(circle.initial.centre, other.initial.centre, point.initial) >= 0,
                  Failure::CirclePointTooFarFromCircle);
}

// Between parallel lines or concentric circles it fits anywhere or nowhere.
Message fitInGap(double gap, Radius radius, Failure failure) {
    return isNegligible(std::abs(gap) - 2 * radius.value) ? kAmbiguous : messageOf(failure);
}

Message sizedTouchingTwoLines(PCircle& circle, Radius radius, const PLine& a, const PLine& b) {
    circle.solved.radius = radius.value;
    if (areParallel(a.solved.normal, b.solved.normal)) {
        const Line aligned = flippedIf(vDot2(a.solved.normal, b.solved.normal) < 0, b.solved);
        return fitInGap(a.solved.c - aligned.c, radius, Failure::CircleTwoLinesParallel);
    }
    const bool turnedOver =
        vCross2(a.initial.normal, b.initial.normal) * vCross2(a.solved.normal, b.solved.normal) < 0;
    const double sense = turnedOver ? -1 : 1;
    const std::optional<Vec2> centre = lnMeet(centresTouching(a, radius, sense * drawnSide(circle, a)),
                                              centresTouching(b, radius, sense * drawnSide(circle, b)));
    if (!centre) return messageOf(Failure::NoCircle);
    circle.solved.centre = *centre;
    return nullptr;
}

Message sizedTouchingLineAndCircle(PCircle& circle, Radius radius, const PLine& line, const PCircle& other) {
    circle.solved.radius = radius.value;
    const Line besideLine = centresTouching(line, radius, drawnSide(circle, line));
    const Circle besideCircle = centresTouching(circle, other, radius, drawnOutside(circle, other));
    return choose(circle.solved.centre, lnCircle(besideLine, besideCircle),
                  aheadOf(circle.initial.centre, other.initial.centre, line) < 0,
                  Failure::CircleLineTooFarFromCircle);
}

Message sizedTouchingTwoCircles(PCircle& circle, Radius radius, const PCircle& a, const PCircle& b) {
    circle.solved.radius = radius.value;
    if (eq2(a.solved.centre, b.solved.centre))
        return fitInGap(a.solved.radius - b.solved.radius, radius, Failure::CircleCirclesConcentric);
    const auto beside = [&](const PCircle& other) -> Circle {
        const bool external =
            isNegligible(other.initial.gapTo(circle.initial.centre) - circle.initial.radius);
        return {other.solved.centre,
                std::abs(other.solved.radius + (external ? radius.value : -radius.value))};
    };
    return choose(circle.solved.centre, circlesMeet(beside(a), beside(b)),
                  sideOf(circle.initial.centre, a.initial.centre, b.initial.centre) > 0,
                  Failure::CircleCirclesTooFarApart);
}

// With neither

Message throughThreePoints(PCircle& circle, const PPoint& a, const PPoint& b, const PPoint& c) {
    const std::optional<Vec2> centre = lnMeet(bisector(a.solved, b.solved), bisector(b.solved, c.solved));
    if (!centre) return messageOf(Failure::CirclePointsCollinear);
    circle.solved = {*centre, distance(a.solved, *centre)};
    return nullptr;
}

Message throughTwoPointsTouchingLine(PCircle& circle, const PPoint& a, const PPoint& b, const PLine& line) {
    const auto pose = [](Vec2 p, Vec2 q, const Line& tangent) {
        return SidedProblem{{bisector(p, q), tangent, p}, lineWithNormal(vPerp2(vNorm2(q - p)), p)};
    };
    return placeOnParabola(circle, pose(a.initial, b.initial, line.initial),
                           pose(a.solved, b.solved, line.solved));
}

Message throughPointTouchingTwoLines(PCircle& circle, const PPoint& point, const PLine& a, const PLine& b) {
    const auto pose = [sameSide = drawnOnSameSide(circle, a, b)](Vec2 p, const Line& first,
                                                                 const Line& second) {
        return SidedProblem{{bisector(first, second, sameSide), second, p},
                            lineWithNormal(vPerp2(first.normal), p)};
    };
    return placeOnParabola(circle, pose(point.initial, a.initial, b.initial),
                           pose(point.solved, a.solved, b.solved));
}

Message touchingThreeLines(PCircle& circle, const PLine& a, const PLine& b, const PLine& c) {
    const std::optional<Vec2> centre = lnMeet(bisector(a.solved, b.solved, drawnOnSameSide(circle, a, b)),
                                              bisector(b.solved, c.solved, drawnOnSameSide(circle, b, c)));
    if (!centre) return messageOf(Failure::CircleThreeLinesParallel);
    circle.solved = {*centre, std::abs(lnEval(a.solved, *centre))};
    return nullptr;
}

constexpr ConsType kCentre = CONS_CIRCLE_CENTRE_PT, kRadius = CONS_CIRCLE_RADIUS,
                   kPoint = CONS_CIRCLE_THRU_PT, kLine = CONS_CIRCLE_TAN_LINE,
                   kCircle = CONS_CIRCLE_TAN_CIRCLE;

constexpr Rule kCircleRules[] = {
    setRule<centredWithRadius, kCentre, kRadius>(),
    setRule<centredThroughPoint, kCentre, kPoint>(),
    setRule<centredTouchingLine, kCentre, kLine>(),
    setRule<centredTouchingCircle, kCentre, kCircle>(),
    setRule<sizedThroughTwoPoints, kRadius, kPoint, kPoint>(),
    setRule<sizedThroughPointTouchingLine, kRadius, kPoint, kLine>(),
    setRule<sizedThroughPointTouchingCircle, kRadius, kPoint, kCircle>(),
    setRule<sizedTouchingTwoLines, kRadius, kLine, kLine>(),
    setRule<sizedTouchingLineAndCircle, kRadius, kLine, kCircle>(),
    setRule<sizedTouchingTwoCircles, kRadius, kCircle, kCircle>(),
    setRule<throughThreePoints, kPoint, kPoint, kPoint>(),
    setRule<throughTwoPointsTouchingLine, kPoint, kPoint, kLine>(),
    setRule<throughPointTouchingTwoLines, kPoint, kLine, kLine>(),
    setRule<touchingThreeLines, kLine, kLine, kLine>(),
};

} // namespace

std::span<const Rule> circleRules() { return kCircleRules; }

} // namespace cazmer
