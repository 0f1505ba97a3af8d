// Imports the bytes as an IGES file and, when that gives objects, draws and stores them.
#include "common/files.h"
#include "common/objects.h"
#include "host/files.h"
#include "iges/wentrix.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/controls.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    if (!standin::loadModule("Wentrix")) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nested subfigures can rightly ask for more objects than fit anywhere; a user would stop such an import.
    constexpr int kPatience = 2000;
    const std::string path = hostGetTempFilePath("fuzzed.igs");
    if (!writeFile(path.c_str(), {data, size})) std::abort();
    standin::documentRecord().metric = size % 2;
    standin::requestUserBreakAfter(kPatience);

    ObjectList* objects = nullptr;
    igesIn(path.data(), static_cast<int>(path.size()), 0, &objects);
    if (!standin::unfinishedWork().empty() || !standin::reports().internalErrors.empty()) std::abort();
    if (readFile(hostGetTempFilePath("IGES0001.TMP")) || readFile(hostGetTempFilePath("IGES0002.TMP")))
        std::abort();

    hostInsertObjectList(objects);
    standin::previewMetafile();
    standin::storeDrawing({});
    standin::reset();
    return 0;
}
