// Scalar, vector and matrix arithmetic. A vector is `n` doubles and a matrix n × n, row by row; a result may
// be one of the inputs. Angles are fractions of a turn.
#pragma once

#include "host/space.h"

#include <cstdint>

enum Rounding : int { ROUND_DOWN = -1, ROUND_NEAREST = 0, ROUND_UP = 1 };

enum TransformKind : int {
    TRANSFORM_SHIFTS = 0,
    TRANSFORM_TURNS = 1, // an axis changes its direction
    TRANSFORM_SCALES = 2,
    TRANSFORM_MIRRORS = 3,
};

extern "C" {

// *quotient = dividend / divisor. Nonzero, with nothing written, for a zero divisor or a quotient that is not
// finite.
int hostSafeDivide(double dividend, double divisor, double* quotient);
// Nonzero when an invalid operation, a division by zero or an overflow has happened since the last call.
int hostCheckFloatError();
// Rounds by a Rounding mode, halves away from zero, saturating at the ends of the range; 0 for a NaN.
int hostRoundToInt(int mode, double value);
std::int32_t hostRoundToLong(int mode, double value);
// Cosine and sine of an angle, exact at quarter turns.
void hostSinCos(double turns, double* cosine, double* sine);
// atan2(y, x), in [-0.5, 0.5].
double hostCalcArcAngle(double y, double x);
// The angle in [0, 0.5] whose cosine is adjacent / hypotenuse, the quotient being clamped to [-1, 1].
double hostCalcAngleFromCos(double adjacent, double hypotenuse);
// The angle from the x axis to the 2-D vector, in [0, 1).
double hostVectorAngle(const double* vector);

// Fill `out` with the n arguments that follow it: doubles, doubles stored as floats, or ints.
void hostVecSet(int n, double* out, ...);
void hostVecSetFloats(int n, float* out, ...);
void hostVecSetInts(int n, int* out, ...);
void hostVecZero(int n, double* out);
void hostVecCopy(int n, const double* source, double* out);
void hostVecNegate(int n, const double* a, double* out);
void hostVecAbs(int n, const double* a, double* out);
void hostVecAdd(int n, const double* a, const double* b, double* out);
// out = a - b.
void hostVecSub(int n, const double* a, const double* b, double* out);
void hostVecScale(int n, double factor, const double* a, double* out);
// out = a / divisor; nonzero, with nothing written, when the division is refused.
int hostVecDivide(int n, double divisor, const double* a, double* out);
// out = a + factor × b.
void hostVecAddScaled(int n, const double* a, double factor, const double* b, double* out);
// out = a + t × (b - a).
void hostVecLerp(int n, double t, const double* a, const double* b, double* out);
// out = a with the given length; a zero vector stays zero.
void hostVecSetLength(int n, double length, const double* a, double* out);
double hostVecDot(int n, const double* a, const double* b);
void hostVecCross(const double* a, const double* b, double* out);
double hostVecLength(int n, const double* a);
double hostVecDistance(int n, const double* a, const double* b);
double hostVecDistanceSq(int n, const double* a, const double* b);
// Exchanges coordinates until `low` holds the smaller and `high` the larger of each.
void hostVecMinMax(int n, double* low, double* high);
// Grows a box (n minima, then n maxima) to contain the point.
void hostExtendBox(int n, const double* point, double* box);

// Matrices have at most four rows.
void hostMatIdentity(int n, double* out);
// The matrix that applies `first` and then `second`.
void hostMatMul(int n, const double* first, const double* second, double* out);
// The transpose, whose rows are the images of the axes.
void hostMatExtract(int n, const double* matrix, double* out);
// The inverse; nonzero, with nothing written, for a singular matrix. `affine` promises a last row of 0 ...
// 0 1.
int hostMatInvert(int n, const double* matrix, double* out, int affine);
// Transforms in place a point (n = 2 or 3) or a homogeneous point (n = 4).
void hostMatTransformPoint(int n, double* point, const Matrix4& matrix);
// The rotations into and out of the right-handed frame with the given z axis whose y axis is nearest to `up`.
void hostMatFromAxes(const Vec3& zAxis, const Vec3& up, Matrix4& toFrame, Matrix4& toWorld);
// The same for the frame of a page at `origin`, seen from the side of the normal of `plane` (its first three
// of four doubles): x = up × normal runs to the right, y against `up`, and z away from the viewer.
void hostMatFromPlacement(const double* plane, const Vec3& origin, const Vec3& up, Matrix4& toFrame,
                          Matrix4& toWorld);
// Nonzero when the matrix reverses handedness.
int hostIsMatMirrored(const Matrix4& matrix);
// The first TransformKind that holds, of mirrors, turns, scales and shifts.
int hostGetTransformKind(const Matrix4& matrix);
}
