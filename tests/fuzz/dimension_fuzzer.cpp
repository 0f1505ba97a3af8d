// Reads the bytes as a stored dimension and, when that succeeds, does with it all that a drawing would. The
// first byte chooses the file format and the handle that is dragged.
#include "common/attributes.h"
#include "common/matrix4.h"
#include "common/objects.h"
#include "dimensions/meztor.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"

#include <cstdlib>

namespace {

// One run reads an object from the bytes, queries and draws it in show, writes it out, and then
// drags and transforms a duplicate in edit. The object that was read therefore keeps its stored
// shape until the write. The session is shared between runs, so each run that reaches its end
// resets it, and then compares the live blocks with the count taken at the start.
void show(ObjectHeader* dimension) {
    const standin::Recorder recorder;
    hostDrawObject(dimension);
    boundsOf(dimension);
    const double point[] = {400, 300};
    HitTestRequest hit{point, 1};
    sendMessage(dimension, CM_HIT_TEST, &hit);
    sendMessage(dimension, CM_FILL_PROPERTIES);
    textAttribute(dimension, "tolupper");
    getCazmerValueP(dimension);

    ObjectList* parts = nullptr;
    sendMessage(dimension, CM_EXPLODE, &parts);
    dispose(parts);
}

void edit(ObjectHeader* dimension, int handle) {
    const Vec3 step{1, 2, 3};
    sendMessage(dimension, CM_SELECT_HANDLE, &step, HANDLE_SELECT, handle);
    sendMessage(dimension, CM_MOVE_HANDLES, &step);
    sendMessage(dimension, CM_UPDATE_LINKED);
    // The matrix turns by 0.1 and scales by -1, 2 and 1. Its determinant is -2, so the dimension
    // is mirrored as well as stretched unevenly.
    hostTransformObject(dimension, concatenate(rotationMatrix(step, 0.1), scalingMatrix({-1, 2, 1})), nullptr,
                        kNoFeedback);
}

void exercise(std::uint8_t choice, std::span<const std::uint8_t> bytes) {
    ObjectHeader* object = nullptr;
    // The top bit selects the format and the low three bits the handle: 0x83 gives format 2 and
    // handle 3. Bits 3 to 6 have no effect.
    const int fileFormat = choice & 0x80 ? 2 : kCurrentFileFormat;
    standin::readStream(
        bytes, [&](ObjectStream* stream) { return hostReadObject(stream, &object); }, fileFormat);
    // Ownership is taken before the class test, so that an object of another class is released by
    // the early return too.
    const Owned<> read(object);
    if (!hostIsObjectOfClass(object, kDimensionClassName)) return;

    show(object);
    standin::writeStream([&](ObjectStream* stream) { return hostWriteObject(stream, object); });
    ObjectHeader* copy = nullptr;
    if (hostDuplicateObject(object, &copy) != 0) std::abort();
    // The temporary owner lives until the end of the full expression, so the copy outlasts the
    // call and is released right after it.
    edit(Owned<>(copy).get(), choice % 8);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    if (!standin::loadModule("Meztor")) std::abort();
    standin::reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int blocks = standin::liveBlockCount();
    // An empty input has no choice byte, and size - 1 would wrap around.
    if (size > 0) exercise(data[0], {data + 1, size - 1});
    if (!standin::unfinishedWork().empty()) std::abort();
    standin::reset();
    if (standin::liveBlockCount() > blocks) std::abort();
    return 0;
}
