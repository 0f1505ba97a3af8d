// The class "conic", the parent of "arc" and "ellipse", which answers their geometric questions.
#include "standin/orvane/shapes/conic_class.h"

#include "host/ellipse.h"
#include "host/shapes.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/classes.h"

namespace standin {
namespace {

// Answers the geometric questions of arcs and ellipses from one description. For each message it
// names, conicProc has conicOf read the object's record afresh into a Conic, and a small function
// works from that value, so an answer follows the record as it stands. Other messages go on to the
// parent class "curve", which must be registered before this one because registerConicClass reads
// its id.
int evaluate(const Conic& conic, const EvaluateRequest& request) {
    if (request.derivative < 0) return 1;
    store(request.out, conic.evaluate(request.t, request.derivative));
    return 0;
}

int rangeBounds(const Conic& conic, double t0, double t1, Bounds& box) {
    box = conic.piece(t0, t1).bounds();
    return 0;
}

int flattenConic(const Conic& conic, const FlattenRequest& request) {
    const int chords = conic.chordCount(request.tolerance);
    request.firstPoint(conic.evaluate(0), request.context);
    // The factor 1.0 keeps the division out of integers, and the last step is exactly t = 1: four
    // chords give 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 1; i <= chords; ++i) request.nextPoint(conic.evaluate(1.0 * i / chords), request.context);
    return 0;
}

// Up to half a turn, a conic is farthest from its chord in the middle.
int isStraight(const Conic& conic, double t0, double t1, double tolerance) {
    const Conic piece = conic.piece(t0, t1);
    // A longer sweep is refused whatever the tolerance. The middle of a quarter circle of radius 1
    // lies 1 − cos 45°, about 0.29, from its chord, so 0.3 passes and 0.25 does not.
    return piece.sweep <= 0.5 &&
           segmentDistance(piece.evaluate(0), piece.evaluate(1), piece.evaluate(0.5)) <= tolerance;
}

std::optional<AttrValue> conicAttribute(const Conic& conic, Attribute attribute) {
    switch (attribute) {
    case Attribute::Centre:           return conic.centre;
    case Attribute::MiddlePoint:      return conic.evaluate(0.5);
    // A vector from the centre, a quarter turn on from the start point: an ellipse that starts at
    // 0.25 turns gives its negated x axis.
    case Attribute::QuarterDirection: return conic.startingOnXAxis().yAxis;
    case Attribute::Normal:           return conic.normal();
    case Attribute::Sweep:            return conic.sweep;
    default:                          return std::nullopt;
    }
}

int conicProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    const ClassId self = shapeClasses.conic;
    const auto real = [](MessageArg argument) { return *argument.as<const double>(); };
    switch (message) {
    case CM_EVALUATE:     return evaluate(conicOf(*object), *a.as<EvaluateRequest>());
    case CM_BOUNDS:       return rangeBounds(conicOf(*object), 0, 1, *a.as<Bounds>());
    case CM_RANGE_BOUNDS: return rangeBounds(conicOf(*object), real(a), real(b), *c.as<Bounds>());
    case CM_FLATTEN:      return flattenConic(conicOf(*object), *a.as<FlattenRequest>());
    case CM_IS_STRAIGHT:  return isStraight(conicOf(*object), real(a), real(b), real(c));
    case CM_GET_ATTR:
        return getShapeAttribute(self, object, a, b,
                                 [&](Attribute id) { return conicAttribute(conicOf(*object), id); });
    default: return sendToParent(self, message, object, a, b, c);
    }
}

} // namespace

Conic conicOf(const ObjectHeader& object) {
    // Any other class is read as an arc, so callers must pass one of the two.
    if (object.classId == shapeClasses.ellipse) {
        const auto& ellipse = static_cast<const EllipseObject&>(object);
        const double sweep = (ellipse.endAngle - ellipse.startAngle) / kRadiansPerTurn;
        // The record holds radians and the conic turns. A sweep over one turn also becomes 1 here,
        // while a negative one passes through for isValid() to refuse.
        return {ellipse.centre(), ellipse.xAxis(), ellipse.yAxis(), ellipse.startAngle / kRadiansPerTurn,
                sweep > 1 - kFullTurnSlack ? 1.0 : sweep};
    }
    const auto& arc = static_cast<const ArcObject&>(object);
    return {*arc.centre, *arc.start - *arc.centre, *arc.quarter, 0, arc.sweep};
}

void registerConicClass() { shapeClasses.conic = registerClass<conicProc>("conic", shapeClasses.curve); }

} // namespace standin
