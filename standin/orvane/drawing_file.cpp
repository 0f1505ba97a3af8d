// The drawing file (.orv). In order, it holds:
//   "ORVD", the file format (32 bits);
//   the time of saving (64 bits), the summary, the preview;
//   the metric flag, the drawing scale, the layers;
//   the number of objects, and the objects.
#include "common/objects.h"
#include "common/streams.h"
#include "standin/orvane/document.h"
#include "standin/orvane/files.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/controls.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace standin {
namespace {

constexpr std::array<char, 4> kSignature{'O', 'R', 'V', 'D'};

// All that a file holds besides its objects.
struct Preamble {
    DrawingInfo info;
    DocumentRecord units{};
    std::vector<Layer> layers;
};

int streamInfo(ObjectStream* stream, DrawingInfo& info) {
    std::array<char, 4> signature = kSignature;
    if (hostStreamFields(stream, "4c", signature.data()) < 0 || signature != kSignature) return -1;
    hostStreamFields(stream, "l", &stream->fileFormat);
    if (stream->fileFormat < 1 || stream->fileFormat > kCurrentFileFormat)
        return failStream(stream, "the file format is not known");

    std::string preview(textOf(info.preview));
    hostStreamFields(stream, "8b", &info.savedAt);
    streamBytes(stream, info.summary);
    const int result = streamBytes(stream, preview);
    info.preview.assign(preview.begin(), preview.end());
    return result;
}

int streamPreamble(ObjectStream* stream, Preamble& preamble) {
    if (streamInfo(stream, preamble.info) < 0) return -1;
    auto layerCount = static_cast<std::uint16_t>(preamble.layers.size());
    DocumentRecord& units = preamble.units;
    if (hostStreamFields(stream, "sds", &units.metric, &units.drawingScale, &layerCount) < 0) return -1;
    if (!isSoundSettings(units, layerCount)) return failStream(stream, "the document's settings are damaged");

    preamble.layers.resize(layerCount);
    StreamTotal total;
    for (Layer& layer : preamble.layers) {
        total += streamBytes(stream, layer.key);
        total += streamBytes(stream, layer.name);
        total += hostStreamFields(stream, "sb", &layer.record.flags, &layer.record.color);
    }
    return total.result();
}

// Adds to `known` the layers that it lacks, and gives the index there of each. Those that do not fit become
// layer 0.
std::vector<std::uint8_t> mergeLayers(const std::vector<Layer>& stored, std::vector<Layer>& known) {
    std::vector<std::uint8_t> indexes;
    for (const Layer& layer : stored) {
        const auto index =
            static_cast<std::size_t>(std::ranges::find(known, layer.key, &Layer::key) - known.begin());
        if (index == known.size() && index < kMaxLayers) known.push_back(layer);
        indexes.push_back(static_cast<std::uint8_t>(index < kMaxLayers ? index : 0));
    }
    return indexes;
}

int readObjects(ObjectStream* stream, std::vector<Held<>>& objects) {
    std::uint32_t count = 0;
    for (hostStreamFields(stream, "l", &count); count > 0; --count) {
        ObjectHeader* object = nullptr;
        if (hostReadObject(stream, &object) < 0 || !object) return -1;
        Held<> read(object); // let go of if there is no room to hold it
        objects.push_back(std::move(read));
    }
    return bytesLeft(stream) == 0 ? 0 : failStream(stream, "there is data after the last object");
}

} // namespace

bool isDrawingFile(std::span<const std::uint8_t> file) {
    return textOf(file).starts_with({kSignature.data(), kSignature.size()});
}

std::optional<DrawingInfo> readDrawingInfo(std::span<const std::uint8_t> file) {
    DrawingInfo info;
    if (readStream(file, [&](ObjectStream* stream) { return streamInfo(stream, info); })) return std::nullopt;
    return info;
}

std::optional<Bytes> storeDrawing(const DrawingInfo& info, int fileFormat, StoredNumbers* numbers,
                                  Failure* failure) {
    const auto write = [&](ObjectStream* stream) {
        Preamble preamble{info, documentRecord(), layers()};
        const std::vector<ObjectHeader*> objects = drawingObjects();
        auto count = static_cast<std::uint32_t>(objects.size());
        if (streamPreamble(stream, preamble) < 0 || hostStreamFields(stream, "l", &count) < 0) return -1;
        const auto written = [&](ObjectHeader* object) { return hostWriteObject(stream, object) >= 0; };
        return std::ranges::all_of(objects, written) ? 0 : -1;
    };
    return writeStream(write, fileFormat, numbers, failure);
}

Failure restoreDrawing(std::span<const std::uint8_t> file) {
    if (!isDrawingFile(file)) return "this is not a drawing file";

    const bool wasEmpty = drawingObjects().empty();
    Preamble preamble;
    std::vector<Layer> mergedLayers = wasEmpty ? std::vector<Layer>() : layers();
    std::vector<Held<>> objects;
    const std::vector<Layer> earlierLayers = layers();
    const DocumentRecord earlierUnits = documentRecord();

    // Objects are read under the units and layers that they will live with. An empty drawing takes the file's
    // units, and any drawing the layers it lacks, which undo gives back with the drawing as it was.
    // Without memory to keep them, the load fails after the alert, with the drawing as it was.
    constexpr const char* kNoMemory = "there is not enough memory";
    if (wasEmpty && !keepSettingsForUndo()) return kNoMemory;
    bool layersKept = true;
    Failure failure = readStream(file, [&](ObjectStream* stream) {
        if (streamPreamble(stream, preamble) < 0) return -1;
        setLayerMap(stream, mergeLayers(preamble.layers, mergedLayers));
        layersKept = keepLayersMadeForUndo(layers().size(), mergedLayers.size());
        if (!layersKept) return -1;
        layers() = mergedLayers;
        if (wasEmpty) documentRecord() = preamble.units;
        return readObjects(stream, objects);
    });
    if (!layersKept) failure = kNoMemory;
    if (failure) {
        layers() = earlierLayers;
        documentRecord() = earlierUnits;
        return failure;
    }

    if (wasEmpty) documentSummary() = preamble.info.summary;
    for (const Held<>& object : objects) {
        object->clearFlag(OBJECT_SELECTED);
        hostAddObjectToDrawing(object.get(), 1);
        trustInOperation(object.get());
    }
    return std::nullopt;
}

Failure saveDrawing(const std::string& path, int fileFormat) {
    Failure failure;
    const auto bytes = storeDrawing({std::time(nullptr), documentSummary(), previewMetafile()}, fileFormat,
                                    nullptr, &failure);
    if (!bytes) return "cannot save " + path + ": " + failure.value_or("an object cannot be stored");
    // The preview asks each member for its box, which may bring one up to date, and one that follows another
    // may refuse: the operation under way is then undone, and writes nothing.
    if (isOperationRefused()) return "cannot save " + path + ": an object refused to follow its links";

    return replaceFile(path, [&](const std::string& target) {
        return writeFile(target.c_str(), *bytes) ? Failure() : systemError("write", path);
    });
}

Failure loadDrawing(const std::string& path) {
    const std::optional<Bytes> file = readFile(path.c_str());
    if (!file) return systemError("read", path);
    const Failure failure = restoreDrawing(*file);
    return failure ? "cannot load " + path + ": " + *failure : Failure();
}

} // namespace standin
