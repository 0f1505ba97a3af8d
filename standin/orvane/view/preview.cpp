// The preview of a drawing file. The enhanced metafile is written by hand, so that every build stores the
// same bytes.
#include <optional>

#include "common/drawing_guards.h"
#include "common/guards.h"
#include "common/objects.h"
#include "host/messages.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/device.h"
#include "standin/orvane/view/output.h"
#include "standin/orvane/view/views.h"

namespace standin {
namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;

// A preview gives an impression: once it is this long, the rest of the drawing is left out.
constexpr std::size_t kEnoughWords = 64 * 1024;

enum RecordType : int {
    kHeader = 1,
    kEndOfFile = 14,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kDeleteObject = 40,
    kPolyline16 = 87,
    kPolyPolygon16 = 91,
};

constexpr int kNullPen = static_cast<int>(0x80000008);
constexpr int kNullBrush = static_cast<int>(0x80000005);
constexpr int kToolHandle = 1; // the one pen or brush that exists at a time

// Every field of these records is a 32-bit word, or a pair of 16-bit ones.
int pair(int low, int high) { return static_cast<int>((low & 0xFFFFu) | static_cast<unsigned>(high) << 16); }

int colorRef(Rgb color) { return static_cast<int>(color >> 16 | (color & 0xFF00) | (color & 0xFF) << 16); }

class MetafileDevice final : public Device {
public:
    MetafileDevice() { addRecord(kSelectObject, {kNullPen}); }

    void polyline(std::span<const PixelPoint> points, const Ink& ink) override {
        if (isFull()) return;
        useTool({ink, false});
        addShape(kPolyline16, {static_cast<int>(points.size())}, points);
    }

    void fill(std::span<const PixelPoint> points, std::span<const int> loopSizes, const Ink& ink) override {
        if (isFull()) return;
        useTool({ink, true});
        std::vector<int> counts{static_cast<int>(loopSizes.size()), static_cast<int>(points.size())};
        counts.insert(counts.end(), loopSizes.begin(), loopSizes.end());
        addShape(kPolyPolygon16, counts, points);
    }

    bool isFull() const override { return words_.size() > kEnoughWords; }

    std::vector<std::uint8_t> finish() {
        dropTool();
        addRecord(kEndOfFile, {0, 16, 20});
        std::vector<std::uint8_t> bytes;
        for (const std::vector<int>& part : {header(), words_})
            for (const int word : part)
                for (int shift = 0; shift < 32; shift += 8)
                    bytes.push_back(static_cast<std::uint8_t>(word >> shift));
        return bytes;
    }

private:
    struct Tool {
        Ink ink;
        bool isBrush;
        bool operator==(const Tool&) const = default;
    };

    std::vector<int> header() const {
        constexpr int kHeaderBytes = 88;
        constexpr int kSignature = 0x464D4520;
        constexpr int kVersion = 0x10000;
        constexpr int kHundredthsOfMmPerPixel = 25;
        const int fileBytes = kHeaderBytes + 4 * static_cast<int>(words_.size());
        // clang-format off
        return {kHeader, kHeaderBytes,
                0, 0, kWidth - 1, kHeight - 1,                                             // bounds
                0, 0, kWidth * kHundredthsOfMmPerPixel, kHeight * kHundredthsOfMmPerPixel, // frame
                kSignature, kVersion, fileBytes, records_ + 1, kToolHandle + 1,
                0, 0, 0,                                                                   // no description or palette
                1024, 768, 256, 192};                                                      // the device: pixels, mm
        // clang-format on
    }

    void addRecord(RecordType type, const std::vector<int>& fields) {
        words_.push_back(type);
        words_.push_back(8 + 4 * static_cast<int>(fields.size()));
        words_.insert(words_.end(), fields.begin(), fields.end());
        ++records_;
    }

    void addShape(RecordType type, const std::vector<int>& counts, std::span<const PixelPoint> points) {
        std::vector<int> fields{0, 0, kWidth - 1, kHeight - 1};
        fields.insert(fields.end(), counts.begin(), counts.end());
        for (const PixelPoint& point : points) fields.push_back(pair(point.x, point.y));
        addRecord(type, fields);
    }

    void useTool(const Tool& tool) {
        if (tool_ == tool) return;
        dropTool();
        if (tool.isBrush)
            addRecord(kCreateBrush, {kToolHandle, 0, colorRef(tool.ink.color), 0});
        else
            addRecord(kCreatePen, {kToolHandle, 0, 0, 0, colorRef(tool.ink.color)}); // a solid hairline
        addRecord(kSelectObject, {kToolHandle});
        tool_ = tool;
    }

    void dropTool() {
        if (!tool_) return;
        addRecord(kSelectObject, {tool_->isBrush ? kNullBrush : kNullPen});
        addRecord(kDeleteObject, {kToolHandle});
        tool_.reset();
    }

    std::vector<int> words_;
    int records_ = 0;
    std::optional<Tool> tool_;
};

// An object that is not as the preview's view would draw it (one that depends on the view that draws it, or
// a text read with a height that its lines may not have) is drawn once, unseen, in that view, so that the fit
// takes its box as a drawing leaves it. Every other object's box is right as it stands, drawn or not.
void settleForView() {
    for (ObjectHeader* object : drawingObjects())
        if (sendMessage(object, CM_NOT_AS_DRAWN) == 1) drawUnseen([&] { hostDrawObject(object); });
}

} // namespace

// The preview shows the drawing from the top, fitted, whatever the window shows: the file keeps no view, and
// the same drawing must give the same preview however it was come by. A drawing that runs short of memory
// anywhere, which the host has told of, paints part of it or nothing, and in the wrong pen while its pairs
// of drawing calls are adrift: no preview is made, and the save that asked fails for memory.
std::vector<std::uint8_t> previewMetafile() {
    const long told = memoryAlertCount();
    const TemporaryView begun{View()};
    if (!begun) throw ToldShortage();
    View& view = *begun;
    view.cover({0, 0, kWidth, kHeight});

    const DrawingSequence sequence;
    const DrawFlagsScope plain(kDrawForExport);
    hostSetDefaultDrawStyle();
    settleForView();
    if (const auto box = drawingBounds()) view.fit(*box);
    MetafileDevice metafile;
    for (ObjectHeader* object : drawingObjects()) {
        if (metafile.isFull()) break;
        if (!isInView(*object)) continue;
        for (const Mark& mark : captureMarks([&] { hostDrawObject(object); })) paintMark(metafile, mark);
    }
    if (memoryAlertCount() != told) throw ToldShortage();
    return metafile.finish();
}

} // namespace standin
