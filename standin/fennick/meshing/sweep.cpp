// The only user of poly2tri. It is given a plain frame as its polygon, with everything else as inner points
// and inner edges; so loops may touch, and which triangles count is decided afterwards.
#include "standin/fennick/meshing/planar_mesh.h"

#include <poly2tri/poly2tri.h>

#include <deque>
#include <functional>

namespace fennick {
namespace {

constexpr double kFrameLow = -kGridSize / 4, kFrameHigh = kGridSize - kFrameLow;
constexpr Vec3 kFrame[] = {{kFrameLow, kFrameLow, 0},
                           {kFrameHigh, kFrameLow, 0},
                           {kFrameHigh, kFrameHigh, 0},
                           {kFrameLow, kFrameHigh, 0}};

p2t::Point turned(Vec3 point, int quarterTurns) {
    for (int turn = 0; turn < quarterTurns; ++turn) point = {-point.y, point.x, 0};
    return {point.x, point.y};
}

// None for a triangle with a corner that the sweep added outside the frame.
std::optional<std::array<int, 3>> cornersOf(p2t::Triangle& triangle, const std::vector<p2t::Point>& nodes) {
    std::array<int, 3> corners{};
    for (int i = 0; i < 3; ++i) {
        const p2t::Point* node = triangle.GetPoint(i);
        if (std::less{}(node, nodes.data()) || std::greater{}(node, &nodes.back())) return std::nullopt;
        corners[i] = static_cast<int>(node - nodes.data());
    }
    return corners;
}

bool fillsFrame(std::span<const std::array<int, 3>> triangles, const std::vector<p2t::Point>& nodes) {
    const auto at = [&](int node) { return Vec3{nodes[node].x, nodes[node].y, 0}; };
    double doubleArea = 0;
    for (const auto& [a, b, c] : triangles) {
        if (orientation(at(a), at(b), at(c)) <= 0) return false;
        doubleArea += orientation(at(a), at(b), at(c));
    }
    return doubleArea == 2 * (kFrameHigh - kFrameLow) * (kFrameHigh - kFrameLow);
}

} // namespace

std::optional<std::vector<std::array<int, 3>>> sweepTriangles(std::span<const Vec3> points,
                                                              std::span<const int> representatives,
                                                              std::span<const Constraint> constraints,
                                                              int quarterTurns) try {
    std::vector<p2t::Point> nodes;
    nodes.reserve(points.size() + 4);
    for (const Vec3& point : points) nodes.push_back(turned(point, quarterTurns));
    std::vector<p2t::Point*> frame;
    for (const Vec3& corner : kFrame) frame.push_back(&nodes.emplace_back(turned(corner, quarterTurns)));

    p2t::CDT sweep(frame);
    for (int i = 0; i < countOf(points); ++i)
        if (representatives[i] == i) sweep.AddPoint(&nodes[i]);
    std::deque<p2t::Edge> edges; // each enters itself in the list of its upper point
    for (const Constraint& constraint : constraints)
        edges.emplace_back(nodes[constraint.from], nodes[constraint.to]);
    sweep.Triangulate();

    std::vector<std::array<int, 3>> triangles;
    for (p2t::Triangle* triangle : sweep.GetMap())
        if (const auto corners = cornersOf(*triangle, nodes)) triangles.push_back(*corners);
    if (!fillsFrame(triangles, nodes)) return std::nullopt;
    return triangles;
} catch (const std::exception&) {
    return std::nullopt;
}

} // namespace fennick
