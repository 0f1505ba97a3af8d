// Objects of the host's annotation classes, in a drawing whose unit is the point.
#pragma once

#include "standin/orvane/shapes/annotations.h"
#include "standin/orvane/shapes/members.h"
#include "tests/illustrator_export/fixture.h"

// The two strokes numbered 0 run parallel, and the one numbered 1 crosses both of them, at (4.5,
// 4.5) and at (6, 3).
inline ObjectHeader* makeHatch() {
    return standin::makeAnnotation(
        "hatch", {.strokes = {{0, {0, 0}, {9, 9}}, {0, {3, 0}, {9, 6}}, {1, {0, 9}, {9, 0}}}});
}

// The cast is unchecked, so the name must stay that of the class whose objects are laid out as
// WallObject.
inline ObjectHeader* makeWall(const std::vector<ObjectHeader*>& members) {
    auto* wall = static_cast<WallObject*>(hostNewObject(hostClassIdByName("wall")));
    standin::setMembers(*wall, wall->firstMember, members);
    return wall;
}

// The first stroke ends where the second starts, and the second stops just short of the circle:
// (60, 70) is 14.14 from the centre (70, 80), and the radius is 14. The second text has a font of
// its own, by which the options test sees whether annotations were exported.
inline ObjectHeader* makeBalloon(std::uint8_t kind) {
    return standin::makeAnnotation("ballon",
                                   {.strokes = {{0, {0, 50}, {40, 50}}, {0, {40, 50}, {60, 70}}},
                                    .figures = {made("[70 80] 14 aCircle")},
                                    .text = Held<>(makeText("item", 8, {62, 90})),
                                    .secondText = Held<>(makeText("count", 8, {62, 80}, "Courier New")),
                                    .kind = kind,
                                    .arrowType = 1,
                                    .arrowSize = 8});
}

// The dup leaves the line on the stack after aSet, for made() to pop.
inline ObjectHeader* makeFrame() {
    return standin::makeAnnotation("gdt",
                                   {.figures = {made("[100 0] [140 0] aLine dup /colorno 6 aSet"),
                                                Held<>(makeText("0.05", 8, {100, 10}, "Times New Roman"))}});
}

// One leader of each kind, and one that is not shown.
inline ObjectHeader* makeLabel() {
    // The strokes lie 10 apart in y, so each can be told in the output by its height.
    return standin::makeAnnotation("label", {.strokes = {{LEADER_PLAIN, {100, 20}, {140, 20}},
                                                         {LEADER_ARROW_AT_START, {100, 30}, {140, 30}},
                                                         {LEADER_BOTH_ARROWS, {100, 40}, {140, 40}},
                                                         {4, {100, 50}, {140, 50}}},
                                             .frame = Held(makeFrame()),
                                             .arrowType = 3,
                                             .arrowSize = 8});
}
