// The class "bitmap": a device bitmap in a frame. It is stored as a packed DIB.
#include "common/drawing.h"
#include "host/document.h"
#include "pictures/classes.h"
#include "pictures/frame_class.h"
#include "pictures/frame_drawing.h"
#include "pictures/import.h"

namespace pictures {
namespace {

// Implements the bitmap object as a class derived from the frame: bitmapProc answers the messages
// that concern the bitmap and passes the others to the parent. Each record owns its bitmap handle,
// which setBitmap replaces and frees in the message handlers. New objects come from listOfBitmap,
// which stores the handle only at the very end. Streaming writes the current format and still
// reads the older one, chosen by the version in the stream.
constexpr int kClassVersion = 3; // versions 1 and 2 hold the bits as the device had them
constexpr double kMillimetresPerInch = 25.4;

ClassId classId = 0;

// Takes ownership of the new bitmap and frees the former one on return; null just frees. Never
// pass the handle that the record already holds, as it would be freed while still in use.
void setBitmap(BitmapObjectRecord& object, Bitmap bitmap) {
    const Bitmap earlier(std::exchange(object.bitmapHandle, bitmap.release()));
}

int copyBitmapObject(BitmapObjectRecord& source, BitmapObjectRecord** slot) {
    if (!copyFrame(classId, source, slot)) return -1;
    BitmapObjectRecord& copy = **slot;
    setBitmap(copy, source.bitmapHandle ? copyBitmap(source.bitmapHandle) : nullptr);
    copy.bitCount = source.bitCount;
    // A source without a bitmap copies successfully; only a bitmap that could not be duplicated is
    // a failure.
    return source.bitmapHandle && !copy.bitmapHandle ? -1 : 0;
}

// Storage

int writeDib(const BitmapObjectRecord& object, ObjectStream* stream) {
    Bytes packed;
    if (object.bitmapHandle) {
        // bitCount decides whether the DIB is requested as monochrome, which is why both readers
        // restore it.
        std::optional<Dib> dib = dibFromBitmap(object.bitmapHandle, object.bitCount == 1, false);
        if (!dib) return -1;
        packed = std::move(*dib).release();
    }
    // An object without a bitmap is written as size 0 with no bytes, which readDib accepts as a
    // valid empty object.
    auto size = static_cast<std::int32_t>(packed.size());
    StreamTotal total;
    total += hostStreamFields(stream, "l", &size);
    total += streamPieces(stream, packed, size);
    return total.result();
}

int readDib(BitmapObjectRecord& object, ObjectStream* stream) {
    std::int32_t size = 0;
    Bytes packed;
    StreamTotal total;
    total += hostStreamFields(stream, "l", &size);
    total += streamPieces(stream, packed, size);
    // Size 0 is not an error: the object stays without a bitmap, as streamBitmap has already
    // cleared it.
    if (total.failed() || size == 0) return total.result();

    const std::optional<Dib> dib = unpackDib(packed);
    if (!dib) return -1;
    object.bitCount = static_cast<std::int16_t>(dib->header().bitCount);
    setBitmap(object, bitmapFromDib(*dib));
    return object.bitmapHandle ? total.result() : -1;
}

int readDeviceBits(BitmapObjectRecord& object, ObjectStream* stream) {
    DeviceBitsLayout layout{};
    Bytes bits;
    StreamTotal total;
    total += hostStreamFields(stream, "sssss", &layout.width, &layout.height, &layout.bitCount,
                              &layout.planes, &layout.rowSize);
    // The layout is checked before its numbers are used as a byte count: a rowSize of 80 and a
    // height of 100 ask for 8000 bytes.
    if (!layout.isValid()) return -1;
    total += streamPieces(stream, bits, layout.rowSize * layout.height);
    if (total.failed()) return -1;

    object.bitCount = layout.bitCount;
    setBitmap(object, bitmapFromDeviceBits(layout, bits));
    return object.bitmapHandle ? total.result() : -1;
}

int streamBitmap(BitmapObjectRecord* receiver, ObjectStream* stream, BitmapObjectRecord** slot) {
    const int version = hostStreamClassVersion(stream, classId, kClassVersion);
    BitmapObjectRecord* object = recordToStream(classId, receiver, *stream, slot);
    if (!object || !mayStream(*object, *stream)) return -1;
    // Frees what the record held, so that a stream without a bitmap does not leave the old one in
    // place.
    if (stream->isReading()) setBitmap(*object, nullptr);

    // Reading and writing share this sequence of parent, corners, orientation and bitmap, so a
    // change of order would make stored objects unreadable.
    StreamTotal total;
    total += sendToParent(classId, CM_STREAM, object, stream, slot);
    // Four corners of three coordinates each make the 12 doubles.
    total += hostStreamFields(stream, "12d", object->corners);
    total += streamOrientation(stream, *object, version);
    if (total.failed()) return -1;
    if (!stream->isReading())
        total += writeDib(*object, stream);
    else
        total += version >= kClassVersion ? readDib(*object, stream) : readDeviceBits(*object, stream);
    return checkedStream(*object, total.result());
}

// Drawing

void drawCrossedFrame(const PictureFrame& frame) {
    // The corners go round the frame, so 0 to 2 and 1 to 3 are the diagonals.
    drawOutline(frame.corners);
    drawLine(frame.corners[0], frame.corners[2]);
    drawLine(frame.corners[1], frame.corners[3]);
}

void drawBitmapObject(BitmapObjectRecord& object) {
    sendToParent(classId, CM_DRAW, &object);
    if (!isPrinting() && showsOutline(object)) drawFrameOutline(object, kDrawPaint);
    {
        // The inner block ends the sequence before the handles are drawn.
        const DrawingSequence sequence;
        hostSetDefaultDrawStyle();
        // If the bitmap cannot be painted, the crossed frame still shows where the object is.
        if (!paintBitmap(object.bitmapHandle, screenCorners(object))) drawCrossedFrame(object);
    }
    drawSelectedHandles(object, kDrawPaint);
}

int bitmapProc(BitmapObjectRecord* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_CREATE:  return createRecord(classId, a.as<BitmapObjectRecord*>()) ? 0 : -1;
    // The bitmap goes first, because the record is still needed to reach its handle.
    case CM_DESTROY: setBitmap(*object, nullptr); return destroyFrame(object);
    case CM_COPY:    return copyBitmapObject(*object, a.as<BitmapObjectRecord*>());
    case CM_STREAM:  return streamBitmap(object, a.as<ObjectStream>(), b.as<BitmapObjectRecord*>());
    case CM_DRAW:    drawBitmapObject(*object); return 0;
    default:         return sendToParent(classId, message, object, a, b, c);
    }
}

// A list of one new object, which takes over the bitmap only if all goes well.
ObjectList* listOfBitmap(BitmapHandle bitmap, int bitCount, const Corners& corners) {
    Owned<BitmapObjectRecord> object(static_cast<BitmapObjectRecord*>(hostNewObject(classId)));
    if (!object || !placeFrame(*object, corners)) return nullptr;
    // The owner gives up the object on the next line, so this reference is what reaches the record
    // afterwards.
    BitmapObjectRecord& made = *object;
    ObjectList* list = hostMakeObjectList(object.release());
    if (!list) return nullptr;
    // Destroying an object frees its handle. Storing it only once the list exists keeps an earlier
    // failure from freeing a bitmap that is still the caller's.
    made.bitmapHandle = bitmap;
    made.bitCount = static_cast<std::int16_t>(bitCount);
    return list;
}

} // namespace

