// What a surface object looks like. Everything is worked out in the unit square and then taken onto the
// surface.
#include "standin/skelda/picture.h"

#include "common/checked_math.h"
#include "common/vec3.h"
#include "standin/skelda/extent.h"
#include "standin/skelda/net.h"

namespace skelda {
namespace {

constexpr int kStepsPerSpan = 16;
constexpr int kMaxSteps = 512;
// Lines whose samples start a box: they include those at a quarter, a half and three quarters, where
// surfaces of revolution bulge the most.
constexpr int kBoxLines = 15;

constexpr int kU = 0;
constexpr int kV = 1;

// The steps that a line across the whole square needs in one direction; none where the surface is straight.
int stepsAcross(int order, int count) {
    return count == 2 ? 0 : std::min(kStepsPerSpan * (count - order + 1), kMaxSteps);
}

Vec3 intoSquare(const Vec3& uv) { return {std::clamp(uv.x, 0.0, 1.0), std::clamp(uv.y, 0.0, 1.0), 0}; }

Polyline ontoSurface(const SkeldaObject& surface, const Polyline& path) {
    const int uSteps = stepsAcross(surface.uOrder, surface.uCount);
    const int vSteps = stepsAcross(surface.vOrder, surface.vCount);
    SpanHull kept;
    Polyline points{surfacePoint(surface, path.front(), kept)};
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vec3 from = intoSquare(path[i - 1]), to = intoSquare(path[i]);
        const double du = std::abs(to.x - from.x);
        const double dv = std::abs(to.y - from.y);
        // A slanting line bends even on a patch that is straight in both directions.
        const double wanted = std::max({du * uSteps, dv * vSteps, std::min(du, dv) * kStepsPerSpan});
        const int steps = std::max(truncateTo(std::ceil(wanted)), 1);
        for (int step = 1; step <= steps; ++step)
            points.push_back(surfacePoint(surface, lerp(from, to, static_cast<double>(step) / steps), kept));
    }
    return points;
}

// The rings that bound the surface: inside is where a ray crosses an odd number of them.
std::vector<Polyline> borderOf(const SkeldaObject& surface) {
    const std::span<SkeldaLoop> loops = surface.isTrimmed() ? surface.trimLoops() : std::span<SkeldaLoop>();
    std::vector<Polyline> rings;
    bool hasOuterLoop = false;
    for (std::size_t i = 1; i < loops.size(); ++i) {
        const Outline& outline = keptOutlineOf(loops[i]);
        hasOuterLoop |= loops[i].isOuter() && !outline.rings.empty();
        std::ranges::copy(outline.rings, std::back_inserter(rings));
    }
    if (!hasOuterLoop) rings.push_back({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    return rings;
}

// The stretches inside the border of `count` evenly spaced lines, on each of which parameter `axis` is
// constant.
void addParameterLines(std::span<const Polyline> border, int axis, int count, std::vector<Polyline>& paths) {
    for (int line = 1; line <= count; ++line) {
        const double level = static_cast<double>(line) / (count + 1);
        Polyline crossings;
        for (const Polyline& ring : border) {
            for (std::size_t i = 1; i < ring.size(); ++i) {
                const Vec3 &a = ring[i - 1], &b = ring[i];
                if ((a[axis] < level) == (b[axis] < level)) continue;
                const Vec3 crossing = lerp(a, b, (level - a[axis]) / (b[axis] - a[axis]));
                if (isFinite(crossing)) crossings.push_back(crossing);
            }
        }
        std::ranges::sort(crossings, {}, [axis](const Vec3& uv) { return uv[1 - axis]; });
        for (std::size_t i = 1; i < crossings.size(); i += 2)
            paths.push_back({crossings[i - 1], crossings[i]});
    }
}

std::vector<Polyline> pictureWithLines(const SkeldaObject& surface, int uLines, int vLines) {
    if (!surface.rows) return {};
    const std::vector<Polyline> border = borderOf(surface);
    std::vector<Polyline> paths = border;
    addParameterLines(border, kU, uLines, paths);
    addParameterLines(border, kV, vLines, paths);
    for (Polyline& path : paths) path = ontoSurface(surface, path);
    return paths;
}

} // namespace

std::vector<Polyline> pictureOf(const SkeldaObject& surface) {
    return pictureWithLines(surface, surface.uLines, surface.vLines);
}

Bounds boxOf(const SkeldaObject& surface) {
    // The samples start the box near the surface's extent, so that few of its patches need halving. A ruled
    // surface has its extremes on the border, which alone starts its box.
    const int lines = surface.uCount == 2 || surface.vCount == 2 ? 0 : kBoxLines;
    const std::vector<Polyline> picture = pictureWithLines(surface, lines, lines);
    if (picture.empty()) return {};
    Bounds box = boundsOf(picture.front().front());
    for (const Polyline& path : picture)
        for (const Vec3& point : path) {
            if (std::isnan(point.x) || std::isnan(point.y) || std::isnan(point.z)) return boundsOf(point);
            extend(box, point);
        }
    extendToSurface(surface, borderOf(surface), box);
    return box;
}

bool drawsFinitely(const SkeldaObject& surface) {
    return std::ranges::all_of(pictureOf(surface), [](const Polyline& path) {
        return std::ranges::all_of(path, [](const Vec3& point) { return isFinite(point); });
    });
}

} // namespace skelda
