// The layout of a linear dimension: its value, its text, its witness lines and the two halves of its line.
#include "dimensions/geometry.h"
#include "dimensions/line_items.h"
#include "dimensions/linear.h"
#include "dimensions/value_text.h"

namespace dimensions {
namespace {

// What an item is, as its `itemValue`.
enum ItemRole : int { ROLE_BRIDGE = 0, ROLE_DIMENSION_LINE = 1, ROLE_WITNESS = 2 };

// The values of `autostyle`; with any but the first, a line that does not fit is bridged.
enum AutoStyle : int { AUTO_TEXT = 0, AUTO_ARROWS_ONLY = 2 };

// Witness lines that tilt further would be more than a hundred times as long.
constexpr double kLeastTiltCosine = 0.01;

// One of the two ends of the dimension.
struct End {
    LinearEnds bit;
    Vec3 measured;
    Plane plane{}; // holds the witness line, and faces the other end
    Vec3 tip{};    // where the dimension line meets the witness line
    Vec3 witnessFrom{}, witnessTo{};
};

class LinearLayout {
public:
    explicit LinearLayout(LinearMeztorRec& dimension)
        : dimension(dimension), frame(frameOf(dimension)), textPoint(*dimension.textpt),
          first{AT_START, *dimension.pt0}, second{AT_END, *dimension.pt1} {}

    void run() {
        measure();
        findTips();
        dimDeleteLines(&dimension);
        if (dimension.dimtype == LINEAR_ORDINATE) {
            placeOrdinateText();
            if (dimension.witline & AT_END) addOrdinateLeader();
        } else {
            placeTextAndFit();
            addLines();
        }
        addFrameLines(dimension, box);
    }

private:
    bool isOver() const { return textModeOf(dimension) == TEXT_OVER; }
    double gap() const {
        return settings.dimPrefActive ? dimension.witoffset : kWitnessGap * dimension.textSize;
    }
    double extension() const {
        return settings.dimPrefActive ? dimension.leadoffset : kWitnessGap * dimension.textSize;
    }

    void readBox() {
        const double half = dimension.textSize / 2.0;
        box = labelBox(dimension, half, dimension.textoffset < 0 ? half : dimension.textoffset);
    }

    void measure() {
        const double value = dot(
            frame.along, second.measured - (dimension.isRunning() ? dimension.chainBase : first.measured));
        const double sign = value < 0 && dimension.dimtype != LINEAR_ORDINATE ? -1 : 1;
        dimension.value = sign * value;
        first.plane = planeThrough(first.measured, frame.along * sign);
        second.plane = planeThrough(second.measured, frame.along * -sign);
        buildValueText(dimension, hostFormatLengthText);
    }

    // Tilted witness lines

    double tiltCosine() const { return std::cos(dimension.dimsublineangle * kRadiansPerTurn); }
    bool isTilted() const { return dimension.dimsublineangle != 0; }

    // The point keeps its level.
    Vec3 tilted(const Vec3& point, const End& end) const {
        return turnInPlan(end.measured + (point - end.measured) / tiltCosine(), end.measured,
                          dimension.dimsublineangle);
    }

    void findTips() {
        if (!(std::abs(dimension.dimsublineangle) < 0.25 && tiltCosine() > kLeastTiltCosine))
            dimension.dimsublineangle = 0;
        for (End* end : {&first, &second}) {
            end->tip = meetPlane(textPoint, frame.along, end->plane);
            const Vec3 outwards = unit(end->tip - end->measured);
            end->witnessFrom = end->measured + outwards * gap();
            end->witnessTo = end->tip + outwards * extension();
            if (isTilted()) end->plane = planeThrough(tilted(end->tip, *end), end->plane.normal);
        }
    }

    void tiltWitnessLine(End& end) const {
        end.witnessFrom = turnInPlan(end.witnessFrom, end.measured, dimension.dimsublineangle);
        end.witnessTo = tilted(end.witnessTo, end);
        end.tip = tilted(end.tip, end);
    }

    // Ordinates

    void placeOrdinateText() {
        const double slant =
            std::abs(hostCalcArcAngle(dot(frame.along, frame.text.x), dot(frame.along, frame.text.y)));
        const bool acrossLeader =
            textModeOf(dimension) == TEXT_HORIZONTAL && slant >= 0.125 && slant <= 0.375;
        const LabelAnchor nearSide =
            dot(textPoint - second.measured, frame.text.x) < 0 ? LABEL_RIGHT : LABEL_LEFT;
        placeLabel(dimension, textPoint, acrossLeader ? LABEL_CENTRE : nearSide, frame.text);
        readBox();
    }

    // Its middle third steps aside to the text.
    void addOrdinateLeader() {
        const Vec3 level = meetPlane(textPoint, frame.along,
                                     planeThrough(second.measured, cross(frame.normal, frame.across)));
        const Vec3 start = second.measured + withLength(level - second.measured, gap());
        const Vec3 third = frame.across * (dot(textPoint - start, frame.across) / 3);
        const Vec3 firstBend = start + third, secondBend = textPoint - third;
        addPlainLine(dimension, secondBend, cutAtBox(box, secondBend, textPoint), ROLE_WITNESS);
        addPlainLine(dimension, firstBend, secondBend, ROLE_WITNESS);
        addPlainLine(dimension, start, firstBend, ROLE_WITNESS);
    }

