// The pieces of a dimension arc.
#include "dimensions/dimension_arc.h"

#include "common/guards.h"
#include "dimensions/geometry.h"
#include "dimensions/line_items.h"
#include "host/curves.h"
#include "host/shapes.h"

namespace dimensions {
namespace {

// Lengths are reckoned from turns and the radius. With the first factor, a little above 2π, a piece must be
// nearly as long as its arrowhead; with the second, one that is turned outwards is nearly twice as long.
constexpr double kRoomFactor = 7;
constexpr double kStubFactor = 3.5;

constexpr double kLargestParameter = 1e30;

// The host makes no arc of a zero radius or normal, nor one whose radius it cannot square or whose box leaves
// the doubles, nor one that starts along its normal, as the arms of an angle whose plane was turned away
// from the lines that it follows may. Any other arc that it does not make, it lacked the memory for.
bool hostMakesArc(const Vec3& start, const Vec3& centre, const Vec3& normal) {
    const double radiusSquared = distanceSquared(start, centre);
    const double reach = std::max({std::abs(centre.x), std::abs(centre.y), std::abs(centre.z)});
    return std::isnormal(radiusSquared) && std::isnormal(lengthSquared(normal)) &&
           std::isfinite(reach + std::sqrt(radiusSquared)) &&
           length(cross(unit(normal), unit(start - centre))) > kNegligible;
}

// The arc from `start` to the ray through `end`, or null when the host makes none. Throws when the host
// lacked the memory to make it.
Owned<> arcObject(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal) {
    Owned<> arc(hostMakeArcObject(start, centre, end, normal));
    if (!arc && hostMakesArc(start, centre, normal)) throw std::bad_alloc();
    return arc;
}

// The way along the circle from one end of the dimension arc to the text point.
class WayToText {
public:
    WayToText(const DimensionArc& arc, const Vec3& start, const Vec3& normal)
        : start(start), curve(arcObject(start, arc.centre, arc.textPoint, normal)) {
        if (curve) hostQueryArc(curve.get(), nullptr, nullptr, &turns);
    }

    double sweep() const { return std::abs(turns); }

    Vec3 at(double parameter) const {
        Vec3 point = start;
        if (curve) hostEvalCurvePoint(curve.get(), parameter, point);
        return point;
    }

