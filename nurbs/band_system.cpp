// Gaussian elimination in a band, with scaled partial pivoting.
#include "nurbs/band_system.h"

#include "nurbs/linear_algebra.h"

namespace nurbs {

BandSystem::BandSystem(int size, int reach)
    : size_(size), reach_(std::min(reach, size)), entries_(makeArray<double>(size, 3 * int64_t{reach_} + 1)),
      scales_(makeArray<double>(size)), targets_(makeArray<WeightedPoint>(size)) {}

bool BandSystem::solve(double tol, WeightedPoint* unknowns) {
    for (int row = 0; row < size_; ++row) {
        const std::optional<double> scale = rowScale(tol, std::span(&entries_[row * width()], width()));
        if (!scale) return false;
        scales_[row] = *scale;
    }
    for (int column = 0; column < size_; ++column) {
        raisePivotRow(column);
        if (!isUsablePivot(tol, entry(column, column))) return false;
        eliminate(column);
    }
    for (int row = size_ - 1; row >= 0; --row) {
        WeightedPoint rest = target(row);
        for (int column = row + 1; column <= lastColumn(row); ++column)
            rest = rest - unknowns[column] * entry(row, column);
        unknowns[row] = rest * (1.0 / entry(row, row));
    }
    return true;
}

void BandSystem::raisePivotRow(int column) {
    const auto scaled = [&](int row) { return std::abs(entry(row, column)) * scales_[row]; };
    int best = column;
    for (int row = column + 1; row <= lastRow(column); ++row)
        if (scaled(row) > scaled(best)) best = row;
    for (int j = column; j <= lastColumn(column); ++j) std::swap(entry(column, j), entry(best, j));
    std::swap(scales_[column], scales_[best]);
    std::swap(target(column), target(best));
}

void BandSystem::eliminate(int column) {
    for (int row = column + 1; row <= lastRow(column); ++row) {
        const double factor = entry(row, column) / entry(column, column);
        if (factor == 0.0) continue;
        for (int j = column + 1; j <= lastColumn(column); ++j) entry(row, j) -= entry(column, j) * factor;
        target(row) = target(row) - target(column) * factor;
    }
}

} // namespace nurbs
