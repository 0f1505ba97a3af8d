// Ranks the vertices once, so that each seed is found among a few of them.
#include "autoface/loops/seeds.h"

#include "autoface/network/network.h"

#include <array>
#include <span>

namespace autoface {
namespace {

constexpr int kSeedValence = 3;

// A corner's normal must be within 60 degrees of an axis for that axis to tell its outside.
constexpr double kFacingAxis = 0.5;

// Tangents with a smaller sine are in line: their cross product is rounding, and may point anywhere.
constexpr double kInLine = 1e-9;

// A tangent or a chord within this cosine of a face's plane tells nothing about the face's sides.
constexpr double kInPlane = 1e-6;

// Whether the edges at `vertex` other than `first` and `second` all leave towards the side of the face's
// plane that `normal` points to. At a convex corner they leave towards the inside, so they overrule the axis,
// which tells the outside only when no part of the shell lies beyond the vertex along it: a sharp tip whose
// faces look back, or a curve that bulges out past the vertex, would turn the shell inside out. A tangent in
// the plane, as where a curve goes on smoothly, says nothing, and its chord speaks for it, since a smooth
// outline bends inwards.
bool othersLeaveTowards(const Model& model, int vertex, std::span<const int> edges, size_t first,
                        size_t second, const Vec3& normal) {
    int towards = 0, away = 0;
    for (size_t k = 0; k < edges.size(); ++k) {
        if (k == first || k == second) continue;
        double side = dot(edgeTangent(model, edges[k], vertex), normal);
        if (std::abs(side) <= kInPlane)
            side = dot(chordDirection(model, model.leaving(edges[k], vertex)), normal);
        towards += side > kInPlane;
        away += side < -kInPlane;
    }
    return towards > 0 && away == 0;
}

std::optional<Corner> sharpestCornerFacing(const Model& model, int vertex, int axis) {
    std::vector<int> edges = model.vertexEdges[vertex];
    std::erase_if(edges, [&](int edge) { return model.edgeUse[edge] <= 0; });
    std::optional<std::array<size_t, 2>> pair; // leaving, arriving
    double sharpest = -1;
    for (size_t i = 0; i < edges.size(); ++i)
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const Vec3 first = edgeTangent(model, edges[i], vertex);
            const Vec3 second = edgeTangent(model, edges[j], vertex);
            const double facing = vecNormalizeTol(cross(first, second), kInLine)[axis];
            if (!(std::abs(facing) > kFacingAxis && dot(first, second) > sharpest)) continue;
            sharpest = dot(first, second);
            pair = facing < 0 ? std::array{i, j} : std::array{j, i};
        }
    if (!pair) return std::nullopt;
    auto [leaving, arriving] = *pair;
    // The walk leaves along `leaving` and arrives along `arriving`, so its face looks this way.
    const Vec3 outward = vecNormalizeTol(
        cross(edgeTangent(model, edges[arriving], vertex), edgeTangent(model, edges[leaving], vertex)),
        kInLine);
    if (othersLeaveTowards(model, vertex, edges, leaving, arriving, outward)) std::swap(leaving, arriving);
    return Corner{model.leaving(edges[leaving], vertex), model.arriving(edges[arriving], vertex)};
}

} // namespace

Seeds::Seeds(const Model& model) : model_(model) {
    std::vector<int> vertices;
    for (int vertex = 0; vertex < std::ssize(model.vertexEdges); ++vertex)
        if (model.vertexValence(vertex) >= kSeedValence && isFinite(model.vertexPoints[vertex]))
            vertices.push_back(vertex);
    addRanks(std::move(vertices), 0);
}

// Cuts the vertices at the gaps along `axis`. A run that is level on this axis is cut along the next.
void Seeds::addRanks(std::vector<int> vertices, int axis) {
    const auto coordinate = [&](int vertex) { return model_.vertexPoints[vertex][axis]; };
    const double gap = std::max(0.0, model_.tolerances.point);
    std::ranges::sort(vertices, {}, coordinate);
    for (auto first = vertices.begin(); first != vertices.end();) {
        auto end = first + 1;
        while (end != vertices.end() && coordinate(*end) - coordinate(end[-1]) <= gap) ++end;
        if (axis < 2 && coordinate(*first) == coordinate(end[-1]))
            addRanks({first, end}, axis + 1);
        else
            std::ranges::sort(ranks_.emplace_back(first, end));
        first = end;
    }
}

bool Seeds::outranks(int vertex, int kept) const {
    const Vec3 lead = model_.vertexPoints[vertex] - model_.vertexPoints[kept];
    for (int axis = 0; axis < 3; ++axis) {
        if (lead[axis] > 0) return true;
        if (-lead[axis] > model_.tolerances.point) return false;
    }
    return false;
}

std::optional<int> Seeds::takeLargestVertex() {
    for (; !ranks_.empty(); ranks_.pop_back()) {
        std::vector<int>& rank = ranks_.back();
        std::erase_if(rank, [&](int vertex) { return model_.vertexValence(vertex) < kSeedValence; });
        if (rank.empty()) continue;
        int largest = rank.front();
        for (const int vertex : rank)
            if (outranks(vertex, largest)) largest = vertex;
        std::erase(rank, largest);
        return largest;
    }
    return std::nullopt;
}

std::optional<Corner> Seeds::chooseSeedCorner() {
    const std::optional<int> vertex = takeLargestVertex();
    for (int axis = 0; vertex && axis < 3; ++axis)
        if (const std::optional<Corner> corner = sharpestCornerFacing(model_, *vertex, axis)) return corner;
    return std::nullopt;
}

} // namespace autoface
