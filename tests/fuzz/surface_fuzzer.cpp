// Stored surface objects, and the boundary curves and facets of those that can be read.
#include "common/objects.h"
#include "common/vec3.h"
#include "host/skelda.h"
#include "host/volume.h"
#include "nurbs/nurbs.h"
#include "solidmodel/quorlin.h"
#include "spline/spline.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "tests/fuzz/stored_object.h"

#include <cstdlib>

namespace {

// The fit's tolerance is absolute, so its work grows with the surface; a larger one would only be slow.
constexpr double kLargestCoordinate = 1000;

bool isSmall(const SkeldaObject& surface) {
    for (const SkeldaRow& row : std::span(surface.rows, surface.uCount))
        for (int j = 0; j < row.count; ++j)
            if (maxNorm(row.points[j] / row.weights[j]) > kLargestCoordinate) return false;
    return true;
}

void writeFacets(ObjectHeader* object) {
    const Held list(hostMakeObjectList(object));
    const PolygonFileRequest request{POLYGON_FILE_STL, STL_BINARY, 1e-5, 1, list.get(), "/dev/null"};
    FKCPolygonOut(&request);
}

void exercise(ObjectHeader* object) {
    const Held held(object);
    const SkeldaObject* surface = objectAs<SkeldaObject>(object, "skelda");
    // What reads as a surface or a volume is sound, and so has a finite box.
    const bool isSolidPart = surface || hostIsObjectOfClass(object, "volume");
    if (!hasFiniteBox(object) && isSolidPart) std::abort();
    writeFacets(object);
    ObjectHeader* chain = nullptr;
    int count = 0;
    if (surface && isSmall(*surface)) GQCreate3DCurves(object, &chain, &count);
    while (chain) hostDestroyObject(std::exchange(chain, chain->next));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    return splineInit() + skeldaInit() + volumeInit();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    standin::reset();
    const int blocks = standin::liveBlockCount();
    withStoredObject({data, size}, exercise);
    standin::reset();
    if (standin::liveBlockCount() != blocks) std::abort();
    return 0;
}
