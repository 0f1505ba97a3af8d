// Setting up an import from the file's Global section, drawing and levels, and the guard against entities
// that contain themselves.
#include "iges/import.h"

#include <algorithm>

namespace iges {

Import::Import(IgesFile& file, bool geometryOnly)
    : file(file), geometryOnly(geometryOnly), settings(igesReadGlobal(file)), matrices(file), views(file),
      levels(file) {
    views.igesReadDrawing(matrices);
}

Matrix4 Import::matrixAt(int pointer) {
    const std::optional<Matrix4> matrix = pointer > 0 ? matrices.igesReadTransform(pointer) : kIdentityMatrix;
    if (!matrix) noteLoss();
    return matrix.value_or(kIdentityMatrix);
}

int Import::nestingOf(EntityType type) const {
    return static_cast<int>(std::ranges::count(openEntities, type, &IgesDirectoryEntry::type));
}

Entity Import::readMember(int pointer) {
    pollUserBreak();
    return file.read(pointer);
}

OpenEntity::OpenEntity(Import& import, const IgesDirectoryEntry& entry) : import(import) {
    require(std::ranges::count(import.openEntities, entry.pointer, &IgesDirectoryEntry::pointer) == 0);
    import.openEntities.push_back(&entry);
}

} // namespace iges
