// What is worked out before the file is written (scale, box, layers, fonts), and the order of its sections.
#include "illustrator/export/file_structure.h"

#include "common/attributes.h"
#include "common/checked_math.h"
#include "common/vec3.h"
#include "illustrator/export/errors.h"
#include "illustrator/export/objects.h"
#include "illustrator/export/pens.h"
#include "illustrator/export/templates.h"
#include "illustrator/shared/units.h"

namespace kolvex {
namespace {

// Works out what the templates will need, then writes the sections in order: prolog, setup, one
// layer section per layer, trailer. Results travel in the shared ExportContext: scales, variables,
// fonts, layers and the objects on each layer. The scale must be known before the box is computed,
// the settings before a section is copied, and the survey must precede the prolog so that layers
// and fonts are already known there. A step that cannot go on throws a message number, which
// writeFile catches and returns.
void readDocument(ExportContext& context) {
    context.document = hostGetActiveDocPtr();
    if (!context.document) raiseExportError(MESSAGE_INTERNAL_ERROR);
    context.baseScale = illustrator::pointsPerDrawingUnit(*context.document);
    const DocumentRecord* record = hostGetDocumentRecord();
    // Both scales are kept because line widths use baseScale alone. With 72 points per unit and a
    // drawing scale of 0.5, coordinates are multiplied by 36 and widths still by 72.
    context.scale = record ? context.baseScale * record->drawingScale : context.baseScale;
}

void readSettings(ExportContext& context, const std::optional<std::string>& path) {
    if (!path) raiseExportError(MESSAGE_INTERNAL_ERROR);
    std::optional<illustrator::SettingsFile> settings = illustrator::SettingsFile::read(*path);
    if (!settings) raiseExportError(MESSAGE_CANNOT_OPEN, path->c_str());
    context.settings = std::move(*settings);
    // Reads from the context's copy, since the local settings have just been moved away.
    context.fontMap = illustrator::loadFontMap(context.settings);
}

// The box

Bounds boundsOfAll(const ObjectList* objects) {
    const ListMembers members = membersOf(objects);
    // Starting from the first object's own box keeps the default box from being merged into the
    // result. An empty list gives the default box.
    Bounds box = members.empty() ? Bounds{} : boundsOf(members.front());
    for (ObjectHeader* object : members) extend(box, boundsOf(object));
    return box;
}

// Callers pass results of floor or ceil, so the truncation drops no fraction.
std::string integerText(double whole) { return std::to_string(truncateTo(whole)); }

// A number that the file cannot hold is kept from the placeholder, which then stops the export if it is used.
void setRealVariable(ExportContext& context, const std::string& name, double number) {
    if (!isWritable(number)) {
        // The name leaves the variables and enters the unwritable set, which replacePlaceholder
        // consults first. A template that never uses the name still exports.
        context.variables.erase(name);
        context.unwritableVariables.insert(name);
        return;
    }
    char text[32];
    hostFormatString(text, "%G", number);
    context.variables[name] = text;
}

void setBoxVariables(ExportContext& context) {
    const Bounds box = boundsOfAll(context.objects);
    const Vec3 low = box.min * context.scale, high = box.max * context.scale;
    auto& variables = context.variables;
    variables["iXMin"] = integerText(std::floor(low.x));
    variables["iYMin"] = integerText(std::floor(low.y));
    variables["iXMax"] = integerText(std::ceil(high.x));
    variables["iYMax"] = integerText(std::ceil(high.y));
    // The size is taken between the rounded edges, so it agrees with the whole-number box. For x
    // from 10.2 to 20.1 the edges are 10 and 21 and iXSize is 11, while fXSize is 9.9.
    variables["iXSize"] = integerText(std::ceil(high.x) - std::floor(low.x));
    variables["iYSize"] = integerText(std::ceil(high.y) - std::floor(low.y));
    setRealVariable(context, "fXMin", low.x);
    setRealVariable(context, "fYMin", low.y);
    setRealVariable(context, "fXMax", high.x);
    setRealVariable(context, "fYMax", high.y);
    setRealVariable(context, "fXSize", high.x - low.x);
    setRealVariable(context, "fYSize", high.y - low.y);
}

// Layers

LayerRecord layerOf(const ObjectHeader& object) {
    const std::string name = textAttribute(&object, "layer").value_or("");
    const bool isVisible = hostQueryLayer(LAYER_IS_SHOWN, name.c_str(), static_cast<int>(name.size())) != 0;
    char nameAgain[kLayerNameCapacity];
    // Only the returned record matters here, for its colour. The name comes from the attribute
    // above, and without a record palette entry 0 is used.
    const ObjectHeader* record = hostGetLayerName(nameAgain, object.layer);
    return {object.layer, escapeName(name), paletteColor(record ? record->color : 0), isVisible};
}

void surveyObjects(ExportContext& context) {
    for (ObjectHeader* object : membersOf(context.objects)) {
        writeObjectText(context, object);
        std::vector<ObjectHeader*>& onLayer = context.objectsByLayer[object->layer];
        // The first object seen on a layer creates its record, so layers keep the order of first
        // appearance. Objects on layers 3, 1, 3 give the layers 3 and 1, with two objects under 3.
        if (onLayer.empty()) context.layers.push_back(layerOf(*object));
        onLayer.push_back(object);
    }
    context.variables["NumLayers"] = std::to_string(context.layers.size());
}

void writeLayer(ExportContext& context, const LayerRecord& layer) {
    // Brings a 16-bit component down to 0 to 255: 65535 gives 255 and 32768 gives 128.
    const auto highByte = [](std::uint16_t component) { return std::to_string(component / 256); };
    context.variables["LayerName"] = layer.name;
    context.variables["LayerRed"] = highByte(layer.color[0]);
    context.variables["LayerGreen"] = highByte(layer.color[1]);
    context.variables["LayerBlue"] = highByte(layer.color[2]);
    context.variables["LayerVis"] = std::string(1, layer.isVisible ? '1' : '0');
    // Must be set before the section is copied, because the LayerData placeholder finds its
    // objects through it.
    context.currentLayer = layer.index;
    copySection(context, "[Layer]");
}

} // namespace

int writeFile(ExportContext& context, const std::optional<std::string>& settingsPath) {
    try {
        readDocument(context);
        setBoxVariables(context);
        readSettings(context, settingsPath);
        surveyObjects(context);
        copySection(context, "[Prolog]");
        copySection(context, "[Setup]");
        for (const LayerRecord& layer : context.layers) writeLayer(context, layer);
        copySection(context, "[Trailer]");
        return 0;
    } catch (int message) {
        // raiseExportError has already shown the message, so the number is only passed on.
        // Exceptions of other types are not caught here.
        return message;
    }
}

} // namespace kolvex
