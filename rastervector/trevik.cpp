// The operator: from a bitmap object to a list of splines and a status word.
#include "rastervector/trevik.h"

#include "common/matrix4.h"
#include "common/module.h"
#include "common/operators.h"
#include "rastervector/tracing.h"

namespace rastervector {
namespace {

// From pixels, counted from the bitmap's bottom left corner, onto the box in x and y.
Matrix4 pixelToWorld(const Bounds& box, int width, int height) {
    const Vec3 size = box.max - box.min;
    return concatenate(scalingMatrix({size.x / width, size.y / height, 1}),
                       translationMatrix({box.min.x, box.min.y, 0}));
}

void traceBitmap(TraceRun& run, BitmapObjectRecord& object) {
    const Bounds box = boundsOf(&object);
    std::optional<MonoDib> dib = bitmapToMonoDib(object.bitmapHandle);
    const HostBlock<std::uint8_t[]> raster = dib ? monoDibToTraceRaster(*dib) : nullptr;
    if (!raster) return run.fail(FatalCode::NoMemory);
    dib->rows.reset();

    run.pixelToWorld = pixelToWorld(box, dib->width, dib->height);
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
