// Reading chains of Transformation Matrix entities, and the bounded stack of the placements that apply to the
// entity being converted.
#include "iges/transforms.h"

namespace iges {

// A matrix with a malformed real is used but not kept, so that every entity under it is logged.
std::optional<Matrix4> MatrixReader::igesReadTransform(int pointer) {
    if (const Matrix4* const known = cache.find(pointer)) return *known;
    try {
        const Matrix4 matrix = readChain(pointer);
        if (!file.metMalformedReal()) cache.keep(pointer, matrix);
        return matrix;
    } catch (const ReadingError&) {
        hostDebugPrint("[igesIn] Invalid Transform Matrix\n");
        return std::nullopt;
    }
}

Matrix4 MatrixReader::readChain(int pointer) {
    constexpr int kLongestChain = 10;
    constexpr int kElementsInFile = 12; // the first three rows
    Matrix4 product = kIdentityMatrix;
    for (int links = 0; pointer > 0; ++links) {
        require(links < kLongestChain);
        Entity link = file.read(pointer, ENTITY_MATRIX);
        Matrix4 matrix = kIdentityMatrix;
        for (int i = 0; i < kElementsInFile; ++i) matrix[i] = link.parameters.real();
        product = concatenate(product, matrix);
        pointer = link.matrix;
    }
    return product;
}

Matrix4 igesRectifyAxes(const Matrix4& matrix) {
    const Vec3 x = columnOf(matrix, 0);
    const Vec3 normal = cross(unit(x), columnOf(matrix, 1));
    const Vec3 y = cross(normal, unit(x));
    const Vec3 z = dot(normal, columnOf(matrix, 2)) < 0 ? -normal : normal;
    return frameMatrix(x, withLength(y, length(x)), withLength(z, length(x)), columnOf(matrix, 3));
}

bool TransformStack::pushTForm(const Placement& placement) {
    if (depth == entries.size()) {
        hostDebugPrint("[igesIn:pushTForm] Transform Stack Full\n");
        alert("wTransform Stack Full");
        return false;
    }
    entries[depth++] = placement;
    return true;
}

} // namespace iges
