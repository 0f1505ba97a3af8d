// The index of the rule tables, and the messages of the rules.
#include "constraints/rules.h"

#include "host/alerts.h"

namespace cazmer {
namespace {

// In the order of Failure.
Message messages[] = {
    "lines do not intersect\r",
    "line does not intersect circle\r",
    "circles do not intersect\r",
    "line too far from point\r",
    "circle and point too far apart\r",
    "two points too far apart\r",

    "line cannot be tangent to circle\r",
    "line cannot be tangent to the two circles\r",

    "Cannot generate circle - points too far apart\r",
    "Cannot generate circle - point too far from line\r",
    "Cannot generate circle - point too far from circle\r",
    "Cannot generate circle - line too far from circle\r",
    "Cannot generate circle - circles too far apart\r",
    "Cannot generate circle - 3 points colinear\r",
    "Cannot generate circle - 3 lines parallel\r",
    "Cannot generate circle - 2 lines and point incompatible\r",
    "Cannot generate circle\r",
    "Cannot generate circle - 2 defining circles concentric\r",
    "Cannot generate circle - 2 defining lines parallel\r",
};
// Catches a missing or extra message, but not two in the wrong order. It holds only while
// CircleTwoLinesParallel is the last of Failure.
static_assert(std::size(messages) == static_cast<int>(Failure::CircleTwoLinesParallel) + 1);

} // namespace

// The enumerator is the index, so Failure must keep counting from 0 without gaps.
Message messageOf(Failure failure) { return messages[static_cast<int>(failure)]; }

// Replaces the pointers in place. Messages are compared by address, so one fetched before this
// call need not equal the same one fetched after it. kAmbiguous is outside the table and keeps its
// address.
void translateRuleMessages() {
    for (Message& message : messages) message = hostTranslateText(message);
}

std::span<const Rule> ruleTable(Kind kind) {
    switch (kind) {
    case Kind::Point:     return pointRules();
    case Kind::Line:      return lineRules();
    case Kind::Circle:    return circleRules();
    case Kind::RigidLink: return rigidLinkRules();
    // A kind without rules gets an empty table, so a loop over it tries nothing.
    default:              return {};
    }
}

} // namespace cazmer
