// The layouts of radius and diameter dimensions, plain and jogged.
#include "dimensions/geometry.h"
#include "dimensions/label.h"
#include "dimensions/line_items.h"
#include "dimensions/radial.h"
#include "dimensions/soundness.h"

namespace dimensions {
namespace {

// A text point lies on the radial line when rounding explains the rest, in parts of the coordinates.
constexpr double kOnLine = 1e-12;

// The text point's offset from the circle point, in the plane's coordinates and away from the centre.
std::array<float, 2> offsetOf(const Vec3& textPoint, const Vec3& centre, const Vec3& onCircle) {
    const Vec3 offset = textPoint - onCircle;
    std::array<float, 2> outwards{};
    for (int axis = 0; axis < 2; ++axis)
        outwards[axis] = narrowed((onCircle[axis] <= centre[axis] ? -1 : 1) * offset[axis]);
    return outwards;
}

// Unless the text's handle has moved, the text point follows the offset; a text point that already gives the
// offset stays. Either way the offset is then taken from the text point, as reading the record does, so that
// the record is stored again as it was read even where the coordinates are too large for the offset's last
// digits.
void coupleInFrame(RadialMeztorRec& dimension, const PlaneFrame& frame, unsigned changed) {
    const Vec3 centre = frame.toPlane(*dimension.ctrpt), onCircle = frame.toPlane(*dimension.cirpt);
    const std::array<float, 2> stored{dimension.offset[0], dimension.offset[1]};
    if (!(changed & kTextHandle) && offsetOf(frame.toPlane(*dimension.textpt), centre, onCircle) != stored) {
        Vec3 offset{};
        for (int axis = 0; axis < 2; ++axis)
            offset[axis] = (onCircle[axis] <= centre[axis] ? -1 : 1) * dimension.offset[axis];
        hostSetPoint(dimension.textpt, frame.toWorld(onCircle + offset));
    }
    const std::array<float, 2> taken = offsetOf(frame.toPlane(*dimension.textpt), centre, onCircle);
    std::ranges::copy(taken, dimension.offset);
}

// Where the text's level meets the radial line.
struct Meeting {
    Vec3 point;   // in the plane's coordinates
    double radii; // from the centre
    LabelAnchor anchor;
    bool inLine; // the text point is the meeting point, so there is no landing
};

class RadialLayout {
public:
    RadialLayout(RadialMeztorRec& dimension, const PlaneFrame& frame)
        : dimension(dimension), frame(frame), centre(frame.toPlane(*dimension.ctrpt)),
          onCircle(frame.toPlane(*dimension.cirpt)), text(frame.toPlane(*dimension.textpt)),
          outwards(unit(onCircle - centre)) {}

    void run() {
        const std::optional<Meeting> meeting = findMeeting();
        if (!meeting) return layOutWithoutRadius();
        if (isInside(meeting->radii))
            layOutInside(meeting->point);
        else
            layOutOutside(*meeting);
        addFrameLines(dimension, box);
    }

private:
    bool isHorizontal() const { return textModeOf(dimension) == TEXT_HORIZONTAL; }
    Vec3 farEnd() const {
        return dimension.isDiameter() ? *dimension.ctrpt * 2 - *dimension.cirpt : *dimension.ctrpt;
    }

    std::optional<Meeting> findMeeting() const {
        Meeting meeting{};
        const auto meets = [&](const Vec3& level) {
            return hostNearestLinePoints(centre, onCircle - centre, text, level, &meeting.radii, nullptr,
                                         &meeting.point, nullptr) == 0;
        };
        if (meets(kXAxis)) {
            meeting.anchor = text.x > meeting.point.x ? LABEL_LEFT : LABEL_RIGHT;
        } else if (!meets(kYAxis)) {
            return std::nullopt;
        } else if (std::abs(text.y - meeting.point.y) <= kOnLine * std::max(maxNorm(text), maxNorm(centre))) {
            meeting.anchor = text.x <= onCircle.x ? LABEL_RIGHT : LABEL_LEFT;
            meeting.inLine = true;
        } else {
            meeting.anchor = text.y > meeting.point.y ? LABEL_BOTTOM : LABEL_TOP;
        }
        return meeting;
    }

