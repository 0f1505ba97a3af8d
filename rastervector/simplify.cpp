// The trace modes, the removal of spikes, and the chain of midpoints.
#include "rastervector/simplify.h"

#include "rastervector/fitting.h"
#include "rastervector/reduce.h"

namespace rastervector {
namespace {

// The limits of the modes that thin a contour out.
constexpr std::size_t kMostPoints = 100'000;
constexpr std::size_t kFewestPoints = 4;
constexpr double kFineTolerance = 1.0;   // pixels
constexpr double kCoarseTolerance = 2.0; // pixels

// A speck is at most 1.3 mm across its box, at 100 pixels to the inch.
constexpr float kMillimetresPerPixel = 0.254F;
constexpr double kSpeckDiagonalSquared = 1.69;

bool isSpeck(std::span<const Pixel> points) {
    PixelBox box{points.front(), points.front()};
    for (const Pixel point : points) box.extend(point);
    const auto diagonalSquared = static_cast<double>(dot(box.max - box.min, box.max - box.min));
    return kMillimetresPerPixel * (kMillimetresPerPixel * diagonalSquared) <= kSpeckDiagonalSquared;
}

std::span<Pixel> screened(std::span<Pixel> points) {
    if (points.size() < kFewestPoints || points.size() > kMostPoints || isSpeck(points)) return {};
    return withoutRepeats(points);
}

// Doubled corners are odd, so this also moves them half a pixel left and up.
std::span<Pixel> halved(std::span<Pixel> vertices) {
    for (Pixel& vertex : vertices) vertex = {vertex.x >> 1, vertex.y >> 1};
    return vertices;
}

// Whether the chain runs from a to b, and then to a point d of that same stretch.
bool foldsBack(Pixel a, Pixel b, Pixel d) {
    return b != a && b != d && cross(b - a, d - a) == 0 && dot(b - a, d - a) >= 0 && dot(a - b, d - b) >= 0;
}

// Pixel centres fall on half units, and y grows upwards.
Vec3 inBitmap(Pixel pixel, int rasterHeight) {
    return {pixel.x - kMarginColumns + 0.5, rasterHeight - kMarginRows - pixel.y - 0.5, 0};
}

} // namespace

std::span<Pixel> simplified(TraceRun& run, std::span<Pixel> points, std::span<Pixel> segmentationBuffer) {
    switch (run.mode) {
    case TraceMode::PixelEdges:      return halved(pixelEdgePolygon(run, points, segmentationBuffer));
    case TraceMode::Corners:         return screened(points);
    case TraceMode::Reduced:         return reducePolyline(screened(points), kFineTolerance);
    case TraceMode::ReducedCoarsely: return reducePolyline(screened(points), kCoarseTolerance);
    default:                         return points;
    }
}

std::vector<Pixel> withoutSpikes(std::span<const Pixel> chain) {
    const std::size_t count = chain.size();
    const auto after = [&](std::size_t i) { return i + 1 < count ? i + 1 : 0; };
    std::vector<bool> isSpike(count);
    for (std::size_t a = 0; a < count; ++a) {
        const std::size_t b = after(a), d = after(b);
        if (!foldsBack(chain[a], chain[b], chain[d])) continue;
        isSpike[b] = true;
        if (chain[d] == chain[a] && d != count - 1) isSpike[d] = true;
    }

    std::vector<Pixel> kept;
    kept.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!isSpike[i]) kept.push_back(chain[i]);
    return kept;
}

std::vector<Vec3> midpointChain(std::span<const Pixel> polygon, int rasterHeight) {
    if (polygon.size() < 2) return {};
    std::vector<Vec3> chain;
    chain.reserve(polygon.size());
    for (std::size_t i = 1; i < polygon.size(); ++i)
        chain.push_back(midpoint(inBitmap(polygon[i - 1], rasterHeight), inBitmap(polygon[i], rasterHeight)));
    chain.push_back(chain.front());
    return chain;
}

void processContour(TraceRun& run, const Contour& contour, std::span<Pixel> segmentationBuffer) {
    const std::vector<Pixel> polygon = withoutSpikes(simplified(run, contour.points, segmentationBuffer));
    fitContourSplines(midpointChain(polygon, run.rasterHeight), run.pixelToWorld);
}

} // namespace rastervector
