// What "bitmap" and "meta" do alike with the frame in their records.
#pragma once

#include "common/objects.h"
#include "common/streams.h"
#include "pictures/device.h"

namespace pictures {

ClassId frameClassId();

// Gives a new picture its corners, and the plane and up vector that go with them.
void placeFrame(PictureFrame& frame, const Corners& corners);
// Frees the record, whose own picture must be gone.
int destroyFrame(PictureFrame* frame);

// The part of CM_COPY that does not concern the picture itself. False when there is no memory.
template <class Record>
bool copyFrame(ClassId classId, Record& source, Record** slot) {
    if (!*slot && !createRecord(classId, slot)) return false;
    if (sendToParent(classId, CM_COPY, &source, slot) != 0) return false;
    setCorners(**slot, cornersOf(source));
    (*slot)->plane = source.plane;
    (*slot)->upVector = source.upVector;
    return true;
}

// The record that CM_STREAM works on: the receiver or, for reading without one, a new one in the slot.
template <class Record>
Record* recordToStream(ClassId classId, Record* receiver, const ObjectStream& stream, Record** slot) {
    if (receiver || !stream.isReading() || !slot) return receiver;
    return createRecord(classId, slot) ? *slot : nullptr;
}

// These answer like hostStreamFields.

// The plane and the up vector, which version 1 of either class lacks. Reading also checks the corners.
int streamOrientation(ObjectStream* stream, PictureFrame& frame, int version);
// `size` bytes, in pieces. When reading, `bytes` grows only as far as the stream really goes.
int streamPieces(ObjectStream* stream, Bytes& bytes, int size);

} // namespace pictures
