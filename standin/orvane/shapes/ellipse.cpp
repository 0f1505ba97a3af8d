// The class "ellipse".
#include "host/ellipse.h"
#include "host/memory.h"

#include "standin/orvane/shapes/conic_class.h"
#include "standin/orvane/shapes/sampling.h"
#include "standin/orvane/shapes/simple_curve.h"

#include <cstring>

namespace standin {
namespace {

// Keeps an ellipse as a frame and two angles in radians, and edits it by way of a Conic, which
// counts in turns: conicOf reads the record, the change is made on that value, and reshape writes
// it back. Transforms and splits are handled here, and other messages go to simpleCurveProc. The
// class "conic" must be registered first, since its id is passed on as the parent.
constexpr double kDrawnChordPixels = 0.1;
constexpr int kMaxDrawnChords = 4096; // bounds the work for an ellipse that is far larger than the window

// Single bits, so that several handles can be selected at once, in the order in which handles()
// lists the points.
enum EllipseHandle : unsigned { kCentreHandle = 1, kXAxisHandle = 2, kYAxisHandle = 4 };

struct Ellipse : EllipseObject {
    static ClassId kind() { return shapeClasses.ellipse; }

    void initialise() { reshape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1}); }

    // Fills the frame by columns: x axis, y axis, centre. A start of 0.25 and a sweep of 0.5 are
    // stored as π/2 and 3π/2. Nothing is tested here; transform, split and makeEllipse see to that
    // around the call.
    void reshape(const Conic& conic) {
        for (int row = 0; row < 3; ++row) {
            frame[row][0] = conic.xAxis[row];
            frame[row][1] = conic.yAxis[row];
            frame[row][2] = conic.centre[row];
        }
        startAngle = conic.start * kRadiansPerTurn;
        endAngle = (conic.start + conic.sweep) * kRadiansPerTurn;
    }

    void copyFrom(const Ellipse& source) {
        // Unlike memcpy, memmove stays defined when the source is this same ellipse.
        std::memmove(frame, source.frame, sizeof frame);
        startAngle = source.startAngle;
        endAngle = source.endAngle;
    }

    int streamFields(ObjectStream* stream) {
        return hostStreamFields(stream, "9ddd", frame, &startAngle, &endAngle);
    }

    bool isSound() const { return standin::isSound(*this); }

    void draw() const {
        const Conic conic = conicOf(*this);
        // Where the cap takes effect, the chords may stray from the curve by more than the tenth
        // of a pixel.
        const int chords = std::min(conic.chordCount(pixelsToWorld(kDrawnChordPixels)), kMaxDrawnChords);
        hostMovePenTo(conic.evaluate(0));
        for (int i = 1; i <= chords; ++i) hostDrawLineTo(conic.evaluate(1.0 * i / chords));
    }

    Handles handles() const { return {3, {centre(), centre() + xAxis(), centre() + yAxis()}}; }

    // The centre takes the whole ellipse with it.
    bool moveHandles(const Matrix4& matrix) {
        Conic conic = conicOf(*this);
        if (selectedHandles & kCentreHandle) {
            conic = conic.transformed(matrix);
        } else {
            // The handle is the end point of the axis, so the matrix is applied to that point and
            // the centre taken off again. With the centre at x = 5 and an x axis of length 2, a
            // shift by 1 moves the end from 7 to 8 and leaves an axis of 3.
            conic.xAxis = movedIf(selectedHandles & kXAxisHandle, matrix, centre() + xAxis()) - centre();
            conic.yAxis = movedIf(selectedHandles & kYAxisHandle, matrix, centre() + yAxis()) - centre();
        }
        reshape(conic);
        return true;
    }

    std::optional<AttrValue> attribute(Attribute id) const {
        switch (id) {
        case Attribute::XAxis:      return xAxis();
        case Attribute::YAxis:      return yAxis();
        case Attribute::StartAngle: return startAngle / kRadiansPerTurn;
        case Attribute::EndAngle:   return endAngle / kRadiansPerTurn;
        default:                    return std::nullopt;
        }
    }

