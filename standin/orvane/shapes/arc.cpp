// The class "arc" and its kinds. They share one record, and differ in their handles and in how they were
// made.
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/arrows.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/conic_class.h"
#include "standin/orvane/shapes/simple_curve.h"

namespace standin {
namespace {

// Ends nearer than this many turns coincide, as do those that differ only in the last bits of their
// coordinates.
constexpr double kCoincidentTurns = 1e-11;
constexpr double kRoundingNoise = 1e-15;

// Three points whose chords have a smaller sine between them lie on one line.
constexpr double kCollinearSine = 1e-10;

enum ArcHandle : unsigned { kStartHandle = 1, kEndHandle = 2, kCentreHandle = 4, kMiddleHandle = 8 };

// What defines an arc. The start is kept as given, so that arcs made from shared points really share them.
struct ArcShape {
    Vec3 centre, start, quarter;
    double sweep;
};

ArcShape shapeOf(const Conic& circular) {
    const Conic turned = circular.startingOnXAxis();
    return {turned.centre, turned.centre + turned.xAxis, turned.yAxis, turned.sweep};
}

Conic conicOfShape(const ArcShape& shape) {
    return {shape.centre, shape.start - shape.centre, shape.quarter, 0, shape.sweep};
}

// Where an arc lies far from the origin, the rounding of its start moves it off the circle of the exact
// quarter vector. The quarter is then turned and scaled to fit the start as it is stored.
ArcShape fittedToStart(const ArcShape& shape) {
    if (conicOfShape(shape).isCircular()) return shape;
    const Vec3 radius = shape.start - shape.centre;
    const Vec3 across = shape.quarter - radius * (dot(shape.quarter, radius) / lengthSquared(radius));
    return {shape.centre, shape.start, withLength(across, length(radius)), shape.sweep};
}

// The lengths are measured, so that a radius whose square lies beyond the normal doubles gives the circle it
// says, as a transform keeps one; so are the angles, in a unit of a power of two near the radius.
std::optional<ArcShape> arcAbout(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal) {
    const Vec3 first = start - centre, last = end - centre;
    const double radius = measuredLength(first);
    const Vec3 quarter = measuredUnit(cross(measuredUnit(normal), first)) * radius;
    if (!isFinite(quarter) || !isFinite(last) || quarter == Vec3{}) return std::nullopt;
    const double squared = lengthSquared(first);
    const double unit = isPlainSquare(squared) ? 1 : powerOfTwoAtMost(radius);
    const double angle = hostCalcArcAngle(dot(last / unit, quarter / unit), dot(last / unit, first / unit));
    const bool closes =
        end == start || std::abs(angle) <= kCoincidentTurns + kRoundingNoise * maxNorm(centre) / radius;
    return ArcShape{centre, start, quarter, closes ? 1.0 : angle - std::floor(angle)};
}

// The chords from the start, in units of a power of two near the longer: exact, and small enough that their
// squares and products stay finite.
struct ScaledChords {
    Vec3 u, v;
    double unit;
};

std::optional<ScaledChords> scaledChords(const Vec3& start, const Vec3& middle, const Vec3& end) {
    const Vec3 u = middle - start, v = end - start;
    const std::optional<double> unit = unitNear(std::max(maxNorm(u), maxNorm(v)));
    if (!unit) return std::nullopt;
    return ScaledChords{u / *unit, v / *unit, *unit};
}

bool areCollinear(const ScaledChords& chords) {
    return !(length(cross(chords.u, chords.v)) > kCollinearSine * length(chords.u) * length(chords.v));
}

std::optional<ArcShape> arcThrough(const Vec3& start, const Vec3& middle, const Vec3& end) {
    const std::optional<ScaledChords> chords = scaledChords(start, middle, end);
    if (!chords || areCollinear(*chords)) return std::nullopt;
    const auto [u, v, unit] = *chords;
    const Vec3 normal = cross(u, v);
    const Vec3 toCentre =
        cross(v * lengthSquared(u) - u * lengthSquared(v), normal) / (2 * lengthSquared(normal));
    return arcAbout(start, start + toCentre * unit, end, normal);
}

struct Arc : ArcObject {
    ArcShape shape;
    Vec3 endPoint, middlePoint;

    static ClassId kind() { return shapeClasses.arc; }

    void initialise() {
        centre = &shape.centre;
        start = &shape.start;
        quarter = &shape.quarter;
        end = &endPoint;
        middle = &middlePoint;
        arrowSize = kDefaultArrowSize;
        reshape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1});
    }

    // Sets all that is derived. A circle that is opened becomes an arc.
    void reshape(const ArcShape& newShape) {
        shape = newShape;
        radius = measuredDistance(shape.centre, shape.start);
        sweep = shape.sweep;
        const Conic conic = conicOf(*this);
        endPoint = conic.isClosed() ? shape.start : conic.evaluate(1);
        middlePoint = conic.evaluate(0.5);
        if (classId == shapeClasses.circle && !conic.isClosed()) classId = shapeClasses.arcctr;
    }

