// A linear system whose matrix has entries only near its diagonal and whose unknowns are weighted points.
//
// It is solved with the pivots and the tests of singularity of nwInvMat, but without forming the inverse,
// which is full: time and memory grow with the size, not with its square.
#pragma once

#include "nurbs/heap.h"
#include "nurbs/records.h"

namespace nurbs {

class BandSystem {
public:
    // All zero. No entry will be more than `reach` columns from the diagonal.
    BandSystem(int size, int reach);

    // False when there was no memory for them.
    bool hasMatrix() const { return entries_ && scales_; }
    bool hasTargets() const { return targets_ != nullptr; }

    double& entry(int row, int column) { return entries_[row * width() + reach_ + column - row]; }
    WeightedPoint& target(int row) { return targets_[row]; }

    // Uses up the system. False when it is singular.
    bool solve(double tol, WeightedPoint* unknowns);

private:
    // A row that is exchanged upwards reaches twice as far to the right.
    int width() const { return 3 * reach_ + 1; }
    int lastRow(int column) const { return std::min(column + reach_, size_ - 1); }
    int lastColumn(int row) const { return std::min(row + 2 * reach_, size_ - 1); }

    void raisePivotRow(int column);
    void eliminate(int column);

    int size_;
    int reach_;
    HeapArray<double> entries_;
    HeapArray<double> scales_;
    HeapArray<WeightedPoint> targets_;
};

} // namespace nurbs
