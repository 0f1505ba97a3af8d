// Checked vector operations and the inverse of a square matrix. None of them writes to the error trace.
// Matrices are stored row by row. A tolerance below 1e-15 counts as 1e-15.
#pragma once

#include "nurbs/records.h"

#include <optional>
#include <span>

namespace nurbs {

enum AlgebraResult {
    ALGEBRA_OK = 0,
    ALGEBRA_BAD_ARGUMENT = 1,
    ALGEBRA_NO_MEMORY = 8,
    ALGEBRA_SINGULAR = 9,
};

// Inner product.
int bfVecInr(const Vec3* a, const Vec3* b, double* out);
// Cross product.
int bfVecPrd(const Vec3* a, const Vec3* b, Vec3* out);
// Difference a - b.
int bfVecSub(const Vec3* a, const Vec3* b, Vec3* out);
// Length.
int bfVecLen(const Vec3* v, double* out);
// Length as the result; 0 for null.
double bfVecAbs(const Vec3* v);
// Unit vector. One shorter than `tol` is a bad argument, and nothing is written.
int bfVecUnt(double tol, const Vec3* v, Vec3* out);

// Copies a matrix.
int nwCpyMat(int rows, int columns, const double* source, double* destination);

// The factor that brings a row's largest entry to 1; none when the row is all below `tol`, or not finite.
std::optional<double> rowScale(double tol, std::span<const double> row);
bool isUsablePivot(double tol, double pivot);

// LU decomposition in place, with scaled partial pivoting. Rows are not moved: `permutation[k]` names the row
// that is pivot row k. The matrix is singular when a whole row or a pivot is below `tol`, or is not finite.
int nwLUDcmp(double tol, int n, double* matrix, int* permutation, double* determinant);

// Inverse of an n × n matrix. Zero entries cost nothing, so a banded matrix takes O(n²) and a full one O(n³).
int nwInvMat(double tol, int n, const double* matrix, double* inverse);

} // namespace nurbs
