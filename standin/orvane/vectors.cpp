// Scalar and vector arithmetic.
#include "host/vectors.h"

#include "common/checked_math.h"
#include "common/vec3.h"

#include <cfenv>
#include <cstdarg>

namespace {

// Sets out[i] to value(i) for each coordinate.
template <class T, class Value>
void fill(int n, T* out, Value value) {
    // Each index is read before it is written and no other is touched, so `out` may be one of the
    // inputs.
    for (int i = 0; i < n; ++i) out[i] = static_cast<T>(value(i));
}

} // namespace

// On failure `*quotient` keeps its old value, and the answer is 1.
int hostSafeDivide(double dividend, double divisor, double* quotient) {
    const std::optional<double> result = safeDivide(dividend, divisor);
    if (result) *quotient = *result;
    return result ? 0 : 1;
}

// The floating-point flags stay raised until cleared, so clearing them here reports each error
// once. Underflow and inexact results do not count.
int hostCheckFloatError() {
    constexpr int kErrors = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    if (!std::fetestexcept(kErrors)) return 0;
    std::feclearexcept(kErrors);
    return 1;
}

// Mode 0 rounds halves away from zero: -2.5 gives -3 in mode 0 and in a negative mode, -2 in a
// positive one.
int hostRoundToInt(int mode, double value) {
    return truncateTo<int>(mode < 0 ? std::floor(value) : mode > 0 ? std::ceil(value) : std::round(value));
}

std::int32_t hostRoundToLong(int mode, double value) { return hostRoundToInt(mode, value); }

// Whole quarter turns are taken off exactly, and put back by exchanging and negating.
void hostSinCos(double turns, double* cosine, double* sine) {
    const double withinTurn = turns - std::round(turns);
    const double quarters = std::round(4 * withinTurn);
    // At most an eighth of a turn is left either way. For 0.3 turns, one quarter comes off and
    // 0.05 remains.
    const double rest = (withinTurn - quarters / 4) * kRadiansPerTurn;
    double c = std::cos(rest), s = std::sin(rest);
    // The mask turns negative quarters into their positive equals: -1 becomes 3 passes, each
    // adding a quarter turn.
    for (int left = truncateTo(quarters) & 3; left > 0; --left) {
        std::swap(c, s);
        c = 0.0 - c; // never a negative zero
    }
    *cosine = c;
    *sine = s;
}

double hostCalcArcAngle(double y, double x) { return std::atan2(y, x) / kRadiansPerTurn; }

// The clamp keeps a ratio that rounding pushed past 1 from making acos give NaN. Where there is no
// quotient, the angle is 0.
double hostCalcAngleFromCos(double adjacent, double hypotenuse) {
    return std::acos(std::clamp(safeDivide(adjacent, hypotenuse).value_or(1.0), -1.0, 1.0)) / kRadiansPerTurn;
}

double hostVectorAngle(const double* vector) {
    const double angle = hostCalcArcAngle(vector[1], vector[0]);
    if (angle >= 0) return angle;
    // A tiny negative angle such as -1e-20 plus 1 rounds to 1, so 0 is answered and the result
    // stays below a whole turn.
    return angle + 1 < 1 ? angle + 1 : 0;
}

// Pass n doubles: an integer literal such as 0 is read as the wrong type, which is undefined.
void hostVecSet(int n, double* out, ...) {
    va_list values;
    va_start(values, out);
    for (int i = 0; i < n; ++i) out[i] = va_arg(values, double);
    va_end(values);
}

void hostVecSetFloats(int n, float* out, ...) {
    va_list values;
    va_start(values, out);
    // Floats passed through an ellipsis arrive as doubles.
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(va_arg(values, double));
    va_end(values);
}

void hostVecSetInts(int n, int* out, ...) {
    va_list values;
    va_start(values, out);
    for (int i = 0; i < n; ++i) out[i] = va_arg(values, int);
    va_end(values);
}

void hostVecZero(int n, double* out) { std::fill_n(out, n, 0.0); }

void hostVecCopy(int n, const double* source, double* out) {
    fill(n, out, [&](int i) { return source[i]; });
}

void hostVecNegate(int n, const double* a, double* out) { hostVecScale(n, -1, a, out); }

void hostVecAbs(int n, const double* a, double* out) {
    fill(n, out, [&](int i) { return std::abs(a[i]); });
}

void hostVecAdd(int n, const double* a, const double* b, double* out) { hostVecAddScaled(n, a, 1, b, out); }

void hostVecSub(int n, const double* a, const double* b, double* out) { hostVecAddScaled(n, a, -1, b, out); }

void hostVecScale(int n, double factor, const double* a, double* out) {
    fill(n, out, [&](int i) { return factor * a[i]; });
}

int hostVecDivide(int n, double divisor, const double* a, double* out) {
    // Every quotient is tested before the first is written, so a failure leaves `out` as it was.
    if (!std::all_of(a, a + n, [&](double value) { return safeDivide(value, divisor).has_value(); }))
        return 1;
    fill(n, out, [&](int i) { return a[i] / divisor; });
    return 0;
}

void hostVecAddScaled(int n, const double* a, double factor, const double* b, double* out) {
    fill(n, out, [&](int i) { return a[i] + factor * b[i]; });
}

// `t` is not limited to 0 to 1: from 2 to 6, 0.25 gives 3 and 1.5 gives 8.
void hostVecLerp(int n, double t, const double* a, const double* b, double* out) {
    fill(n, out, [&](int i) { return a[i] + t * (b[i] - a[i]); });
}

void hostVecSetLength(int n, double length, const double* a, double* out) {
    // Measured before anything is written, as `out` may be `a`. (3, 4) set to length 10 gives (6,
    // 8); a zero vector stays zero.
    const double oldLength = hostVecLength(n, a);
    fill(n, out, [&](int i) { return oldLength > 0 ? a[i] / oldLength * length : 0.0; });
}

double hostVecDot(int n, const double* a, const double* b) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

void hostVecCross(const double* a, const double* b, double* out) {
    const Vec3 product = cross(toVec3(a), toVec3(b));
    fill(3, out, [&](int i) { return product[i]; });
}

// The squares can overflow or vanish: a component of 1e200 gives infinity, and a lone 1e-200 gives
// 0.
double hostVecLength(int n, const double* a) { return std::sqrt(hostVecDot(n, a, a)); }

double hostVecDistanceSq(int n, const double* a, const double* b) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

double hostVecDistance(int n, const double* a, const double* b) {
    return std::sqrt(hostVecDistanceSq(n, a, b));
}

// Coordinates are ordered separately: low (5, 1) and high (2, 3) become (2, 1) and (5, 3).
void hostVecMinMax(int n, double* low, double* high) {
    for (int i = 0; i < n; ++i)
        if (low[i] > high[i]) std::swap(low[i], high[i]);
}

// The box is n lows followed by n highs and must already hold bounds: {0, 0, 4, 4} with point (5,
// -1) becomes {0, -1, 5, 4}.
void hostExtendBox(int n, const double* point, double* box) {
    fill(n, box, [&](int i) { return std::min(box[i], point[i]); });
    fill(n, box + n, [&](int i) { return std::max(box[n + i], point[i]); });
}
