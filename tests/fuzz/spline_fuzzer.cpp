// Reads the bytes as a stored spline and, when that succeeds, does with it all that a drawing would.
#include "common/attributes.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "spline/spline.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"

#include <cstdlib>

namespace {

using Spline = Owned<SplineRec>;

// A fresh spline receives the stream message and fills itself from the bytes; the result is true
// when no failure comes back. A curve that reads is first stored and read again, then drawn and
// flattened, then used as the source of derived curves, and finally edited. Editing comes last
// because it changes the curve that the other steps rely on.
bool read(SplineRec* curve, std::span<const std::uint8_t> bytes) {
    return !standin::readStream(
        bytes, [&](ObjectStream* stream) { return sendMessage(curve, CM_STREAM, stream, &curve); });
}

Spline newSpline() { return Spline(static_cast<SplineRec*>(hostNewObject(hostClassIdByName("spline")))); }

// What was read must be fit to be stored and read again.
void storeAgain(SplineRec* curve) {
    const auto bytes =
        standin::writeStream([&](ObjectStream* stream) { return sendMessage(curve, CM_STREAM, stream); });
    // The second read goes into a temporary spline, which is released at the end of this
    // condition.
    if (!bytes || !read(newSpline().get(), *bytes)) std::abort();
}

void show(SplineRec* curve) {
    const standin::Recorder recorder;
    // Set before the draw, so that the drawing code sees a curve whose handles are shown.
    curve->setFlag(OBJECT_HANDLES_SHOWN);
    hostDrawObject(curve);
    standin::meetsRect(curve, {390, 290, 410, 310});

    const Bounds box = boundsOf(curve);
    const PointProc ignore = [](const Vec3&, void*) {};
    // The tolerance is a hundredth of the box's diagonal, so that the work does not grow with the
    // curve's size: a box of 300 by 400 gives 5.
    FlattenRequest flatten{distance(box.min, box.max) / 100, ignore, ignore, nullptr};
    sendMessage(curve, CM_FLATTEN, &flatten);
}

void derive(SplineRec* curve) {
    // The second range runs backwards, from 1.0 to 0.5.
    for (const auto& [t0, t1] : {std::pair{0.25, 0.7}, {1.0, 0.5}}) {
        SplineRec *part = nullptr, *lone = nullptr;
        sendMessage(curve, CM_SPLIT_RANGE, &t0, &t1, &part);
        ReparamSplineWithoutBezier(curve, t0, t1, &lone);
        // The joined curve is a separate one to free; part still belongs to this method and is
        // freed next.
        if (part) FreeSpline(JoinSplines(curve, part));
        FreeSpline(part);
        FreeSpline(lone);
    }
    // The result may be the curve itself, which the caller owns, so freeing it then would release
    // it twice.
    if (SplineRec* const raised = SplineElevateOrder(curve); raised != curve) FreeSpline(raised);
}

// The number comes from the stored color and is split in two: 37 makes 37 / 16 = 2 hot and selects
// 37 % 16 = 5.
void edit(SplineRec* curve, int handle) {
    const Vec3 step{1, 2, 3};
    SplineRec* edited = nullptr;
    sendMessage(curve, CM_SET_HANDLE_HOT, nullptr, 1, handle / 16);
    sendMessage(curve, CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, handle % 16);
    sendMessage(curve, CM_BEGIN_HANDLE_MOVE, &step);
    sendMessage(curve, CM_MOVE_HANDLES, &step);
    sendMessage(curve, CM_END_HANDLE_MOVE, &edited);
    FreeSpline(edited);
    setAttribute(curve, "pt1.x", 2.0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    return splineInit();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const Spline curve = newSpline(); read(curve.get(), {data, size})) {
        storeAgain(curve.get());
        show(curve.get());
        derive(curve.get());
        edit(curve.get(), curve->color);
    }
    standin::reset();
    // The curve is scoped to the if statement above, so by now it has been released and the count
    // must be zero, not merely unchanged.
    if (standin::blockCounter("splines") != 0) std::abort();
    return 0;
}
