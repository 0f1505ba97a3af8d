// Finding where a face's mesh turns from the eye, chaining those passages, and fitting curves along them.
#include "standin/fennick/viewing/silhouettes.h"

#include "standin/fennick/geometry/fitting.h"
#include "standin/fennick/meshing/planar_mesh.h"

#include <map>
#include <set>

namespace fennick {
namespace {

// Up to this cosine a node counts as averted, so that rounding draws nothing on a face that is seen edge-on.
constexpr double kEdgeOn = 1e-7;

using Chain = std::vector<Turning>;
using Segments = std::map<std::uint64_t, const MeshSegment*>;

Segments segmentsBySide(const FaceMesh& mesh) {
    Segments segments;
    for (const MeshSegment& segment : mesh.segments) segments[pairKey(segment.from, segment.to)] = &segment;
    return segments;
}

const MeshSegment* segmentBetween(const Segments& segments, const FaceMesh& mesh, int a, int b) {
    const auto found = segments.find(pairKey(mesh.nodes[a].origin, mesh.nodes[b].origin));
    return found == segments.end() ? nullptr : found->second;
}

// Joins the passages through single triangles: open chains from their beginnings, then the closed ones.
std::vector<Chain> chainsOf(std::span<const std::array<Turning, 2>> passages) {
    const auto keyOf = [](const Turning& side) { return pairKey(side.facing, side.averted); };
    std::map<std::uint64_t, Turning> exitAfter;
    std::set<std::uint64_t> exits;
    for (const auto& [entry, exit] : passages) {
        exitAfter.emplace(keyOf(entry), exit);
        exits.insert(keyOf(exit));
    }
    std::vector<Chain> chains;
    for (const bool closed : {false, true}) {
        for (const auto& [entry, exit] : passages) {
            if (exits.contains(keyOf(entry)) != closed || !exitAfter.contains(keyOf(entry))) continue;
            Chain& chain = chains.emplace_back(Chain{entry});
            while (const auto next = exitAfter.extract(keyOf(chain.back()))) chain.push_back(next.mapped());
        }
    }
    return chains;
}

class SilhouetteFitter {
public:
    SilhouetteFitter(const FaceMesh& faceMesh, double curveTolerance)
        : mesh(faceMesh), surface(faceMesh.face->surface()), segments(segmentsBySide(faceMesh)),
          tolerance(curveTolerance) {}

    std::optional<Curve> fit(const Chain& chain) const {
        std::vector<Vec3> uvs, corners;
        for (const Turning& side : chain) {
            const Vec3 uv = rootOn(side), point = surface.at(uv);
            // A silhouette through a node or a pole meets many sides there; only one of them is kept.
            if (corners.size() > 1 && &side == &chain.back() &&
                distance(point, corners.back()) <= tolerance) {
                uvs.pop_back();
                corners.pop_back();
            }
            if (!corners.empty() && distance(point, corners.back()) <= tolerance) continue;
            uvs.push_back(uv);
            corners.push_back(point);
        }
        if (corners.size() < 2) return std::nullopt;
        const std::vector<double> breaks = distancesAlong(corners);
        const auto pointAt = [&](double t) {
            const auto [i, fraction] = placeAt(breaks, t);
            if (fraction <= 0 || fraction >= 1) return corners[fraction <= 0 ? i : i + 1];
            return surface.at(rootAcross(uvs[i], uvs[i + 1], fraction));
        };
        return fitCurve(pointAt, breaks, kFitShare * tolerance);
    }

private:
    double cosineAt(const Vec3& uv) const { return surface.normal(uv).z; }