    bool isInside(double radii) const {
        if (dimension.dimtype == RADIAL_TO_CENTRE) return radii > 0 && radii < 1;
        return dimension.dimtype == (RADIAL_TO_CENTRE | RADIAL_DIAMETER) && std::abs(radii) < 1;
    }

    // The text

    void placeHorizontalText(const Vec3& world, LabelAnchor anchor) {
        placeLabel(dimension, world, anchor, {frame.x, frame.y});
        box = labelBox(dimension);
    }

    // Along the radial line, and never backwards.
    void placeAlignedText(const Vec3& point) {
        const Vec3 right = outwards.x > 0 ? outwards : -outwards, up = cross(kZAxis, right);
        const double lift = dimension.dimtextpos == TEXT_ON_LINE ? 0 : labelExtent(dimension, kLiftFromLine);
        placeLabel(dimension, frame.toWorld(point + up * lift), LABEL_CENTRE,
                   {frame.toWorld(right), frame.toWorld(up)});
        box = labelBox(dimension);
    }

    // The point of the radial line under the end of the text that is farther from the circle point.
    Vec3 farEdgeOfText(const Vec3& point) const {
        const auto under = [&](const Vec3& corner) {
            return meetLine(point, outwards, frame.toPlane(corner), cross(kZAxis, outwards));
        };
        return frame.toWorld(fartherFrom(onCircle, under(box[3]), under(box[2])));
    }

    // Only a text that is on the line breaks it.
    Vec3 stopAtText(const Vec3& from, const Vec3& to) const {
        return dimension.dimtextpos == TEXT_ON_LINE ? cutAtBox(box, from, to) : to;
    }

    // The lines

    Vec3 sideOf(const Vec3& from, const Vec3& to) const { return cross(*dimension.normal, from - to); }
    Vec3 setBack(const Vec3& tip, const Vec3& towards) const {
        return tip + withLength(towards - tip, tipSetback(dimension));
    }

    // It has the arrowhead unless a line to the centre has.
    void addLeaderTo(const Vec3& end) {
        const bool arrow = !dimension.reachesCentre();
        const Vec3 start = *dimension.cirpt;
        addLeader(dimension, arrow, arrow ? setBack(start, end) : start, end, sideOf(start, end));
    }

    void layOutInside(const Vec3& meeting) {
        const Vec3 middle = frame.toWorld(meeting), tip = *dimension.cirpt, opposite = farEnd();
        if (isHorizontal())
            placeHorizontalText(middle, LABEL_CENTRE);
        else
            placeAlignedText(meeting);
        const Vec3 nearStop = stopAtText(tip, middle), farStop = stopAtText(opposite, middle);
        addLeader(dimension, true, setBack(tip, nearStop), nearStop, sideOf(tip, nearStop));
        addLeader(dimension, dimension.isDiameter(), setBack(opposite, farStop), farStop,
                  sideOf(farStop, opposite));
    }

    void addLineAcross() {
        const Vec3 start = setBack(*dimension.cirpt, farEnd());
        const Vec3 end = dimension.isDiameter() ? setBack(farEnd(), *dimension.cirpt) : farEnd();
        const Vec3 side = sideOf(start, end);
        addLineItem(dimension, dimension.isDiameter() ? ITEM_LINE_BOTH_ARROWS : ITEM_LINE_ARROW_AT_START,
                    &start, &end, &side, nullptr, 0);
    }

    void layOutOutside(const Meeting& meeting) {
        if (dimension.reachesCentre()) addLineAcross();
        if (!isHorizontal()) {
            placeAlignedText(meeting.point);
            return addLeaderTo(stopAtText(*dimension.cirpt, farEdgeOfText(meeting.point)));
        }
        placeHorizontalText(*dimension.textpt, meeting.anchor);
        if (meeting.inLine) return addLeaderTo(cutAtBox(box, *dimension.cirpt, *dimension.textpt));
        const Vec3 knee = frame.toWorld(meeting.point);
        addLeaderTo(knee);
        addPlainLine(dimension, knee, cutAtBox(box, knee, *dimension.textpt));
    }