    Vec3 normal() const { return conicOfShape(shape).normal(); }

    void copyFrom(const Arc& source) {
        classId = source.classId;
        reshape(source.shape);
        copyArrows(source, *this);
    }

    int streamFields(ObjectStream* stream) {
        StreamTotal total;
        total +=
            hostStreamFields(stream, "3d3d3dd", centre->data(), start->data(), quarter->data(), &shape.sweep);
        total += streamArrows(*this, stream);
        if (stream->isReading()) reshape(shape);
        return total.result();
    }

    bool isSound() const { return standin::isSound(*this); }

    void draw() {
        hostDrawArc(*start, *centre, *end, normal());
        if (arrowFlags & kArrowAtStart)
            drawArrow(*this, *start, conicOf(*this).evaluate(arrowSpan()), normal());
        if (arrowFlags & kArrowAtEnd)
            drawArrow(*this, *end, conicOf(*this).evaluate(1 - arrowSpan()), normal());
    }

    // The share of the arc that an arrowhead covers. It points along that chord, so the arc stays inside it.
    double arrowSpan() const { return std::min(hostCalcArcAngle(arrowSize, radius) / sweep, 1.0); }

    Handles handles() const {
        return {classId == shapeClasses.arc3pt ? 4 : 3, {*start, *end, *centre, *middle}};
    }

    // The centre takes the whole arc with it. Another handle lands where it is put, and the arc passes
    // through it and through the handles that stay; false, with the arc as it was, when no arc does.
    bool moveHandles(const Matrix4& matrix) {
        const auto moved = [&](unsigned handles, const Vec3& point) {
            return movedIf(selectedHandles & (handles | kCentreHandle), matrix, point);
        };
        std::optional<ArcShape> fitted;
        if (sweep < 1) {
            fitted = arcThrough(moved(kStartHandle, *start), moved(kMiddleHandle, *middle),
                                moved(kEndHandle, *end));
        } else {
            const Vec3 seam = moved(kStartHandle | kEndHandle, *start);
            const Vec3 axis =
                selectedHandles & kCentreHandle ? transformDirection(matrix, normal()) : normal();
            fitted = arcAbout(seam, moved(kCentreHandle, *centre), seam, axis);
        }
        if (fitted) reshape(*fitted);
        return fitted.has_value();
    }

    std::optional<AttrValue> attribute(Attribute id) const {
        if (id == Attribute::Radius) return double{radius};
        return arrowAttribute(*this, id);
    }

    std::optional<int> setAttribute(Attribute id, const AttrValue& value) {
        Conic conic = conicOf(*this);
        switch (id) {
        case Attribute::Centre: conic.centre = value.point(); break;
        case Attribute::Sweep:  conic.sweep = value.real; break;
        case Attribute::Radius:
            if (value.real <= 0) return ERR_RANGE;
            conic.xAxis = measuredUnit(conic.xAxis) * value.real;
            conic.yAxis = measuredUnit(conic.yAxis) * value.real;
            break;
        default: return setArrowAttribute(*this, id, value);
        }
        if (!conic.isValid()) return ERR_RANGE;
        reshape(shapeOf(conic));
        return OP_OK;
    }

    void addProperties() const {
        addPointProperty(Attribute::Centre, *centre);
        addLengthProperty(Attribute::Radius, radius);
        addPointProperty(Attribute::StartPoint, *start, false);
        addPointProperty(Attribute::EndPoint, *end, false);
        addAngleProperty(Attribute::Sweep, sweep);
    }
};

int measure(const Arc& arc, const ArcLengthRequest& request) {
    store(request.length, std::abs(request.t1 - request.t0) * arc.sweep * kRadiansPerTurn * arc.radius);
    return 0;
}

// A mirror turns the quarter vector with the rest, and so needs no care. Unequal scales make an ellipse, and
// so does a radius too large for a circle to measure. A map that keeps circles round but leaves this one's
// axes below the normal doubles, without the digits that their roundness is told by, is refused, as a maker
// refuses such a circle.
int transform(Arc& arc, const Matrix4& matrix, ObjectHeader** slot) {
    const Conic circular = conicOf(arc), image = circular.transformed(matrix);
    if (!image.isValid()) return 1;
    if (!image.isCircular() && image.isBelowNormal() && circular.staysRoundUnder(matrix)) return 1;
    if (image.isCircular()) {
        const ArcShape shape{image.centre, transformPoint(matrix, *arc.start), image.yAxis, image.sweep};
        return changeSoundly(arc, [&] { arc.reshape(shape); }) ? 0 : 1;
    }
    ObjectHeader* ellipse = makeEllipse(image);
    if (!ellipse) return 1;
    hostCopyObjectAttrs(&arc, ellipse);
    *slot = ellipse;
    return 0;
}

