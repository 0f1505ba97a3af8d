// The class "win": everything that concerns a picture's frame alone.
#include "pictures/frame_class.h"

#include "common/drawing.h"
#include "pictures/attributes.h"
#include "pictures/classes.h"
#include "pictures/frame_drawing.h"
#include "pictures/handles.h"

namespace pictures {
namespace {

// Answers the messages that concern only the four corners and hands other work to the parent class
// through sendToParent. frameProc is the entry: it picks a helper by message, and some cases also
// pass the message on, before or after their own work. A transform changes the corners through
// moveFrame, which tests before it writes, while placeFrame writes first and tests afterwards.
// registerFrameClass fills classId, so it has to run before a message is passed on or frameClassId
// is asked for.
constexpr int kStreamPieceSize = 16384;

ClassId classId = 0;

// Takes away the outline at the corners before a step and draws the one where the frame is now.
void drawFeedbackStep(PictureFrame& frame, const Corners& before, int feedbackMode) {
    // The outline is drawn from the frame's own corners, so the old ones are put back for a moment
    // to hit the pixels drawn last time.
    const Corners after = cornersOf(frame);
    setCorners(frame, before);
    drawFrameOutline(frame, modeBeforeStep(feedbackMode));
    setCorners(frame, after);
    drawFrameOutline(frame, kDrawXor);
}

// A frame that would not stay sound stays where it is, and the transform fails.
int transformFrame(PictureFrame& frame, const Matrix4& matrix, PictureFrame** slot, int feedbackMode) {
    if (!slot) return 0;
    *slot = &frame;
    const Corners before = cornersOf(frame);
    if (!moveFrame(frame, transformed(before, matrix))) return -1;
    // Feedback belongs to a handle edit, and a negative mode asks for none.
    if (frame.handleEdit && feedbackMode >= 0) drawFeedbackStep(frame, before, feedbackMode);
    return 0;
}

void redisplayFrame(PictureFrame& frame, MessageArg reason) {
    drawFrameOutline(frame, kDrawErase);
    sendToParent(classId, CM_REDISPLAY, &frame, reason);
    sendToParent(classId, CM_DRAW, &frame);
    // Drawn after the parent's CM_DRAW, so that the picture does not cover it.
    if (showsOutline(frame)) drawOutline(frame.corners);
}

int frameProc(PictureFrame* frame, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(classId, message, frame, a, b, c); };
    // The answer is c plus 4 however few corners the mask lets through: with c = 8 it is 12.
    const auto visitHandles = [&](int mask) {
        return enumerateHandles(*frame, mask, a.asProc<HandleProc>(), b.as<void>(), c.asInt());
    };
    switch (message) {
    // There is no frame without a picture, whatever class a file may name.
    case CM_CREATE:    return *a.as<PictureFrame*>() ? passOn() : -1;
    case CM_TRANSFORM: return transformFrame(*frame, *a.as<Matrix4>(), b.as<PictureFrame*>(), c.asInt());

    case CM_ERASE:     eraseFrame(*frame); return 0;
    case CM_REDISPLAY: redisplayFrame(*frame, a); return 0;
    case CM_BOUNDS:    *a.as<Bounds>() = frameBounds(*frame); return 0;
    case CM_FLATTEN:   flattenFrame(*frame, *a.as<FlattenRequest>()); return 0;
    case CM_HIT_TEST:  hitDistance(*frame, *a.as<HitTestRequest>()); return 0;

    case CM_ENUM_HANDLES:          return visitHandles(kAllHandles);
    case CM_ENUM_SELECTED_HANDLES: return visitHandles(frame->selectedHandles);
    case CM_SELECT_HANDLE:         selectHandle(*frame, *a.as<Vec3>(), b.asInt(), c.asInt()); return 0;
    case CM_MOVE_HANDLES:          moveHandles(*frame, *a.as<Vec3>(), b.asInt()); return 0;
    case CM_END_HANDLE_MOVE:       endHandleMove(*frame); return passOn();
    case CM_BEGIN_HANDLE_MOVE:
        passOn();
        beginHandleMove(*frame);
        return -1;

    case CM_SET_ATTR:
        // An empty status leaves the attribute to the parent; a status with a value, whatever it
        // is, ends the message here.
        if (const auto status = setFrameAttribute(*frame, *a.as<ScriptValue>(), *b.as<ScriptValue>()))
            return *status;
        return passOn();
    case CM_FILL_PROPERTIES:
        passOn();
        addFrameProperties(*frame);
        return 0;
    default: return passOn();
    }
}

} // namespace

void registerFrameClass() { classId = registerClass<frameProc>("win", hostClassIdByName("gobject")); }

ClassId frameClassId() { return classId; }

bool placeFrame(PictureFrame& frame, const Corners& corners) {
    // The corners go in first because the plane and up vector are derived from them. On false the
    // frame still holds the refused corners, unlike after moveFrame.
    setCorners(frame, corners);
    deriveFramePlane(frame);
    deriveFrameUp(frame);
    if (isSound(frame)) return true;
    hostPostAlert(0, hostTranslateText("TTThe picture would lie beyond the range of the drawing."), nullptr);
    return false;
}

bool moveFrame(PictureFrame& frame, const Corners& corners) {
    if (!isSoundWith(frame, corners)) return false;
    // Only the corners change; the stored plane and up vector stay as they are.
    setCorners(frame, corners);
    return true;
}

int destroyFrame(PictureFrame* frame) {
    hostUnregisterObject(frame);
    // The pointer to the edit record lies in the frame's own block, so it is freed before that
    // block.
    freeBlock(frame->handleEdit);
    freeBlock(frame);
    return 0;
}

int streamOrientation(ObjectStream* stream, PictureFrame& frame, int version) {
    if (version > 1) return hostStreamFields(stream, "4d3d", &frame.plane, &frame.upVector);
    // Derived from the corners, which must therefore be in the frame before this call.
    deriveFramePlane(frame);
    deriveFrameUp(frame);
    return 0;
}

int checkedStream(const PictureFrame& frame, int result) {
    return result >= 0 && isSound(frame) ? result : -1;
}

int streamPieces(ObjectStream* stream, Bytes& bytes, int size) {
    if (size < 0) return -1;
    for (int done = 0; done < size;) {
        const int count = std::min(size - done, kStreamPieceSize);
        // Growing piece by piece keeps a false size from claiming all its memory at once: 40000
        // bytes go as 16384, 16384 and 7232. When writing, `bytes` must already hold `size` bytes.
        if (stream->isReading()) bytes.resize(static_cast<std::size_t>(done + count));
        if (hostStreamFields(stream, "*c", count, bytes.data() + done) < 0) return -1;
        done += count;
    }
    return size;
}

} // namespace pictures
