// The table of constraint types, with their checks and descriptions.
#include "constraints/cons_types.h"

#include "constraints/listing.h"
#include "host/alerts.h"

#include <cstring>

namespace cazmer {
namespace {

Vec2 pointOf(const PNode* node) { return node->as<PPoint>().solved; }
const Line& lineOf(const PNode* node) { return node->as<PLine>().solved; }
const Circle& circleOf(const PNode* node) { return node->as<PCircle>().solved; }

bool isWithin(double difference, double tolerance) { return std::abs(difference) <= tolerance; }

bool isAt(const ConsEnd& end) { return eq2(pointOf(end.node), {end.value(0), end.value(1)}); }
bool isOnLine(const ConsEnd& end) { return isNegligible(lnEval(lineOf(end.other()), pointOf(end.node))); }
bool isOnCircle(const ConsEnd& end) { return isNegligible(circleOf(end.other()).gapTo(pointOf(end.node))); }
bool isAtCentre(const ConsEnd& end) { return eq2(pointOf(end.node), circleOf(end.other()).centre); }

bool isAtDistanceFromPoint(const ConsEnd& end) {
    return isNegligible(distance(pointOf(end.node), pointOf(end.other())) - std::abs(end.value()));
}

bool hasEquation(const ConsEnd& end) {
    const Line& line = lineOf(end.node);
    return isWithin(vCross2(line.normal, {end.value(0), end.value(1)}), PAR_RTOL) &&
           isWithin(line.c - end.value(2), PAR_TOL);
}

bool isHorizontal(const ConsEnd& end) { return isWithin(lineOf(end.node).normal.x, PAR_RTOL); }
bool isVertical(const ConsEnd& end) { return isWithin(lineOf(end.node).normal.y, PAR_RTOL); }

bool isTangentLine(const ConsEnd& end) {
    const Circle& circle = circleOf(end.other());
    return isNegligible(std::abs(lnEval(lineOf(end.node), circle.centre)) - std::abs(circle.radius));
}

bool isAtAngle(const ConsEnd& end) {
    return areParallel(lineOf(end.node).normal, turned(referenceLineOf(end).normal, turnOf(end)));
}

bool isParallel(const ConsEnd& end) {
    return isWithin(vCross2(lineOf(end.node).normal, lineOf(end.other()).normal), PAR_RTOL);
}

bool isAtDistanceFromLine(const ConsEnd& end) {
    const double gap = std::abs(lnEval(lineOf(end.other()), lnFoot(lineOf(end.node))));
    return isParallel(end) && isWithin(gap - std::abs(end.value()), PAR_TOL);
}

bool hasRadius(const ConsEnd& end) { return isWithin(circleOf(end.node).radius - radiusOf(end), PAR_TOL); }

bool isTangentCircle(const ConsEnd& end) {
    const Circle &own = circleOf(end.node), &other = circleOf(end.other());
    const double apart = distance(own.centre, other.centre);
    return isWithin(apart - std::abs(own.radius + other.radius), PAR_TOL) ||
           isWithin(apart - std::abs(own.radius - other.radius), PAR_TOL);
}

// A link that its points deform is found after the solve, when its objects are moved.
bool always(const ConsEnd&) { return true; }

template <auto holds>
bool mirrored(const ConsEnd& end) {
    return holds(end.opposite());
}

// In the order of ConsType.
constexpr ConsTypeInfo kConsTypes[] = {
    {Kind::None, CONS_NONE, 0, always, nullptr},
    {Kind::Point, CONS_NONE, 2, isAt, "^0 at (^1,^2)"},
    {Kind::Point, CONS_LINE_THRU_PT, 0, isOnLine, "^0 on the line"},
    {Kind::Point, CONS_CIRCLE_THRU_PT, 0, isOnCircle, "^0 on the circle"},
    {Kind::Point, CONS_CIRCLE_CENTRE_PT, 0, isAtCentre, "^0 at the center of the circle"},
    {Kind::Point, CONS_PT_DIST_PT, 1, isAtDistanceFromPoint, "^0 at a distance ^1 from the point"},
    {Kind::Line, CONS_NONE, 3, hasEquation, "^0 is (^1,^2,^3)"},
    {Kind::Line, CONS_NONE, 0, isHorizontal, "^0 to be horizontal"},
    {Kind::Line, CONS_NONE, 0, isVertical, "^0 to be vertical"},
    {Kind::Line, CONS_PT_ON_LINE, 0, mirrored<isOnLine>, "^0 through the point"},
    {Kind::Line, CONS_CIRCLE_TAN_LINE, 0, isTangentLine, "^0 tangent to the circle"},
    {Kind::Line, CONS_NONE, 1, isAtAngle, "^0 at angle ^1 cw to the horizontal (rev=^2)"},
    {Kind::Line, CONS_NONE, 1, isAtAngle, "^0 at angle ^1 ccw to the horizontal (rev=^2)"},
    {Kind::Line, CONS_LINE_CCW_LINE, 1, isAtAngle, "^0 at angle ^1 cw to the other line (rev=^2)"},
    {Kind::Line, CONS_LINE_CW_LINE, 1, isAtAngle, "^0 at angle ^1 ccw to the other line (rev=^2)"},
    {Kind::Line, CONS_LINE_PARALLEL, 0, isParallel, "^0 parallel to the other line"},
    {Kind::Line, CONS_LINE_DIST_LINE, 1, isAtDistanceFromLine, "^0 at a distance ^1 from line"},
    {Kind::Circle, CONS_PT_AT_CENTRE, 0, mirrored<isAtCentre>, "^0 with its center at the point"},
    {Kind::Circle, CONS_NONE, 1, hasRadius, "^0 radius ^1"},
    {Kind::Circle, CONS_PT_ON_CIRCLE, 0, mirrored<isOnCircle>, "^0 to go through the point"},
    {Kind::Circle, CONS_LINE_TAN_CIRCLE, 0, mirrored<isTangentLine>, "^0 to be tangent to the line"},
    {Kind::Circle, CONS_CIRCLE_TAN_CIRCLE, 0, isTangentCircle, "^0 to be tangent to the other circle"},
    {Kind::Point, CONS_RIGID_HAS_PT, 0, always, nullptr},
    {Kind::RigidLink, CONS_PT_IN_RIGID, 0, always, nullptr},
};
static_assert(std::size(kConsTypes) == CONS_RIGID_HAS_PT + 1);

const char* templateOf(const ConsEnd& end) {
    if (end.type == CONS_CIRCLE_RADIUS && end.flag()) return "^0 diameter ^1";
    if (const char* description = kConsTypes[end.type].description) return description;
    parPrint("!unknown constraint type: %d", end.type);
    return "^0";
}

} // namespace

const ConsTypeInfo& consTypeInfo(ConsType type) { return kConsTypes[type]; }

double radiusOf(const ConsEnd& end) { return std::abs(end.value()) / (end.flag() ? 2 : 1); }

double turnOf(const ConsEnd& end) {
    const bool clockwise = end.type == CONS_LINE_CW_HORIZ || end.type == CONS_LINE_CW_LINE;
    return (clockwise ? -end.value() : end.value()) * kRadiansPerDegree;
}

Line referenceLineOf(const ConsEnd& end) { return end.other() ? lineOf(end.other()) : HORIZ_REF; }

std::string numberText(double number) {
    char text[32];
    hostFormatString(text, "%g", number);
    return text;
}

HostBlock<char[]> describeCons(const char* name, const ConsEnd& end) {
    std::vector<std::string> texts{name};
    for (int i = 0; i < kConsTypes[end.type].valueCount; ++i) texts.push_back(numberText(end.value(i)));
    if (isAngle(end.type)) texts.push_back(std::to_string(end.cons->values[kFlagWord]));
    return fillTemplate(hostTranslateText(templateOf(end)), texts);
}

HostBlock<char[]> fillTemplate(const char* pattern, const std::vector<std::string>& texts) {
    std::vector<const char*> chars;
    std::vector<int> lengths;
    for (const std::string& text : texts) {
        chars.push_back(text.c_str());
        lengths.push_back(static_cast<int>(text.size()));
    }
    return HostBlock<char[]>(hostFormatTemplate(pattern, static_cast<int>(std::strlen(pattern)),
                                                static_cast<int>(texts.size()), chars.data(),
                                                lengths.data()));
}

} // namespace cazmer

int initParCheck() { return 0; }
