// Putting each object on the layer of its level, and naming layers from the file's level names.
#include "iges/levels.h"

#include <algorithm>

namespace iges {
namespace {

struct LayerKey {
    char text[16];
    const int length;

    explicit LayerKey(int level) : length(hostFormatString(text, "%8d", level)) {}
};

} // namespace

void Levels::igesSetLevel(ObjectHeader* object, int levelField) {
    if (const std::optional<int> layer = layerOf(levelField)) hostSetObjectLayer(object, *layer, 0);
}

std::optional<int> Levels::layerOf(int levelField) {
    if (const int* const known = layers.find(levelField)) return *known;
    const std::optional<int> level = levelField >= 0 ? levelField : firstListedLevel(-levelField);
    if (!level) return std::nullopt;
    const LayerKey key(*level);
    int layer = 0;
    if (hostLookupKeyedEntry(table, key.text, key.length, 1, &layer) != 0) return std::nullopt;
    layers.keep(levelField, layer);
    return layer;
}

std::optional<int> Levels::firstListedLevel(int pointer) {
    try {
        Entity list = file.read(pointer);
        if (!list.is(ENTITY_PROPERTY, PROPERTY_DEFINITION_LEVELS) || list.parameters.integer() < 1)
            return std::nullopt;
        return list.parameters.integer();
    } catch (const ReadingError&) {
        return std::nullopt;
    }
}

// Backwards, so that the first of two names for one level holds.
void Levels::igesApplyLevelNames() {
    for (; !nameProperties.empty(); nameProperties.pop_back()) {
        try {
            applyName(nameProperties.back());
        } catch (const ReadingError&) {
            // The layer keeps its number for a name.
        }
    }
}

void Levels::applyName(int pointer) {
    Parameters fields = file.read(pointer).parameters;
    fields.skip(1); // the number of values
    const LayerKey key(fields.integer());
    std::string name(fields.igesNextField());
    std::ranges::replace(name, ';', '_');
    if (int layer; !name.empty() && hostLookupKeyedEntry(table, key.text, key.length, 0, &layer) == 0)
        hostSetKeyedText(table, key.text, key.length, name.data(), static_cast<int>(name.size()));
}

} // namespace iges
