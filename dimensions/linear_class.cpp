// The class procedure of a linear dimension, and how it follows transformations and its handles.
#include "dimensions/geometry.h"
#include "dimensions/linear.h"
#include "dimensions/soundness.h"
#include "host/drawing.h"

namespace dimensions {
namespace {

constexpr int kRecordSize = 268;
constexpr int kSelectableHandles = 4;
// Compared with the length of the cross product of two unit vectors, which is the sine of the
// angle between them: 0.001 is about 0.06 degrees.
constexpr double kParallelSine = 0.001; // an axis this near to one of the work plane's is taken for it

// A failure to make the record returns before `*slot` is read, so the defaults are only written to
// a record that exists.
int createLinear(ObjectHeader* receiver, LinearMeztorRec** slot) {
    if (!createSubclass(receiver, slot, classIds.lmeztor, blockCounters.lmeztor)) return -1;
    LinearMeztorRec& made = **slot;
    made.witline = made.arrow = AT_BOTH_ENDS;
    made.outsideoffset = 1;
    // The layout works a distance out for itself where `textoffset`, `textbaseoffset` or
    // `outsidevalue` is negative. For `outsidevalue` that is `outsideoffset` times the text size,
    // so the 1 set above means one text size.
    made.textoffset = made.textbaseoffset = made.outsidevalue = made.ftxoffset = made.stxoffset = kAutomatic;
    // Derived from `textSize`, so this has to follow `createSubclass`. The layout reads these two
    // only while `settings.dimPrefActive` is set, and otherwise takes the same product afresh.
    made.witoffset = made.leadoffset = narrowed(kWitnessGap * made.textSize);
    made.dimtextpos = TEXT_BELOW;
    // Halfway between the measured points: over a span of 10, `rebuildTextPoint` puts the text 5
    // along from the first.
    made.textRatio = 0.5;
    made.dimvect = kZAxis;
    hostSetPoint(made.workplaneX, *hostGetAxisVector(0));
    hostSetPoint(made.workplaneY, *hostGetAxisVector(1));
    return 0;
}

void turnAxis(Vec3* axis, const Matrix4& matrix) { *axis = unit(transformDirection(matrix, *axis)); }

// A horizontal or vertical dimension stays one, and its text is not mirrored.
void mirrorAlignedAxes(LinearMeztorRec& dimension, const Matrix4& matrix) {
    Vec3& axis = *dimension.ordinateAxis;
    // The sine takes no account of sense, so an axis pointing the opposite way counts as along
    // too.
    const auto isAlong = [&](const Vec3* other) {
        return length(cross(unit(axis), unit(*other))) < kParallelSine;
    };
    // The points have already been mirrored here, and give the new axis its sign: with x of 10 for
    // `pt0` and 2 for `pt1` it becomes -X. Both tests need the old work plane, which is reset only
    // at the end.
    if (isAlong(dimension.workplaneX))
        axis = dimension.pt0->x > dimension.pt1->x ? -kXAxis : kXAxis;
    else if (isAlong(dimension.workplaneY))
        axis = dimension.pt0->y > dimension.pt1->y ? kYAxis : -kYAxis;
    else
        turnAxis(&axis, matrix);
    // Taken from the new axis, so it must come after the branches: an axis of X gives Y, and -X
    // gives -Y.
    dimension.dimvect = unit(cross(kZAxis, axis));
    *dimension.workplaneX = kXAxis;
    *dimension.workplaneY = kYAxis;
}

void transformDirections(LinearMeztorRec& dimension, const Matrix4& matrix) {
    const int type = dimension.dimtype, kind = hostGetTransformKind(matrix);
    const bool turns = kind == TRANSFORM_TURNS, mirrors = kind == TRANSFORM_MIRRORS;
    const bool followsPoints = type == LINEAR_POINT_TO_POINT || type == LINEAR_PERPENDICULAR;
    const bool mirrorsOrdinate = mirrors && type == LINEAR_ORDINATE;

    if (followsPoints || mirrorsOrdinate || (turns && dimension.hasAxis()))
        dimension.dimvect = transformDirection(matrix, dimension.dimvect);
    // `obliqueNormal` takes a vector whose squared length is under 0.25 for a collapsed one.
    // Scaled by 0.4 and left so, a good normal would have 0.16 and be replaced by the Z axis.
    if (type == LINEAR_POINT_TO_POINT) dimension.dimvect = unit(dimension.dimvect);
    // Where the frame's `across` comes from `dimvect`, the two changes of sign cancel in `across *
    // dimoffset`, and the text keeps its side. For an aligned dimension `mirrorAlignedAxes` may
    // then replace `dimvect`.
    if (hostIsMatMirrored(matrix)) {
        dimension.dimvect = -dimension.dimvect;
        dimension.dimoffset = -dimension.dimoffset;
    }

    if (turns || (mirrors && followsPoints))
        for (Vec3* axis : {dimension.ordinateAxis, dimension.workplaneX, dimension.workplaneY})
            turnAxis(axis, matrix);
    else if (mirrorsOrdinate)
        turnAxis(dimension.ordinateAxis, matrix);
    else if (mirrors && type == LINEAR_ALIGNED)
        mirrorAlignedAxes(dimension, matrix);
}

// The ratio and the offset follow the text point when the dimension is laid out again.
bool transformLinear(LinearMeztorRec& dimension, const Matrix4& matrix) {
    // A running dimension is measured from `chainBase` instead of `pt0`, so the base has to go
    // with the points or the value would change. The points go first because `mirrorAlignedAxes`
    // reads them as transformed.
    transformHandles({dimension.textpt, dimension.pt0, dimension.pt1, &dimension.chainBase}, kAllHandles,
                     matrix);
    transformDirections(dimension, matrix);
    const std::optional<double> factor = transformLabel(dimension, matrix);
    // The points and directions have changed by now; false tells the caller that the label could
    // not follow.
    if (!factor) return false;
    for (float* size : {&dimension.witoffset, &dimension.leadoffset, &dimension.textbaseoffset,
                        &dimension.outsidevalue, &dimension.ftxoffset})
        *size = narrowed(*size * *factor);
    return true;
}

// The text point and the pair of offset and ratio determine each other. A moved text leads, and
// the pair is worked out from it; otherwise the pair leads, and the text point is put back in its
// place beside the measured points.
void adjustText(LinearMeztorRec& dimension, bool textPointMoved) {
    if (textPointMoved)
        followTextPoint(dimension);
    else
        rebuildTextPoint(dimension);
}

// An equality, not a mask test: the text leads only when its handle is the only one selected. If a
// measured point moves with it, the text point is rebuilt from the stored offset and ratio.
void finishHandleMove(LinearMeztorRec& dimension) {
    adjustText(dimension, dimension.selectedHandles == kTextHandle);
}

// A chain goes on from where its last text has been dragged, once the drag is kept.
int moveHandles(LinearMeztorRec& dimension, const Vec3& step) {
    return moveHandlesSoundly(dimension, [&] {
        // `textMoved` also keeps `afterStyleChange` from reading the label size again.
        if (dimension.selectedHandles & kTextHandle) {
            dimension.textMoved = 1;
            const bool inChain =
                linearTool.chainMode >= CHAIN_STACKED && linearTool.chainMode <= CHAIN_RUNNING;
            // Equal points mark this dimension's text as the one the chain goes on from. The
            // comparison has to come before `transformHandles`, which moves `textpt` away.
            if (inChain && linearTool.lastTextPoint == *dimension.textpt) {
                Trial::unlessKept(dimension,
                                  [before = linearTool.lastTextPoint] { linearTool.lastTextPoint = before; });
                linearTool.lastTextPoint += step;
            }
        }
        transformHandles(dimension.handles(), dimension.selectedHandles, translationMatrix(step));
        finishHandleMove(dimension);
    });
}

int transformSelectedHandles(LinearMeztorRec& dimension, const Matrix4& matrix) {
    return moveHandlesSoundly(dimension, [&] {
        transformHandles(dimension.handles(), dimension.selectedHandles, matrix);
        // Has to precede `finishHandleMove`, which may rebuild the text from the offset: 5 becomes
        // -5, which puts the text on the other side along `across`.
        if (hostIsMatMirrored(matrix)) dimension.dimoffset = -dimension.dimoffset;
        finishHandleMove(dimension);
    });
}

// Here a mask test is enough: a change of the text point leads even if measured points changed
// with it.
int updateLinked(LinearMeztorRec& dimension) {
    return followSoundly(dimension, [&] {
        adjustText(dimension, refreshHandles({dimension.textpt, dimension.pt0, dimension.pt1}) & kTextHandle);
    });
}

// `status` is the parent's answer. As an argument it is evaluated before this body runs, so the
// parent has dealt with the change of style before the size is read and the text placed.
int afterStyleChange(LinearMeztorRec& dimension, int status) {
    if (!dimension.textMoved) readLabelSize(dimension);
    placeText(dimension);
    hostRefreshObject(dimension.textObject, kStyleChanged);
    return status;
}

// The ends of the dimension line are not stored, but worked out from the text point and the
// current frame.
void describe(const LinearMeztorRec& dimension, MeztorInfoRequest& request) {
    const auto [start, end] = dimensionLineEnds(dimension);
    giveInfo(dimension, request, MEZTOR_LINEAR,
             {*dimension.textpt, *dimension.pt0, *dimension.pt1, start, end});
}

bool hasMeasuredPoints(const LinearMeztorRec& dimension) {
    if (dimension.pt0 && dimension.pt1) return true;
    // Only the low 32 bits of the address are reported.
    const auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&dimension));
    hostReportInternalError("%lx: bad meztor", static_cast<unsigned long>(address));
    return false;
}

