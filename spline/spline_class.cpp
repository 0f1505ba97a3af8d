// The class `spline`, and the start of the module.
#include "common/objects.h"
#include "spline/attributes.h"
#include "spline/bounds.h"
#include "spline/flatten.h"
#include "spline/handle_move.h"
#include "spline/handles.h"
#include "spline/my_curve.h"
#include "spline/operators.h"
#include "spline/refine.h"
#include "spline/screen_cache.h"
#include "spline/split.h"
#include "spline/stream.h"
#include "spline/tool.h"
#include "spline/transform.h"

namespace spline {
namespace {

// Ownership passes to the slot, so whoever sent the message has to free the record. A failed maker
// still overwrites the slot, with null, and the answer is then -1.
int give(SplinePtr made, SplineRec** slot) {
    *slot = made.release();
    return *slot ? 0 : -1;
}

// The copy is the whole curve, whatever parameter the message names.
int SplineCopyAtT(const SplineRec& curve, SplineRec** slot) { return give(copyPair(curve), slot); }

// The output needs room for three doubles. Either form can be evaluated, so a NURB form alone
// needs no detour through a copy here.
int evaluate(const SplineRec* curve, const EvaluateRequest& request) {
    return EvalSpline(curve, request.t, request.derivative, request.side, request.out->data());
}

// The point queries search by the boxes of pieces of a Bezier form: a NURB form alone, as another module may
// send, is asked through the Bezier form of a copy.
bool isPointQuery(int message) {
    return message == CM_HIT_TEST || message == CM_PROJECT_POINT || message == CM_TANGENT_PERPENDICULAR ||
           message == CM_TANGENT_FROM_POINT;
}

// Arguments are read by position, and their meaning changes with the message: the slot for a new
// record is `a` when copying, `b` when streaming or transforming, and `c` when splitting. Messages
// without a case reach the parent class.
int answer(SplineRec* curve, int message, MessageArg a, MessageArg b, MessageArg c) {
    // Doubles arrive by address, so the argument is dereferenced, unlike the integers that asInt()
    // reads.
    const auto number = [](MessageArg argument) { return *argument.as<const double>(); };
    const auto slot = [](MessageArg argument) { return argument.as<SplineRec*>(); };
    switch (message) {
    case CM_CREATE:    return give(SplineCreateDefault(), slot(a));
    case CM_DESTROY:   FreeSpline(curve); return 0;
    case CM_COPY:      return give(copyPair(*curve), slot(a));
    case CM_COPY_AT_T: return SplineCopyAtT(*curve, slot(b));
    // The record goes on as a pointer because it may be null when reading: SplineStream then makes
    // one and puts it in slot `b`.
    case CM_STREAM:    return SplineStream(curve, a.as<ObjectStream>(), slot(b));
    case CM_TRANSFORM: return SplineTransform(*curve, *a.as<Matrix4>(), slot(b));

    case CM_GET_ATTR:        return SplineGetAttr(*curve, *a.as<ScriptValue>(), *b.as<ScriptValue>());
    case CM_SET_ATTR:        return SplineSetAttr(*curve, *a.as<ScriptValue>(), *b.as<ScriptValue>());
    case CM_FILL_PROPERTIES: return SplineFillProperties(*curve);

    case CM_EVALUATE:     return evaluate(curve, *a.as<EvaluateRequest>());
    case CM_BOUNDS:       return SplineBounds(*curve, *a.as<Bounds>());
    case CM_RANGE_BOUNDS: return SplineRangeBounds(*curve, number(a), number(b), *c.as<Bounds>());
    // The answer is 0 whatever happens. An empty range leaves slot `c` unwritten, so a sender can
    // recognise that case only if it set the slot beforehand.
    case CM_SPLIT_RANGE:  SplineCopyRange(*curve, number(a), number(b), slot(c)); return 0;
    case CM_IS_STRAIGHT:  return SplineIsStraight(*curve, number(a), number(b), number(c));
    case CM_FLATTEN:      return SplineFlatten(*curve, *a.as<FlattenRequest>());

    case CM_DRAW:     DrawSpline(curve); return 0;
    case CM_RECT_HIT: return SplineRectHit(*curve);

    case CM_ENUM_HANDLES: return EnumSplineHandles(*curve, a.asProc<HandleProc>(), b.as<void>(), c.asInt());
    case CM_ENUM_SELECTED_HANDLES:
        return EnumSelectedHandles(*curve, a.asProc<HandleProc>(), b.as<void>(), c.asInt());
    case CM_SELECT_HANDLE:     SelectSplineHandle(*curve, b.asInt(), c.asInt()); return 0;
    case CM_SET_HANDLE_HOT:    SetSplineHandleHot(*curve, b.asInt() != 0, c.asInt()); return 0;
    case CM_BEGIN_HANDLE_MOVE: return BeginHandleMove(*curve, *a.as<Vec3>());
    case CM_MOVE_HANDLES:      MoveHandles(*curve, *a.as<Vec3>(), b.asInt()); return 0;
    case CM_END_HANDLE_MOVE:   EndHandleMove(*curve, slot(a)); return 0;

    default:
        // A record without points has no curve to convert and goes to the parent. The temporary
        // Bezier form lives until the nested call returns, and is then freed. That call does not
        // come back to this branch, since its record is a Bezier form.
        if (isPointQuery(message) && !curve->isBezierForm() && curve->nPts > 0)
            return sendMessage(bezierFormOfCopy(*curve).get(), message, a, b, c);
        return sendToParent(splineClassId, message, curve, a, b, c);
    }
}

} // namespace
} // namespace spline

using namespace spline;

int splineProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    return guardedClassProc<answer>(object, message, a, b, c);
}

int splineInit() {
    initTool();
    // The call to myCurveInit() is an argument, so it finishes before `spline` is registered with
    // its result. The id stored here is what sendToParent is given later.
    splineClassId = hostRegisterClass(kSplineClassName, myCurveInit(), splineProc, 0);
    registerSplineAttributes();
    registerSplineOperators();
    hostRegisterBlockCounter("splines", &splineCount, sizeof(SplineRec));
    hostRegisterBlockCounter("splinedata", &splineDataCount, sizeof(std::int32_t));
    return 0;
}
