// Gauss quadrature, span by span, over surfaces evaluated straight from their definition.
#include "tests/autoface/faces.h"

#include "host/skelda.h"

namespace wires {
namespace {

constexpr double kStep = 1e-6; // of the central differences

// Calls visit(t, weight) at the eight Gauss points of each span.
void integrate(const std::vector<double>& knots, const std::function<void(double, double)>& visit) {
    // Each row is a node and its weight, used on both sides of the middle. The weights of a span
    // add up to its length, and the rule is exact for polynomials up to degree 15.
    constexpr double kNodes[][2] = {{0.1834346424956498, 0.3626837833783620},
                                    {0.5255324099163290, 0.3137066458778873},
                                    {0.7966664774136267, 0.2223810344533745},
                                    {0.9602898564975363, 0.1012285362903763}};
    for (size_t i = 1; i < knots.size(); ++i) {
        // Working span by span keeps each piece smooth, as a spline may change its formula at a
        // knot. Repeated knots make spans of no length, which are skipped.
        const double half = (knots[i] - knots[i - 1]) / 2;
        if (half == 0) continue;
        for (const auto& [node, weight] : kNodes)
            for (const int sign : {-1, 1}) visit(knots[i] - half + sign * node * half, weight * half);
    }
}

// Each difference spans two steps, hence the division by 4 * kStep * kStep. The normal is not
// scaled to unit length: its length is the area covered per unit of u and v.
Vec3 normalAt(const Face& face, double u, double v) {
    return cross(face.at(u + kStep, v) - face.at(u - kStep, v),
                 face.at(u, v + kStep) - face.at(u, v - kStep)) /
           (4 * kStep * kStep);
}

// Sums half the cross product of position and derivative along the loop. A counterclockwise loop
// counts as positive and a clockwise one as negative, so holes that run against the outer loop
// subtract themselves.
double signedArea(const Wireframe& loop) {
    double area = 0;
    for (const Wire& wire : loop)
        integrate(wire.knots, [&](double t, double weight) {
            area += weight * cross(wire.at(t), wire.at(t + kStep) - wire.at(t - kStep)).z / (4 * kStep);
        });
    return area;
}

Wire wireOf(ObjectHeader* object) {
    const SplineRec& nurb = *SplineGetNurb(static_cast<SplineRec*>(object));
    Wire wire{GC_NURBS_CURVE, {}, {nurb.knots, nurb.knots + nurb.order + nurb.nPts}};
    for (int i = 0; i < nurb.nPts; ++i) {
        // The weight is stored first because the next line divides by it: the host keeps points
        // multiplied by their weights, while a Wire holds them plain.
        wire.weights.push_back(nurb.isRational() ? nurb.w[i] : 1);
        wire.points.push_back(Vec3{nurb.x[i], nurb.y[i], nurb.z[i]} / wire.weights.back());
    }
    return wire;
}

} // namespace

// The weighted sum over the net is divided by the sum of the weights, so rational and plain
// surfaces share one path. Points lie row by row along v: with vCount = 4, point (2, 1) is at
// index 9.
Vec3 Face::at(double u, double v) const {
    const int vCount = static_cast<int>(vKnots.size()) - vOrder;
    Vec3 sum{};
    double total = 0;
    for (int i = 0; i + uOrder < std::ssize(uKnots); ++i) {
        const double alongU = bsplineBasis(uKnots, i, uOrder, u);
        for (int j = 0; alongU != 0 && j < vCount; ++j) {
            const double share = alongU * bsplineBasis(vKnots, j, vOrder, v) * weights[i * vCount + j];
            sum += share * points[i * vCount + j];
            total += share;
        }
    }
    return sum / total;
}

// The trim curve lies in the parameter plane, so u and v become x and y, and z stays 0. Its points
// are taken as they stand, with no division by the weights.
Wire wireOf(const GcTrimCurve& trim) {
    Wire wire{GC_NURBS_CURVE, {}, {trim.knots, trim.knots + trim.order + trim.count}};
    for (int i = 0; i < trim.count; ++i) wire.points.push_back({trim.u[i], trim.v[i], 0});
    if (trim.rational) wire.weights.assign(trim.weights, trim.weights + trim.count);
    return wire;
}

Face faceOf(const FaceResult& result) {
    const GcSurface& s = *result.surface;
    Face face{s.uOrder,
              s.vOrder,
              {s.uKnots, s.uKnots + s.uOrder + s.uCount},
              {s.vKnots, s.vKnots + s.vOrder + s.vCount}};
    for (int i = 0; i < s.uCount * s.vCount; ++i) {
        face.points.push_back({s.x[i], s.y[i], s.z[i]});
        face.weights.push_back(s.rational ? s.weights[i] : 1);
    }
    const auto addLoop = [&](const FaceLoop& loop) {
        face.loops.emplace_back();
        for (int k = 0; k < loop.count; ++k) face.loops.back().push_back(wireOf(*loop.curves[k]));
    };
    // An untrimmed face gets no outer loop. A face without loops is measured over its whole
    // parameter rectangle.
    if (result.trimmed) addLoop(result.outer);
    std::ranges::for_each(result.holes(), addLoop);
    return face;
}

Face faceOf(ObjectHeader* object) {
    const auto& s = static_cast<const SkeldaObject&>(*object);
    Face face{s.uOrder,
              s.vOrder,
              {s.uKnots, s.uKnots + s.uOrder + s.uCount},
              {s.vKnots, s.vKnots + s.vOrder + s.vCount}};
    for (const SkeldaRow& row : std::span(s.rows, s.uCount))
        for (int j = 0; j < row.count; ++j) {
            // The weight goes in first, as the next line divides the host's weighted point by it.
            face.weights.push_back(s.isRational() ? row.weights[j] : 1);
            face.points.push_back(row.points[j] / face.weights.back());
        }
    // Loops are read from index 1 on, and just for a trimmed face; the entry at index 0 is passed
    // over.
    for (int i = 1; s.isTrimmed() && i < s.loopCount; ++i) {
        face.loops.emplace_back();
        for (ObjectHeader* curve = s.loops[i].firstCurve(); curve; curve = curve->next)
            face.loops.back().push_back(wireOf(curve));
    }
    return face;
}

// Volume is a third of the sum of position times normal over the surface, which holds for a closed
// set of faces turned outwards. A cube of side 2 about the origin gives 6 * 4 * 1 / 3 = 8.
Measures measure(const std::vector<Face>& faces) {
    Measures total;
    const auto add = [&](const Face& face, double u, double v, double weight) {
        const Vec3 normal = normalAt(face, u, v);
        total.area += weight * length(normal);
        total.volume += weight * dot(face.at(u, v), normal) / 3;
    };
    for (const Face& face : faces) {
        // One sample at the middle stands for the whole trimmed region, weighted by the loop's
        // area in u and v. This is exact for a flat face with an even net, where the normal is
        // constant.
        for (const Wireframe& loop : face.loops) add(face, 0.5, 0.5, signedArea(loop));
        if (!face.loops.empty()) continue;
        integrate(face.uKnots, [&](double u, double du) {
            integrate(face.vKnots, [&](double v, double dv) { add(face, u, v, du * dv); });
        });
    }
    return total;
}

// Samples a 6 by 6 grid over u and v from 0 to 1, borders included: i = 13 gives u = 0.4 and v =
// 0.2. Faces with loops are passed over, and an empty list gives 0.
double largestResidual(const std::vector<Face>& faces, const std::function<double(const Vec3&)>& residual) {
    double largest = 0;
    for (const Face& face : faces)
        for (int i = 0; face.loops.empty() && i < 36; ++i)
            if (const double size = std::abs(residual(face.at(i / 6 / 5.0, i % 6 / 5.0))); !(size <= largest))
                largest = size;
    return largest;
}

} // namespace wires
