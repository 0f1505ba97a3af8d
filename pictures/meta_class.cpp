// The class "meta": a Windows metafile in a frame.
#include "common/drawing.h"
#include "pictures/classes.h"
#include "pictures/frame_class.h"
#include "pictures/frame_drawing.h"
#include "pictures/wmf_file.h"

namespace pictures {
namespace {

// Implements an object class that shows a metafile inside a rectangular frame. Messages arrive at
// metaProc, which handles creating, destroying, copying, streaming and drawing, and passes the
// rest to the parent class. Each object owns its metafile, and the code here replaces a handle
// only through setMetafile, which frees the one before. registerMetaClass has to run before
// objects are made, since they are created by the id it stores.
constexpr int kClassVersion = 2;
constexpr int kVersionWithExtents = 3; // read, but never written

ClassId classId = 0;

// Takes over the new handle. The old one goes into a local owner, which frees it on return, so
// passing null just lets go of the metafile.
void setMetafile(MetaObjectRecord& object, Metafile metafile) {
    const Metafile earlier(std::exchange(object.metafileHandle, metafile.release()));
}

int copyMetaObject(MetaObjectRecord& source, MetaObjectRecord** slot) {
    if (!copyFrame(classId, source, slot)) return -1;
    MetaObjectRecord& copy = **slot;
    setMetafile(copy, source.metafileHandle ? copyMetafile(source.metafileHandle) : nullptr);
    copy.extents = source.extents;
    // A source without a metafile copies well. One whose metafile could not be copied answers -1,
    // though the new object is already in the slot.
    return source.metafileHandle && !copy.metafileHandle ? -1 : 0;
}

int streamFields(MetaObjectRecord& object, ObjectStream* stream, int version, Bytes& bits) {
    auto size = static_cast<std::int32_t>(bits.size());
    PixelRect& extents = object.extents;
    StreamTotal total;
    // Twelve doubles are four corners of three coordinates. The size goes ahead of the bits, so
    // that a reader knows how many to fetch below.
    total += hostStreamFields(stream, "12dl", object.corners, &size);
    total += streamOrientation(stream, object, version);
    if (version >= kVersionWithExtents)
        total +=
            hostStreamFields(stream, "iiii", &extents.left, &extents.top, &extents.right, &extents.bottom);
    total += streamPieces(stream, bits, size);
    return total.result();
}

int streamMeta(MetaObjectRecord* receiver, ObjectStream* stream, MetaObjectRecord** slot) {
    const int version = hostStreamClassVersion(stream, classId, kClassVersion);
    MetaObjectRecord* object = recordToStream(classId, receiver, *stream, slot);
    if (!object || !mayStream(*object, *stream)) return -1;
    // Otherwise a reader would start with the old metafile's bits in its buffer, and the old
    // handle could pass for the one just read.
    if (stream->isReading()) setMetafile(*object, nullptr);
    Bytes bits = object->metafileHandle ? metafileBits(object->metafileHandle) : Bytes();

    StreamTotal total;
    total += sendToParent(classId, CM_STREAM, object, stream, slot);
    total += streamFields(*object, stream, version, bits);
    if (!total.failed() && stream->isReading() && !bits.empty()) {
        if (const auto checked = checkedMetafileBits(bits)) setMetafile(*object, metafileFromBits(*checked));
    }
    // Bits and handle must both be there or both be missing. Bits that were read but refused leave
    // the handle null: false != true, so the answer is -1.
    if (bits.empty() != (object->metafileHandle == nullptr)) return -1;
    return checkedStream(*object, total.result());
}

void drawContent(const MetaObjectRecord& object) {
    const DrawingSequence sequence;
    hostSetDefaultDrawStyle();
    const int viewFlags = hostGetViewFlags();
    if (viewFlags & kViewSkipsDetail) return;

    const Corners screen = screenCorners(object);
    // Asks for a level top edge and a plumb right one, compared exactly; a tilted frame is painted
    // gray.
    const bool isUpright = screen[0].y == screen[1].y && screen[1].x == screen[2].x;
    if (isUpright && object.metafileHandle && !(viewFlags & kViewGreysMetafiles))
        paintMetafile(object.metafileHandle, object.extents, screen);
    else
        paintGray(screen);
}

void drawMetaObject(MetaObjectRecord& object) {
    sendToParent(classId, CM_DRAW, &object);
    if (showsOutline(object)) drawFrameOutline(object, kDrawPaint);
    drawContent(object);
    drawSelectedHandles(object, kDrawPaint);
}

int metaProc(MetaObjectRecord* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_CREATE:  return createRecord(classId, a.as<MetaObjectRecord*>()) ? 0 : -1;
    // The metafile goes first, while the record that holds its handle still exists.
    case CM_DESTROY: setMetafile(*object, nullptr); return destroyFrame(object);
    case CM_COPY:    return copyMetaObject(*object, a.as<MetaObjectRecord*>());
    case CM_STREAM:  return streamMeta(object, a.as<ObjectStream>(), b.as<MetaObjectRecord*>());
    case CM_DRAW:    drawMetaObject(*object); return 0;
    default:         return sendToParent(classId, message, object, a, b, c);
    }
}

} // namespace

void registerMetaClass() { classId = registerClass<metaProc>(kMetaClassName, frameClassId()); }

ObjectList* makeMetaObject(Metafile metafile, const PixelRect& extents, const Size& size,
                           const Vec3& centre) {
    Owned<MetaObjectRecord> object(static_cast<MetaObjectRecord*>(hostNewObject(classId)));
    if (!object || !placeFrame(*object, cornersAround(centre, size))) return nullptr;
    setMetafile(*object, std::move(metafile));
    object->extents = extents;
    return hostMakeObjectList(object.release());
}

} // namespace pictures
