// Reading a leader's arrow and segments, and making its lines and arrowhead in the drawing.
#include "iges/leaders.h"

#include "common/attributes.h"
#include "host/shapes.h"
#include "iges/curves.h"

namespace iges {
namespace {

// A leader's form number.
enum ArrowForm : int {
    // A form that is not listed gets no arrowhead, while the leader's lines are still made. Filled
    // forms get the same outline as their open counterparts.
    ARROW_WEDGE = 1,
    ARROW_TRIANGLE = 2,
    ARROW_FILLED_TRIANGLE = 3,
    ARROW_CIRCLE = 5,
    ARROW_FILLED_CIRCLE = 6,
    ARROW_RECTANGLE = 7,
    ARROW_FILLED_RECTANGLE = 8,
    ARROW_OPEN_TRIANGLE = 11,
};

// Built on the first line as it lies in the drawing, so that it needs no placement of its own.
void igesLeaderArrow(Import& import, const Entity& entity, const Leader& leader,
                     const ObjectHeader* firstLine) {
    const std::optional<Vec3> tip = pointAttribute(firstLine, "pt0"), next = pointAttribute(firstLine, "pt1");
    // Without two distinct points there is no direction to build the arrowhead on.
    if (!tip || !next || *tip == *next) return;
    // The line's end points are already in drawing units, but the arrow's size is still in the
    // file's.
    const double length = leader.arrowLength * import.settings.unitScale;
    const double width = leader.arrowWidth * import.settings.unitScale;
    // The direction from the tip into the leader, and the same turned a quarter turn in the xy
    // plane: (1, 0, 0) gives (0, 1, 0).
    const Vec3 along = unit(*next - *tip), across{-along.y, along.x, 0};

    const auto at = [&](double back, double aside) { return *tip + along * back + across * aside; };
    const auto add = [&](ObjectHeader* curve) { addAsPlaced(import, Owned<>(curve), entity.appearance); };
    const auto addOutline = [&](const std::array<Vec3, 4>& corners) {
        for (std::size_t i = 0; i < corners.size(); ++i)
            add(hostMakeLineObject(corners[i], corners[(i + 1) % corners.size()]));
    };
    switch (entity.form) {
    case ARROW_WEDGE:
    case ARROW_TRIANGLE:
    case ARROW_FILLED_TRIANGLE:
    case ARROW_OPEN_TRIANGLE:
        // The back is notched. With the tip at the origin, the leader along x, length 10 and width
        // 4, the corners are (0, 0), (10, 2), (8, 0) and (10, -2).
        return addOutline({*tip, at(length, width / 2), at(length - width / 2, 0), at(length, -width / 2)});
    case ARROW_CIRCLE:
    // Centred half the length behind the tip, so the circle passes through it.
    case ARROW_FILLED_CIRCLE: return add(igesMakeCircle(at(length / 2, 0), length / 2));
    case ARROW_RECTANGLE:
    case ARROW_FILLED_RECTANGLE:
        return addOutline({at(0, width), at(length, width), at(length, -width), at(0, -width)});
    default: return;
    }
}

} // namespace

Leader readLeader(Import& import, Parameters& fields) {
    constexpr int kMostSegments = 36;
    const int segments = fields.integer();
    if (segments > kMostSegments) import.noteLoss();
    // Braces evaluate from left to right, which the two reads rely on: length first, then width.
    Leader leader{fields.real(), fields.real()};
    fields.skip(1); // the depth
    require(segments >= 0);
    // One point more than there are segments, because the tip comes first. A count of 40 is cut to
    // 36 and reads 37 points of two fields each.
    leader.points = fields.list(std::min(segments, kMostSegments) + 1, 2, [&] { return fields.pointAt(0); });
    return leader;
}

int igesLeader(Import& import, Entity& entity) {
    const Leader leader = readLeader(import, entity.parameters);
    if (leader.points.size() < 2) return RESULT_DONE;
    // Each view that shows the leader shows its arrowhead.
    for (const ObjectHeader* first :
         igesMakeLine(import, leader.points[0], leader.points[1], entity.appearance))
        igesLeaderArrow(import, entity, leader, first);
    // Starts at the end of the first segment, which has already been made as a line of its own to
    // carry the arrowhead, so that segment is not drawn twice.
    makePolyline(import, std::span(leader.points).subspan(1), entity.appearance);
    return RESULT_DONE;
}

} // namespace iges
