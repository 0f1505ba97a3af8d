// Turning dimensions into lines and constraints.
#include "constraints/listing.h"
#include "constraints/network.h"
#include "constraints/session.h"
#include "constraints/solver.h"

namespace cazmer {
namespace {

constexpr Vec2 kAlongX{1, 0}, kAlongY{0, 1};

// The arguments of cazmerMeztor1 and cazmerMeztor2.
struct Dimension {
    int type;
    ValueRef value;
    Vec2 text, p1, p2;
    Vec2 p3{}, p4{};
};

// The types without p3 and p4 need not pass them.
Dimension readDimension(const char* word, int type, ValueRef value, const double* p0, const double* p1,
                        const double* p2, const double* p3, const double* p4) {
    if (debugging.traceOn)
        trace("%d %g mkvalue %g %g %g %g %g %g 0 0 0 0 %s\n", type, parValue(value), p0[0], p0[1], p1[0],
              p1[1], p2[0], p2[1], word);
    if (type != CAZMER_ANGULAR && type != CAZMER_LINEAR)
        return {type, value, toVec2(p0), toVec2(p1), toVec2(p2)};
    return {type, value, toVec2(p0), toVec2(p1), toVec2(p2), toVec2(p3), toVec2(p4)};
}

// A measured point that lies on the dimension line has an extension line of no length.
void addExtensionLine(Vec2 from, Vec2 to, Vec2 direction) {
    if (!mkSegment(from, to)) mkRay(from, direction);
}

// The direction of a slanted dimension's extension lines: its first leg, else its second. Without either it
// measures at right angles to the line between its points.
Vec2 extensionDirection(const Dimension& d) {
    const Vec2 leg = isNegligible(vLen2(d.p3 - d.p1)) ? d.p4 - d.p2 : d.p3 - d.p1;
    return isNegligible(vLen2(leg)) ? vPerp2(d.p2 - d.p1) : leg;
}

bool hasLegs(const Dimension& d) {
    return !isNegligible(vLen2(d.p3 - d.p1)) || !isNegligible(vLen2(d.p4 - d.p2));
}

int addLines(const Dimension& d) {
    switch (d.type) {
    case CAZMER_HORIZONTAL:
        for (const Vec2 p : {d.p1, d.p2}) addExtensionLine(p, {p.x, d.text.y}, kAlongY);
        return 0;
    case CAZMER_VERTICAL:
        for (const Vec2 p : {d.p1, d.p2}) addExtensionLine(p, {d.text.x, p.y}, kAlongX);
        return 0;
    case CAZMER_RADIUS:
    case CAZMER_DIAMETER:
        if (findCircle(d.p1, d.p2)) mkSegment(d.p1, d.p2, LineUse::Auxiliary);
        return 0;
    case CAZMER_ANGULAR:
        mkSegment(d.p1, d.p3);
        mkSegment(d.p2, d.p4);
        return 0;
    case CAZMER_LINEAR:
        // A leg of no length takes the other's direction; a dimension without legs holds its points'
        // distance. A leg shorter than the tolerance counts as none, as the second pass reads it: the
        // direction of so short a leg is rounding's.
        for (const auto& [p, end] : {std::pair{d.p1, d.p3}, {d.p2, d.p4}})
            if ((isNegligible(distance(p, end)) || !mkSegment(p, end)) && hasLegs(d))
                mkRay(p, extensionDirection(d));
        return 0;
    default: hostDebugPrint("[cazmerMeztor1] Unknown dimension type in meztorLines:%d\n", d.type); return 1;
    }
}

// Makes the constraints of one dimension.
class ConstraintMaker {
public:
    explicit ConstraintMaker(const Dimension& dimension) : d(dimension) {}

    // False when a constraint was refused, for whatever reason.
    bool make() {
        removeFreePoint(d.text);
        switch (d.type) {
        case CAZMER_HORIZONTAL: holdOrLeaveOut(separateExtensionLines(kAlongY)); break;
        case CAZMER_VERTICAL:   holdOrLeaveOut(separateExtensionLines(kAlongX)); break;
        case CAZMER_LINEAR:     constrainLength(); break;
        case CAZMER_ANGULAR:    constrainAngle(); break;
        case CAZMER_RADIUS:
        case CAZMER_DIAMETER:   constrainRadius(); break;
        default:
            hostDebugPrint("[cazmerMeztor2] Unknown dimension type in meztorLines:%d\n", d.type);
            return false;
        }
        return allMade;
    }

private:
    // Each constraint that contradicts one already made is a conflict of its own.
    void require(PNode* a, PNode* b, ConsType type, const ConsValues& values) {
        const MadeCons made = mkCons(a, b, type, values);
        if (made.status != ConsStatus::Made) allMade = false;
        if (made.status == ConsStatus::Contradicts) addConflict(*made.cons);
    }

