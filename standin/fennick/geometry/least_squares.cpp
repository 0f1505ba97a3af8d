// Solving sparse least-squares fits by their normal equations, and a damped Newton step of four unknowns.
#include "standin/fennick/geometry/least_squares.h"

#include <Eigen/Cholesky>
#include <Eigen/SparseCholesky>

namespace fennick {
namespace {

Eigen::Vector4d toEigen(const Vec4& a) { return {a.xyz.x, a.xyz.y, a.xyz.z, a.w}; }

} // namespace

std::array<double, 4> newtonStep(const std::array<Vec4, 4>& columns, const Vec4& target) {
    // With columns of unit length, this much damping makes a singular system definite and barely slows
    // Newton.
    constexpr double kDamping = 1e-13;
    Eigen::Matrix4d matrix;
    Eigen::Vector4d scale;
    for (int i = 0; i < 4; ++i) {
        const double norm = toEigen(columns[i]).norm();
        scale[i] = norm > 0 ? 1 / norm : 0;
        matrix.col(i) = toEigen(columns[i]) * scale[i];
    }
    const Eigen::Matrix4d normal = matrix.transpose() * matrix + kDamping * Eigen::Matrix4d::Identity();
    const Eigen::Vector4d step = normal.llt().solve(matrix.transpose() * toEigen(target)).cwiseProduct(scale);
    if (!step.allFinite()) return {};
    return {step[0], step[1], step[2], step[3]};
}

std::optional<std::vector<Vec4>> solveLeastSquares(std::span<const MatrixEntry> matrix,
                                                   std::span<const Vec4> targets, int unknowns) {
    using Sparse = Eigen::SparseMatrix<double>;
    std::vector<Eigen::Triplet<double>> entries;
    Eigen::MatrixX4d right = Eigen::MatrixX4d::Zero(unknowns, 4);
    for (const auto& [row, column, value] : matrix) {
        entries.emplace_back(row, column, value);
        right.row(column) += value * toEigen(targets[row]).transpose();
    }
    Sparse system(countOf(targets), unknowns);
    system.setFromTriplets(entries.begin(), entries.end());

    // A spline's normal equations are banded already, and need no reordering.
    const Sparse normal = system.transpose() * system;
    const Eigen::SimplicialLLT<Sparse, Eigen::Lower, Eigen::NaturalOrdering<int>> factors(normal);
    if (factors.info() != Eigen::Success) return std::nullopt;
    const Eigen::MatrixX4d solution = factors.solve(right);

    std::vector<Vec4> points;
    for (int i = 0; i < unknowns; ++i)
        points.push_back({{solution(i, 0), solution(i, 1), solution(i, 2)}, solution(i, 3)});
    return points;
}

} // namespace fennick
