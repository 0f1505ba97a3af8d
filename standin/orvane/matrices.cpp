// Matrices of up to four rows.
#include "common/matrix4.h"

#include <array>

namespace {

using Scratch = std::array<double, 16>;

// What a quarter turn or a product of rotations leaves of an exact 0 or 1.
constexpr double kRoundingTolerance = 1e-12;

// True when the axis still points the same way, whatever its length. Column (3,0,0) for axis 0
// becomes (1,0,0), then (0,0,0), and passes; (-1,0,0) leaves (-2,0,0) and fails.
bool keepsDirection(const Matrix4& matrix, int axis) {
    Vec3 image = unit(columnOf(matrix, axis));
    image[axis] -= 1;
    return length(image) <= kRoundingTolerance;
}

bool keepsLength(const Matrix4& matrix, int axis) {
    return std::abs(length(columnOf(matrix, axis)) - 1) <= kRoundingTolerance;
}

// Builds a right-handed frame of unit axes and its inverse. A zero zAxis stands for the world's z.
void frameAt(const Vec3& origin, const Vec3& zAxis, const Vec3& up, Matrix4& toFrame, Matrix4& toWorld) {
    const Vec3 z = zAxis == Vec3{} ? Vec3{0, 0, 1} : unit(zAxis);
    Vec3 across = cross(unit(up), z);
    // With up along z the cross product vanishes, so a world axis well away from z replaces it.
    // For z = (0,0,1) that is y, which gives x = (1,0,0) and y = (0,1,0).
    if (length(across) <= kRoundingTolerance)
        across = cross(std::abs(z.y) < 0.5 ? Vec3{0, 1, 0} : Vec3{0, 0, 1}, z);
    const Vec3 x = unit(across), y = cross(z, x);

    toWorld = frameMatrix(x, y, z, origin);
    // The axes are orthonormal, so the transpose undoes the turn. The shift is the origin measured
    // along each axis and negated: origin (5,0,0) with world axes gives (-5,0,0).
    toFrame = frameMatrix({x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z},
                          -Vec3{dot(x, origin), dot(y, origin), dot(z, origin)});
}

} // namespace

void hostMatIdentity(int n, double* out) {
    for (int i = 0; i < n * n; ++i) out[i] = i % (n + 1) == 0 ? 1 : 0;
}

// The result applies `first` and then `second`, with matrices stored row by row. It is gathered in
// a scratch array so that `out` may be one of the inputs; the scratch limits n to 4.
void hostMatMul(int n, const double* first, const double* second, double* out) {
    Scratch product{};
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            for (int k = 0; k < n; ++k)
                product[n * row + column] += second[n * row + k] * first[n * k + column];
    std::copy_n(product.begin(), n * n, out);
}

// Writes the transpose: for n = 2, out[1] comes from matrix[2].
void hostMatExtract(int n, const double* matrix, double* out) {
    Scratch transposed{};
    for (int i = 0; i < n * n; ++i) transposed[i] = matrix[n * (i % n) + i / n];
    std::copy_n(transposed.begin(), n * n, out);
}

// Gauss-Jordan elimination with row pivoting.
int hostMatInvert(int n, const double* matrix, double* out, int) {
    Scratch left{}, right{};
    std::copy_n(matrix, n * n, left.begin());
    hostMatIdentity(n, right.data());
    const auto onBothSides = [&](auto operation) { operation(left.data()), operation(right.data()); };

    for (int column = 0; column < n; ++column) {
        int best = column;
        for (int row = column + 1; row < n; ++row)
            if (std::abs(left[n * row + column]) > std::abs(left[n * best + column])) best = row;
        // This is the largest entry left in the column, so a zero here means that the matrix has
        // no inverse. `out` is still untouched then.
        const double pivot = left[n * best + column];
        if (pivot == 0) return 1;

        onBothSides([&](double* m) {
            for (int k = 0; k < n; ++k) {
                std::swap(m[n * best + k], m[n * column + k]);
                m[n * column + k] /= pivot;
            }
        });
        // Clears the column above the pivot as well as below it, so `left` ends as the identity
        // and `right` as the inverse. The factor is read before either side changes.
        for (int row = 0; row < n; ++row) {
            if (row == column) continue;
            const double factor = -left[n * row + column];
            onBothSides(
                [&](double* m) { hostVecAddScaled(n, m + n * row, factor, m + n * column, m + n * row); });
        }
    }
    if (!std::ranges::all_of(right, [](double value) { return std::isfinite(value); })) return 1;
    std::copy_n(right.begin(), n * n, out);
    return 0;
}

// Missing coordinates count as 0 and a missing fourth as 1, so a point of three coordinates is
// shifted too. There is no division by the fourth.
void hostMatTransformPoint(int n, double* point, const Matrix4& matrix) {
    std::array<double, 4> given{0, 0, 0, 1};
    std::copy_n(point, n, given.begin());
    for (int row = 0; row < n; ++row) point[row] = hostVecDot(4, matrix.data() + 4 * row, given.data());
}

void hostMatFromAxes(const Vec3& zAxis, const Vec3& up, Matrix4& toFrame, Matrix4& toWorld) {
    frameAt({}, zAxis, up, toFrame, toWorld);
}

void hostMatFromPlacement(const double* plane, const Vec3& origin, const Vec3& up, Matrix4& toFrame,
                          Matrix4& toWorld) {
    // Reversing both z and up leaves x as it was and turns y and z round, unless up lies along z
    // and frameAt picks another axis.
    frameAt(origin, -toVec3(plane), -up, toFrame, toWorld);
}

int hostIsMatMirrored(const Matrix4& matrix) {
    return dot(cross(columnOf(matrix, 0), columnOf(matrix, 1)), columnOf(matrix, 2)) < 0;
}

// Mirroring is tested first, since a mirrored axis would also fail keepsDirection and count as a
// turn. A uniform scale by 2 keeps directions but not lengths, so it is TRANSFORM_SCALES; the
// identity is TRANSFORM_SHIFTS.
int hostGetTransformKind(const Matrix4& matrix) {
    const auto everyAxis = [&](auto test) { return test(matrix, 0) && test(matrix, 1) && test(matrix, 2); };
    if (hostIsMatMirrored(matrix)) return TRANSFORM_MIRRORS;
    if (!everyAxis(keepsDirection)) return TRANSFORM_TURNS;
    return everyAxis(keepsLength) ? TRANSFORM_SHIFTS : TRANSFORM_SCALES;
}
