// Points, boxes and matrices, laid out as the host's arrays of doubles. Their arithmetic is in common/.
#pragma once

struct Vec3 {
    double x, y, z;

    double* data() { return &x; }
    const double* data() const { return &x; }
    constexpr double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    bool operator==(const Vec3&) const = default;
};

// An axis-parallel box.
struct Bounds {
    Vec3 min, max;

    double* data() { return min.data(); }
    const double* data() const { return min.data(); }
    bool operator==(const Bounds&) const = default;
};

// Row by row, acting on column vectors: the translation is in elements 3, 7 and 11.
struct Matrix4 {
    double elements[16];

    double* data() { return elements; }
    const double* data() const { return elements; }
    constexpr double& operator[](int index) { return elements[index]; }
    constexpr double operator[](int index) const { return elements[index]; }
    constexpr double& operator()(int row, int column) { return elements[4 * row + column]; }
    constexpr double operator()(int row, int column) const { return elements[4 * row + column]; }
    bool operator==(const Matrix4&) const = default;
};

static_assert(sizeof(Vec3) == 3 * sizeof(double) && sizeof(Bounds) == 6 * sizeof(double));
