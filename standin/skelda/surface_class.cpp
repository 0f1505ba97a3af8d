// The class "skelda", and the exports that make and read its objects.
#include "common/drawing.h"
#include "common/matrix4.h"
#include "common/objects.h"
#include "common/streams.h"
#include "host/geometry.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/streams.h"
#include "standin/skelda/net.h"
#include "standin/skelda/picture.h"

#include <limits>

namespace skelda {
namespace {

// Handlers and exports answer this when they fail, with the exception of transformSurface, which
// answers 1 for a transform it refuses.
constexpr int kFailed = -1;
// streamSurface refuses every version but this one, so a change to the streamed fields or their
// order needs a new number and a branch that still reads the old layout.
constexpr int kStreamVersion = 1;
// More lines than this would only blacken the surface.
constexpr int kMaxLines = 1000;

// Stays 0 until skeldaInit registers the class, so whatever makes a surface has to call that
// first.
ClassId surfaceClassId = 0;

} // namespace

// Near the largest doubles a point worked out from finite numbers may still not be finite. Drawing the
// surface tells, with its own parameter lines and with those of its box, but costs far more than the test of
// its net, and is needed only where that test leaves it open.
bool isSound(const SkeldaObject& surface) {
    if (!surface.rows) return true; // it draws nothing
    const Net net = netOf(surface);
    // This must come before evaluatesFinitely, which bounds only the size of knots and weights and
    // relies on the control points being finite.
    if (!hasSoundValues(net)) return false;
    if (evaluatesFinitely(net)) return true;
    const Bounds box = boxOf(surface); // not hasFiniteBox: a box asked for would regenerate first
    // Both pictures count, as they sample different lines: the box takes sixteenths of the square,
    // or no lines on a ruled surface, while a surface with two lines of its own draws at one and
    // two thirds.
    return isFinite(box.min) && isFinite(box.max) && drawsFinitely(surface);
}

namespace {

// Counts out of range are moved to the nearest limit, not refused: -5 becomes 0 and 5000 becomes
// 1000.
void setLines(SkeldaObject& surface, int uLines, int vLines) {
    surface.uLines = std::clamp(uLines, 0, kMaxLines);
    surface.vLines = std::clamp(vLines, 0, kMaxLines);
}

// The parent gets the message last, because the record must still be readable while its net and
// loops are freed; nothing touches the surface afterwards.
int destroySurface(SkeldaObject* surface) {
    freeNet(*surface);
    freeLoops(*surface);
    release(surface->trimSource);
    return sendToParent(surfaceClassId, CM_DESTROY, surface);
}

// The parent makes the record in *slot, then the copy gets a net and curves of its own. storeNet
// frees any net it finds, so the parent must not leave the source's pointers in the copy.
int copySurface(SkeldaObject& source, SkeldaObject** slot) {
    if (sendToParent(surfaceClassId, CM_COPY, &source, slot) != 0) return kFailed;
    SkeldaObject& copy = **slot;
    std::vector<Curves> loops;
    for (const SkeldaLoop& loop : source.trimLoops()) loops.push_back(curvesOf(loop));
    if ((source.rows && !storeNet(netOf(source), copy)) || !storeLoops(copy, loops)) return kFailed;
    // storeLoops marks the outer loop by its place in the table, so the source's own marks have to
    // be put back after it.
    for (std::size_t i = 0; i < loops.size(); ++i) copy.loops[i].flags = source.loops[i].flags;
    // This follows storeNet, which sets the rational bit itself; the net was taken from the same
    // source, so the bit still agrees with the weights.
    copy.surfaceFlags = source.surfaceFlags;
    setLines(copy, source.uLines, source.vLines);
    return 0;
}

// The loops lie in the unit square and stay as they are, but their images in space no longer hold.
// A transform that would take a control point beyond the range of doubles leaves the surface as it was.
int transformSurface(SkeldaObject& surface, const Matrix4& matrix) {
    if (!surface.rows) return 0;
    const Net before = netOf(surface);
    Net net = before;
    for (std::size_t i = 0; i < net.points.size(); ++i) {
        const double weight = net.weights.empty() ? 1.0 : net.weights[i];
        // Points are stored multiplied by their weight, so the translation must be too. A point at
        // 3 with weight 2 is stored as 6; moved by 5 it becomes 6 + 5 * 2 = 16, and 16 / 2 is 8 as
        // wanted.
        net.points[i] = transformDirection(matrix, net.points[i]) + columnOf(matrix, 3) * weight;
    }
    // Refused here, the surface has not been touched yet and nothing needs restoring.
    if (!hasSoundValues(net)) return 1;
    std::ranges::copy(net.points, surface.rows[0].points); // all points are one block
    // The full test may have to draw, and drawing reads the object, so the new points go in first
    // and the old ones return if it fails.
    if (!isSound(surface)) {
        std::ranges::copy(before.points, surface.rows[0].points);
        return 1;
    }
    for (SkeldaLoop& loop : surface.trimLoops()) standin::releaseMembers(loop.modelCurves);
    return 0;
}

int drawSurface(SkeldaObject& surface) {
    sendToParent(surfaceClassId, CM_DRAW, &surface);
    if (hostCheckDrawReady() != 0) return 0;
    for (const Polyline& path : pictureOf(surface)) {
        // Each path has at least one point, since ontoSurface begins it with the image of its
        // first; rings end where they began, so no closing line is needed.
        hostMovePenTo(path.front());
        for (const Vec3& point : std::span(path).subspan(1)) hostDrawLineTo(point);
    }
    return 0;
}

// Both ends are taken to the screen before measuring, so nearness is judged as the user sees it,
// and the answer stays squared.
double squaredDistanceOnScreen(const double* point, const Vec3& from, const Vec3& to) {
    double squared = 0;
    hostGetSegmentDistance(2, worldToScreen(from).data(), worldToScreen(to).data(), point, nullptr, nullptr,
                           &squared, nullptr);
    return squared;
}

int hitTestSurface(const SkeldaObject& surface, const HitTestRequest& request) {
    // Infinity stands for nothing hit: a surface without a net has no paths and ends in kFailed. A
    // distance that is not a number is passed over, as std::min then keeps its first argument.
    double nearest = std::numeric_limits<double>::infinity();
    for (const Polyline& path : pictureOf(surface))
        for (std::size_t i = 1; i < path.size(); ++i)
            nearest = std::min(nearest, squaredDistanceOnScreen(request.point, path[i - 1], path[i]));
    if (!std::isfinite(nearest)) return kFailed;
    // This is the squared distance; no tolerance is applied here, so the caller decides whether it
    // is near enough.
    if (request.distance) *request.distance = nearest;
    if (request.parameter) *request.parameter = 0;
    return 0;
}

// Makes room for a stored net, if the stream is long enough to hold it.
bool makeRoom(Net& net, bool rational, std::size_t bytesLeft) {
    // Must precede the product below: it limits the number of points, so the multiplication of two
    // ints cannot overflow.
    if (!hasSoundSizes(net)) return false;
    const std::size_t size = net.u.count * net.v.count;
    // Refuses a false size before memory is taken for it. With 2400 bytes left, 100 points of
    // three doubles pass and 101 do not. Knots need no test of their own, as an order never
    // exceeds its count.
    if (size > bytesLeft / sizeof(Vec3)) return false;
    for (Direction* d : {&net.u, &net.v}) d->knots.resize(d->order + d->count);
    net.points.resize(size);
    net.weights.resize(rational ? size : 0);
    return true;
}

// One sequence of calls both reads and writes, so the two layouts cannot drift apart. Reading
// fills a separate Net, which reaches the surface only after its values have passed.
int streamNet(SkeldaObject& surface, ObjectStream* stream) {
    Net net = stream->isReading() ? Net{} : netOf(surface);
    StreamTotal total;
    total += hostStreamFields(stream, "llll", &net.u.order, &net.v.order, &net.u.count, &net.v.count);
    // Reading relies on the rational flag streamed earlier to know whether weights follow. Writing
    // a surface without a net fails here, as its sizes are 0.
    if (stream->isReading() ? !makeRoom(net, surface.isRational(), standin::bytesLeft(stream))
                            : !hasSoundSizes(net))
        return standin::failStream(stream, "a surface of impossible size");

    for (std::vector<double>* numbers : {&net.u.knots, &net.v.knots, &net.weights})
        if (!numbers->empty())
            total += hostStreamFields(stream, "*d", static_cast<int>(numbers->size()), numbers->data());
    total += hostStreamFields(stream, "*d", static_cast<int>(3 * net.points.size()), net.points.data());
    if (!stream->isReading() || total.failed()) return total.result();
    if (!hasSoundValues(net))
        return standin::failStream(stream, "a surface with unusable knots, points or weights");
    return storeNet(net, surface) ? total.result() : standin::failStream(stream, "no memory for a surface");
}

int streamLoops(SkeldaObject& surface, ObjectStream* stream) {
    constexpr std::size_t kLeastLoopBytes = 2;
    auto count = static_cast<std::int32_t>(surface.trimLoops().size());
    StreamTotal total;
    total += hostStreamFields(stream, "l", &count);
    if (stream->isReading()) {
        // The count is held against the bytes left before the table is allocated: with 10 bytes
        // left, at most 5 loops are accepted.
        if (count < 0 || static_cast<std::size_t>(count) > standin::bytesLeft(stream) / kLeastLoopBytes)
            return standin::failStream(stream, "an impossible number of trimming loops");
        if (!resetLoops(surface, count)) return standin::failStream(stream, "no memory for trimming loops");
    }
    for (SkeldaLoop& loop : surface.trimLoops()) {
        // When reading, this replaces the outer mark that resetLoops gave by position.
        total += hostStreamFields(stream, "b", &loop.flags);
        total += standin::streamMembers(surface, loop.groups->firstCurve, stream);
        if (!std::ranges::all_of(curvesOf(loop), isCurve))
            return standin::failStream(stream, "a trimming loop with an object that is no curve");
    }
    return total.result();
}

int streamSurface(SkeldaObject& surface, ObjectStream* stream, MessageArg slot) {
    // The qualified name is needed, as the plain one would mean this lambda.
    const auto isSound = [&] { return skelda::isSound(surface); };
    return standin::streamSoundly(stream, isSound, "a surface that reaches beyond the range of doubles", [&] {
        StreamTotal total;
        total += sendToParent(surfaceClassId, CM_STREAM, &surface, stream, slot);
        if (hostStreamClassVersion(stream, surfaceClassId, kStreamVersion) != kStreamVersion)
            return standin::failStream(stream, "a surface of an unknown version");
        // The flags must come before the net, because streamNet asks isRational to size the
        // weights.
        total += hostStreamFields(stream, "bll", &surface.surfaceFlags, &surface.uLines, &surface.vLines);
        setLines(surface, surface.uLines, surface.vLines);
        total += streamNet(surface, stream);
        total += streamLoops(surface, stream);
        return total.result();
    });
}

int surfaceProc(SkeldaObject* surface, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    // Here the first argument is the slot for the new record; `surface` is not used.
    case CM_CREATE:    return createRecord(surfaceClassId, a.as<SkeldaObject*>()) ? 0 : kFailed;
    case CM_DESTROY:   return destroySurface(surface);
    case CM_COPY:      return copySurface(*surface, a.as<SkeldaObject*>());
    case CM_STREAM:    return streamSurface(*surface, a.as<ObjectStream>(), b);
    case CM_TRANSFORM: return transformSurface(*surface, *a.as<const Matrix4>());
    case CM_BOUNDS:    *a.as<Bounds>() = boxOf(*surface); return 0;
    case CM_DRAW:      return drawSurface(*surface);
    case CM_HIT_TEST:  return hitTestSurface(*surface, *a.as<const HitTestRequest>());
    default:           return sendToParent(surfaceClassId, message, surface, a, b, c);
    }
}

template <class T>
HostBlock<T[]> blockOf(const std::vector<T>& values) {
    // Null means either no values or no memory, so a caller has to tell the two apart itself.
    HostBlock<T[]> block(values.empty() ? nullptr : allocateBlock<T>(static_cast<int>(values.size())));
    if (block) std::ranges::copy(values, block.get());
    return block;
}

} // namespace
} // namespace skelda