    // The text, and the room that it leaves

    std::pair<double, double> boxHeightsAbove(const End& end) const {
        return std::minmax({heightAbove(end.plane, box[0]), heightAbove(end.plane, box[1]),
                            heightAbove(end.plane, box[2]), heightAbove(end.plane, box[3])});
    }

    bool boxCrosses(const End& end) const {
        const auto [least, most] = boxHeightsAbove(end);
        return least < 0 && most >= 0;
    }

    bool arrowsFit(bool textInTheWay) const {
        if (dimension.isRunning()) return true;
        const double arrow = dimension.arrowprefwidth;
        if (dimension.autostyle != AUTO_TEXT && dimension.autostyle != AUTO_ARROWS_ONLY) return false;
        if (heightAbove(first.plane, second.tip) < 2 * arrow) return false;
        return beyond || textInTheWay ||
               (boxHeightsAbove(first).first >= arrow && boxHeightsAbove(second).first >= arrow);
    }

    double outsideDistance() const {
        return dimension.outsidevalue < 0 ? double{dimension.outsideoffset} * dimension.textSize
                                          : dimension.outsidevalue;
    }

    // The record's text point stays where it is, and so does a text over the line.
    void moveTextOutside() {
        if (!beyond) beyond = dimension.textRatio >= 0.5f ? &second : &first;
        if (isOver()) return;
        const double clearance = outsideDistance() + (fits ? 0 : dimension.arrowprefwidth);
        textPoint -= beyond->plane.normal * (boxHeightsAbove(*beyond).second + clearance);
        moveLabel(dimension, textPoint);
        readBox();
    }

    void placeTextAndFit() {
        for (End* end : {&first, &second})
            if (heightAbove(end->plane, textPoint) < 0) beyond = end;
        if (isOver())
            placeText(dimension);
        else
            placeLabel(dimension, textPoint, LABEL_CENTRE, frame.text);
        readBox();

        const bool textInTheWay =
            dimension.autostyle == AUTO_TEXT && (boxCrosses(first) || boxCrosses(second));
        fits = arrowsFit(textInTheWay);
        if (textInTheWay) moveTextOutside();
    }

    // The lines

    // A line ends at a text that breaks it, and runs the whole length of a text over it.
    Vec3 endAtText(const End& from) const {
        if (!isOver()) return cutAtBox(box, from.tip, textPoint);
        if (!beyond) return textPoint;
        const auto under = [&](const Vec3& corner) {
            return meetLine(textPoint, frame.along, corner, frame.across);
        };
        return fartherFrom(first.measured, under(box[3]), under(box[2]));
    }

    Vec3 stubEnd(const End& from) const {
        const double reach = outsideDistance() + (dimension.outsidevalue < 0 ? dimension.arrowprefwidth : 0);
        return from.tip - from.plane.normal * reach;
    }

    // Arrows that fit point outwards, so their lines run inwards: from the text's end, to the other one.
    Vec3 halfEnd(const End& from, const End& other) const {
        if (fits) return beyond == &from ? other.tip : endAtText(from);
        return beyond == &from ? endAtText(from) : stubEnd(from);
    }

    void addHalf(const End& from, const End& other, const Vec3& side) {
        const bool arrow = dimension.arrow & from.bit;
        const bool atBasePoint = dimension.isRunning() && &from == &first;
        const Vec3 setback =
            withLength(other.tip - from.tip, arrow && !atBasePoint ? tipSetback(dimension) : 0);
        addLeader(dimension, arrow, from.tip + setback, halfEnd(from, other), side, ROLE_DIMENSION_LINE);
    }

    void addLines() {
        if (isTilted())
            for (End* end : {&first, &second}) tiltWitnessLine(*end);
        addHalf(second, first, frame.across);
        addHalf(first, second, -frame.across);
        for (const End* end : {&first, &second})
            if (dimension.witline & end->bit)
                addPlainLine(dimension, end->witnessFrom, end->witnessTo, ROLE_WITNESS);
        if (dimension.autostyle > AUTO_TEXT && !fits && dimension.dimtextpos & (TEXT_ABOVE | TEXT_BELOW))
            addPlainLine(dimension, first.tip, second.tip, ROLE_BRIDGE);
    }

    LinearMeztorRec& dimension;
    const LinearFrame frame;
    Vec3 textPoint;
    End first, second;
    const End* beyond = nullptr; // the end past which the text lies, if it is not between them
    TextBox box{};
    bool fits = false; // the arrowheads have room between the witness lines
};

} // namespace

void layOut(LinearMeztorRec& dimension) {
    const OwnDocumentScope document(dimension);
    resetLabel(dimension);
    LinearLayout(dimension).run();
    sendToParent(classIds.lmeztor, CM_REGENERATE, &dimension);
}

} // namespace dimensions
