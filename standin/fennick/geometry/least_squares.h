// Linear least squares. The only users of Eigen.
#pragma once

#include "standin/fennick/geometry/numerics.h"

#include <optional>

namespace fennick {

// The factors of the columns whose sum comes closest to the target; small ones where that leaves a choice.
std::array<double, 4> newtonStep(const std::array<Vec4, 4>& columns, const Vec4& target);

struct MatrixEntry {
    int row, column;
    double value;
};

// The `unknowns` points that the sparse matrix maps closest to the targets; none if they are not unique.
std::optional<std::vector<Vec4>> solveLeastSquares(std::span<const MatrixEntry> matrix,
                                                   std::span<const Vec4> targets, int unknowns);

} // namespace fennick