using namespace skelda;

int skeldaInit() {
    // Repeated calls do nothing once there is an id. The parent class must be registered by then,
    // as it is looked up by name.
    if (!surfaceClassId) surfaceClassId = registerClass<surfaceProc>("skelda", hostClassIdByName("gobject"));
    return 0;
}

int skeldaCreateSurface(int uOrder, int vOrder, int uCount, int vCount, const Vec3* points,
                        const double* weights, const double* uKnots, const double* vKnots, int uLines,
                        int vLines, SkeldaObject** surface) {
    *surface = nullptr;
    return guarded(kFailed, [&] {
        Net net{{uOrder, uCount}, {vOrder, vCount}};
        // The sizes are tested before the arrays are read, since they decide how many elements are
        // taken: order 4 with 7 points reads 11 knots.
        if (!hasSoundSizes(net) || !points || !uKnots || !vKnots) return kFailed;
        net.u.knots.assign(uKnots, uKnots + uOrder + uCount);
        net.v.knots.assign(vKnots, vKnots + vOrder + vCount);
        net.points.assign(points, points + uCount * vCount);
        // A first weight of 0 means no weights at all, whatever follows it, and makes the surface
        // not rational.
        if (weights && weights[0] != 0) net.weights.assign(weights, weights + uCount * vCount);
        if (!hasSoundValues(net)) return kFailed;

        skeldaInit();
        Owned<SkeldaObject> made(static_cast<SkeldaObject*>(hostNewObject(surfaceClassId)));
        if (!made || !storeNet(net, *made)) return kFailed;
        // The lines are set before isSound, which may draw the surface with them. If it fails,
        // `made` lets go of the object and the caller keeps a null pointer.
        setLines(*made, uLines, vLines);
        if (!isSound(*made)) return kFailed;
        *surface = made.release();
        return 0;
    });
}

