// The same vector work done with Vec3's operators and through the host's exported vector functions, for the
// benchmarks that tell whether Vec3 may stay inline.
#pragma once

#include "common/vec3.h"
#include "host/vectors.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vector_work {

// The control points of a cubic, and the parameters at which it is evaluated.
struct Cubic {
    explicit Cubic(std::int64_t samples) {
        for (std::int64_t i = 0; i < samples; ++i) parameters.push_back(double(i) / double(samples - 1));
    }

    Vec3 control[4] = {{0, 0, 0}, {1, 3, -1}, {4, 2, 2}, {5, -1, 0}};
    std::vector<double> parameters;
};

// De Casteljau's construction: six blends of points a point, then the point joins the bounds.
inline Bounds boundsInline(const Cubic& cubic) {
    Bounds box = boundsOf(cubic.control[0]);
    for (const double t : cubic.parameters) {
        Vec3 level[4] = {cubic.control[0], cubic.control[1], cubic.control[2], cubic.control[3]};
        for (int depth = 3; depth > 0; --depth)
            for (int i = 0; i < depth; ++i) level[i] = lerp(level[i], level[i + 1], t);
        extend(box, level[0]);
    }
    return box;
}

inline Bounds boundsThroughHost(const Cubic& cubic) {
    Bounds box = boundsOf(cubic.control[0]);
    for (const double t : cubic.parameters) {
        Vec3 level[4] = {cubic.control[0], cubic.control[1], cubic.control[2], cubic.control[3]};
        for (int depth = 3; depth > 0; --depth)
            for (int i = 0; i < depth; ++i)
                hostVecLerp(3, t, level[i].data(), level[i + 1].data(), level[i].data());
        hostExtendBox(3, level[0].data(), box.data());
    }
    return box;
}

// A fan of facets around the origin of a wavy sheet, each with its unit normal.
struct Fan {
    explicit Fan(std::int64_t facets) {
        for (std::int64_t i = 0; i <= facets; ++i)
            rim.push_back(
                {std::cos(0.001 * double(i)), std::sin(0.001 * double(i)), 0.1 * std::sin(0.3 * double(i))});
        normals.resize(std::size_t(facets));
    }

    Vec3 centre{0, 0, 1};
    std::vector<Vec3> rim;
    std::vector<Vec3> normals;
};

inline void normalsInline(Fan& fan) {
    for (std::size_t i = 0; i < fan.normals.size(); ++i)
        fan.normals[i] = unit(cross(fan.rim[i] - fan.centre, fan.rim[i + 1] - fan.centre));
}

inline void normalsThroughHost(Fan& fan) {
    for (std::size_t i = 0; i < fan.normals.size(); ++i) {
        Vec3 first, second;
        hostVecSub(3, fan.rim[i].data(), fan.centre.data(), first.data());
        hostVecSub(3, fan.rim[i + 1].data(), fan.centre.data(), second.data());
        hostVecCross(first.data(), second.data(), fan.normals[i].data());
        hostVecSetLength(3, 1, fan.normals[i].data(), fan.normals[i].data());
    }
}

} // namespace vector_work
