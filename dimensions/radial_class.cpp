// The class procedures of radius and diameter dimensions, and their stored form.
#include "dimensions/attributes.h"
#include "dimensions/geometry.h"
#include "dimensions/label.h"
#include "dimensions/radial.h"
#include "dimensions/soundness.h"
#include "dimensions/value_text.h"

namespace dimensions {
namespace {

// These repeat the sizes that radial.h asserts for the two records, and have to change with them.
constexpr int kRadialRecordSize = 162;
constexpr int kJoggedRecordSize = 166;
// The length of the list that handles() gives in both records: the text, the centre or the jog,
// and the point on the circle.
constexpr int kSelectableHandles = 3;

// The version in which each was first stored.
enum RadialVersion : int {
    // Unlike the others, this one marks a removal: version 0 held a further point and a template,
    // which later versions leave out.
    WITHOUT_TEMPLATE = 1,
    WITH_TYPE = 2,
    WITH_PLANE = 3,
    WITH_TOLERANCE_PRECISION = 4,
    WITH_ZERO_FLAGS = 5,
    WITH_STYLE = 6,
};
// The jogged part counts its versions by itself, apart from the radial part of the same object.
constexpr int kJoggedVersion = 0;

constexpr AttrTableEntry kRadialAttributes[] = {
    {RADIAL_OFFSET, "offset", "2D"}, {RADIAL_TEXT, "text", "S"},      {RADIAL_DIMTYPE, "dimtype", "I"},
    {RADIAL_PTSEL, "ptsel", "I"},    {RADIAL_CTRPT, "ctrpt", "3W"},   {RADIAL_CIRPT, "cirpt", "3W"},
    {RADIAL_TEXTPT, "textpt", "3W"}, {RADIAL_NORMAL, "normal", "3V"},
};

AttrTable radialTable = 0;

// The plane of new dimensions, and of those stored before WITH_PLANE, which have none of their
// own.
void putOnXYPlane(RadialMeztorRec& dimension) {
    hostSetPoint(dimension.normal, kZAxis);
    hostSetPoint(dimension.planeXDir, kXAxis);
}

// The slot holds a record only once createSubclass has succeeded, so the plane is set after that
// test.
int createRadial(ObjectHeader* receiver, RadialMeztorRec** slot) {
    if (!createSubclass(receiver, slot, classIds.rmeztor, blockCounters.rmeztor)) return -1;
    putOnXYPlane(**slot);
    return 0;
}

// Reads a point that is no longer used, to bring the stream to the field after it. The handle
// starts as null and the point is freed at once, since no record owns it.
void skipPoint(ClassPart& part) {
    PointHandle unused = nullptr;
    part.move("V", &unused);
    hostFreePoint(&unused);
}

// The order of the moves is the stored format, so a new field belongs at the end, under a new
// version. Version 0 holds three points, the unused one, the offset and the template; version 3
// holds three points, the offset, the type and the plane. Fields that a version lacks are not
// touched here.
void moveFields(RadialMeztorRec& d, ClassPart& part) {
    const int version = part.version();
    part.move("VVV", &d.ctrpt, &d.cirpt, &d.textpt);
    if (version < WITHOUT_TEMPLATE) skipPoint(part);
    part.move("ff", &d.offset[0], &d.offset[1]);
    if (version < WITHOUT_TEMPLATE) part.moveEarlyTemplate();
    if (version >= WITH_TYPE) part.move("b", &d.dimtype);
    if (version >= WITH_PLANE) part.move("VV", &d.normal, &d.planeXDir);
    if (version >= WITH_TOLERANCE_PRECISION) part.move("b", &d.tolPrecision);
    if (version >= WITH_ZERO_FLAGS) part.move("b", &d.zeroFlags);
    if (version >= WITH_STYLE) {
        part.moveTextAndArrowStyle();
        part.move("fSS", &d.arrowprefptsize, &d.tolupper, &d.tollower);
    }
}

int streamRadial(RadialMeztorRec& dimension, ObjectStream* stream, MessageArg slot) {
    ClassPart part(dimension, classIds.rmeztor, stream, slot, WITH_STYLE, WITH_STYLE);
    moveFields(dimension, part);
    // Has to come before the offset is worked out below, because the offset is measured along the
    // axes of this plane.
    if (part.wasRead() && part.version() < WITH_PLANE) putOnXYPlane(dimension);
    part.complete(part.version() < WITH_STYLE);
    // The offset is stored as a float: the text point, which is stored whole, tells it. A record whose
    // numbers are not finite is damaged as it is.
    if (part.wasRead() && hasFiniteFields(dimension)) coupleTextPointAndOffset(dimension, kTextHandle);
    // A jogged radius is checked once its own part, which comes after this one, has been read too.
    if (dimension.classId != classIds.rmeztorex) requireSound(part, dimension);
    return part.result();
}

int streamJogged(JoggedMeztorRec& dimension, ObjectStream* stream, MessageArg slot) {
    ClassPart part(dimension, classIds.rmeztorex, stream, slot, kJoggedVersion, kJoggedVersion);
    // Fills the point that jogpt already refers to, whereas the "V" moves of the radial part take
    // the address of the handle.
    part.move("3d", dimension.jogpt);
    // Checks the whole record, including the radial fields, whose check streamRadial leaves to
    // this place.
    requireSound(part, dimension);
    return part.result();
}

// Each step uses the one before: the value is measured, the text is built from it, and the layout
// follows. The call of layOut picks the overload for the record, so a jogged radius gets its own.
// Both records then go on to the parent of rmeztor. A jogged radius thus passes by radialProc,
// which would change its class to radmeztor or diameztor.
template <class Record>
int regenerate(Record& dimension) {
    resetLabel(dimension);
    // With the centre at (0,0,0) and cirpt at (3,4,0), a radius gives 5 and a diameter 10.
    dimension.value = distance(*dimension.cirpt, *dimension.ctrpt) * (dimension.isDiameter() ? 2 : 1);
    buildValueText(dimension, hostFormatLengthText);
    layOut(dimension);
    return sendToParent(classIds.rmeztor, CM_REGENERATE, &dimension);
}

// Moves all the points, which for a jogged radius include the centre, although that is not among
// its handles. The result tells whether the label could be transformed too.
template <class Record>
bool transform(Record& dimension, const Matrix4& matrix) {
    transformHandles(dimension.movingPoints(), kAllHandles, matrix);
    // A map that gathers the plane into a line or a point leaves it the axes it had, in which the text,
    // gathered with the rest, still reads.
    Vec3 normal = *dimension.normal, xDirection = *dimension.planeXDir;
    // Works on copies, so that a result with a zero direction can be dropped without harm to the
    // record.
    transformPlane(matrix, normal, xDirection);
    if (normal != Vec3{} && xDirection != Vec3{}) {
        hostSetPoint(dimension.normal, normal);
        hostSetPoint(dimension.planeXDir, xDirection);
    }
    // Comes after the new plane is set, as the offset is expressed in its axes. The text point has
    // been mapped already, so the offset is derived from it: a map that doubles all lengths
    // doubles the offset too.
    coupleTextPointAndOffset(dimension, kTextHandle);
    return transformLabel(dimension, matrix).has_value();
}

// The messages about handles, which the two records answer alike with their own. None for any other.
template <class Record>
std::optional<int> answerForHandles(Record& dimension, int message, MessageArg a, MessageArg b,
                                    MessageArg c) {
    switch (message) {
    case CM_ENUM_HANDLES: return enumerateHandles(dimension.handles(), kAllHandles, a, b, c);
    case CM_ENUM_SELECTED_HANDLES:
        return enumerateHandles(dimension.handles(), dimension.selectedHandles, a, b, c);
    case CM_SELECT_HANDLE: selectHandle(dimension, kSelectableHandles, a, b, c); return 0;
    // refreshHandles answers the bits of the handles that moved, and these decide whether the
    // offset or the text point has to give way.
    case CM_UPDATE_LINKED:
        return followSoundly(
            dimension, [&] { coupleTextPointAndOffset(dimension, refreshHandles(dimension.handles())); });
    case CM_MOVE_HANDLES:
    case CM_TRANSFORM_HANDLES: {
        // Both messages become one matrix here, so a drag and a transformation share the same
        // path.
        const Matrix4 motion = handleMotion(message, a);
        return moveHandlesSoundly(dimension, [&] {
            // Only the selected handles move, and the same bits go to the coupling. If the text is
            // among them, the offset is derived anew; if only the point on the circle moves, the
            // offset stays and the text point follows it.
            transformHandles(dimension.handles(), dimension.selectedHandles, motion);
            coupleTextPointAndOffset(dimension, dimension.selectedHandles);
        });
    }
    // No value means that the message was not handled, which 0 could not say, being a proper
    // answer. The caller then passes the message to the parent.
    default: return std::nullopt;
    }
}

// The offset, the text and ptsel have ids in the table but no value here.
std::optional<AttrValue> attributeValue(const RadialMeztorRec& dimension, int id) {
    switch (id) {
    case RADIAL_DIMTYPE: return int{dimension.dimtype};
    case RADIAL_CTRPT:   return *dimension.ctrpt;
    case RADIAL_CIRPT:   return *dimension.cirpt;
    case RADIAL_TEXTPT:  return *dimension.textpt;
    case RADIAL_NORMAL:  return *dimension.normal;
    default:             return std::nullopt;
    }
}

bool getOwnAttribute(const RadialMeztorRec& dimension, const ScriptValue& key, ScriptValue& result) {
    return answerGet(radialTable, key, result, [&](int id) { return attributeValue(dimension, id); });
}

// Serves rmeztor, radmeztor and diameztor, and as the parent's procedure also a jogged radius.
// Messages are passed on from rmeztor whatever the object's own class is. Starting from radmeztor
// instead would lead to rmeztor, which has this same procedure, and the message would be handled
// twice.
int radialProc(RadialMeztorRec* dimension, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(classIds.rmeztor, message, dimension, a, b, c); };
    switch (message) {
    case CM_CREATE:  return createRadial(dimension, a.as<RadialMeztorRec*>());
    // Frees the five points of the radial record only; joggedProc has freed jogpt by the time the
    // message arrives here.
    case CM_DESTROY: freePoints(*dimension); return passOn();
    case CM_COPY:
        return copySubclass(*dimension, a.as<RadialMeztorRec*>(), classIds.rmeztor, blockCounters.rmeztor);
    case CM_STREAM:    return streamRadial(*dimension, a.as<ObjectStream>(), b);
    case CM_TRANSFORM: return transformSoundly(*dimension, *a.as<Matrix4>(), transform<RadialMeztorRec>);
    case CM_GET_ATTR:
        return getOwnAttribute(*dimension, *a.as<ScriptValue>(), *b.as<ScriptValue>()) ? 0 : passOn();
    case CM_REGENERATE:
        // The class follows the diameter bit at each regeneration: a dimtype of 2 or 3 gives
        // diameztor, 0 or 1 gives radmeztor.
        dimension->classId = dimension->isDiameter() ? classIds.diameztor : classIds.radmeztor;
        return regenerate(*dimension);
    // A jogged radius is answered here too, and so reports its true centre and not the jog.
    case CM_MEZTOR_INFO:
        giveInfo(*dimension, *a.as<MeztorInfoRequest>(),
                 dimension->isDiameter() ? MEZTOR_DIAMETER : MEZTOR_RADIUS,
                 {*dimension->textpt, *dimension->ctrpt, *dimension->cirpt});
        return 0;
    default:
        const std::optional<int> answer = answerForHandles(*dimension, message, a, b, c);
        return answer ? *answer : passOn();
    }
}

// Answers what depends on the jog and leaves the rest, such as the attributes and the information,
// to radialProc through the parent.
int joggedProc(JoggedMeztorRec* dimension, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(classIds.rmeztorex, message, dimension, a, b, c); };
    switch (message) {
    case CM_CREATE:
        return createSubclass(dimension, a.as<JoggedMeztorRec*>(), classIds.rmeztorex,
                              blockCounters.rmeztorex)
                   ? 0
                   : -1;
    case CM_DESTROY: hostFreePoint(&dimension->jogpt); return passOn();
    case CM_COPY:
        return copySubclass(*dimension, a.as<JoggedMeztorRec*>(), classIds.rmeztorex,
                            blockCounters.rmeztorex);
    case CM_STREAM:     return streamJogged(*dimension, a.as<ObjectStream>(), b);
    // The text mode is set anew each time, before the text is built, so another mode does not
    // outlast a regeneration. The class stays rmeztorex.
    case CM_REGENERATE: setTextMode(*dimension, TEXT_OVER); return regenerate(*dimension);
    case CM_TRANSFORM:  return transformSoundly(*dimension, *a.as<Matrix4>(), transform<JoggedMeztorRec>);
    default:
        const std::optional<int> answer = answerForHandles(*dimension, message, a, b, c);
        return answer ? *answer : passOn();
    }
}

} // namespace

AttrTable radialAttributes() { return radialTable; }

// Each class needs the id of its parent, so rmeztor has to be registered before the three that
// derive from it. Only the jogged radius has a procedure of its own.
void registerRadialClasses() {
    registerAttributes(radialTable, kRadialAttributes);
    classIds.rmeztor = registerDimensionClass<radialProc>("rmeztor", classIds.meztor);
    classIds.radmeztor = registerDimensionClass<radialProc>("radmeztor", classIds.rmeztor);
    classIds.diameztor = registerDimensionClass<radialProc>("diameztor", classIds.rmeztor);
    classIds.rmeztorex = registerDimensionClass<joggedProc>("rmeztorex", classIds.rmeztor);
    blockCounters.rmeztor.registerAs("rmeztor", kRadialRecordSize);
    blockCounters.rmeztorex.registerAs("rmeztorex", kJoggedRecordSize);
}

} // namespace dimensions
