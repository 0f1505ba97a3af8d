// The document's settings: units, layers, the palette and the pens.
#include "standin/orvane/document.h"

#include "common/checked_math.h"
#include "host/drawing.h"
#include "host/memory.h"
#include "standin/orvane/heap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <ranges>
#include <span>

// The layers are the only keyed table, so the handle carries nothing.
struct KeyedTable {};

namespace standin {
namespace {

constexpr double kMillimetresPerInch = 25.4;

struct TakenOutLayer {
    std::size_t index;
    Layer layer;
};

struct Settings {
    DocumentRecord record{.drawingScale = 1.0};
    bool isOpen = true;
    CurrentStyle style;
    std::vector<Layer> layers{{"0", "0"}};
    std::vector<TakenOutLayer> takenOut;         // by undo, the last on top, for their redo
    std::vector<DocumentRecord> swappedSettings; // each changed to or from by a step, by its undo call
    std::string summary;
    int saveFormat = 0;
};

Settings settings;

double unitsPerInch() { return settings.record.metric ? kMillimetresPerInch : 1.0; }

// Layers

std::string_view counted(const char* text, int length) {
    return {text, static_cast<std::size_t>(std::clamp(length, 0, kLayerNameCapacity - 1))};
}

// A layer that an operation makes is part of its step: undo takes it out again, once the rest of the step is
// undone, and redo puts it back before the rest. It stays where it is no longer the last layer, or where the
// drawing or the current style still uses it, since objects name their layer by its index.
bool isInUse(std::size_t index) {
    if (settings.style.layer == index) return true;
    return std::ranges::any_of(drawingObjects(),
                               [&](const ObjectHeader* object) { return object->layer == index; });
}

void putBackLayer(MessageArg, MessageArg index, MessageArg);

void takeOutLayer(MessageArg, MessageArg index, MessageArg) {
    std::vector<Layer>& all = settings.layers;
    const auto last = all.size() - 1;
    if (last == 0 || static_cast<std::size_t>(index.asInt()) != last || isInUse(last)) return;
    // Those that a new step can no longer redo lie below the rest: at most every layer but one can be
    // waiting for its redo, so the oldest go first, and the room kept is enough.
    if (settings.takenOut.size() == kMaxLayers) settings.takenOut.erase(settings.takenOut.begin());
    settings.takenOut.push_back({last, std::move(all.back())});
    all.pop_back();
    hostRegisterUndo(putBackLayer, nullptr, index, nullptr);
}

void putBackLayer(MessageArg, MessageArg index, MessageArg) {
    if (settings.takenOut.empty()) return;
    Layer layer = std::move(settings.takenOut.back().layer);
    settings.takenOut.pop_back();
    if (settings.layers.size() != static_cast<std::size_t>(index.asInt())) return;
    settings.layers.push_back(std::move(layer));
    hostRegisterUndo(takeOutLayer, nullptr, index, nullptr);
}

} // namespace

bool isLayerCall(UndoProc procedure) { return procedure == takeOutLayer || procedure == putBackLayer; }
bool isLayerTakeOut(UndoProc procedure) { return procedure == takeOutLayer; }

bool keepLayersMadeForUndo(std::size_t first, std::size_t end) {
    if (!isOperationOpen() || first >= end) return true;
    const long shortages = memoryAlertCount();
    settings.takenOut.reserve(kMaxLayers);
    for (std::size_t index = first; index < end; ++index)
        hostRegisterUndo(takeOutLayer, nullptr, static_cast<int>(index), nullptr);
    return memoryAlertCount() == shortages;
}

namespace {

void noteLayerMade() { keepLayersMadeForUndo(settings.layers.size(), settings.layers.size() + 1); }

int findLayer(std::string Layer::* field, std::string_view text, bool create) {
    std::vector<Layer>& all = settings.layers;
    const auto index = static_cast<std::size_t>(std::ranges::find(all, text, field) - all.begin());
    if (index == all.size()) {
        if (!create || text.empty() || all.size() == kMaxLayers) return -1;
        noteLayerMade();
        all.push_back({std::string(text), std::string(text)});
    }
    return static_cast<int>(index);
}

const Layer* layerAt(int index) {
    const bool exists = index >= 0 && static_cast<std::size_t>(index) < settings.layers.size();
    return exists ? &settings.layers[static_cast<std::size_t>(index)] : nullptr;
}

// The palette: 16 named colours, a 6 × 6 × 6 colour cube, and 24 greys. The IGES import relies on the
// order of the first seven, and on the dash indexes 1, 4, 5 and 7. Yellow, green and cyan are
// dark enough to be read on white; the cube has the pure ones.

constexpr std::array<std::uint32_t, 16> kNamedColors{
    0x000000, 0xff0000, 0xb88a00, 0x00a000, 0x00a0b0, 0x0000ff, 0xff00ff, 0xffffff,
    0x808080, 0x800000, 0x808000, 0x008000, 0x008080, 0x000080, 0x800080, 0xc0c0c0,
};

std::array<unsigned, 3> paletteEntry(unsigned index) {
    constexpr unsigned kFirstOfCube = 16, kFirstGrey = kFirstOfCube + 216, kCubeStep = 51;
    if (index < kFirstOfCube) {
        const std::uint32_t rgb = kNamedColors[index];
        return {rgb >> 16, rgb >> 8 & 0xff, rgb & 0xff};
    }
    if (index < kFirstGrey) {
        const unsigned cell = index - kFirstOfCube;
        return {cell / 36 * kCubeStep, cell / 6 % 6 * kCubeStep, cell % 6 * kCubeStep};
    }
    const unsigned grey = 8 + 10 * (index - kFirstGrey);
    return {grey, grey, grey};
}

// Pens, in inches.

// Weight 0 is a hairline; the others are the usual drafting pens, from 0.16 to 1.1 mm.
constexpr double kWeightStep = 0.00625;
constexpr int kHeaviestWeight = 7;

struct Dashes {
    int count;
    std::array<float, 6> lengths;
};

// From dash index 1 on.
constexpr std::array<Dashes, 10> kDashes{{
    {2, {0.01f, 0.03f}},                              // dotted
    {2, {0.125f, 0.0625f}},                           // dashed
    {2, {0.02f, 0.0625f}},                            // wide dots
    {4, {0.25f, 0.0625f, 0.0625f, 0.0625f}},          // centre line
    {2, {0.0625f, 0.03125f}},                         // short dashes
    {6, {0.125f, 0.05f, 0.01f, 0.05f, 0.01f, 0.05f}}, // dash-dot-dot
    {6, {0.5f, 0.05f, 0.1f, 0.05f, 0.1f, 0.05f}},     // phantom
    {4, {0.125f, 0.05f, 0.01f, 0.05f}},               // dash-dot
    {2, {0.125f, 0.125f}},                            // even dashes
    {2, {0.25f, 0.125f}},                             // long dashes
}};

} // namespace

CurrentStyle& currentStyle() { return settings.style; }
std::vector<Layer>& layers() { return settings.layers; }
std::string& documentSummary() { return settings.summary; }
int& saveFormat() { return settings.saveFormat; }
void closeDocument() { settings.isOpen = false; }
void resetDocumentSettings() { settings = {}; }
DocumentRecord& documentRecord() { return settings.record; }

namespace {

// Undo and redo alike: each exchanges the settings with those that the call keeps.
void swapSettings(MessageArg, MessageArg index, MessageArg) {
    std::swap(settings.record, settings.swappedSettings[static_cast<std::size_t>(index.asInt())]);
    // What could be stored under these settings when the step was taken still can: an object changed since
    // is put back by the step's own entries.
    regenerateDrawing();
    hostRegisterUndo(swapSettings, nullptr, index, nullptr);
}

} // namespace

bool keepSettingsForUndo() {
    if (!isOperationOpen()) return true;
    const long shortages = memoryAlertCount();
    try {
        settings.swappedSettings.push_back(settings.record);
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        return false;
    }
    hostRegisterUndo(swapSettings, nullptr, static_cast<int>(settings.swappedSettings.size() - 1), nullptr);
    return memoryAlertCount() == shortages;
}

// A subnormal scale loses digits, and its inverse, the drawing length of a paper length, overflows.
bool isSoundSettings(const DocumentRecord& record, std::size_t layerCount) {
    const bool normalScale = std::isnormal(record.drawingScale) && record.drawingScale > 0;
    return normalScale && layerCount >= 1 && layerCount <= kMaxLayers;
}

bool isShown(const ObjectHeader& object) {
    const Layer* layer = layerAt(object.layer);
    return !object.hasFlag(OBJECT_HIDDEN) && !(layer && layer->record.hasFlag(OBJECT_HIDDEN));
}

double lineWidthOf(const ObjectHeader& object) {
    return object.lineWidth > 0 ? object.lineWidth : object.penWeight() * kWeightStep * unitsPerInch();
}

} // namespace standin

