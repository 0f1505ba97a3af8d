// What "bitmap" and "meta" do alike with the frame in their records.
#pragma once

#include "common/objects.h"
#include "common/streams.h"
#include "pictures/device.h"

namespace pictures {

ClassId frameClassId();

// Gives a new picture its corners, and the plane and up vector that go with them. A picture that would not be
// sound, as one too large for the view's scale, is refused with an alert: false.
bool placeFrame(PictureFrame& frame, const Corners& corners);
// Moves the corners when the frame stays sound; otherwise false, and the frame is left as it was.
bool moveFrame(PictureFrame& frame, const Corners& corners);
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

// The plane and the up vector, which version 1 of either class lacks.
int streamOrientation(ObjectStream* stream, PictureFrame& frame, int version);
// A record that is not sound is not written: false.
inline bool mayStream(const PictureFrame& frame, const ObjectStream& stream) {
    return stream.isReading() || isSound(frame);
}
// What CM_STREAM of either class answers once its fields have gone: a record read that is not sound is
// damage.
int checkedStream(const PictureFrame& frame, int result);
// `size` bytes, in pieces. When reading, `bytes` grows only as far as the stream really goes.
int streamPieces(ObjectStream* stream, Bytes& bytes, int size);

} // namespace pictures