int linearProc(LinearMeztorRec* dimension, int message, MessageArg a, MessageArg b, MessageArg c) {
    const auto passOn = [&] { return sendToParent(classIds.lmeztor, message, dimension, a, b, c); };
    switch (message) {
    case CM_CREATE:  return createLinear(dimension, a.as<LinearMeztorRec*>());
    // The points are freed while the record is still there, before the parent handles its end.
    case CM_DESTROY: freePoints(*dimension); return passOn();
    case CM_COPY:
        return copySubclass(*dimension, a.as<LinearMeztorRec*>(), classIds.lmeztor, blockCounters.lmeztor);
    case CM_STREAM: return streamLinear(*dimension, a.as<ObjectStream>(), b);

    // `layOut` ends by sending this message to the parent itself, so passing it on here would send
    // it twice.
    case CM_REGENERATE:    layOut(*dimension); return 0;
    case CM_TRANSFORM:     return transformSoundly(*dimension, *a.as<Matrix4>(), transformLinear);
    case CM_UPDATE_LINKED: return updateLinked(*dimension);

    case CM_ENUM_HANDLES: return enumerateHandles(dimension->handles(), kAllHandles, a, b, c);
    case CM_ENUM_SELECTED_HANDLES:
        return enumerateHandles(dimension->handles(), dimension->selectedHandles, a, b, c);
    case CM_SELECT_HANDLE:     selectHandle(*dimension, kSelectableHandles, a, b, c); return 0;
    case CM_MOVE_HANDLES:      return moveHandles(*dimension, *a.as<Vec3>());
    case CM_TRANSFORM_HANDLES: return transformSelectedHandles(*dimension, *a.as<Matrix4>());

    case CM_GET_ATTR:
        return getAttribute(*dimension, *a.as<ScriptValue>(), *b.as<ScriptValue>()) ? 0 : passOn();
    case CM_SET_ATTR: {
        // An empty status means the attribute is not handled here, and the parent is asked. An
        // error such as `ERR_RANGE` is an answer, and goes back without asking it.
        const std::optional<int> status =
            setAttribute(*dimension, *a.as<ScriptValue>(), *b.as<ScriptValue>());
        return status ? *status : passOn();
    }
    case CM_FILL_PROPERTIES:
        // The parent's properties are added first, so those of the linear dimension follow them in
        // the list.
        passOn();
        addProperties(*dimension);
        return 0;
    case CM_SET_CHAR_STYLE_ATTR: return afterStyleChange(*dimension, passOn());
    case CM_DESCRIBE:            *a.as<const char*>() = "linear dimension"; return 1;
    case CM_MEZTOR_INFO:         describe(*dimension, *a.as<MeztorInfoRequest>()); return 0;
    default:                     return passOn();
    }
}

// A record without its measured points answers nothing but its making and its end, not even a set.
int wholeLinearProc(LinearMeztorRec* dimension, int message, MessageArg a, MessageArg b, MessageArg c) {
    // The order of the tests matters: on `CM_CREATE` the pointer is the receiver of the message,
    // not yet a record whose points could be read.
    if (message != CM_CREATE && message != CM_DESTROY && !hasMeasuredPoints(*dimension)) return -1;
    return dimensionProc<linearProc>(dimension, message, a, b, c);
}

} // namespace

// The parent's id is handed over here, so `classIds.meztor` must be set before. Creating, copying
// and passing messages on all use the id stored here.
void registerLinearClass() {
    classIds.lmeztor = registerClass<wholeLinearProc>("lmeztor", classIds.meztor);
    blockCounters.lmeztor.registerAs("lmeztor", kRecordSize);
}

} // namespace dimensions