    // On an edge the root is looked for along the true trim, so that the silhouette ends on it.
    Vec3 rootOn(const Turning& side) const {
        const Vec3 a = mesh.nodes[side.facing].uv, b = mesh.nodes[side.averted].uv;
        const MeshSegment* segment = segmentBetween(segments, mesh, side.facing, side.averted);
        const auto parametersAt = [&](double fraction) {
            if (!segment) return lerp(a, b, fraction);
            const Curve& pcurve = mesh.face->uses[segment->use].pcurve;
            return surface.besideCreases(
                pcurve.at(std::lerp(segment->range.min, segment->range.max, fraction)), midpoint(a, b));
        };
        return parametersAt(
            findRoot([&](double fraction) { return cosineAt(parametersAt(fraction)); }, 0, 1));
    }

    // From a point between two of the silhouette's, goes sideways to the silhouette by the secant method.
    Vec3 rootAcross(const Vec3& a, const Vec3& b, double fraction) const {
        const Vec3 start = lerp(a, b, fraction), chord = scaled(b - a, mesh.scale);
        const Vec3 sideways{-chord.y / mesh.scale.x, chord.x / mesh.scale.y, 0};
        const auto cosineBeside = [&](double offset) { return cosineAt(start + sideways * offset); };
        double previous = 0, previousCosine = cosineBeside(0);
        // Towards the facing side or away from it, as the cosine asks: so it stays inside a border.
        double offset = std::copysign(1e-3, -previousCosine);
        for (int round = 0; round < 20 && std::abs(previousCosine) > 1e-13; ++round) {
            const double cosine = cosineBeside(offset);
            if (cosine == previousCosine) break;
            const double step = cosine * (previous - offset) / (cosine - previousCosine);
            previous = offset;
            previousCosine = cosine;
            offset = std::clamp(offset + step, -1.0, 1.0);
            if (std::abs(step) < 1e-12) break;
        }
        return std::abs(previousCosine) <= kEdgeOn ? start + sideways * previous : start;
    }

    const FaceMesh& mesh;
    const Surface& surface;
    Segments segments;
    double tolerance;
};

} // namespace

std::vector<std::array<Turning, 2>> findTurnings(const FaceMesh& mesh, std::span<const double> cosines) {
    // Where the surface has no normal of its own, the cosines are noise, and would turn in every triangle.
    std::vector<bool> hasNormal;
    for (const MeshNode& node : mesh.nodes) hasNormal.push_back(mesh.face->surface().hasNormal(node.uv));
    std::vector<std::array<Turning, 2>> passages;
    for (const auto& triangle : mesh.triangles) {
        if (!std::ranges::all_of(triangle, [&](int node) { return hasNormal[node]; })) continue;
        std::optional<Turning> entry, exit;
        for (int side = 0; side < 3; ++side) {
            const int from = triangle[side], to = triangle[(side + 1) % 3];
            if (cosines[from] > kEdgeOn && cosines[to] <= kEdgeOn) entry = {from, to};
            if (cosines[from] <= kEdgeOn && cosines[to] > kEdgeOn) exit = {to, from};
        }
        if (entry && exit) passages.push_back({*entry, *exit});
    }
    if (passages.empty()) return passages;

    const Segments segments = segmentsBySide(mesh);
    std::erase_if(passages, [&](const std::array<Turning, 2>& passage) {
        const int a = passage[0].averted, b = passage[1].averted;
        const MeshSegment* segment = segmentBetween(segments, mesh, a, b);
        return segment && mesh.face->uses[segment->use].edge && std::min(cosines[a], cosines[b]) >= -kEdgeOn;
    });
    return passages;
}

std::vector<Curve> findSilhouettes(const FaceMesh& mesh, double tolerance) {
    std::vector<double> cosines;
    for (const MeshNode& node : mesh.nodes) cosines.push_back(node.normal.z);
    const std::vector<Chain> chains = chainsOf(findTurnings(mesh, cosines));
    if (chains.empty()) return {};
    const SilhouetteFitter fitter(mesh, tolerance);
    std::vector<Curve> curves;
    for (const Chain& chain : chains)
        if (auto curve = fitter.fit(chain)) curves.push_back(std::move(*curve));
    return curves;
}

} // namespace fennick
