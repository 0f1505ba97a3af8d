// Where a shell is begun: at the vertex that is largest in x, then y, then z, since outside is known there.
#pragma once

#include "autoface/loops/closers.h"

namespace autoface {

class Seeds {
public:
    explicit Seeds(const Model& model);

    // The sharpest corner, wound so that its face looks outward, at the largest vertex that has three or more
    // edges and was no seed before. Nothing when no such vertex is left or it has no usable corner.
    std::optional<Corner> chooseSeedCorner();

private:
    void addRanks(std::vector<int> vertices, int axis);
    bool outranks(int vertex, int kept) const;
    std::optional<int> takeLargestVertex();

    const Model& model_;

    // Every vertex of a later rank outranks every vertex of an earlier one, so only the last rank need be
    // searched. Within a rank the tolerance makes the outcome depend on the order, which is that of the
    // indices.
    std::vector<std::vector<int>> ranks_;
};

} // namespace autoface
