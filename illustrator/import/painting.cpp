// Outlines, fills and groups.
#include "illustrator/import/painting.h"

#include "common/vec3.h"
#include "host/fill.h"
#include "host/shapes.h"
#include "illustrator/import/arcs.h"
#include "illustrator/import/errors.h"
#include "illustrator/import/pens.h"

namespace kolvet {
namespace {

constexpr double kWidestHatchSpacing = 0.5;
constexpr double kHatchStrokesAcross = 64;

// The host walks, stores and destroys groups by recursion. Deeper groups join the one around them.
constexpr int kMaxGroupDepth = 32;

// Null when the line refuses its ends. The line is made first and placed after, since only its making can run
// out of memory.
Owned<> makeLine(const Vec3& start, const Vec3& end) {
    Owned<LineObject> line(static_cast<LineObject*>(allocated(hostNewObject(hostClassIdByName("line")))));
    LineObject* placed = line.get();
    return hostSetLineObject(&placed, start, end, nullptr) == 0 ? std::move(line) : nullptr;
}

// Takes the curves of a path in order and adds them, styled, to the open group list.
class Outline {
public:
    Outline(const GraphicsState& state, const Color& color) : state(state), color(color) {}

    void addLine(const Vec3& start, const Vec3& end) {
        if (distance(start, end) == 0) return;
        flush();
        if (Owned<> line = makeLine(start, end))
            add(std::move(line));
        else
            warnOnce(kCurveLeftOut);
    }

    void addCurve(Owned<> curve) {
        if (pending && mergeArcs(curve.get(), pending)) return;
        flush();
        pending = std::move(curve);
    }

    void flush() {
        if (pending) add(std::move(pending));
    }

private:
    // To copy a style costs a fraction of setting it by attributes.
    void add(Owned<> curve) {
        if (firstCurve)
            hostCopyObjectAttrs(firstCurve, curve.get());
        else if (!applyLineStyle(curve.get(), state, color))
            return warnOnce(kCurveLeftOut);
        if (!firstCurve) firstCurve = curve.get();
        addObject(std::move(curve));
    }

    const GraphicsState& state;
    const Color& color;
    Owned<> pending;                          // a curve that the next one may continue
    const ObjectHeader* firstCurve = nullptr; // held by the group list
};

void addOutline(const GraphicsState& state, const Color& color) {
    const auto pointAt = [&](std::size_t index) { return state.path[index].point.inDrawing(); };
    Outline outline(state, color);
    for (std::size_t i = 0; i < state.path.size(); ++i) {
        const Vec3 from = pointAt(i > 0 ? i - 1 : 0);
        switch (state.path[i].op) {
        case PathOp::MoveTo: outline.flush(); break;
        case PathOp::LineTo: outline.addLine(from, pointAt(i)); break;
        case PathOp::FirstControl:
            outline.addCurve(fitArcOrSpline(from, pointAt(i), pointAt(i + 1), pointAt(i + 2)));
            break;
        case PathOp::SecondControl:
        case PathOp::CurveEnd:      break;
        }
    }
    outline.flush();
}

Owned<ObjectList> closeList(GroupList& list) { return Owned<ObjectList>(allocated(list.release())); }

Owned<ObjectList> outlineList(const GraphicsState& state, const Color& color) {
    GroupList curves;
    addOutline(state, color);
    return closeList(curves);
}

void addAsGroup(ObjectList* members, const GraphicsState& state) {
    if (membersOf(members).empty()) return;
    ObjectList* grouped = nullptr;
    hostGroupObjectList(members, 0, &grouped);
    Owned<> group(takeLastMember(allocated(grouped)));
    if (state.layer) group->layer = *state.layer;
    addObject(std::move(group));
}

// The box of a fill is that of its boundary. Taken curve by curve, it needs no memory, which asking the fill
// would, to list its members.
Bounds boxOfCurves(const ObjectList* curves) {
    Bounds box = boundsOf(membersOf(curves).front());
    for (ObjectHeader* curve : membersOf(curves)) extend(box, boundsOf(curve));
    return box;
}

// The boundary holds at least one curve.
Owned<> makeFillObject(Owned<ObjectList> boundary) {
    Owned<FillObject> fill(static_cast<FillObject*>(allocated(hostNewObject(hostClassIdByName("fill")))));
    fill->hatchSpacing = kWidestHatchSpacing;
    fill->boundary = retain(boundary.release());
    const Bounds box = boxOfCurves(fill->boundary);
    const double size = std::max(box.max.x - box.min.x, box.max.y - box.min.y);
    fill->hatchSpacing = std::min(kWidestHatchSpacing, size / kHatchStrokesAcross);
    return fill;
}

void addFill(const GraphicsState& state, const Color& outlineColor) {
    Owned<ObjectList> boundary = outlineList(state, state.stroke.color);
    if (membersOf(boundary.get()).empty()) return;
    Owned<> fill = makeFillObject(std::move(boundary));
    if (applyLineStyle(fill.get(), state, state.fill.color))
        addObject(std::move(fill));
    else
        warnOnce(kCurveLeftOut);
    addAsGroup(outlineList(state, outlineColor).get(), state);
}

} // namespace

void paintPath(GraphicsState& state, PaintMode mode) {
    switch (mode) {
    case PaintMode::Nothing:       break;
    case PaintMode::Fill:          addFill(state, state.fill.color); break;
    case PaintMode::Stroke:        addOutline(state, state.stroke.color); break;
    case PaintMode::FillAndStroke: addFill(state, state.stroke.color); break;
    }
    state.clearPath();
}

void addObject(Owned<> object) {
    if (hostAddToGroupList(object.release()) != 0) throw std::bad_alloc();
}

void beginGroup(GraphicsState& state) {
    if (++state.groupDepth <= kMaxGroupDepth) state.openGroups.emplace_back();
}

void endGroup(GraphicsState& state) {
    if (state.groupDepth == 0 || state.groupDepth-- > kMaxGroupDepth) return;
    const Owned<ObjectList> members = closeList(state.openGroups.back());
    state.openGroups.pop_back();
    addAsGroup(members.get(), state);
}

} // namespace kolvet
