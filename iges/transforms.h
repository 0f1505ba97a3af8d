// Transformation Matrix entities, and the stack of those that apply to the entity being converted.
#pragma once

#include "common/matrix4.h"
#include "iges/bounded_cache.h"
#include "iges/iges_file.h"

#include <span>

namespace iges {

class MatrixReader {
public:
    explicit MatrixReader(IgesFile& file) : file(file) {}

    // The matrix at the pointer, followed by those that it points to in turn; none when they cannot be read.
    std::optional<Matrix4> igesReadTransform(int pointer);

private:
    Matrix4 readChain(int pointer);

    IgesFile& file;
    BoundedCache<Matrix4> cache;
};

// The nearest matrix that keeps circles round: the x axis stays, and the other two become perpendicular to it
// and as long.
Matrix4 igesRectifyAxes(const Matrix4& matrix);

// Scales, then applies the matrix entity if it has one, then shifts.
struct Placement {
    int matrix = 0; // a pointer
    bool isInstance = false;
    double scale = 1;
    Vec3 shift{};
};

class TransformStack {
public:
    // With the stack full the user is told, and the answer is false.
    bool pushTForm(const Placement& placement);
    void pop() { --depth; }
    // The outermost first.
    std::span<const Placement> placements() const { return std::span(entries).first(depth); }

private:
    std::array<Placement, 10> entries;
    std::size_t depth = 0;
};

class TransformScope : Pinned {
public:
    TransformScope(TransformStack& stack, const Placement& placement)
        : stack(stack), pushed((placement.isInstance || placement.matrix > 0) && stack.pushTForm(placement)) {
    }
    // The entity's own matrix, if it has one.
    TransformScope(TransformStack& stack, const IgesDirectoryEntry& entry)
        : TransformScope(stack, Placement{entry.matrix}) {}
    ~TransformScope() {
        if (pushed) stack.pop();
    }

private:
    TransformStack& stack;
    const bool pushed;
};

} // namespace iges
