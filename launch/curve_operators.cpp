// Intersections, envelopes, polylines and planes of curves.
#include "launch/launch.h"

#include "common/drawing.h"
#include "common/guards.h"
#include "common/intersections.h"
#include "common/objects.h"
#include "common/vec3.h"
#include "host/curves.h"
#include "host/shapes.h"
#include "launch/queries.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace launch;

namespace {

// Curves that come this close meet.
constexpr double kIntersectionTolerance = 1e-4;
constexpr int kDrawEveryPoint = 1;

// Three points whose cross product is no longer than this do not fix a plane well enough.
constexpr double kMinPlaneSpan = 1e-5;

constexpr double kEmptyEnvelope = 1e300;

// A point as the script's array of three numbers, each written so that it reads back as the same double.
std::string pointWord(const Vec3& point) {
    char word[96];
    std::snprintf(word, sizeof word, "[%.17g %.17g %.17g]", point.x, point.y, point.z);
    return word;
}

bool isOfAnyClass(const ObjectHeader* object, std::initializer_list<const char*> names) {
    return std::ranges::any_of(names,
                               [&](const char* name) { return hostIsObjectOfClass(object, name) != 0; });
}

bool isEllipseOrSpline(const ObjectHeader* object) {
    return object->classId == hostClassIdByName("ellipse") || object->classId == hostClassIdByName("spline");
}

// Visits the members in order, and in place of a clump or an instance its own members, in world position.
// Throws where the host had no memory to list them, of which it has told: a leaf left out would change the
// answer.
template <class Visit>
void forEachLeaf(ObjectList* objects, Visit&& visit) {
    for (ObjectHeader* object : membersOf(objects)) {
        if (isOfAnyClass(object, {"clump", "instanc2"})) {
            const Owned<ObjectList> members(hostGetMemberList(object));
            if (!members) throw ToldShortage();
            forEachLeaf(members.get(), visit);
        } else {
            visit(object);
        }
    }
}

struct Leaf {
    Held<> object;
    Bounds box;
};

std::vector<Leaf> leavesOf(ObjectList* objects) {
    std::vector<Leaf> leaves;
    forEachLeaf(objects, [&](ObjectHeader* object) { leaves.push_back({Held<>(object), boundsOf(object)}); });
    return leaves;
}

bool mayMeet(const Bounds& a, const Bounds& b) {
    for (int axis = 0; axis < 3; ++axis)
        if (std::max(a.min[axis] - b.max[axis], b.min[axis] - a.max[axis]) > 2 * kIntersectionTolerance)
            return false;
    return true;
}

// The number of points where the two meet; none where a point to be drawn was not, after the script that
// draws it said why. Throws where the host had no memory to find them, of which it has told: none found
// would be an answer.
std::optional<int> intersect(const Leaf& receiver, const Leaf& other, bool drawPoints) {
    if (!mayMeet(receiver.box, other.box)) return 0;
    Intersection found({.first = receiver.object.get(),
                        .second = other.object.get(),
                        .tolerance = kIntersectionTolerance,
                        .firstBox = receiver.box},
                       Intersection::FoundBy::firstCurvesClass);
    if (found.count() < 0) throw ToldShortage();
    bool allDrawn = true;
    for (int i = 0; drawPoints && allDrawn && i < found.count(); ++i) {
        const Vec3 point = found.point(i);
        allDrawn = hostExecFormattedScript("%s aDrawPoint", pointWord(point).c_str()) == 0;
    }
    return allDrawn ? std::optional(found.count()) : std::nullopt;
}

void extendOnScreen(const Vec3& point, void* box) {
    extend(*static_cast<Bounds*>(box), worldToScreen(point));
}

Vec3 pointAt(ObjectHeader* curve, double t) {
    Vec3 point{};
    hostEvalCurve(curve, t, 0, 0, point);
    return point;
}

// From the start and two more points, which begin near the ends and move towards and past each other.
std::optional<Vec3> planeNormal(ObjectHeader* curve) {
    const Vec3 start = pointAt(curve, 0.0);
    for (int percent = 10; percent <= 99; ++percent) {
        const Vec3 a = pointAt(curve, percent / 100.0), b = pointAt(curve, (100 - percent) / 100.0);
        if (const Vec3 normal = cross(start - a, b - a); length(normal) > kMinPlaneSpan) return unit(normal);
    }
    return std::nullopt;
}

} // namespace