int split(Arc& arc, double t0, double t1, ObjectHeader** slot) {
    const Conic piece = conicOf(arc).piece(t0, t1);
    if (!piece.isValid() || (*slot != &arc && sendMessage(&arc, CM_COPY, slot) != 0)) return 1;
    Arc& made = *static_cast<Arc*>(*slot);
    return changeSoundly(made, [&] { made.reshape(fittedToStart(shapeOf(piece))); }) ? 0 : 1;
}

int arcProc(Arc* arc, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_ARC_LENGTH: return measure(*arc, *a.as<ArcLengthRequest>());
    case CM_TRANSFORM:  return transform(*arc, *a.as<const Matrix4>(), b.as<ObjectHeader*>());
    case CM_SPLIT_RANGE:
        return split(*arc, *a.as<const double>(), *b.as<const double>(), c.as<ObjectHeader*>());
    default: return simpleCurveProc(arc, message, a, b, c);
    }
}

ObjectHeader* makeArc(ClassId classId, const std::optional<ArcShape>& shape) {
    Owned<Arc> arc(shape ? newShape<Arc>(classId) : nullptr);
    if (arc) arc->reshape(*shape);
    return arc && arc->isSound() ? arc.release() : nullptr;
}

Arc* asArc(ObjectHeader* object) {
    return isA(object, shapeClasses.arc) ? static_cast<Arc*>(object) : nullptr;
}

} // namespace

// A quarter vector that is no quarter turn of the radius would make the arc another curve than its radius and
// sweep say; so would one whose radius is lost in the rounding of its centre, or whose square overflows.
// Arrowheads that fit a box that holds the arc's fit the arc's box too, which then need not be worked out.
bool isSound(const ArcObject& arc) {
    const Conic conic = conicOf(arc);
    if (!conic.isValid() || !conic.isCircular()) return false;
    const std::optional<Bounds> hull = conic.sureHull();
    return (hull && hasValidArrows(arc, *hull)) || hasValidArrows(arc, conic.bounds());
}

bool lieOnOneLine(const Vec3& start, const Vec3& middle, const Vec3& end) {
    const std::optional<ScaledChords> chords = scaledChords(start, middle, end);
    return chords ? areCollinear(*chords) : isFinite(start) && isFinite(middle) && isFinite(end);
}

void registerArcClasses() {
    ShapeClasses& classes = shapeClasses;
    classes.arc = registerClass<arcProc>("arc", classes.conic);
    classes.arc3pt = registerClass<arcProc>("arc3pt", classes.arc);
    classes.arcctr = registerClass<arcProc>("arcctr", classes.arc);
    registerClass<arcProc>("arctan", classes.arc);
    classes.circle = registerClass<arcProc>("circle", classes.arcctr);
}

} // namespace standin

using namespace standin;

ObjectHeader* hostMakeArcObject(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal) {
    return makeArc(shapeClasses.arcctr, arcAbout(start, centre, end, normal));
}

ObjectHeader* hostMakeArc3Points(const Vec3& start, const Vec3& middle, const Vec3& end) {
    return makeArc(shapeClasses.arc3pt, arcThrough(start, middle, end));
}

ObjectHeader* hostMakeCircle(const Vec3& centre, const Vec3& start, const Vec3& normal) {
    return makeArc(shapeClasses.circle, arcAbout(start, centre, start, normal));
}

int hostAddArcToList(ObjectHeader** arc, const Vec3& start, const Vec3& centre, const Vec3& end,
                     const Vec3& normal, int closed) {
    const std::optional<ArcShape> joined = arcAbout(start, centre, closed ? start : end, normal);
    if (!*arc) *arc = makeArc(shapeClasses.arcctr, joined);
    Arc* made = asArc(*arc);
    if (!joined || !made || !changeSoundly(*made, [&] { made->reshape(*joined); })) return 1;
    noteChange(*arc);
    countChange();
    return 0;
}

int hostGetArcGeometry(ObjectHeader* object, Vec3* centre, Vec3* start, Vec3* end, Vec3* normal) {
    const Arc* arc = asArc(object);
    if (!arc) return 1;
    store(centre, *arc->centre);
    store(start, *arc->start);
    store(end, *arc->end);
    store(normal, arc->normal());
    return 0;
}

int hostQueryArc(ObjectHeader* object, Vec3* centre, double* radius, double* sweep) {
    const Arc* arc = asArc(object);
    if (!arc || arc->radius == 0) return 1;
    store(centre, *arc->centre);
    store(radius, double{arc->radius});
    store(sweep, double{arc->sweep});
    return 0;
}
