// Where two curves meet, as the host or the first curve's class finds it, and the request that holds the
// points until it is released.
#pragma once

#include "common/guards.h"
#include "common/objects.h"
#include "host/curves.h"

class Intersection : Pinned {
public:
    enum class FoundBy { host, firstCurvesClass };

    // Finds the points at once: by hostIntersectCurves, or by CM_INTERSECT_ITERATOR sent to `first`.
    Intersection(const IntersectRequest& asked, FoundBy foundBy) : request(asked) {
        count_ = foundBy == FoundBy::host ? hostIntersectCurves(&request)
                                          : sendMessage(request.first, CM_INTERSECT_ITERATOR, &request);
    }
    // A class that has no curves leaves `release` null.
    ~Intersection() {
        if (request.release) request.release(&request);
    }

    // The number of points; negative where memory ran out, once the host has been told.
    int count() const { return count_; }

    Vec3 point(int index) {
        Vec3 point{};
        request.getPoint(&request, index, &point);
        return point;
    }

    void parameters(int index, double* onFirst, double* onSecond) {
        request.getParameters(&request, index, onFirst, onSecond);
    }

private:
    IntersectRequest request;
    int count_ = 0;
};
