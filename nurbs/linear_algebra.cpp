// Checked vector operations and the inverse of a square matrix.
#include "nurbs/linear_algebra.h"

#include "nurbs/heap.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nurbs {
namespace {

// A few units of rounding at magnitude 1; dividing by less would only magnify noise.
constexpr double kMinTolerance = 1e-15;

// A row-major view that does not own its entries. Passing it by value copies only the pointer, so
// the functions below write into the caller's block. Row 2 of a 3 × 3 matrix starts at entry 6.
struct SquareMatrix {
    double* entries;
    int size;

    std::span<double> operator[](int row) const {
        return {entries + std::ptrdiff_t{row} * size, static_cast<std::size_t>(size)};
    }
};

// target -= factor × source
void subtractMultiple(std::span<double> target, std::span<const double> source, double factor) {
    if (factor == 0.0) return;
    for (std::size_t j = 0; j < target.size(); ++j) target[j] -= source[j] * factor;
}

// The position, from `column` on, of the row with the largest scaled entry there; the first on a tie.
int findPivot(SquareMatrix matrix, const int* permutation, const double* scales, int column) {
    int pivot = column;
    // Below every absolute value, so a column of zeros still yields a position; nwLUDcmp then
    // rejects the zero pivot.
    double best = -1.0;
    for (int position = column; position < matrix.size; ++position) {
        const int row = permutation[position];
        // Scaling makes rows of different magnitude comparable: (1, 1000) with scale 0.001 offers
        // 0.001 in column 0 and loses to (1, 1), which offers 1.
        const double candidate = std::abs(matrix[row][column]) * scales[row];
        if (candidate > best) {
            best = candidate;
            pivot = position;
        }
    }
    return pivot;
}

// Clears `column` in the rows after the pivot row and leaves the multipliers in its place.
void eliminate(SquareMatrix matrix, const int* permutation, int column) {
    const std::span<const double> pivotRow = matrix[permutation[column]];
    for (int position = column + 1; position < matrix.size; ++position) {
        const std::span<double> row = matrix[permutation[position]];
        if (row[column] == 0.0) continue;
        // The entry that elimination would turn into zero stores the multiplier instead. With rows
        // (2, 1) and (1, 3) it becomes 0.5, and the 3 beside it becomes 2.5.
        row[column] /= pivotRow[column];
        subtractMultiple(row.subspan(column + 1), pivotRow.subspan(column + 1), row[column]);
    }
}

// Solves L·U·X = P for all columns at once, so that the inner loops run along rows.
void substitute(SquareMatrix factors, const int* permutation, SquareMatrix inverse) {
    const int n = factors.size;
    for (int i = 0; i < n; ++i) {
        const std::span<const double> lower = factors[permutation[i]];
        std::ranges::fill(inverse[i], 0.0);
        // Row i of P has its 1 in the column of the original row, which undoes the pivoting: the
        // result is the inverse of the matrix in its original row order.
        inverse[i][permutation[i]] = 1.0;
        // The diagonal of L is an implied 1, so the forward pass needs no division.
        for (int m = 0; m < i; ++m) subtractMultiple(inverse[i], inverse[m], lower[m]);
    }
    // Runs upwards because each row needs the finished rows below it.
    for (int i = n - 1; i >= 0; --i) {
        const std::span<const double> upper = factors[permutation[i]];
        for (int m = i + 1; m < n; ++m) subtractMultiple(inverse[i], inverse[m], upper[m]);
        const double pivot = upper[i];
        for (double& entry : inverse[i]) entry /= pivot;
    }
}

} // namespace

int bfVecInr(const Vec3* a, const Vec3* b, double* out) {
    if (!a || !b || !out) return ALGEBRA_BAD_ARGUMENT;
    *out = dot(*a, *b);
    return ALGEBRA_OK;
}

int bfVecPrd(const Vec3* a, const Vec3* b, Vec3* out) {
    if (!a || !b || !out) return ALGEBRA_BAD_ARGUMENT;
    *out = cross(*a, *b);
    return ALGEBRA_OK;
}

int bfVecSub(const Vec3* a, const Vec3* b, Vec3* out) {
    if (!a || !b || !out) return ALGEBRA_BAD_ARGUMENT;
    *out = *a - *b;
    return ALGEBRA_OK;
}

