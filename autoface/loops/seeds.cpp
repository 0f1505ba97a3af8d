// Ranks the vertices once, so that each seed is found among a few of them.
#include "autoface/loops/seeds.h"

#include "autoface/network/network.h"

namespace autoface {
namespace {

constexpr int kSeedValence = 3;

// A corner's normal must be within 60 degrees of an axis for that axis to tell its outside.
constexpr double kFacingAxis = 0.5;

// Tangents with a smaller sine are in line: their cross product is rounding, and may point anywhere.
constexpr double kInLine = 1e-9;

std::optional<Corner> sharpestCornerFacing(const Model& model, int vertex, int axis) {
    std::vector<int> edges = model.vertexEdges[vertex];
    std::erase_if(edges, [&](int edge) { return model.edgeUse[edge] <= 0; });
    std::optional<Corner> corner;
    double sharpest = -1;
    for (size_t i = 0; i < edges.size(); ++i)
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const Vec3 first = edgeTangent(model, edges[i], vertex);
            const Vec3 second = edgeTangent(model, edges[j], vertex);
            const double facing = vecNormalizeTol(cross(first, second), kInLine)[axis];
            if (!(std::abs(facing) > kFacingAxis && dot(first, second) > sharpest)) continue;
            sharpest = dot(first, second);
            corner = Corner{model.leaving(edges[facing < 0 ? i : j], vertex),
                            model.arriving(edges[facing < 0 ? j : i], vertex)};
        }
    return corner;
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
