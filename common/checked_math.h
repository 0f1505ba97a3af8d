// Arithmetic that says when it has no answer.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

// The quotient, by the rule of hostSafeDivide: none for a zero divisor or when it is not finite.
inline std::optional<double> safeDivide(double dividend, double divisor) {
    if (divisor == 0) return std::nullopt;
    const double quotient = dividend / divisor;
    return std::isfinite(quotient) ? std::optional(quotient) : std::nullopt;
}

// The product of two counts; none when one is negative or T cannot hold it.
template <std::integral T>
std::optional<T> checkedProduct(T a, T b) {
    T product;
    if (std::min(a, b) < T{0} || __builtin_mul_overflow(a, b, &product)) return std::nullopt;
    return product;
}

// Truncates towards zero like a cast, but saturates at the ends of the range and gives 0 for a NaN.
template <std::integral T = int>
T truncateTo(double value) {
    using Limits = std::numeric_limits<T>;
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(Limits::min())) return Limits::min();
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    return static_cast<T>(value);
}
