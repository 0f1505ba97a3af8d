// Arithmetic that says when it has no answer.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <span>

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

// Whether every number is finite.
inline bool allFinite(std::span<const double> values) {
    return std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

// Whether a float field can hold the value: finite once narrowed, so that it is read back as a number.
inline bool fitsFloat(double value) {
    return std::isfinite(value) && std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}
