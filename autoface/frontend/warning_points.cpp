// Keeps the warning points and draws their marker in XOR, so that drawing it again removes it.
#include "autoface/frontend/warning_points.h"

#include "autoface/core/failure.h"
#include "common/drawing.h"
#include "host/vectors.h"

namespace autoface {
namespace {

constexpr int kNoMemoryForWarnings = 999;
constexpr int kNoMarker = -1;
constexpr int kMarkerReach = 6;
constexpr int kMarkerPenWidth = 3;

struct WarningPoints {
    std::vector<Vec3> points;
    int current = kNoMarker;
} warnings;

// A point far outside the view must leave room for the marker's corners in an int.
int pixelOf(double coordinate) {
    return std::clamp(hostRoundToInt(ROUND_NEAREST, coordinate), INT32_MIN + kMarkerReach,
                      INT32_MAX - kMarkerReach);
}

void toggleMarker(int index) {
    if (index < 0 || index >= std::ssize(warnings.points)) return;
    const DrawingSequence sequence(kDrawXor);
    hostSetPenWidth(kMarkerPenWidth);
    const Vec3 screen = worldToScreen(warnings.points[index]);
    const int x = pixelOf(screen.x);
    const int y = pixelOf(screen.y);
    hostDrawDeviceShape(kShapeFrame,
                        {x - kMarkerReach, y - kMarkerReach, x + kMarkerReach, y + kMarkerReach});
}

} // namespace

int makeWarningPoints(const Model& model) {
    warnings = {};
    const auto collect = [&] {
        std::vector<Vec3> openEnds;
        for (int vertex = 0; vertex < std::ssize(model.valenceCopy); ++vertex)
            if (model.valenceCopy[vertex] == 1) openEnds.push_back(model.vertexPoints[vertex]);
        warnings.points = std::move(openEnds);
    };
    return statusOf(collect, kNoMemoryForWarnings);
}

void aDrawWarnPt(int index) {
    toggleMarker(warnings.current);
    toggleMarker(index);
    warnings.current = index;
}

void aNumWarnPt(int* count) { *count = static_cast<int>(warnings.points.size()); }

void aFreeWarnPtInfo() { warnings.points = std::vector<Vec3>(); }

void redrawWarningMarker() { toggleMarker(warnings.current); }

} // namespace autoface