int isectsPoints(ObjectList* first, ObjectList* second, int mode, int& found) {
    found = 0;
    return guarded(ERR_FAILED, [&] {
        const bool drawPoints = mode == kDrawEveryPoint;
        const std::vector<Leaf> others = leavesOf(first);
        for (const Leaf& receiver : leavesOf(second)) {
            for (const Leaf& other : others) {
                const std::optional<int> count = intersect(receiver, other, drawPoints);
                if (!count) return ERR_FAILED;
                if (*count > 0 && !drawPoints) {
                    found = 1;
                    return OP_OK;
                }
            }
        }
        return OP_OK;
    });
}

// A curve that its class could not flatten, as where memory ran out there, of which the host has been told,
// fails the envelope: the box of some of the points would be an answer.
int vEnvelope(ObjectList* objects, double tolerance, Bounds& box) {
    constexpr Vec3 kFar{kEmptyEnvelope, kEmptyEnvelope, kEmptyEnvelope};
    box = {kFar, -kFar};
    const Query query;
    bool flattened = true;
    forEachLeaf(objects, [&](ObjectHeader* object) {
        if (!flattened || !isOfAnyClass(object, {"line", "arc", "spline", "ellipse"})) return;
        const Untransformed inWorld;
        flattened = hostFlattenObject(object, tolerance, extendOnScreen, extendOnScreen, &box) == 0;
        extendOnScreen(pointAt(object, 1.0), &box);
    });
    return flattened ? OP_OK : ERR_FAILED;
}

// The points are pushed once the whole curve is flattened: a curve that its class could not flatten, as
// where memory ran out there, of which the host has been told, fails the operator and pushes none.
int vLinearize(ObjectList* objects, double tolerance, int& done) {
    done = 0;
    ObjectHeader* curve = membersOf(objects).front();
    if (membersOf(objects).size() > 1) {
        hostDebugPrint("Linearize only possible for one object!\n");
        return OP_OK;
    }
    if (!curve || !isEllipseOrSpline(curve)) return OP_OK;
    return guarded(ERR_FAILED, [&] {
        std::vector<Vec3> points;
        const auto collect = [](const Vec3& point, void* all) {
            static_cast<std::vector<Vec3>*>(all)->push_back(point);
        };
        const Untransformed inWorld;
        if (hostFlattenObject(curve, tolerance, collect, collect, &points) != 0) return ERR_FAILED;
        for (const Vec3& point : points) fePtPush(point, nullptr);
        done = 1;
        return OP_OK;
    });
}

int vGeoInfo(ObjectHeader* curve, int& done) {
    if (!isEllipseOrSpline(curve)) return ERR_TYPE;
    const Untransformed inWorld;
    const std::optional<Vec3> normal = planeNormal(curve);
    if (!normal) return ERR_UNDEFINED_RESULT;

    const Vec3 start = pointAt(curve, 0.0), end = pointAt(curve, 1.0);
    hostExecFormattedScript("[ %s %s %s ]", pointWord(start).c_str(), pointWord(end).c_str(),
                            pointWord(*normal).c_str());
    done = 1;
    return OP_OK;
}

void fePtPush(const Vec3& point, void*) {
    const Vec3 screen = worldToScreen(point);
    hostExecFormattedScript("%s", pointWord(screen).c_str());
}

void dummyPt(const Vec3&, void*) {}
