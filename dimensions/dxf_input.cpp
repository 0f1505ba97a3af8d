// Dimensions from the points by which exchange files define them.
#include "dimensions/angular.h"
#include "dimensions/geometry.h"
#include "dimensions/linear.h"
#include "dimensions/radial.h"
#include "dimensions/soundness.h"

namespace dimensions {
namespace {

constexpr double kRadiansPerDegree = kRadiansPerTurn / kDegreesPerTurn;
// Guards divisions: a span, or its x part, no longer than this is handled apart instead of being
// divided by.
constexpr double kZeroLength = 1e-16;

// In degrees: a line this near to an axis is horizontal or vertical. Platform 1 gives such angles exactly.
constexpr double kAxisTolerance = 0.01;
// Platform 1: a line this near to the direction of its points is taken for parallel to them, and a radius
// this near to the x axis for horizontal.
constexpr double kParallelTolerance = 2;
constexpr double kHorizontalTolerance = 7.5;

// The raw input, held by reference: the text and the points stay the caller's, and nothing here
// copies them.
struct Definition {
    int type;
    std::string_view text;
    std::array<Vec3*, 6> points; // null beyond the count
    double degrees;

    // Does not check for null. An index below the builder's leastPoints may be used freely; a
    // later one only after testing its entry in points.
    const Vec3& operator[](int index) const { return *points[index]; }
};

// Laid out; none when it cannot be stored or drawn.
template <class Record>
Owned<> finished(Making<Record>& made) {
    // Ownership moves from the typed holder to the untyped one; release keeps the record from
    // being freed on the way.
    if (Owned<Record> kept = made.finish()) return Owned<>(kept.release());
    hostDebugPrint("[dimDXFIn] the dimension is too large to store\n");
    return nullptr;
}

// A dimension being made, with the text.
template <class Record>
struct WithText : Making<Record> {
    WithText(ClassId classId, const Definition& given) : Making<Record>(classId) {
        // Set before the definers run, so that an ordinate may still replace the template.
        replaceText((*this)->valueTemplate, given.text);
    }
};

// Linear: the measured points, then a point of the dimension line

// From the line of the measured points to the third point.
Vec3 perpendicularOf(const Definition& given) {
    // The double cross product is the part of the way to the third point that is square to the
    // span, and the triangle's area over its base gives the length. For (0,0), (4,0) and (1,3) the
    // area vector is (0,0,12), so the result is (0,3,0). Coinciding measured points give zero.
    const Vec3 span = given[1] - given[0];
    if (length(span) <= kZeroLength) return {};
    const Vec3 area = cross(span, given[2] - given[0]);
    return withLength(cross(area, span), length(area) / length(span));
}

// Opposite directions share a type. The 360 catches angles just short of a full turn, such as
// 359.995, off Platform 1; on Platform 1 an angle of exactly 360 comes out as perpendicular.
LinearType typeAtAngle(double degrees) {
    const auto isAt = [&](double axis) {
        return settings.isPlatformOne() ? degrees == axis && axis < kDegreesPerTurn
                                        : std::abs(degrees - axis) < kAxisTolerance;
    };
    if (isAt(0) || isAt(180) || isAt(360)) return LINEAR_HORIZONTAL;
    return isAt(90) || isAt(270) ? LINEAR_VERTICAL : LINEAR_PERPENDICULAR;
}

// The turn from the measured points to a dimension line at the given angle.
Matrix4 turnToLine(const Definition& given) {
    // The sine test also takes opposite directions for parallel. Otherwise the turn is the wanted
    // angle less the slope of the span: for a span along (1,1) and 75 degrees, 75/360 - 1/8 = 1/12
    // turn, or 30 degrees. The arc tangent ignores which measured point comes first, and an
    // upright span, whose slope would divide by zero, is not turned.
    const Vec3 span = given[1] - given[0], line = turnedFrom(kXAxis, kYAxis, given.degrees / kDegreesPerTurn);
    const bool parallel = length(cross(line, unit(span))) <= std::sin(kParallelTolerance * kRadiansPerDegree);
    if (parallel || std::abs(span.x) <= kZeroLength) return kIdentityMatrix;
    return rotationMatrix(kZAxis,
                          given.degrees / kDegreesPerTurn - std::atan(span.y / span.x) / kRadiansPerTurn);
}

// The type must be settled first, because on Platform 1 only a perpendicular one has its vector
// turned to the given angle.
void defineRotated(LinearMeztorRec& dimension, const Definition& given) {
    dimension.dimtype = typeAtAngle(given.degrees);
    dimension.dimvect = settings.isPlatformOne() ? perpendicularOf(given) : given[2] - given[1];
    if (settings.isPlatformOne() && dimension.dimtype == LINEAR_PERPENDICULAR)
        dimension.dimvect = transformDirection(turnToLine(given), dimension.dimvect);
}

// Here dimvect is a unit normal of the plane of the three points, not a way to the dimension line.
// Points that run anticlockwise as seen from +z give (0,0,-1).
void defineAligned(LinearMeztorRec& dimension, const Definition& given) {
    dimension.dimtype = LINEAR_POINT_TO_POINT;
    dimension.dimvect = unit(cross(given[1] - given[2], given[0] - given[2]));
}

// Platform 1 marks the origin of a set of ordinates by its text.
void defineOrdinate(LinearMeztorRec& dimension, const Definition& given) {
    const int axis = given.type == DXF_ORDINATE_Y ? 1 : 0;
    const Vec3 leaderEnd = given[1], measured = given[2];
    dimension.dimtype = LINEAR_ORDINATE;
    dimension.dimvect = leaderEnd - measured;
    // The leader runs straight, so the text is put level with its end, overriding that coordinate
    // of a given text point.
    if (settings.isPlatformOne() && measured[axis] == leaderEnd[axis])
        (*dimension.textpt)[axis] = leaderEnd[axis];

    // The origin is measured against itself: pt1 becomes the same point as pt0.
    if (settings.isPlatformOne() && (given.text == "0" || given.text == "(0)")) {
        replaceText(dimension.valueTemplate, given.text == "0" ? "#" : "(#)");
        hostSetPoint(dimension.pt1, given[0]);
        (*dimension.ordinateAxis)[axis] = 1;
    } else {
        // The axis is the part of the way from the origin to the measured point that is square to
        // the leader. With the origin at (0,0), the point at (5,2) and a leader straight up, it is
        // (1,0,0).
        const Vec3 leader = unit(dimension.dimvect);
        hostSetPoint(dimension.pt1, measured);
        hostSetPoint(dimension.ordinateAxis, cross(leader, unit(cross(measured - given[0], leader))));
    }
}

// The text point is stored before the definer runs, since an ordinate may adjust it; the definer
// may also replace the pt1 set here.
Owned<> buildLinear(const Definition& given) {
    WithText<LinearMeztorRec> made(classIds.lmeztor, given);
    hostSetPoint(made->pt0, given[0]);
    hostSetPoint(made->pt1, given[1]);
    if (given.points[3]) hostSetPoint(made->textpt, given[3]);
    (given.type == DXF_ROTATED   ? defineRotated
     : given.type == DXF_ALIGNED ? defineAligned
                                 : defineOrdinate)(*made, given);

    // The sign differs by platform. For (0,0), (4,0) and (1,3) this is 3 on Platform 1, the height
    // over the measured line, and otherwise about -4.24, the distance from the second point to the
    // third.
    made->dimoffset =
        narrowed(settings.isPlatformOne() ? length(perpendicularOf(given)) : -distance(given[1], given[2]));
    if (given.points[3])
        followTextPoint(*made);
    else
        rebuildTextPoint(*made);
    return finished(made);
}

// Angular: the lines from point 0 to point 2 and from 1 to 3, then the text point and a point of the arc

bool passesOutside(const Definition& given, const Vec3& normal) {
    const Vec3 first = given[2] - given[0], second = given[3] - given[1], toArc = given[5] - given[1];
    const Vec3 sideOfFirst = unit(cross(first, toArc)), sideOfSecond = unit(cross(second, toArc));
    const double sameSide = dot(sideOfFirst, sideOfSecond);
    // Inside the angle, the arc point is to the left of one line and to the right of the other.
    // With lines along x and y from one corner, (-1,1) is to the left of both, hence outside.
    if (sameSide > kNegligible) return true;
    // Near zero the sides do not decide; the point then counts as outside unless it lies ahead
    // along both lines.
    if (std::abs(sameSide) < kNegligible && std::min(dot(first, toArc), dot(second, toArc)) < kNegligible)
        return true;
    // Opposite sides also occur in the angle facing this one: (-1,-1) in the same example.
    // Comparing with the turn between the lines tells them apart, whichever way the normal points.
    return (dot(unit(cross(second, first)), normal) > kNegligible) ==
           (dot(sideOfSecond, normal) < kNegligible);
}

Owned<> buildAngular(const Definition& given) {
    WithText<AngularMeztorRec> made(classIds.ameztor, given);
    // The shorter of the two lines: lengths of 5 and 3 give 3.
    made->offset = narrowed(std::min(distance(given[1], given[3]), distance(given[0], given[2])));
    hostSetPoint(made->pt0, given[0]);
    hostSetPoint(made->pt1, given[1]);
    hostSetPoint(made->endpt0, given[2]);
    hostSetPoint(made->endpt1, given[3]);
    hostSetPoint(made->textpt, given[4]);
    hostSetPoint(made->normal, normalOfAngle(given[2] - given[0], given[3] - given[1]));
    // Needs the normal stored just above. Without a sixth point the flag is left as it was made.
    if (given.type == DXF_ANGULAR_3POINT && given.points[5] && passesOutside(given, *made->normal))
        made->angleFlags = kOuterAngle;
    fitNewDimension(*made);
    return finished(made);
}

// Radial

// Always to the right of the centre, whichever side the point was on.
void snapToHorizontal(Vec3& onCircle, const Vec3& centre) {
    // The quotient folds left onto right: with the centre at (0,0), (-10,1) slopes by 5.7 degrees
    // and becomes about (10.05,0). An upright radius is left alone, which also avoids dividing by
    // zero.
    const Vec3 radius = onCircle - centre;
    if (std::abs(radius.x) > kZeroLength &&
        std::abs(std::atan(radius.y / radius.x)) < kHorizontalTolerance * kRadiansPerDegree)
        onCircle = {centre.x + length(radius), centre.y, onCircle.z};
}

// The point on the circle is the caller's own, so snapping it changes the caller's copy too.
void defineRadial(RadialMeztorRec& made, int type, const Vec3& centre, Vec3& onCircle) {
    if (settings.isPlatformOne()) snapToHorizontal(onCircle, centre);
    made.dimtype = static_cast<std::uint8_t>(type);
    hostSetPoint(made.ctrpt, centre);
    hostSetPoint(made.cirpt, onCircle);
}

void putTextAt(RadialMeztorRec& dimension, const Vec3& point) {
    hostSetPoint(dimension.textpt, point);
    coupleTextPointAndOffset(dimension, kTextHandle);
}

Owned<> buildDiameter(const Definition& given) {
    // Taken before defineRadial, which may move the first point and would shift the midpoint.
    const Vec3 centre = midpoint(given[0], given[1]);
    WithText<RadialMeztorRec> made(classIds.rmeztor, given);
    defineRadial(*made, RADIAL_DIAMETER | RADIAL_TO_CENTRE, centre, *given.points[0]);
    putTextAt(*made, given.points[2] ? given[2] : centre);
    return finished(made);
}

Owned<> buildRadius(const Definition& given) {
    WithText<RadialMeztorRec> made(classIds.rmeztor, given);
    defineRadial(*made, settings.isPlatformOne() ? RADIAL_TO_CENTRE : 0, given[0], *given.points[1]);
    // These stand when no text point is given; otherwise putTextAt runs after them.
    made->offset[0] = 1;
    made->offset[1] = 0.5;
    if (given.points[2]) putTextAt(*made, given[2]);
    return finished(made);
}

struct Builder {
    Owned<> (*build)(const Definition&);
    // Must cover each point that build reads without testing for null.
    int leastPoints;
    const char* complaint;
};

std::optional<Builder> builderOf(int type) {
    switch (type) {
    case DXF_ROTATED:
    case DXF_ALIGNED:
    case DXF_ORDINATE_Y:
    case DXF_ORDINATE_X:     return Builder{buildLinear, 3, "expected at least 3 points to linear meztor"};
    case DXF_ANGULAR:
    case DXF_ANGULAR_3POINT: return Builder{buildAngular, 5, "expected 5 points to angular meztor"};
    case DXF_DIAMETER:       return Builder{buildDiameter, 2, "expected at least 2 points to diameter meztor"};
    case DXF_RADIUS:         return Builder{buildRadius, 2, "expected at least 2 points to radial meztor"};
    default:                 return std::nullopt;
    }
}

} // namespace
} // namespace dimensions

// Picks a builder by type and hands the finished record to the caller, who then owns it. An
// unknown type or too few points gives null after a message.
ObjectHeader* dimDXFIn(int type, const char* text, int textLength, int count, Vec3* p0, Vec3* p1, Vec3* p2,
                       Vec3* p3, Vec3* p4, Vec3* p5, double angleDegrees) {
    using namespace dimensions;
    const std::optional<Builder> builder = builderOf(type);
    if (!builder) {
        hostDebugPrint("[dimDXFIn] meztor type %d not implemented\n", type);
        return nullptr;
    }
    if (count < builder->leastPoints) {
        hostReportInternalError("%s", builder->complaint);
        return nullptr;
    }

    Definition given{type,
                     {text, static_cast<std::size_t>(std::max(textLength, 0))},
                     {p0, p1, p2, p3, p4, p5},
                     angleDegrees};
    // Arguments beyond the count are dropped even if they were passed: with a count of 3, the last
    // three entries become null. More than six are ignored.
    std::fill(given.points.begin() + std::min(count, 6), given.points.end(), nullptr);
    return guarded(static_cast<ObjectHeader*>(nullptr), [&] { return builder->build(given).release(); });
}