    void layOutWithoutRadius() {
        const Vec3 start = *dimension.cirpt;
        if (isHorizontal())
            placeHorizontalText(*dimension.textpt, LABEL_CENTRE);
        else
            placeAlignedText(text);
        const Vec3 end = isHorizontal() ? cutAtBox(box, start, {}) : farEdgeOfText(text);
        addLeader(dimension, true, start, end, sideOf(start, end));
    }

    RadialMeztorRec& dimension;
    const PlaneFrame& frame;
    const Vec3 centre, onCircle, text, outwards; // in the plane's coordinates
    TextBox box{};
};

void addJoggedLine(JoggedMeztorRec& dimension) {
    const Vec3 centre = *dimension.ctrpt, tip = *dimension.cirpt, jog = *dimension.jogpt,
               inwards = unit(centre - tip);
    const double depth = dot(jog - tip, inwards);
    const Vec3 firstBend = tip + inwards * (depth * 2 / 3),
               secondBend = jog + unit(jog - centre) * (depth / 3);
    const double setback =
        distance(jog, centre) >= distance(tip, centre) ? -tipSetback(dimension) : tipSetback(dimension);
    addLeader(dimension, true, tip + inwards * setback, firstBend, cross(*dimension.normal, inwards));
    addPlainLine(dimension, firstBend, secondBend);
    addPlainLine(dimension, secondBend, jog);
}

// The text runs along whichever of the two radial pieces it is nearer to.
TextAxes joggedTextAxes(const JoggedMeztorRec& dimension) {
    const Vec3 centre = *dimension.ctrpt, fromTip = centre - *dimension.cirpt,
               fromJog = centre - *dimension.jogpt;
    const auto textDistance = [&](const Vec3& direction) {
        const double distance = length(cross(*dimension.textpt - centre, unit(direction)));
        return distance < kNegligible ? 0 : distance;
    };
    const Vec3 along = textDistance(fromJog) < textDistance(fromTip) ? fromJog : fromTip;
    const Vec3 right = along.x > 0 ? along : -along;
    return {right, cross(*dimension.normal, right)};
}

} // namespace

PlaneFrame::PlaneFrame(const RadialMeztorRec& dimension)
    : x(*dimension.planeXDir), y(cross(*dimension.normal, x)) {
    const Matrix4 axes = frameMatrix(x, y, *dimension.normal, {});
    hostMatExtract(4, axes.data(), intoPlane.data());
    intoWorld = inverse(intoPlane).value_or(axes);
}

void coupleTextPointAndOffset(RadialMeztorRec& dimension, unsigned changed) {
    coupleInFrame(dimension, PlaneFrame(dimension), changed);
}

void layOut(RadialMeztorRec& dimension) {
    const PlaneFrame frame(dimension);
    coupleInFrame(dimension, frame, 0);
    dimDeleteLines(&dimension);
    RadialLayout(dimension, frame).run();
}

// The text stands at its point, which is stored, so that it is drawn where reading the record puts it.
void layOut(JoggedMeztorRec& dimension) {
    const Vec3 bend =
        cross(unit(*dimension.cirpt - *dimension.ctrpt), unit(*dimension.jogpt - *dimension.ctrpt));
    if (textModeOf(dimension) == TEXT_OVER && length(bend) < kNegligible)
        return layOut(static_cast<RadialMeztorRec&>(dimension));

    coupleInFrame(dimension, PlaneFrame(dimension), 0);
    dimDeleteLines(&dimension);
    addJoggedLine(dimension);
    placeLabel(dimension, *dimension.textpt, LABEL_CENTRE, joggedTextAxes(dimension));
}

} // namespace dimensions