    std::optional<int> setAttribute(Attribute id, const AttrValue& value) {
        Conic conic = conicOf(*this);
        switch (id) {
        case Attribute::Centre:   conic.centre = value.point(); break;
        case Attribute::XAxis:    conic.xAxis = value.point(); break;
        case Attribute::YAxis:    conic.yAxis = value.point(); break;
        // The start stays put: with a start of 0.25, an end of 0.75 gives a sweep of 0.5.
        case Attribute::EndAngle: conic.sweep = value.real - conic.start; break;
        case Attribute::StartAngle:
            // The sweep must change first, while conic.start still holds the old value, so that
            // the end stays put. From start 0.25 and sweep 0.5, a new start of 0.5 leaves a sweep
            // of 0.25 and the end at 0.75.
            conic.sweep += conic.start - value.real;
            conic.start = value.real;
            break;
        // Leaves before reshape, so an attribute not handled here does not touch the record.
        default: return std::nullopt;
        }
        reshape(conic);
        return OP_OK;
    }

    void addProperties() const {
        addPointProperty(Attribute::Centre, centre());
        addPointProperty(Attribute::XAxis, xAxis());
        addPointProperty(Attribute::YAxis, yAxis());
        addAngleProperty(Attribute::StartAngle, startAngle / kRadiansPerTurn);
        addAngleProperty(Attribute::EndAngle, endAngle / kRadiansPerTurn);
    }
};

int transform(Ellipse& ellipse, const Matrix4& matrix) {
    const Conic image = conicOf(ellipse).transformed(matrix);
    return changeSoundly(ellipse, [&] { ellipse.reshape(image); }) ? 0 : 1;
}

// The slot may already hold this ellipse, which is then cut in place; otherwise CM_COPY fills it.
// The piece is worked out first because the reshape may overwrite its source, and tested before a
// copy is made for nothing.
int split(Ellipse& ellipse, double t0, double t1, ObjectHeader** slot) {
    const Conic piece = conicOf(ellipse).piece(t0, t1);
    if (!piece.isValid() || (*slot != &ellipse && sendMessage(&ellipse, CM_COPY, slot) != 0)) return 1;
    Ellipse& made = *static_cast<Ellipse*>(*slot);
    return changeSoundly(made, [&] { made.reshape(piece); }) ? 0 : 1;
}

int ellipseProc(Ellipse* ellipse, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_TRANSFORM: return transform(*ellipse, *a.as<const Matrix4>());
    case CM_SPLIT_RANGE:
        return split(*ellipse, *a.as<const double>(), *b.as<const double>(), c.as<ObjectHeader*>());
    default: return simpleCurveProc(ellipse, message, a, b, c);
    }
}

} // namespace

// The angles may not span more than the turn that the ellipse is taken for, since modules read them as they
// stand.
bool isSound(const EllipseObject& ellipse) {
    // The raw angles are tested because conicOf cuts a longer sweep down to one turn: angles of 0
    // and 4π would reach isValid() as a sweep of 1.
    return std::isfinite(ellipse.startAngle) && std::isfinite(ellipse.endAngle) &&
           ellipse.endAngle - ellipse.startAngle <= (1 + kFullTurnSlack) * kRadiansPerTurn &&
           conicOf(ellipse).isValid();
}

// A record that cannot be had is a lack of memory, which the host is told of, and no refusal of the shape.
ObjectHeader* makeEllipse(const Conic& conic) {
    if (!conic.isValid()) return nullptr;
    Owned<Ellipse> ellipse(newShape<Ellipse>(shapeClasses.ellipse));
    if (!ellipse) {
        hostOutOfMemory();
        return nullptr;
    }
    ellipse->reshape(conic);
    // Tested again as stored, since rounding can lose the sweep: a start of 1e17 turns swallows a
    // sweep of 0.5, and both angles come out equal. Success hands the object to the caller.
    return ellipse->isSound() ? ellipse.release() : nullptr;
}

void registerEllipseClass() {
    shapeClasses.ellipse = registerClass<ellipseProc>("ellipse", shapeClasses.conic);
}

} // namespace standin