// The result is dropped, so a caller learns of a failure only from a null *surface.
void skeldaMakeSurface(int uOrder, int vOrder, int uCount, int vCount, const Vec3* points,
                       const double* weights, const double* uKnots, const double* vKnots, int uLines,
                       int vLines, SkeldaObject** surface) {
    skeldaCreateSurface(uOrder, vOrder, uCount, vCount, points, weights, uKnots, vKnots, uLines, vLines,
                        surface);
}

// Where the surface would reach beyond the range of doubles without its loops, or draw points that are not
// numbers with these lines, it keeps its loops and lines as they were.
void skeldaFinishUntrimmed(SkeldaObject* surface, int uLines, int vLines) {
    const int uBefore = surface->uLines, vBefore = surface->vLines;
    // The new counts go in first, so that the surface is tested with the lines it will have; a
    // refusal or an exception puts the old ones back.
    setLines(*surface, uLines, vLines);
    if (!guarded(false, [&] { return storeLoopsSoundly(*surface, {}); })) {
        setLines(*surface, uBefore, vBefore);
        return;
    }
    hostUpdateObject(surface, 0);
}

int skeldaGetSurfaceData(const SkeldaObject* surface, int* uOrder, int* vOrder, int* uCount, int* vCount,
                         Vec3** points, double** weights, double** uKnots, double** vKnots, int* uLines,
                         int* vLines) {
    *points = nullptr;
    *weights = *uKnots = *vKnots = nullptr;
    if (!hostIsObjectOfClass(surface, "skelda")) return kFailed;
    return guarded(kFailed, [&] {
        // The knots handed out are the rescaled ones, not those given at creation: 2, 2, 4, 4 with
        // order 2 comes back as 0, 0, 1, 1. Points are still multiplied by their weights.
        const Net net = netOf(*surface);
        auto pointBlock = blockOf(net.points);
        auto weightBlock = blockOf(net.weights), uBlock = blockOf(net.u.knots), vBlock = blockOf(net.v.knots);
        // Missing weights are an error only for a rational surface; a surface without a net fails
        // for want of points. Nothing has been handed over yet, so the blocks already made are
        // freed on return.
        if (!pointBlock || !uBlock || !vBlock || (surface->isRational() && !weightBlock)) return kFailed;
        *uOrder = net.u.order;
        *vOrder = net.v.order;
        *uCount = net.u.count;
        *vCount = net.v.count;
        *points = pointBlock.release();
        *weights = weightBlock.release();
        *uKnots = uBlock.release();
        *vKnots = vBlock.release();
        if (uLines) *uLines = surface->uLines;
        if (vLines) *vLines = surface->vLines;
        return 0;
    });
}
