// The class "line".
#include "host/geometry.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/arrows.h"
#include "standin/orvane/shapes/basics.h"
#include "standin/orvane/shapes/simple_curve.h"

namespace standin {

// Its ends, the step between them and the corners of its arrowheads are numbers.
bool isSound(const LineObject& line) {
    return isSoundSegment(*line.start, *line.end) &&
           hasValidArrows(line, segmentBounds(*line.start, *line.end));
}

namespace {

struct Line : LineObject {
    Vec3 from, to; // what `start` and `end` point at

    static ClassId kind() { return shapeClasses.line; }

    void initialise() {
        start = &from;
        end = &to;
        arrowSize = kDefaultArrowSize;
    }

    void copyFrom(const Line& source) {
        from = source.from;
        to = source.to;
        copyArrows(source, *this);
    }

    int streamFields(ObjectStream* stream) {
        StreamTotal total;
        total += hostStreamFields(stream, "3d3d", from.data(), to.data());
        total += streamArrows(*this, stream);
        return total.result();
    }

    bool isSound() const { return standin::isSound(*this); }

    void draw() {
        drawLine(from, to);
        if (!(arrowFlags & (kArrowAtStart | kArrowAtEnd))) return;
        // The arrowheads lie as level as the line lets them.
        const Vec3 normal = from.x == to.x && from.y == to.y ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
        if (arrowFlags & kArrowAtStart) drawArrow(*this, from, to, normal);
        if (arrowFlags & kArrowAtEnd) drawArrow(*this, to, from, normal);
    }

    Handles handles() const { return {2, {from, to}}; }

    bool moveHandles(const Matrix4& matrix) {
        from = movedIf(selectedHandles & 1, matrix, from);
        to = movedIf(selectedHandles & 2, matrix, to);
        return true;
    }

    std::optional<AttrValue> attribute(Attribute id) const {
        if (id == Attribute::Point0) return from;
        if (id == Attribute::Point1) return to;
        return arrowAttribute(*this, id);
    }

    std::optional<int> setAttribute(Attribute id, const AttrValue& value) {
        if (id != Attribute::Point0 && id != Attribute::Point1) return setArrowAttribute(*this, id, value);
        (id == Attribute::Point0 ? from : to) = value.point();
        return OP_OK;
    }

    void addProperties() const {
        addPointProperty(Attribute::Point0, from);
        addPointProperty(Attribute::Point1, to);
        addLengthProperty(Attribute::Length, distance(from, to), false);
    }

    // Exact at both ends.
    Vec3 at(double t) const { return t == 1 ? to : lerp(from, to, t); }
};

int evaluate(const Line& line, const EvaluateRequest& request) {
    if (request.derivative < 0) return 1;
    store(request.out, request.derivative == 0   ? line.at(request.t)
                       : request.derivative == 1 ? line.to - line.from
                                                 : Vec3{});
    return 0;
}

int rangeBounds(const Line& line, double t0, double t1, Bounds& box) {
    box = segmentBounds(line.at(t0), line.at(t1));
    return 0;
}

int measure(const Line& line, const ArcLengthRequest& request) {
    store(request.length, std::abs(request.t1 - request.t0) * distance(line.from, line.to));
    return 0;
}

int hitTest(const Line& line, const HitTestRequest& request) {
    hostGetSegmentDistance(2, worldToScreen(line.from).data(), worldToScreen(line.to).data(), request.point,
                           nullptr, request.parameter, request.distance, nullptr);
    return 0;
}

int flattenLine(const Line& line, const FlattenRequest& request) {
    request.firstPoint(line.from, request.context);
    request.nextPoint(line.to, request.context);
    return 0;
}

// A line beyond the range of doubles could be neither drawn nor stored, so it stays where it is. A transform
// found sure before it began needs no test.
int transform(Line& line, const Matrix4& matrix) {
    const auto move = [&] {
        line.from = transformPoint(matrix, line.from);
        line.to = transformPoint(matrix, line.to);
    };
    if (isSurelyTaken(matrix)) {
        move();
        return 0;
    }
    return changeSoundly(line, move) ? 0 : 1;
}

// The parameters may lie beyond the ends, and take the piece beyond the doubles.
int split(Line& line, double t0, double t1, ObjectHeader** slot) {
    const Vec3 from = line.at(t0), to = line.at(t1);
    if (*slot != &line && sendMessage(&line, CM_COPY, slot) != 0) return 1;
    Line& piece = *static_cast<Line*>(*slot);
    const bool kept = changeSoundly(piece, [&] {
        piece.from = from;
        piece.to = to;
    });
    return kept ? 0 : 1;
}

int lineProc(Line* line, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_EVALUATE: return evaluate(*line, *a.as<EvaluateRequest>());
    case CM_BOUNDS:   return rangeBounds(*line, 0, 1, *a.as<Bounds>());
    case CM_RANGE_BOUNDS:
        return rangeBounds(*line, *a.as<const double>(), *b.as<const double>(), *c.as<Bounds>());
    case CM_ARC_LENGTH: return measure(*line, *a.as<ArcLengthRequest>());
    case CM_HIT_TEST:   return hitTest(*line, *a.as<HitTestRequest>());
    case CM_FLATTEN:    return flattenLine(*line, *a.as<FlattenRequest>());
    case CM_TRANSFORM:  return transform(*line, *a.as<const Matrix4>());
    case CM_SPLIT_RANGE:
        return split(*line, *a.as<const double>(), *b.as<const double>(), c.as<ObjectHeader*>());
    case CM_IS_STRAIGHT: return 1;
    default:             return simpleCurveProc(line, message, a, b, c);
    }
}

} // namespace

void registerLineClass() { shapeClasses.line = registerClass<lineProc>("line", shapeClasses.curve); }

} // namespace standin

ObjectHeader* hostMakeLineObject(const Vec3& start, const Vec3& end) {
    LineObject* line = nullptr;
    hostSetLineObject(&line, start, end, nullptr);
    return line;
}

int hostSetLineObject(LineObject** slot, const Vec3& start, const Vec3& end, ObjectHeader* owner) {
    using namespace standin;
    const Vec3 from = start, to = end; // either may be one of the line's own
    Owned<LineObject> made(*slot ? nullptr : newShape<LineObject>(shapeClasses.line));
    LineObject* line = *slot ? *slot : made.get();
    if (!line) return 1;
    const Vec3 oldFrom = *line->start, oldTo = *line->end;
    *line->start = from;
    *line->end = to;
    if (!isSound(*line)) {
        *line->start = oldFrom;
        *line->end = oldTo;
        return 1;
    }
    if (made) *slot = made.release();
    line->owner = owner;
    noteChange(line);
    countChange();
    return 0;
}
