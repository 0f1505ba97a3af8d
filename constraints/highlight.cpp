// Drawing highlights, and the texts of conflicts.
#include "constraints/highlight.h"

#include "common/drawing_guards.h"
#include "constraints/cons_types.h"
#include "constraints/network.h"
#include "constraints/session.h"
#include "constraints/solver.h"
#include "host/script.h"

#include <algorithm>
#include <cstring>

namespace cazmer {
namespace {

constexpr int kHighlightColor = 224;
constexpr int kHighlightWidth = 3;
constexpr int kThinSolidPen = 0;
constexpr double kArcStep = 0.2; // radians

// While it lives, points are drawn in the coordinates of the work plane.
class PlaneScope : TransformScope {
public:
    PlaneScope() {
        Matrix4 toPlane, toWorld;
        hostGetViewMatrixPair(toPlane, toWorld);
        hostSetTransform(toWorld);
    }
};

void highlightLine(Vec2 from, Vec2 to) {
    const PlaneScope plane;
    hostMovePenTo(inSpace(from));
    const DrawingSequence drawing(kDrawXor);
    hostSetDrawAttr(kThinSolidPen);
    hostSetDrawColor(kHighlightColor);
    hostSetDrawAttrFlag(0);
    hostDrawLineTo(inSpace(to));
}

struct ArcEnd {
    Vec2 point;
    double angle;
};

void highlightArc(Vec2 centre, const ArcEnd& start, const ArcEnd& end) {
    const DrawingSequence drawing(kDrawXor);
    hostSetPenWidth(kHighlightWidth);
    const PlaneScope plane;
    hostMovePenTo(inSpace(start.point));
    Vec2 spoke = start.point - centre;
    for (double angle = start.angle; angle < end.angle; angle += kArcStep) {
        spoke = turned(spoke, kArcStep);
        hostDrawLineTo(inSpace(centre + spoke));
    }
    hostDrawLineTo(inSpace(end.point));
}

void highlightArc(const Circle& circle, double start, double end) {
    highlightArc(circle.centre, {circle.at(start), start}, {circle.at(end), end});
}

void highlightNode(PNode* node) {
    if (const PPoint* point = recordAs<PPoint>(node)) highlightPoint(point->initial);
    if (const PLine* line = recordAs<PLine>(node)) highlightLine(line->p0, line->p1);
    if (const PCircle* arc = recordAs<PCircle>(node)) highlightArc(arc->initial, arc->start, arc->end);
}

// The drawn places of the group's points that the node passes through.
std::vector<Vec2> pointsOn(const PNode& node, ConsType through, int group) {
    std::vector<Vec2> points;
    for (const ConsEnd* end : node.constraints)
        if (end->type == through && end->other()->group == group)
            points.push_back(end->other()->as<PPoint>().initial);
    return points;
}

void highlightPartInGroup(const PLine& line, int group) {
    const std::vector<Vec2> points = pointsOn(line, CONS_LINE_THRU_PT, group);
    if (points.empty()) return;
    const auto along = [&](Vec2 p) { return vCross2(line.initial.normal, p); };
    highlightLine(std::ranges::min(points, {}, along), std::ranges::max(points, {}, along));
}

void highlightPartInGroup(const PCircle& arc, int group) {
    if (arc.isFull()) return highlightArc(arc.initial, 0, kFullTurn);
    std::vector<ArcEnd> ends;
    for (const Vec2 p : pointsOn(arc, CONS_CIRCLE_THRU_PT, group))
        ends.push_back({p, wrapAngle(angleOf(p - arc.initial.centre), arc.start - arc.angleTolerance())});
    if (ends.empty()) return;
    highlightArc(arc.initial.centre, std::ranges::min(ends, {}, &ArcEnd::angle),
                 std::ranges::max(ends, {}, &ArcEnd::angle));
}

void drawGroup(int ordinal) {
    const int group = solution.groups.groupOfOrdinal(ordinal);
    if (group == kNoGroup) return;
    for (const PPoint* point : solution.groups.pointsOf(group)) highlightPoint(point->initial);
    for (const PLine* line : network.lines.all())
        if (!line->auxiliary) highlightPartInGroup(*line, group);
    for (const PCircle* arc : network.circles.all())
        if (arc->group == group) highlightPartInGroup(*arc, group);
}

// Answers the end from which the conflict is told; null when there is no such conflict.
const ConsEnd* drawConflict(int index) {
    if (index < 0 || index >= std::ssize(solution.conflicts)) return nullptr;
    const PCons& cons = *solution.conflicts[index];
    const ConsEnd& end = cons.b.node ? cons.b : cons.a;
    highlightNode(end.node);
    highlightNode(end.other());
    return &end;
}

const char* complaintAbout(Kind kind) {
    switch (kind) {
    case Kind::Point:  return "Cannot put the point";
    case Kind::Line:   return "Cannot draw the line";
    case Kind::Circle: return "Cannot draw the Circle";
    default:           return "";
    }
}

HostBlock<char[]> conflictText(const ConsEnd& end) {
    HostBlock<char[]> description = describeCons(hostTranslateText(complaintAbout(end.node->kind)), end);
    if (!description || !solution.lastMessage) return description;
    return fillTemplate("^0^1", {solution.lastMessage, description.get()});
}

} // namespace

void highlightPoint(Vec2 p) {
    const DrawingSequence drawing(kDrawXor);
    hostSetPenWidth(kHighlightWidth);
    const PlaneScope plane;
    hostDrawMarker(inSpace(p), kMarkerCross);
}

int aDrawGroup(int ordinal) {
    drawGroup(std::exchange(session.highlightedGroup, ordinal));
    drawGroup(ordinal);
    return OP_OK;
}

int aNConflicts(int& count) {
    count = static_cast<int>(solution.conflicts.size());
    return OP_OK;
}

int aDrawConflict(int index, char*& text, int& length) {
    text = nullptr;
    length = 0;
    drawConflict(std::exchange(session.highlightedConflict, index));
    const ConsEnd* end = drawConflict(index);
    if (!end) return index < 0 ? OP_OK : OP_NOTHING;

    text = conflictText(*end).release();
    if (!text) throw std::bad_alloc();
    length = static_cast<int>(std::strlen(text));
    return OP_OK;
}

} // namespace cazmer

using namespace cazmer;

void highLightPoint(const double p[2]) { highlightPoint(toVec2(p)); }

void parRedraw() {
    guarded([] {
        drawGroup(session.highlightedGroup);
        drawConflict(session.highlightedConflict);
    });
}

int parRgDraw() {
    if (!session.badClump) return 0;
    const DrawingSequence drawing(kDrawXor);
    hostSetDrawColor(kHighlightColor);
    hostSetDrawAttr(kThinSolidPen);
    const DrawFlagsScope plain(kDrawNoSelection | kDrawNoMarkers);
    hostDrawObject(session.badClump);
    return 0;
}
