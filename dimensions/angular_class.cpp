// The class procedure of an angular dimension, and its stored form.
#include "dimensions/angular.h"
#include "dimensions/dimension_arc.h"
#include "dimensions/geometry.h"
#include "dimensions/label.h"
#include "dimensions/line_items.h"
#include "dimensions/soundness.h"
#include "dimensions/witness_attributes.h"

#include <new>
#include <optional>

namespace dimensions {
namespace {

constexpr int kRecordSize = 184;
constexpr int kSelectableHandles = 5;      // all but the vertex
constexpr unsigned kLineHandles = 0b11110; // the two points of each line
// Their indices among the handles.
constexpr std::size_t kFirstPoint = 1, kSecondPoint = 2, kFirstEnd = 3, kSecondEnd = 4;

// The version in which each was first stored.
enum AngularVersion : int { WITH_OFFSET = 1, WITH_X_DIRECTION = 2, WITH_STYLE = 3, WITH_FLAGS = 4 };

constexpr int kOffsetId = 8;
constexpr AttrTableEntry kAngularAttributes[] = {
    {1, "textpt", "3W"}, {2, "pt0", "3W"},           {3, "pt1", "3W"},
    {4, "endpt0", "3W"}, {5, "endpt1", "3W"},        {6, "ctrpt", "3W"},
    {7, "normal", "3V"}, {kOffsetId, "offset", "R"}, {9, "text", "S"},
};

AttrTable angularTable = 0;

int createAngular(ObjectHeader* receiver, AngularMeztorRec** slot) {
    if (!createSubclass(receiver, slot, classIds.ameztor, blockCounters.ameztor)) return -1;
    hostSetPoint((*slot)->planeXDir, kXAxis);
    startArcStyle(**slot);
    return 0;
}

int streamAngular(AngularMeztorRec& d, ObjectStream* stream, MessageArg slot) {
    const bool forOlderHost = hostGetSaveFormat() == 1 || hostGetSaveFormat() == 2;
    ClassPart part(d, classIds.ameztor, stream, slot, forOlderHost ? WITH_STYLE : WITH_FLAGS, WITH_FLAGS);
    const int version = part.version();
    part.move("*V", version >= WITH_X_DIRECTION ? 8 : 7, &d.textpt);
    if (version >= WITH_OFFSET) part.move("f", &d.offset);
    if (version >= WITH_X_DIRECTION) part.move("f", &d.textRatio);
    if (version >= WITH_STYLE) {
        part.move("ff", &d.witoffset, &d.leadoffset);
        part.moveTextAndArrowStyle();
    }
    if (version >= WITH_FLAGS) part.move("s", &d.angleFlags);

    if (part.wasRead() && version < WITH_X_DIRECTION)
        d.rottext = static_cast<std::uint8_t>((d.rottext & ~kFacesAway) | (d.normal->z < 0 ? kFacesAway : 0));
    part.complete(version < WITH_STYLE);
    requireSound(part, d);
    return part.result();
}

// A turn or a mirror takes the plane along; a move or a scale leaves its directions as they are.
void transformAngularPlane(AngularMeztorRec& dimension, const Matrix4& matrix) {
    if (const int kind = hostGetTransformKind(matrix); kind == TRANSFORM_TURNS || kind == TRANSFORM_MIRRORS)
        transformPlane(matrix, *dimension.normal, *dimension.planeXDir);
}

bool transformAngular(AngularMeztorRec& dimension, const Matrix4& matrix) {
    transformHandles(dimension.handles(), kAllHandles, matrix);
    transformAngularPlane(dimension, matrix);
    return transformLabel(dimension, matrix).has_value();
}

int moveHandles(AngularMeztorRec& dimension, const Matrix4& motion) {
    return moveHandlesSoundly(
        dimension, [&] { transformHandles(dimension.handles(), dimension.selectedHandles, motion); });
}

// The end of a leg stands beyond the first point of its line, off the line, so that it follows nothing: where
// the line that the first point follows was transformed as one body and carried the point, even where the
// transform keeps the point, the end goes with it, and the leg runs along the line as before; where the point
// moved otherwise, the leg keeps its direction. The host tells the motion relative to the angle, which is
// none where the angle moved with its line. False where a leg would lose its length, as far out, where the
// point's rounding swallows it: it would tell no direction.
bool carryLegEnds(const Handles& handles, std::span<const Vec3> before) {
    for (const auto& [point, end] : {std::pair{kFirstPoint, kFirstEnd}, {kSecondPoint, kSecondEnd}}) {
        if (hostGetLinkMotion(handles[end], nullptr) >= 0) continue;
        const std::optional<Matrix4> motion = motionCarrying(handles[point], before[point]);
        const Vec3 carried =
            motion ? transformPoint(*motion, before[end]) : before[end] + (*handles[point] - before[point]);
        if (carried == *handles[point] && before[end] != before[point]) return false;
        hostSetPoint(handles[end], carried);
    }
    return true;
}

int updateLinked(AngularMeztorRec& dimension) {
    return followSoundly(dimension, [&] {
        const LineRuns before = lineRuns(dimension);
        const Handles handles = dimension.handles();
        const std::vector<Vec3> places = placesOf(handles);
        refreshHandles(handles);
        if (!carryLegEnds(handles, places)) return false;
        // Where what its lines follow was transformed as one body, the plane goes as a transform of the angle
        // takes it: the lines alone cannot tell a half turn about one of them, or a mirror within the plane,
        // from a drag of one line across the other. The fit places the rest; its sizes stay its own.
        if (const std::optional<Matrix4> motion = motionOfFollow(handles, places, kLineHandles)) {
            transformAngularPlane(dimension, *motion);
        } else {
            turnPlaneWithLines(dimension, before);
        }
        fitToLines(dimension);
        return true;
    });
}

// The mirror across the plane through the anchor of a level text that holds its x axis and the angle's
// normal. Laid out for the other side, the text is turned over so, its box the same and its anchor where it
// was, and nothing else of the layout moves. None where the mirror leaves the doubles, far out.
std::optional<Matrix4> textTurnedOver(const AngularMeztorRec& dimension) {
    const Vec3 across = unit(levelAxes(dimension, unit(*dimension.normal), *dimension.planeXDir).y);
    const auto image = [&](const Vec3& axis) { return axis - across * (2 * dot(axis, across)); };
    const Vec3 shift = across * (2 * dot(*dimension.textpt, across));
    if (!isFinite(shift)) return std::nullopt;
    return frameMatrix(image(kXAxis), image(kYAxis), image(kZAxis), shift);
}

// Laid out for the other side on trial, drawn, and given back the layout that it stores. False, with nothing
// drawn, where that layout would not be sound or there is no memory to keep what it stores.
bool drawnLaidOutForOtherSide(AngularMeztorRec& dimension) {
    // Never kept, the trial tells nothing of the layout, and leaves the line items to the snapshot.
    const Trial scratch(dimension);
    std::optional<Snapshot<AngularMeztorRec>> asStored;
    bool drawn = false;
    try {
        const MemoryWatch watch;
        asStored.emplace(dimension);
        noteViewingSide(dimension);
        const bool sound = laysOutSoundly(dimension);
        watch.check();
        if (sound) {
            drawn = true;
            dimDraw(&dimension);
        }
        asStored->restore();
    } catch (const std::bad_alloc&) {
        if (asStored) asStored->restore();
        if (drawn) throw;
    }
    return drawn;
}

// Seen from the other side, the angle is drawn as it would be laid out from there; a draw is no change, so it
// leaves nothing that undo or a save would see. A level text is drawn turned over, from the layout that the
// angle stores; a text over the arc goes to the arc's other side and the pieces end elsewhere, so that angle
// is laid out for the other side on trial. With no plane, the side changes nothing.
void drawAngular(AngularMeztorRec& dimension) {
    if (facesOtherSide(dimension) && *dimension.normal != Vec3{}) {
        if (textModeOf(dimension) != TEXT_OVER)
            if (const std::optional<Matrix4> turnedOver = textTurnedOver(dimension))
                return drawDimension(dimension, &*turnedOver);
        if (drawnLaidOutForOtherSide(dimension)) return;
    }
    dimDraw(&dimension);
}

bool getOwnAttribute(AngularMeztorRec& dimension, const ScriptValue& key, ScriptValue& result) {
    return getArcAttribute(dimension, angularTable, kOffsetId, key, result);
}

// Seen from above, the angle runs clockwise from the line that is named first.
void describe(const AngularMeztorRec& d, MeztorInfoRequest& request) {
    if (d.normal->z < 0)
        giveInfo(d, request, MEZTOR_ANGULAR, {*d.textpt, *d.pt0, *d.pt1, *d.endpt0, *d.endpt1});
    else
        giveInfo(d, request, MEZTOR_ANGULAR, {*d.textpt, *d.pt1, *d.pt0, *d.endpt1, *d.endpt0});
}

int angularProc(AngularMeztorRec* dimension, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(classIds.ameztor, message, dimension, a, b, c); };
    switch (message) {
    case CM_CREATE:  return createAngular(dimension, a.as<AngularMeztorRec*>());
    case CM_DESTROY: freePoints(*dimension); return passOn();
    case CM_COPY:
        return copySubclass(*dimension, a.as<AngularMeztorRec*>(), classIds.ameztor, blockCounters.ameztor);
    case CM_STREAM: return streamAngular(*dimension, a.as<ObjectStream>(), b);

    case CM_DRAW:          drawAngular(*dimension); return 0;
    case CM_REGENERATE:    layOut(*dimension); return 0;
    case CM_TRANSFORM:     return transformSoundly(*dimension, *a.as<Matrix4>(), transformAngular);
    case CM_UPDATE_LINKED: return updateLinked(*dimension);

    case CM_ENUM_HANDLES: return enumerateHandles(dimension->handles(), kAllHandles, a, b, c);
    case CM_ENUM_SELECTED_HANDLES:
        return enumerateHandles(dimension->handles(), dimension->selectedHandles, a, b, c);
    case CM_SELECT_HANDLE:     selectHandle(*dimension, kSelectableHandles, a, b, c); return 0;
    case CM_MOVE_HANDLES:
    case CM_TRANSFORM_HANDLES: return moveHandles(*dimension, handleMotion(message, a));

    case CM_GET_ATTR:
        return getOwnAttribute(*dimension, *a.as<ScriptValue>(), *b.as<ScriptValue>()) ? 0 : passOn();
    case CM_SET_ATTR: {
        const std::optional<int> status =
            setWitnessAttribute(*dimension, *a.as<ScriptValue>(), *b.as<ScriptValue>());
        return status ? *status : passOn();
    }
    case CM_MEZTOR_INFO: describe(*dimension, *a.as<MeztorInfoRequest>()); return 0;
    default:             return passOn();
    }
}

} // namespace

void registerAngularClass() {
    registerAttributes(angularTable, kAngularAttributes);
    classIds.ameztor = registerDimensionClass<angularProc>("ameztor", classIds.meztor);
    blockCounters.ameztor.registerAs("ameztor", kRecordSize);
}

} // namespace dimensions
