// The file's levels as layers of the drawing.
#pragma once

#include "host/document.h"
#include "iges/bounded_cache.h"
#include "iges/iges_file.h"

namespace iges {

class Levels {
public:
    explicit Levels(IgesFile& file) : file(file) {}

    // Puts the object on the layer of a directory entry's level field, making the layer if need be.
    void igesSetLevel(ObjectHeader* object, int levelField);

    // Names are applied last, since only the levels that hold objects become layers.
    void igesNoteLevelName(int pointer) { nameProperties.push_back(pointer); }
    void igesApplyLevelNames();

private:
    std::optional<int> layerOf(int levelField);
    std::optional<int> firstListedLevel(int pointer);
    void applyName(int pointer);

    IgesFile& file;
    KeyedTable* const table = hostGetLayerTable();
    BoundedCache<int> layers;
    std::vector<int> nameProperties;
};

} // namespace iges
