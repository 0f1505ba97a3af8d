// Affine transformations.
#pragma once

#include "common/vec3.h"
#include "host/vectors.h"

#include <optional>

// The matrix that takes the unit vectors to the three axes and (0, 0, 0) to `origin`.
constexpr Matrix4 frameMatrix(const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& origin) {
    return {{x.x, y.x, z.x, origin.x, x.y, y.y, z.y, origin.y, x.z, y.z, z.z, origin.z, 0, 0, 0, 1}};
}

constexpr Matrix4 translationMatrix(const Vec3& shift) {
    return frameMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, shift);
}

constexpr Matrix4 scalingMatrix(const Vec3& factors) {
    return frameMatrix({factors.x, 0, 0}, {0, factors.y, 0}, {0, 0, factors.z}, {});
}

constexpr Matrix4 kIdentityMatrix = translationMatrix({});

// The image of axis 0, 1 or 2; column 3 is the image of the origin.
constexpr Vec3 columnOf(const Matrix4& m, int column) { return {m(0, column), m(1, column), m(2, column)}; }

constexpr Vec3 transformDirection(const Matrix4& m, const Vec3& v) {
    return columnOf(m, 0) * v.x + columnOf(m, 1) * v.y + columnOf(m, 2) * v.z;
}

constexpr Vec3 transformPoint(const Matrix4& m, const Vec3& p) {
    return transformDirection(m, p) + columnOf(m, 3);
}

// The matrix that applies `first` and then `second`.
inline Matrix4 concatenate(const Matrix4& first, const Matrix4& second) {
    Matrix4 product;
    hostMatMul(4, first.data(), second.data(), product.data());
    return product;
}

inline std::optional<Matrix4> inverse(const Matrix4& m) {
    Matrix4 result;
    if (hostMatInvert(4, m.data(), result.data(), 0) != 0) return std::nullopt;
    return result;
}

// A right-handed rotation about an axis through the origin, by a fraction of a turn.
inline Matrix4 rotationMatrix(const Vec3& axis, double turns) {
    double cosine, sine;
    hostSinCos(turns, &cosine, &sine);
    const Vec3 n = unit(axis);
    const auto turn = [&](const Vec3& v) {
        return v * cosine + cross(n, v) * sine + n * (dot(n, v) * (1 - cosine));
    };
    return frameMatrix(turn({1, 0, 0}), turn({0, 1, 0}), turn({0, 0, 1}), {});
}
