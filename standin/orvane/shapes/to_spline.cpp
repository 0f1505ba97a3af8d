// Curves as splines. The host has no spline of its own and links no plug-in: it calls the loaded module
// `spline`.
#include "common/objects.h"
#include "host/alerts.h"
#include "host/curves.h"
#include "host/shapes.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/conic_class.h"
#include "standin/orvane/system.h"

struct SplineRec; // begins with an ObjectHeader

namespace standin {
namespace {

using MakeSplineProc = SplineRec* (*)(int order, int count, int interpolating, const double* x,
                                      const double* y, const double* z, const double* weights,
                                      const double* knots);

constexpr int kMakeSplineOrdinal = 29;

// Null while the module is not loaded.
MakeSplineProc splineMaker() {
    static MakeSplineProc maker = nullptr;
    if (!maker && hostClassIdByName("spline"))
        maker = reinterpret_cast<MakeSplineProc>(findExport("spline", "MakeSpline", kMakeSplineOrdinal));
    return maker;
}

std::optional<ControlPolygon> exactPolygonOf(const ObjectHeader* curve) {
    if (isA(curve, shapeClasses.conic)) return controlPolygonOf(conicOf(*curve));
    if (!isA(curve, shapeClasses.line)) return std::nullopt;
    const auto& line = *static_cast<const LineObject*>(curve);
    return ControlPolygon{2, {*line.start, *line.end}, {}, {0, 0, 1, 1}};
}

// A spline keeps its coordinates multiplied by their weights.
ObjectHeader* makeSpline(const ControlPolygon& polygon) {
    const MakeSplineProc maker = splineMaker();
    if (!maker) {
        hostReportInternalError("A curve cannot become a spline: the module spline is not loaded");
        return nullptr;
    }
    const bool isRational = !polygon.weights.empty();
    std::vector<double> rows[3];
    for (std::size_t i = 0; i < polygon.points.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            rows[axis].push_back(polygon.points[i][axis] * (isRational ? polygon.weights[i] : 1.0));
    SplineRec* spline =
        maker(polygon.order, static_cast<int>(polygon.points.size()), 0, rows[0].data(), rows[1].data(),
              rows[2].data(), isRational ? polygon.weights.data() : nullptr, polygon.knots.data());
    return reinterpret_cast<ObjectHeader*>(spline);
}

// The control points of a conic lie outside it, by up to the square root of two times its radius at a quarter
// turn, and may pass the largest double where the conic does not: no spline can hold them, nor its box.
bool isHeld(const ControlPolygon& polygon) {
    return std::ranges::all_of(polygon.points, [](const Vec3& point) { return isFinite(point); });
}

} // namespace
} // namespace standin

int hostApproxBySpline(ObjectHeader* curve, double, ObjectHeader** spline) {
    using namespace standin;
    if (hostIsObjectOfClass(curve, "spline")) return hostDuplicateObject(curve, spline);
    *spline = guarded(nullptr, [&] {
        const std::optional<ControlPolygon> polygon = exactPolygonOf(curve);
        return polygon && isHeld(*polygon) ? makeSpline(*polygon) : nullptr;
    });
    if (*spline && !hasFiniteBox(*spline)) dispose(std::exchange(*spline, nullptr));
    if (!*spline) return 1;
    hostCopyObjectAttrs(curve, *spline);
    return 0;
}
