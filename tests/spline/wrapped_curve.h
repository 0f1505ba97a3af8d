// A curve of a class under `myCurve` that is no spline, so that the spline's queries on it ask the host where
// it crosses other curves. The curve it holds, a spline, does its geometry.
#pragma once

#include "common/objects.h"
#include "host/curves.h"
#include "host/memory.h"
#include "tests/support/host_test.h"

struct WrappedCurve : ObjectHeader {
    ObjectHeader* inner;
};

inline ClassId wrappedCurveClassId = 0;

// Takes the inner curve, and destroys it when no wrapper can be made, as a class does after telling the user
// that memory ran out.
inline WrappedCurve* wrapCurve(ObjectHeader* inner) {
    if (!inner) return nullptr;
    WrappedCurve* wrapper = nullptr;
    if (!createRecord(wrappedCurveClassId, &wrapper)) {
        hostOutOfMemory();
        hostDestroyObject(inner);
        return nullptr;
    }
    wrapper->inner = inner;
    return wrapper;
}

// Only copies are transformed; a copy answers what the inner curve's class answered.
inline int wrappedCurveProc(WrappedCurve* wrapper, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_EVALUATE:
    case CM_BOUNDS:
    case CM_RANGE_BOUNDS:
    case CM_FLATTEN:      return sendMessage(wrapper->inner, message, a, b, c);
    case CM_DESTROY:      hostDestroyObject(wrapper->inner); break;
    case CM_TRANSFORM:    {
        ObjectHeader** const slot = b.as<ObjectHeader*>();
        if (*slot) return -1;
        if (const int status = sendMessage(wrapper->inner, message, a, slot); status != 0) return status;
        *slot = wrapCurve(*slot);
        return *slot ? 0 : -1;
    }
    }
    return sendToParent(wrappedCurveClassId, message, wrapper, a, b, c);
}

// Registers the class once, after the spline module has registered `myCurve`.
inline void registerWrappedCurve() {
    if (!wrappedCurveClassId)
        wrappedCurveClassId = registerClass<wrappedCurveProc>("wrapper", hostClassIdByName("myCurve"));
}