    // The parameter at which it first meets the box; 1 if it never does.
    double entryInto(const TextBox& box) const {
        const auto isInterior = [](double t) { return t > 0 && t < 1; };
        double entry = 1;
        for (std::size_t i = 0; curve && i < box.size(); ++i) {
            double onCurve[2], onEdge[2];
            const int count = hostIntersectObjectSegment(curve.get(), box[i], box[(i + 1) % box.size()], 2,
                                                         onCurve, onEdge);
            if (count < 0) throw ToldShortage(); // the host has told of it
            for (int k = 0; k < count; ++k)
                if (isInterior(onCurve[k]) && isInterior(onEdge[k])) entry = std::min(entry, onCurve[k]);
        }
        return entry;
    }

private:
    Vec3 start;
    Owned<> curve; // null when the radius is zero
    double turns = 0;
};

struct Piece {
    Vec3 start, end, normal;
    double sweep = 0; // as far as the text lets it run
};

// The point of the circle under that end of a text over the arc which is farther from a witness line.
Vec3 farEndOfText(const DimensionArc& arc, const Vec3& witnessDirection) {
    const Vec3 right = unit(arc.box[2] - arc.centre), left = unit(arc.box[3] - arc.centre);
    return arc.centre +
           (dot(right, witnessDirection) < dot(left, witnessDirection) ? right : left) * arc.radius();
}

void endAtText(Piece& piece, const MeztorRec& dimension, const DimensionArc& arc, const WayToText& way,
               const Vec3& witnessDirection) {
    const bool over = textModeOf(dimension) == TEXT_OVER;
    const double share = over ? 1 : way.entryInto(arc.box);
    piece.end = over ? farEndOfText(arc, witnessDirection) : way.at(share);
    const bool underText = !over && share == 1; // all of it, or it would have met the box
    piece.sweep = underText ? 0 : share * way.sweep();
}

void turnOutwards(Piece& piece, const WayToText& way, double arrowLength, double radius) {
    const double parameter = -arrowLength / (way.sweep() * radius * kStubFactor);
    piece.end = way.at(std::abs(parameter) <= kLargestParameter ? parameter : 0);
    piece.normal = -piece.normal;
}

void addPiece(MeztorRec& dimension, const DimensionArc& arc, const Piece& piece) {
    const Vec3 tip =
        piece.start + withLength(cross(piece.normal, piece.start - arc.centre), tipSetback(dimension));
    addLineItem(dimension, ITEM_ARC_ARROW_AT_START, &tip, &piece.end, &arc.centre, &piece.normal, 0);
}

} // namespace

double DimensionArc::radius() const { return distance(centre, textPoint); }

// With the text outside, the piece from the nearer end spans the whole arc, and the other goes on to the
// text.
void addInnerArcs(MeztorRec& dimension, const DimensionArc& arc) {
    Piece first{arc.start, arc.end, arc.normal}, second{arc.end, arc.start, -arc.normal};
    const WayToText forwards(arc, first.start, first.normal), backwards(arc, second.start, second.normal);
    if (arc.textPlace != TextPlace::BeforeStart)
        endAtText(first, dimension, arc, forwards, arc.startDirection);
    if (arc.textPlace != TextPlace::AfterEnd) endAtText(second, dimension, arc, backwards, arc.endDirection);

    const double arrowLength = hostArrowSize(dimension).length;
    if (arc.textPlace == TextPlace::Between &&
        kRoomFactor * arc.radius() * std::min(first.sweep, second.sweep) < arrowLength) {
        turnOutwards(first, forwards, arrowLength, arc.radius());
        turnOutwards(second, backwards, arrowLength, arc.radius());
    }
    addPiece(dimension, arc, first);
    addPiece(dimension, arc, second);
}

void addOuterArcs(MeztorRec& dimension, const DimensionArc& arc) {
    Piece first{arc.start, arc.end, -arc.normal}, second{arc.end, arc.start, arc.normal};
    const bool between = arc.textPlace == TextPlace::Between;
    if (!between) endAtText(first, dimension, arc, WayToText(arc, arc.end, first.normal), arc.startDirection);
    endAtText(second, dimension, arc, WayToText(arc, arc.start, second.normal),
              between ? arc.startDirection : arc.endDirection);
    addPiece(dimension, arc, first);
    addPiece(dimension, arc, second);
}

WitnessStyle::WitnessStyle(const MeztorRec& dimension, double witoffset, double leadoffset)
    : gap(witoffset < 0 ? hostArrowSize(dimension).height : witoffset),
      extension(leadoffset < 0 ? hostArrowSize(dimension).height : leadoffset) {}

double addWitnessLine(MeztorRec& dimension, const WitnessStyle& style, const Vec3& point, const Vec3& arcEnd,
                      const Vec3& direction) {
    const Vec3 from = point + direction * style.gap, to = arcEnd + direction * style.extension;
    addPlainLine(dimension, from, to);
    // Measured from the point itself, not from the ends: a gap of an arrowhead's height beside points a
    // billionth of it apart would leave nothing of their distance in the ends' rounding.
    return length(arcEnd - point + direction * (style.extension - style.gap));
}

TextAxes levelAxes(const MeztorRec& dimension, const Vec3& normal, const Vec3& xDirection) {
    return {xDirection, cross(dimension.rottext & kFacesAway ? -normal : normal, xDirection)};
}

// A text may lean somewhat past the vertical before it is turned round.
TextAxes tangentAxes(const Vec3& outwards, const Vec3& normal) {
    const TextAxes axes{cross(outwards, normal), outwards};
    return dot(axes.x, {3, 2, 0}) < 0 ? -axes : axes;
}

Vec3 pointOnArc(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal,
                double parameter) {
    Vec3 point = start;
    if (const Owned<> curve = arcObject(start, centre, end, normal))
        hostEvalCurvePoint(curve.get(), parameter, point);
    return point;
}

} // namespace dimensions