    // A dimension that nothing holds leaves its value unheld, so the solve must fail.
    void holdOrLeaveOut(bool held) {
        if (held) return;
        allMade = false;
        ++solution.dimensionsLeftOut;
    }

    std::optional<ValueRef> newValue(double number) {
        const std::optional<ValueRef> value = mkValue(number);
        if (!value) allMade = false;
        return value;
    }

    // False when either line is missing.
    bool separateExtensionLines(Vec2 direction) {
        PLine *first = findLine(d.p1, d.p1 + direction), *second = findLine(d.p2, d.p2 + direction);
        if (first && second) {
            require(first, second, CONS_LINE_DIST_LINE, {d.value});
            return true;
        }
        hostDebugPrint("[cazmerMeztor2] Dimension line not found in meztorProc\n");
        return false;
    }

    // When the dimension line is parallel to the measured points, it is their distance too.
    void constrainLength() {
        PPoint *first = findPoint(d.p1), *second = findPoint(d.p2);
        const bool betweenPoints = first && second && eq2(d.p3 - d.p1, d.p4 - d.p2);
        if (betweenPoints) require(first, second, CONS_PT_DIST_PT, {d.value});

        // Without legs it may stand for the points' distance alone; with legs it measures between them.
        holdOrLeaveOut(separateExtensionLines(extensionDirection(d)) || (betweenPoints && !hasLegs(d)));
    }

    void constrainRadius() {
        PCircle* circle = findCircle(d.p1, d.p2);
        holdOrLeaveOut(circle);
        if (!circle) return;
        require(circle, nullptr, CONS_CIRCLE_RADIUS, {d.value, d.type == CAZMER_DIAMETER});
        if (PLine* leader = findLine(d.p1, d.p2)) keepDirection(*leader);
    }

    // A leader that two dimensions share keeps the direction that it was given first.
    void keepDirection(PLine& leader) {
        if (const auto degrees = newValue(angleOf(leader.drawnDirection()) * kDegreesPerRadian))
            mkCons(&leader, nullptr, CONS_LINE_CCW_HORIZ, {*degrees, false});
    }

    void constrainAngle() {
        PLine *first = findLine(d.p1, d.p3), *second = findLine(d.p2, d.p4);
        holdOrLeaveOut(first && second);
        if (!first || !second) return;
        const bool reverse =
            vDot2(first->drawnDirection(), d.p3 - d.p1) * vDot2(second->drawnDirection(), d.p4 - d.p2) < 0;
        require(first, second, CONS_LINE_CCW_LINE, {d.value, reverse});
        holdDimensionArc();
    }

    // The shorter leg keeps its length, and the dimension's arc then finds the end of the other.
    void holdDimensionArc() {
        const std::optional<Vec2> vertex = lnMeet(lnThru(d.p1, d.p3).value(), lnThru(d.p2, d.p4).value());
        if (!vertex) {
            allMade = false;
            return;
        }
        mkCircle({*vertex, distance(d.p3, *vertex)}, angleOf(d.p4 - d.p2), angleOf(d.p3 - d.p1));
        if (distance(d.p2, d.p4) <= distance(d.p1, d.p3))
            keepDistance(d.p2, d.p4);
        else
            keepDistance(d.p1, d.p3);
    }

    void keepDistance(Vec2 p, Vec2 q) {
        if (const auto length = newValue(distance(p, q)))
            require(findPoint(p), findPoint(q), CONS_PT_DIST_PT, {*length});
    }

    const Dimension d;
    bool allMade = true;
};

} // namespace
} // namespace cazmer

using namespace cazmer;

int cazmerMeztor1(int type, ValueRef value, const double p0[2], const double p1[2], const double p2[2],
                  const double p3[2], const double p4[2]) {
    return unlessAborted(
        [&] { return addLines(readDimension("pmeztor1", type, value, p0, p1, p2, p3, p4)); });
}

int cazmerMeztor2(int type, ValueRef value, const double p0[2], const double p1[2], const double p2[2],
                  const double p3[2], const double p4[2]) {
    return unlessAborted([&] {
        return ConstraintMaker(readDimension("pmeztor2", type, value, p0, p1, p2, p3, p4)).make() ? 0 : 1;
    });
}
