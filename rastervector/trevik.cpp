// The operator: from a bitmap object to a list of splines and a status word.
#include "rastervector/trevik.h"

#include "common/matrix4.h"
#include "common/module.h"
#include "common/operators.h"
#include "rastervector/tracing.h"

namespace rastervector {
namespace {

// From pixels, counted from the bitmap's bottom left corner, onto the picture as it stands: x runs along its
// bottom edge and y up its left edge, so that a turned, mirrored or lifted picture takes its curves along.
// Out of the plane is the picture's unit normal, or z where its frame has no area.
Matrix4 pixelToWorld(const PictureFrame& frame, int width, int height) {
    const Vec3& topLeft = frame.corners[0];
    const Vec3& bottomRight = frame.corners[2];
    const Vec3& bottomLeft = frame.corners[3];
    const Vec3 across = bottomRight - bottomLeft, up = topLeft - bottomLeft;
    const Vec3 normal = unitOr(cross(unit(across), unit(up)), {0, 0, 1});
    return frameMatrix(across / width, up / height, normal, bottomLeft);
}

void traceBitmap(TraceRun& run, BitmapObjectRecord& object) {
    std::optional<MonoDib> dib = bitmapToMonoDib(object.bitmapHandle);
    const HostBlock<std::uint8_t[]> raster = dib ? monoDibToTraceRaster(*dib) : nullptr;
    if (!raster) return run.fail(FatalCode::NoMemory);
    dib->rows.reset();

    run.pixelToWorld = pixelToWorld(object, dib->width, dib->height);
    hostDebugPrint("-------- end scaling \n");
    traceRaster(run, raster.get(), dib->paddedWidth(), dib->height);
}

void traceObject(BitmapObjectRecord& object, int /*unused*/, int mode, ObjectList*& curves, int& status) {
    TraceRun run{.mode = static_cast<TraceMode>(mode)};
    GroupList made;
    traceBitmap(run, object);
    curves = made.release();
    if (!curves) run.fail(FatalCode::NoMemory);
    status = run.status;
}

} // namespace
} // namespace rastervector

int trevikInit() {
    registerOperator<"!Q[bitmap]II#QI", rastervector::traceObject>("tsmTREVIK", operatorContext);
    return 0;
}
