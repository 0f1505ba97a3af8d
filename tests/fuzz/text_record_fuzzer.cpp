// The stored record of a text. Whether or not it reads, the text must be safe to draw, edit, copy and store;
// one that reads has a finite box.
#include "common/objects.h"
#include "common/vec3.h"
#include "host/drawing.h"
#include "host/text_editing.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/text_editing.h"
#include "standin/orvane/view/recorder.h"
#include "text/text.h"

#include <cstdlib>

namespace {

// An empty text is made first and then told to read the bytes into itself, so there is a text to
// exercise even after a failed read. This box test applies only to a read that succeeded, and it
// runs before exercise edits the text. The edits build on each other: a word is selected, the
// selection extended downwards, characters inserted, and the text pasted into itself.
bool drawsAFiniteBox(ObjectHeader* text) {
    Bounds box{};
    sendMessage(text, CM_BOUNDS, &box);
    return isFinite(box.min) && isFinite(box.max);
}

void exercise(ObjectHeader* text) {
    const standin::Recorder screen;
    hostDrawObject(text);
    hostSelectWord(text, 400, 300);
    hostMoveCaret(text, CARET_DOWN | CARET_EXTEND);
    hostInsertText(text, "a b\n\b\b", 6);
    hostPasteTextObject(text, text);
    standin::writeStream([&](ObjectStream* stream) { return hostWriteObject(stream, text); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    return textInit();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int blocks = standin::liveBlockCount();
    // The input's size stands in for option bytes, which leaves the whole input to the record.
    // Size 9 gives double-byte text and a selection, size 8 neither.
    standin::setDoubleByteText(size % 2 == 1);
    ObjectHeader* text = textMake(TEXT_ATTR_END);
    if (size % 3 == 0) hostSelectAllText(text);
    // Stays negative if the message is never sent, which then counts as not read.
    int read = -1;
    standin::readStream({data, size}, [&](ObjectStream* stream) {
        // The text is passed by address as well, and the later steps use whatever pointer is there
        // after the read.
        return read = sendMessage(text, CM_STREAM, stream, &text);
    });
    if (read >= 0 && !drawsAFiniteBox(text)) std::abort();
    exercise(text);
    dispose(text);
    standin::reset();
    if (standin::liveBlockCount() > blocks) std::abort();
    return 0;
}