using namespace standin;

// The units can change at any time, and the line weights go with them.
DocumentRecord* hostGetCurrentDocument() {
    for (int weight = 0; weight <= kHeaviestWeight; ++weight)
        settings.record.lineWeights[weight] = weight * kWeightStep * unitsPerInch();
    return settings.isOpen ? &settings.record : nullptr;
}

DocumentRecord* hostGetActiveDocPtr() { return hostGetCurrentDocument(); }
DocumentRecord* hostGetDocumentRecord() { return hostGetCurrentDocument(); }

DocumentRecord* hostGetObjectDocument(const ObjectHeader* object) {
    return isInDrawing(object) ? hostGetCurrentDocument() : nullptr;
}

// There is one document, so it is current before and after.
DocumentRecord* hostSwapCurrentDoc(DocumentRecord*) { return hostGetCurrentDocument(); }

int hostGetMetricFlag() { return settings.record.metric; }

void hostConvertUnitsToInches(double length, double* inches) { *inches = length / unitsPerInch(); }

void hostGetDocUnitScale(int applyDrawingScale, double* scale) {
    *scale = applyDrawingScale ? settings.record.drawingScale : 1.0;
}

int hostFindLayer(const char* name, int create) {
    return findLayer(&Layer::name, std::string_view(name).substr(0, kLayerNameCapacity - 1), create);
}