int bfVecLen(const Vec3* v, double* out) {
    if (!v || !out) return ALGEBRA_BAD_ARGUMENT;
    *out = length(*v);
    return ALGEBRA_OK;
}

double bfVecAbs(const Vec3* v) { return v ? length(*v) : 0.0; }

// The floor on the tolerance makes a zero vector fail even when `tol` is 0. On failure `out` is
// left as it was.
int bfVecUnt(double tol, const Vec3* v, Vec3* out) {
    const double size = bfVecAbs(v);
    if (!v || !out || size < std::max(tol, kMinTolerance)) return ALGEBRA_BAD_ARGUMENT;
    *out = *v / size;
    return ALGEBRA_OK;
}

int nwCpyMat(int rows, int columns, const double* source, double* destination) {
    if (!source || !destination || rows < 1 || columns < 1) return ALGEBRA_BAD_ARGUMENT;
    // Widened before the multiplication, so that a large product does not overflow int where
    // ptrdiff_t has 64 bits.
    std::copy_n(source, std::ptrdiff_t{rows} * columns, destination);
    return ALGEBRA_OK;
}

// The reciprocal of the row's largest magnitude: (2, -8, 4) gives 0.125. Empty when an entry is
// not finite or the whole row is too small to divide by.
std::optional<double> rowScale(double tol, std::span<const double> row) {
    double largest = 0.0;
    for (const double entry : row) {
        // Tested for each entry because std::max, with the arguments in this order, would pass
        // over a NaN.
        if (!std::isfinite(entry)) return std::nullopt;
        largest = std::max(largest, std::abs(entry));
    }
    return isUsablePivot(tol, largest) ? std::optional(1.0 / largest) : std::nullopt;
}

bool isUsablePivot(double tol, double pivot) {
    return std::isfinite(pivot) && std::abs(pivot) >= std::max(tol, kMinTolerance);
}

// Factors `matrix` in place. Rows stay where they are in memory; `permutation[i]` names the one
// that serves as row i, so the factors can only be read through it. If a row cannot be scaled the
// determinant is 0; if a pivot is refused it is the product up to and including that pivot.
int nwLUDcmp(double tol, int n, double* matrix, int* permutation, double* determinant) {
    if (!matrix || !permutation || !determinant || n < 1) return ALGEBRA_BAD_ARGUMENT;
    const auto scales = makeArray<double>(n);
    if (!scales) return ALGEBRA_NO_MEMORY;

    const SquareMatrix work{matrix, n};
    *determinant = 0.0;
    std::iota(permutation, permutation + n, 0);
    for (int row = 0; row < n; ++row) {
        const std::optional<double> scale = rowScale(tol, work[row]);
        if (!scale) return ALGEBRA_SINGULAR;
        scales[row] = *scale;
    }

    *determinant = 1.0;
    for (int column = 0; column < n; ++column) {
        const int position = findPivot(work, permutation, scales.get(), column);
        if (position != column) {
            // Each exchange of two rows flips the sign of the determinant.
            std::swap(permutation[position], permutation[column]);
            *determinant = -*determinant;
        }
        const double pivot = work[permutation[column]][column];
        *determinant *= pivot;
        if (!isUsablePivot(tol, pivot)) return ALGEBRA_SINGULAR;
        eliminate(work, permutation, column);
    }
    return ALGEBRA_OK;
}

int nwInvMat(double tol, int n, const double* matrix, double* inverse) {
    if (!matrix || !inverse || n < 1) return ALGEBRA_BAD_ARGUMENT;
    const auto factors = makeArray<double>(n, n);
    const auto permutation = makeArray<int>(n);
    if (!factors || !permutation) return ALGEBRA_NO_MEMORY;
    // The factorisation overwrites its input, so it works on a copy. The caller's matrix survives,
    // and `inverse` may even be the same block, since it is written only after the factorisation
    // has succeeded.
    nwCpyMat(n, n, matrix, factors.get());

    // The determinant is no test of singularity: a sound collocation matrix's falls exponentially with n.
    double determinant = 0.0;
    if (const int code = nwLUDcmp(tol, n, factors.get(), permutation.get(), &determinant)) return code;
    substitute({factors.get(), n}, permutation.get(), {inverse, n});
    return ALGEBRA_OK;
}

} // namespace nurbs