// The parent's id is read at this moment, so the frame class has to be registered first.
void registerBitmapClass() { classId = registerClass<bitmapProc>(kBitmapClassName, frameClassId()); }

ObjectList* makeBitmapObject(Bitmap bitmap, const Size& size, int bitCount) {
    // The size is in inches. With the metric flag set, 4 by 3 becomes 101.6 by 76.2; otherwise it
    // stays 4 by 3.
    const double unitsPerInch = hostGetMetricFlag() ? kMillimetresPerInch : 1;
    const Corners corners =
        cornersAround(viewCentre(), {size.width * unitsPerInch, size.height * unitsPerInch});
    ObjectList* list = listOfBitmap(bitmap.get(), bitCount, corners);
    // After a success the object owns the handle, so it is let go here; after a failure the bitmap
    // is freed on return.
    if (list) static_cast<void>(bitmap.release());
    return list;
}

} // namespace pictures

using namespace pictures;

// The matrix takes the rectangle's pixel corners into the drawing. On success the new object owns
// the bitmap; on failure the result is null and the handle remains the caller's. The bit count of
// 0 means that writeDib will not ask for a monochrome DIB.
int bmMakeDDBObjOnDraft(BitmapHandle bitmap, const PixelRect& rect, const Matrix4& matrix,
                        ObjectList** result) {
    const double left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    const Corners corners{{{left, top, 0}, {right, top, 0}, {right, bottom, 0}, {left, bottom, 0}}};
    *result = listOfBitmap(bitmap, 0, transformed(corners, matrix));
    return *result ? OP_OK : ERR_FAILED;
}
