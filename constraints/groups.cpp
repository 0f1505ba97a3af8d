// Forming, merging and laying out groups.
#include "constraints/groups.h"

#include "constraints/listing.h"
#include "constraints/network.h"
#include "host/alerts.h"

#include <algorithm>
#include <map>
#include <utility>

namespace cazmer {
namespace {

// An anchor that has moved by less has only been rounded.
constexpr double kAnchorTolerance = 1e-10;

void offsetNode(PNode& node, Vec2 offset) {
    switch (node.kind) {
    case Kind::Point:  node.as<PPoint>().solved += offset; break;
    case Kind::Circle: node.as<PCircle>().solved.centre += offset; break;
    case Kind::Line:   {
        Line& line = node.as<PLine>().solved;
        line = shifted(line, vDot2(line.normal, offset));
        break;
    }
    case Kind::RigidLink:
        for (Vec2& position : node.as<PRigidLink>().pos) position += offset;
        break;
    default: parPrint("Vuredadorev: offsetNode() attempt to offset non-geometry\n");
    }
    if (debugging.debugLevel == 0) return;
    parPrint("Offset: ");
    printNode(node);
}

void offsetMembers(PNode* first, Vec2 offset) {
    for (PNode* member = first; member; member = member->nextInGroup) offsetNode(*member, offset);
}

void printMerge(const PNode* first, int from, int into) {
    parPrint("  Resetting following members of group %d to be in group %d\n    ", from, into);
    for (const PNode* member = first; member; member = member->nextInGroup)
        parPrint(" %ld", long{member->handle});
    parPrint("\n");
}

using Points = std::vector<PPoint*>;

double drawnX(const PPoint* point) { return point->initial.x; }
double solvedX(const PPoint* point) { return point->solved.x; }

void shiftX(const Points& points, double shift) {
    for (PPoint* point : points) point->solved.x += shift;
}

// The points of each group by its smallest drawn x. Of groups that start level, only the earliest takes part.
std::map<double, Points> leftToRight(const Groups& groups) {
    std::map<double, Points> row;
    for (int group = 0; group <= groups.current(); ++group) {
        const Points points = groups.pointsOf(group);
        if (!points.empty()) row.emplace(drawnX(std::ranges::min(points, {}, drawnX)), points);
    }
    return row;
}

// Keeps the gap between `right`, drawn from `start` on, and the last point of `left` before it.
void keepGap(const Points& left, const Points& right, double start) {
    const PPoint* last = nullptr;
    for (const PPoint* point : left)
        if (drawnX(point) < start && (!last || drawnX(point) > drawnX(last))) last = point;
    if (last)
        shiftX(right, solvedX(last) + (start - drawnX(last)) - solvedX(std::ranges::min(right, {}, solvedX)));
}

} // namespace

void Groups::start(PNode& seed) {
    groupHeads.emplace_back();
    seed.placed = true;
    join(seed);
}

void Groups::join(PNode& node) {
    node.group = current();
    node.nextInGroup = std::exchange(groupHeads.back().first, &node);
}

void Groups::unGroup(PNode& node) {
    if (node.group == kNoGroup) return;
    PNode** link = &groupHeads.at(node.group).first;
    while (*link && *link != &node) link = &(*link)->nextInGroup;
    if (!*link) return hostReportInternalError("Vuredadorev - unGroup() error\n");

    *link = std::exchange(node.nextInGroup, nullptr);
    node.group = kNoGroup;
    for (ConsEnd* end : node.constraints) end->cons->used = false;
}

void Groups::mergeGroups(int from, Vec2 delta) {
    Head &source = groupHeads.at(from), &target = groupHeads.back();
    if (from == refGroup) {
        offsetMembers(target.first, -delta);
        refGroup = current();
    } else {
        offsetMembers(source.first, delta);
    }
    if (debugging.debugLevel != 0) printMerge(source.first, from, current());

    PNode** link = &source.first;
    for (; *link; link = &(*link)->nextInGroup) (*link)->group = current();
    *link = target.first;
    target.first = std::exchange(source.first, nullptr);
    source.mergedAway = true;
}

std::vector<PPoint*> Groups::pointsOf(int group) const {
    Points points;
    for (PNode* member = firstMember(group); member; member = member->nextInGroup)
        if (PPoint* point = recordAs<PPoint>(member)) points.push_back(point);
    return points;
}

int Groups::countWithMembers() const {
    return static_cast<int>(std::ranges::count_if(groupHeads, [](const Head& head) { return head.first; }));
}

int Groups::groupOfOrdinal(int ordinal) const {
    for (int group = 0; group <= current() && ordinal >= 0; ++group)
        if (!groupHeads[group].mergedAway && ordinal-- == 0) return group;
    return kNoGroup;
}

void layOutAlongX(const Groups& groups, const PPoint* anchor) {
    const std::map<double, Points> row = leftToRight(groups);
    const Points* left = nullptr;
    for (const auto& [start, points] : row) {
        if (left) keepGap(*left, points, start);
        left = &points;
    }
    if (anchor && std::abs(solvedX(anchor) - drawnX(anchor)) > kAnchorTolerance)
        shiftX(network.points.all(), drawnX(anchor) - solvedX(anchor));
}

} // namespace cazmer
