// The attributes of a picture. The host gets them from the property list.
#include "pictures/attributes.h"

#include "common/attributes.h"
#include "host/drawing.h"
#include "pictures/frame.h"

namespace pictures {
namespace {

// Lets scripts and the property list change a picture's origin, width and height, all of which are
// derived from the frame's corners and not stored. A lookup in the registered table turns a key
// into an id, the setter for that id works out four new corners, and changeCorners checks and
// applies them. Registration therefore has to come before the first lookup.
enum AttributeId { ORIGIN = 1, ORIGIN_X, ORIGIN_Y, ORIGIN_Z, WIDTH, HEIGHT };

// The type code must match the member that setFrameAttribute reads: point() for "3D", real for
// "R".
constexpr AttrTableEntry kAttributes[] = {
    {ORIGIN, "origin", "3D"},    {ORIGIN_X, "origin.x", "R"}, {ORIGIN_Y, "origin.y", "R"},
    {ORIGIN_Z, "origin.z", "R"}, {WIDTH, "width", "R"},       {HEIGHT, "height", "R"},
};

constexpr int kEditable = 1;

AttrTable attrTable = 0;

int changeCorners(PictureFrame& frame, const Corners& corners) {
    // Tested before anything is erased, so a refused change leaves the frame and the screen as
    // they were.
    if (!isSoundWith(frame, corners)) return ERR_RANGE;
    // The erasing comes first, while the frame still has the corners it was drawn with.
    hostEraseObject(&frame);
    hostBeginObjectChange(&frame, 1);
    setCorners(frame, corners);
    hostUpdateObject(&frame, 1);
    return OP_OK;
}

// All corners shift by the same vector, so size and direction stay. Moving the origin from (2, 3,
// 0) to (5, 3, 0) adds (3, 0, 0) to each.
int setOrigin(PictureFrame& frame, const Vec3& origin) {
    return changeCorners(frame, transformed(cornersOf(frame), translationMatrix(origin - frame.corners[0])));
}

int setOriginCoordinate(PictureFrame& frame, int axis, double value) {
    Vec3 origin = frame.corners[0];
    origin[axis] = value;
    return setOrigin(frame, origin);
}

int setSize(PictureFrame& frame, double Size::* extent, double value) {
    // Zero gets past this test and is left to the check in changeCorners.
    if (value < 0) return ERR_RANGE;
    Size size = sizeOf(frame);
    size.*extent = value;
    return changeCorners(frame, resized(frame, size));
}

} // namespace

void registerFrameAttributes() { registerAttributes(attrTable, kAttributes); }

std::optional<int> setFrameAttribute(PictureFrame& frame, const ScriptValue& key, const ScriptValue& value) {
    AttrValue given;
    switch (const int id = hostLookupAttrForSet(attrTable, key, value, given)) {
    case ORIGIN:   return setOrigin(frame, given.point());
    case ORIGIN_X:
    case ORIGIN_Y:
    // The three ids must stay consecutive in x, y, z order, because the difference is the axis:
    // ORIGIN_Z gives 4 - 2 = 2.
    case ORIGIN_Z: return setOriginCoordinate(frame, id - ORIGIN_X, given.real);
    case WIDTH:    return setSize(frame, &Size::width, given.real);
    case HEIGHT:   return setSize(frame, &Size::height, given.real);
    default:       return std::nullopt;
    }
}

void addFrameProperties(const PictureFrame& frame) {
    const Size size = sizeOf(frame);
    hostAddAttrPoint(ORIGIN, "origin", frame.corners[0], kEditable);
    hostAddAttrLength(WIDTH, "width", size.width, kEditable);
    hostAddAttrLength(HEIGHT, "height", size.height, kEditable);
}

} // namespace pictures
