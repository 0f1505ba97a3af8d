// Stored pictures of every version. What loads must be safe to copy, draw, pick, measure and store again.
#include "common/attributes.h"
#include "common/objects.h"
#include "host/drawing.h"
#include "pictures/pavro.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"

#include <cstdlib>

namespace {

// The same bytes are read as an old record of three classes in turn. Each picture that results is
// duplicated, and the duplicate is drawn, hit-tested, resized and stored, while the original stays
// with the caller, which disposes of it. The live blocks are compared once, after all three
// classes.
void exercise(ObjectHeader* picture) {
    ObjectHeader* copy = nullptr;
    if (hostDuplicateObject(picture, &copy) != 0) std::abort();
    const Owned<> owner(copy);
    hostDrawObject(copy);
    const double point[] = {400, 300};
    double distance = 0;
    HitTestRequest request{point, 1, &distance};
    sendMessage(copy, CM_HIT_TEST, &request);
    // Set before the store, so that what is written is the resized picture and not merely the
    // record that was read.
    setAttribute(copy, "width", 2.0);
    if (!standin::writeStream([&](ObjectStream* stream) { return hostWriteObject(stream, copy); }))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    return pavroInit();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int blocks = standin::liveBlockCount();
    for (const char* className : {kBitmapClassName, kMetaClassName, "win"}) {
        ObjectHeader* picture = nullptr;
        standin::readStream({data, size}, [&](ObjectStream* stream) {
            return hostStreamOldObject(hostClassIdByName(className), stream, &picture);
        });
        // The status of the read is not consulted: the pointer alone decides whether there is a
        // picture to exercise.
        if (picture) exercise(picture);
        dispose(picture);
    }
    if (standin::liveBlockCount() > blocks) std::abort();
    return 0;
}