int hostQueryLayer(int query, const char* name, int length) {
    const Layer* layer = layerAt(findLayer(&Layer::name, counted(name, length), false));
    const ObjectHeader record = layer ? layer->record : ObjectHeader{};
    return query == LAYER_IS_LOCKED ? record.hasFlag(OBJECT_LOCKED) : !record.hasFlag(OBJECT_HIDDEN);
}

const ObjectHeader* hostGetLayerName(char* name, int index) {
    const Layer* layer = layerAt(index);
    name[layer ? layer->name.copy(name, kLayerNameCapacity - 1) : 0] = '\0';
    return layer ? &layer->record : nullptr;
}

int hostSetObjectLayer(ObjectHeader* object, int layer, int redraw) {
    if (layer < 0 || static_cast<std::size_t>(layer) >= kMaxLayers) return 1;
    while (!layerAt(layer)) {
        const std::string name = std::to_string(settings.layers.size());
        noteLayerMade();
        settings.layers.push_back({name, name});
    }
    object->layer = static_cast<std::uint8_t>(layer);
    if (redraw && isInDrawing(object)) hostInvalidateObject(object, 0);
    return 0;
}

bool standin::anyLayerTakenOut() { return !settings.takenOut.empty(); }

void standin::makeLayersUpTo(std::size_t index) {
    std::vector<Layer>& all = settings.layers;
    while (all.size() <= index) {
        // The name it had when undo last took it out, unless another layer has taken that name since.
        const auto waiting =
            std::ranges::find(settings.takenOut | std::views::reverse, all.size(), &TakenOutLayer::index);
        const bool named =
            waiting != settings.takenOut.rend() && std::ranges::none_of(all, [&](const Layer& layer) {
                return layer.name == waiting->layer.name || layer.key == waiting->layer.key;
            });
        Layer layer = named ? waiting->layer : Layer{std::to_string(all.size()), std::to_string(all.size())};
        noteLayerMade();
        all.push_back(std::move(layer));
    }
}

int hostSetObjectLayerByName(ObjectHeader* object, const char* name, int length, int redraw) {
    return hostSetObjectLayer(object, findLayer(&Layer::name, counted(name, length), true), redraw);
}

KeyedTable* hostGetLayerTable() {
    static KeyedTable table;
    return &table;
}

int hostLookupKeyedEntry(KeyedTable*, const char* key, int keyLength, int enter, int* entry) {
    const int index = findLayer(&Layer::key, counted(key, keyLength), enter);
    if (index >= 0) *entry = index;
    return index >= 0 ? 0 : 1;
}

int hostSetKeyedText(KeyedTable* table, const char* key, int keyLength, const char* text, int textLength) {
    int index = 0;
    if (hostLookupKeyedEntry(table, key, keyLength, 0, &index) != 0) return 1;
    settings.layers[static_cast<std::size_t>(index)].name = counted(text, textLength);
    return 0;
}

void hostGetPaletteColor(int color, std::uint16_t rgb[3]) {
    std::ranges::transform(paletteEntry(color & 0xff), rgb,
                           [](unsigned byte) { return static_cast<std::uint16_t>(byte << 8 | byte); });
}

void hostGetColorRGB(int color, std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue) {
    std::uint16_t rgb[3];
    hostGetPaletteColor(color, rgb);
    *red = rgb[0];
    *green = rgb[1];
    *blue = rgb[2];
}

void hostGetDashPattern(int index, const DashPattern** pattern) {
    static std::array<Dashes, kDashes.size()> inUnits;
    static std::array<DashPattern, kDashes.size()> patterns;
    *pattern = nullptr;
    const auto at = static_cast<std::size_t>(index) - 1;
    if (at >= kDashes.size()) return;

    std::ranges::transform(kDashes[at].lengths, inUnits[at].lengths.begin(),
                           [](float inches) { return static_cast<float>(inches * unitsPerInch()); });
    patterns[at] = {kDashes[at].count, inUnits[at].lengths.data()};
    *pattern = &patterns[at];
}

// A width that a float cannot hold leaves the object as it was.
void hostSetObjectLineWidth(ObjectHeader* object, double width) {
    if (!(width > 0) || !std::isfinite(width)) width = 0;
    if (!fitsFloat(width)) return;
    object->lineWidth = static_cast<float>(width);
    const double weight = std::min<double>(width / unitsPerInch() / kWeightStep, kHeaviestWeight);
    object->setPenWeight(static_cast<int>(std::lround(weight)));
}
