// The class procedure of an arc-length dimension, and its stored form.
#include "dimensions/arc_length.h"
#include "dimensions/geometry.h"
#include "dimensions/label.h"
#include "dimensions/soundness.h"
#include "dimensions/witness_attributes.h"
#include "host/shapes.h"

namespace dimensions {
namespace {

constexpr int kRecordSize = 180;
constexpr int kSelectableHandles = 4;
constexpr unsigned kEndHandles = 0b0110;
constexpr unsigned kCentreHandle = 0b1000;

// The version in which each was first stored.
enum ArcLengthVersion : int { WITH_GEOMETRY = 4, WITH_STYLE = 5 };

constexpr int kOffsetId = 6;
constexpr AttrTableEntry kArcLengthAttributes[] = {
    {1, "textpt", "3W"}, {2, "pt0", "3W"},           {3, "pt1", "3W"}, {4, "ctrpt", "3W"},
    {5, "normal", "3V"}, {kOffsetId, "offset", "R"}, {7, "text", "S"},
};

AttrTable arcLengthTable = 0;

int createArcLength(ObjectHeader* receiver, ArcLengthMeztorRec** slot) {
    if (!createSubclass(receiver, slot, classIds.arclenmeztor, blockCounters.arclenmeztor)) return -1;
    startArcStyle(**slot);
    return 0;
}

int streamArcLength(ArcLengthMeztorRec& d, ObjectStream* stream, MessageArg slot) {
    ClassPart part(d, classIds.arclenmeztor, stream, slot, WITH_STYLE, WITH_STYLE);
    if (part.version() >= WITH_GEOMETRY)
        part.move("VVVVVVffsV", &d.textpt, &d.pt0, &d.pt1, &d.ctrpt, &d.normal, &d.planeXDir, &d.textRatio,
                  &d.offset, &d.arcMode, &d.midpt);
    if (part.version() >= WITH_STYLE) {
        part.move("ff", &d.witoffset, &d.leadoffset);
        part.moveTextAndArrowStyle();
    }
    part.complete(part.version() < WITH_STYLE);
    requireSound(part, d);
    return part.result();
}

// Adds the points where the dimension arc, if it lies in the xy plane, reaches farthest along the axes.
void addExtremes(const ArcLengthMeztorRec& dimension, Bounds& box) {
    const Vec3 centre = *dimension.ctrpt;
    for (const Vec3& axis : {kXAxis, kYAxis, -kXAxis, -kYAxis})
        if (directedAngle(*dimension.pt0 - centre, axis, *dimension.normal) < sweepOf(dimension))
            extend(box, centre + axis * distance(centre, *dimension.textpt));
}

bool transformArcLength(ArcLengthMeztorRec& d, const Matrix4& matrix) {
    transformHandles({d.textpt, d.pt0, d.pt1, d.ctrpt, d.midpt}, kAllHandles, matrix);
    transformPlane(matrix, *d.normal, *d.planeXDir);
    return transformLabel(d, matrix).has_value();
}

// None when the ends, once moved, make no arc with the middle point.
// Points that turn by more than this, in radians, lie on no line for the host, whatever its tolerance.
constexpr double kClearTurn = 1e-3;
// A circle this large lies well within the doubles, and the host draws it.
constexpr double kLargestClearRadius = 1e150;

// Whether the three points clearly make an arc: one that the host makes whenever it has the memory for it.
// Measured in the longest chord, so that no square overflows.
bool clearlyMakeAnArc(const Vec3& start, const Vec3& middle, const Vec3& end) {
    const double longest = std::max({maxNorm(middle - start), maxNorm(end - start), maxNorm(end - middle)});
    if (!std::isfinite(longest) || longest == 0) return false;
    const Vec3 u = (middle - start) / longest, v = (end - start) / longest, w = (end - middle) / longest;
    const double twiceArea = length(cross(u, v));
    if (!(twiceArea > kClearTurn * length(u) * length(v))) return false;
    const double radius = longest * (length(u) * length(v) * length(w) / (2 * twiceArea));
    return radius < kLargestClearRadius && std::isfinite(maxNorm(start) + 2 * radius);
}

// The centre of the arc from `start` through `middle` to `end`; none where they make no arc. Throws when the
// host had no memory for the arc.
std::optional<Vec3> centreThrough(const Vec3& start, const Vec3& middle, const Vec3& end) {
    Vec3 centre{};
    const Owned<> arc(hostMakeArc3Points(start, middle, end));
    if (!arc && clearlyMakeAnArc(start, middle, end)) throw std::bad_alloc();
    if (!arc || hostGetArcGeometry(arc.get(), &centre, nullptr, nullptr, nullptr) != 0) return std::nullopt;
    return centre;
}

std::optional<Vec3> centreAfter(const ArcLengthMeztorRec& dimension, const Matrix4& motion) {
    Vec3 text{}, start = *dimension.pt0, end = *dimension.pt1;
    transformHandles({&text, &start, &end}, dimension.selectedHandles, motion);
    return centreThrough(start, *dimension.midpt, end);
}

int moveHandles(ArcLengthMeztorRec& dimension, const Matrix4& motion) {
    const bool reshapes = dimension.arcMode == ARC_THREE_POINTS && dimension.selectedHandles & kEndHandles;
    const std::optional<Vec3> centre = reshapes ? centreAfter(dimension, motion) : std::nullopt;
    if (reshapes && !centre) {
        alertUnusableArc();
        return -1;
    }
    return moveHandlesSoundly(dimension, [&] {
        transformHandles(dimension.handles(), dimension.selectedHandles, motion);
        if (centre) hostSetPoint(dimension.ctrpt, *centre);
    });
}

// The places of the ends and of the text point, from which a follow finds how the arc moved.
struct Ends {
    Vec3 start, end, text;
};

Ends endsOf(const ArcLengthMeztorRec& dimension) {
    return {*dimension.pt0, *dimension.pt1, *dimension.textpt};
}

// `normal` taken along by the least turn that takes the unit vector `from` to the unit vector `to`; as it was
// where they run opposite, since any turn about `normal` does that.
Vec3 turnedLeast(const Vec3& normal, const Vec3& from, const Vec3& to) {
    const Vec3 axis = cross(from, to);
    const double cosine = dot(from, to);
    if (1 + cosine < kNegligible) return normal;
    return normal + cross(axis, normal) + cross(axis, cross(axis, normal)) / (1 + cosine);
}

// The frames that the ends and what turns with them span before and after a follow. Where the text point
// followed too, it fixes the turn about the chord; otherwise the plane turns the least that takes the old
// chord to the new, as it does where the text point lies on the line of the chord. None where either chord
// has no length.
std::optional<std::pair<Frame, Frame>> framesOfFollow(const ArcLengthMeztorRec& dimension, const Ends& before,
                                                      bool textFollowed) {
    const Vec3 chordBefore = before.end - before.start, chordAfter = *dimension.pt1 - *dimension.pt0;
    if (chordBefore == Vec3{} || chordAfter == Vec3{}) return std::nullopt;
    const Vec3 from = unit(chordBefore), to = unit(chordAfter);
    if (textFollowed) {
        const auto textBefore = frameOf(before.text - before.start, from);
        const auto textAfter = frameOf(*dimension.textpt - *dimension.pt0, to);
        if (textBefore && textAfter) return std::pair{*textBefore, *textAfter};
    }
    const auto planeBefore = frameOf(*dimension.normal, from);
    const auto planeAfter = frameOf(turnedLeast(*dimension.normal, from, to), to);
    if (!planeBefore || !planeAfter) return std::nullopt;
    return std::pair{*planeBefore, *planeAfter};
}

// Distances that change by less than this share of them are kept: far looser than the rounding of a move,
// far tighter than a drag of one end.
constexpr double kKeptDistance = 1e-9;

bool keeps(double before, double after) { return std::abs(after - before) <= kKeptDistance * before; }

// How much larger the ends and the text point grew in a follow where the text point followed too, as when
// what they follow is scaled: the ratio of the chords. Where it did not, two ends alone tell a scale from a
// drag of one of them no better than from any other move, and nothing grows.
double growthOf(const ArcLengthMeztorRec& dimension, const Ends& before, bool textFollowed) {
    const double chordBefore = distance(before.start, before.end);
    if (!textFollowed || chordBefore == 0) return 1;
    return distance(*dimension.pt0, *dimension.pt1) / chordBefore;
}

// Whether the ends, and the text point where it followed too, moved as one body grown `growth` times.
bool movedAsOneBody(const ArcLengthMeztorRec& dimension, const Ends& before, bool textFollowed,
                    double growth) {
    const Vec3 start = *dimension.pt0, end = *dimension.pt1, text = *dimension.textpt;
    const auto keepsGrown = [&](const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
        return keeps(growth * distance(a, b), distance(c, d));
    };
    if (!keepsGrown(before.start, before.end, start, end)) return false;
    return !textFollowed || (keepsGrown(before.start, before.text, start, text) &&
                             keepsGrown(before.end, before.text, end, text));
}

// Ends that moved as one body take the centre, the middle point and the plane along, where the same move of
// the whole dimension would take them, grown with them. Each is carried as its offset from the start, so that
// the arc follows as soundly far from the origin as near it. False where the chords give no turn.
bool carryWithEnds(ArcLengthMeztorRec& dimension, const Ends& before, unsigned followed, double growth) {
    const auto frames = framesOfFollow(dimension, before, followed & kTextHandle);
    if (!frames) return false;
    const auto& [from, to] = *frames;
    const auto place = [&](const Vec3& point) {
        return *dimension.pt0 + carried(point - before.start, from, to) * growth;
    };
    if (!(followed & kCentreHandle)) hostSetPoint(dimension.ctrpt, place(*dimension.ctrpt));
    hostSetPoint(dimension.midpt, place(*dimension.midpt));
    hostSetPoint(dimension.normal, unit(carried(*dimension.normal, from, to)));
    hostSetPoint(dimension.planeXDir, unit(carried(*dimension.planeXDir, from, to)));
    return true;
}

// Ends that moved otherwise reshape the arc as moving them by their handles does: a three-point arc is made
// again through its middle point, and an arc about a centre keeps it. False where they make no arc.
bool followEnds(ArcLengthMeztorRec& dimension, const Ends& before, unsigned followed) {
    const bool textFollowed = followed & kTextHandle;
    const double growth = growthOf(dimension, before, textFollowed);
    if (movedAsOneBody(dimension, before, textFollowed, growth) &&
        carryWithEnds(dimension, before, followed, growth))
        return true;
    if (dimension.arcMode != ARC_THREE_POINTS || followed & kCentreHandle) return true;
    const std::optional<Vec3> centre = centreThrough(*dimension.pt0, *dimension.midpt, *dimension.pt1);
    if (centre) hostSetPoint(dimension.ctrpt, *centre);
    return centre.has_value();
}

int updateLinked(ArcLengthMeztorRec& dimension) {
    return followSoundly(dimension, [&] {
        const Ends before = endsOf(dimension);
        const Handles handles = dimension.handles();
        const std::vector<Vec3> places = placesOf(handles);
        const unsigned followed = refreshHandles(handles);
        // Where what it follows was transformed as one body, the centre, the middle point, the plane and the
        // text point go as a transform of the dimension takes them, mirrored, turned out of the plane or
        // scaled about any point; otherwise the ends are all there is to go by.
        if (const std::optional<Matrix4> motion = motionOfFollow(handles, places, kEndHandles)) {
            transformUnlinked(handles, kAllHandles, *motion);
            hostSetPoint(dimension.midpt, transformPoint(*motion, *dimension.midpt));
            transformPlane(*motion, *dimension.normal, *dimension.planeXDir);
            return true;
        }
        if (followed & kEndHandles && !followEnds(dimension, before, followed)) return false;
        if (!(followed & kTextHandle)) rebuildTextPoint(dimension);
        return true;
    });
}

bool getOwnAttribute(ArcLengthMeztorRec& dimension, const ScriptValue& key, ScriptValue& result) {
    return getArcAttribute(dimension, arcLengthTable, kOffsetId, key, result);
}

// Seen from above, the arc runs clockwise from the end that is named first.
void describe(const ArcLengthMeztorRec& d, MeztorInfoRequest& request) {
    const bool fromBelow = d.normal->z < 0;
    giveInfo(d, request, MEZTOR_DIAMETER,
             {*d.textpt, fromBelow ? *d.pt0 : *d.pt1, fromBelow ? *d.pt1 : *d.pt0, *d.ctrpt});
}

int arcLengthProc(ArcLengthMeztorRec* dimension, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(classIds.arclenmeztor, message, dimension, a, b, c); };
    switch (message) {
    case CM_CREATE:  return createArcLength(dimension, a.as<ArcLengthMeztorRec*>());
    case CM_DESTROY: freePoints(*dimension); return passOn();
    case CM_STREAM:  return streamArcLength(*dimension, a.as<ObjectStream>(), b);
    case CM_COPY:
        return copySubclass(*dimension, a.as<ArcLengthMeztorRec*>(), classIds.arclenmeztor,
                            blockCounters.arclenmeztor);

    case CM_BOUNDS:
        passOn();
        addExtremes(*dimension, *a.as<Bounds>());
        return 0;
    case CM_REGENERATE:    layOut(*dimension); return 0;
    case CM_TRANSFORM:     return transformSoundly(*dimension, *a.as<Matrix4>(), transformArcLength);
    case CM_UPDATE_LINKED: return updateLinked(*dimension);

    case CM_ENUM_HANDLES:
        return enumerateHandles({dimension->textpt, dimension->pt0, dimension->pt1}, kAllHandles, a, b, c);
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
    case CM_DESCRIBE:    *a.as<const char*>() = "arclength dimension"; return 1;
    case CM_MEZTOR_INFO: describe(*dimension, *a.as<MeztorInfoRequest>()); return 0;
    default:             return passOn();
    }
}

} // namespace

void alertUnusableArc() {
    hostPostAlert(0, "wThree Arc Points Must Be Different and Not Colinear!", nullptr);
}

void registerArcLengthClass() {
    registerAttributes(arcLengthTable, kArcLengthAttributes);
    classIds.arclenmeztor = registerDimensionClass<arcLengthProc>("arclenmeztor", classIds.meztor);
    blockCounters.arclenmeztor.registerAs("arclenmeztor", kRecordSize);
}

} // namespace dimensions
