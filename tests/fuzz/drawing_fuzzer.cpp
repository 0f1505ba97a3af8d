// Drawing files, with every module loaded: a class is covered as soon as it registers and has a seed.
#include "common/objects.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/controls.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    if (!standin::loadAllModules()) std::abort();
    return 0;
}

// What loads must also be safe to measure, draw, copy and store.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!standin::restoreDrawing({data, size})) {
        standin::previewMetafile();
        for (ObjectHeader* object : standin::drawingObjects()) {
            ObjectHeader* copy = nullptr;
            hostDuplicateObject(object, &copy);
            dispose(copy);
        }
        standin::storeDrawing({});
    }
    if (!standin::unfinishedWork().empty()) std::abort();
    standin::reset();
    return 0;
}
