// Triangulates each face inside its outline: grid points first, then a split of every side that breaks a
// limit.
#include "standin/fennick/meshing/mesh.h"

#include "standin/fennick/geometry/box_index.h"
#include "standin/fennick/meshing/outline.h"
#include "standin/fennick/meshing/planar_mesh.h"

#include <map>
#include <numeric>
#include <set>
#include <unordered_set>
#include <utility>

namespace fennick {
namespace {

// What all faces of a mesh work on together.
struct Shared {
    const MeshLimits& limits;
    const Outline& outline;
    std::vector<Vec3>& points;
    // The pairs of outline points that an edge or a triangle joins. If a second face joined them too, four
    // triangles would meet there.
    std::unordered_set<std::uint64_t> joined;
    // Points that a face could not tell apart, and that so must be one in all faces.
    std::vector<std::pair<int, int>> welds;
};

class FaceMesher {
public:
    FaceMesher(FaceMesh& target, Shared& common)
        : mesh(target), shared(common), face(*target.face), surface(face.surface()),
          grid(common.outline.gridOf(face)) {}

    bool run() {
        mesh.scale = grid.scale();
        if (!(mesh.scale.x > 0 && mesh.scale.y > 0 && isFinite(mesh.scale))) return true; // it has no area
        if (!mayMeetLengthLimit()) return false;
        addOutline();
        outlineNodes = countOf(mesh.nodes);
        addGridPoints();
        if (!triangulate() || !refine()) return false;
        separateSpokes();
        collectTriangles();
        return true;
    }

private:
    const Vec3& pointOf(int node) const { return shared.points[mesh.nodes[node].point]; }

    MeshNode nodeAt(const Vec3& uv, int point, int origin) const {
        const SurfacePoint regular = surface.regularNear(uv);
        return {.uv = uv,
                .normal = regular.normal(),
                .point = point,
                .origin = origin,
                .hasOwnNormal = surface.hasOwnNormal(regular)};
    }

    int addNode(const Vec3& uv, int point) {
        mesh.nodes.push_back(nodeAt(uv, point, countOf(mesh.nodes)));
        return mesh.nodes.back().origin;
    }

    int addInnerNode(const Vec3& uv) {
        shared.points.push_back(surface.at(uv));
        return addNode(uv, countOf(shared.points) - 1);
    }

    // The uses that meet at a vertex share a node, gaps or not; but on a seam or a pole it has several.
    int vertexNode(const OutlinePoint& place) {
        constexpr double kSameCorner = 1e-2; // in cells
        const auto [first, last] = vertexNodes.equal_range(place.point);
        for (auto entry = first; entry != last; ++entry)
            if (maxNorm(grid.cellOf(mesh.nodes[entry->second].uv) - grid.cellOf(place.uv)) < kSameCorner)
                return entry->second;
        return vertexNodes.emplace(place.point, addNode(place.uv, place.point))->second;
    }

    void addOutline() {
        std::vector<std::vector<OutlinePoint>> polylines;
        std::vector<int> starts;
        for (int use = 0; use < countOf(face.uses); ++use)
            starts.push_back(vertexNode(polylines.emplace_back(shared.outline.along(face, use)).front()));
        for (int index = 0; index < countOf(face.uses); ++index) {
            const Use& use = face.uses[index];
            const std::vector<OutlinePoint>& polyline = polylines[index];
            const int end = use.isInner() ? vertexNode(polyline.back()) : starts[use.next];
            for (int i = 1, from = starts[index]; i < countOf(polyline); ++i) {
                const int to = i + 1 < countOf(polyline) ? addNode(polyline[i].uv, polyline[i].point) : end;
                addSegment({from, to, index, {polyline[i - 1].t, polyline[i].t}});
                from = to;
            }
        }
    }

    void addSegment(const MeshSegment& segment) {
        mesh.segments.push_back(segment);
        const Vec3 centre = surface.at(face.uses[segment.use].pcurve.at(middle(segment.range)));
        segmentSags.push_back(distanceToSegment(centre, pointOf(segment.from), pointOf(segment.to)));
    }

    // The grid's inner crossings, but for those that would make slivers with the outline. Those outside the
    // face stay unused.
    void addGridPoints() {
        constexpr double kClearance = 0.4; // in cells
        const int columns = countOf(grid.lines(0)), rows = countOf(grid.lines(1));
        if (columns < 3 || rows < 3) return;
        std::vector<bool> blocked(columns * rows);
        for (const MeshSegment& segment : mesh.segments) {
            const Vec3 a = grid.cellOf(mesh.nodes[segment.from].uv),
                       b = grid.cellOf(mesh.nodes[segment.to].uv);
            const Bounds near = widened(boxAround(a, b), kClearance);
            for (int i = static_cast<int>(std::ceil(near.min.x)); i <= near.max.x; ++i)
                for (int j = static_cast<int>(std::ceil(near.min.y)); j <= near.max.y; ++j)
                    if (distanceToSegment({double(i), double(j), 0}, a, b) < kClearance)
                        blocked[i * rows + j] = true;
        }
        for (int i = 1; i + 1 < columns; ++i)
            for (int j = 1; j + 1 < rows; ++j)
                if (!blocked[i * rows + j]) addInnerNode({grid.lines(0)[i], grid.lines(1)[j], 0});
    }

    bool triangulate() {
        std::vector<Vec3> positions;
        for (const MeshNode& node : mesh.nodes) positions.push_back(scaled(node.uv, mesh.scale));
        std::vector<Constraint> constraints;
        for (const MeshSegment& segment : mesh.segments)
            constraints.push_back({segment.from, segment.to, face.uses[segment.use].isInner() ? 0 : 1});
        planar = PlanarMesh::triangulate(positions, constraints);
        if (!planar) return false;
        for (int node = 0; node < outlineNodes; ++node)
            if (const int same = planar->representative(node); same != node)
                shared.welds.emplace_back(mesh.nodes[node].point, mesh.nodes[same].point);
        adoptNewPoints();
        return true;
    }

    void adoptNewPoints() {
        while (countOf(mesh.nodes) < planar->pointCount())
            addInnerNode(
                scaled(planar->position(countOf(mesh.nodes)), {1 / mesh.scale.x, 1 / mesh.scale.y, 0}));
    }

    // The node as it is seen from a place in the face: at a pole it has that place's meridian, and on a
    // crease the normal of that side.
    MeshNode seenFrom(int index, const Vec3& place) const {
        const MeshNode& node = mesh.nodes[index];
        Vec3 uv = node.uv;
        if (const auto axis = surface.poleAxis(uv)) uv[*axis] = place[*axis];
        uv = surface.besideCreases(uv, place);
        if (uv == node.uv) return node;
        return nodeAt(uv, node.point, node.origin);
    }

    double gapAt(const Vec3& uv, const Vec3& point) const {
        const SurfacePoint there = surface.evaluate(uv);
        return std::abs(dot(there.point - point, there.normal()));
    }

    double sagOfSide(const MeshNode& a, const MeshNode& b) const {
        return gapAt(midpoint(a.uv, b.uv), midpoint(shared.points[a.point], shared.points[b.point]));
    }

    // At a triangle's middle; 0 at a pole, where the middles in space and in the parameters do not
    // correspond.
    double sagOfTriangle(const std::array<int, 3>& corners) const {
        Vec3 uv{}, point{};
        for (const int corner : corners) {
            if (surface.poleAxis(mesh.nodes[corner].uv)) return 0;
            uv += mesh.nodes[corner].uv / 3;
            point += pointOf(corner) / 3;
        }
        return gapAt(uv, point);
    }

    bool isDiagonal(int from, int to) const {
        return std::max(from, to) < outlineNodes && !surface.poleAxis(mesh.nodes[from].uv) &&
               !surface.poleAxis(mesh.nodes[to].uv);
    }

    // A triangle with no side beyond the limit covers at most an equilateral one's area, and a mesh has
    // about half as many nodes as triangles: false if the face is too large for the most nodes it may have.
    // No surface within the face's outline has less area than the outline's vector area.
    // The area is summed about a point of the outline, so that far from the origin it is not lost to the
    // rounding of the points' own size.
    bool mayMeetLengthLimit() const {
        const double side = shared.limits.faces.maxLength;
        if (side == HUGE_VAL) return true;
        Vec3 vectorArea{};
        std::optional<Vec3> about;
        for (int use = 0; use < countOf(face.uses); ++use) {
            const std::vector<OutlinePoint> polyline = shared.outline.along(face, use);
            if (!about && !polyline.empty()) about = shared.points[polyline.front().point];
            for (std::size_t i = 1; i < polyline.size(); ++i)
                vectorArea += cross(shared.points[polyline[i - 1].point] - *about,
                                    shared.points[polyline[i].point] - *about) /
                              2;
        }
        return !(length(vectorArea) > std::sqrt(3.0) / 2 * side * side * double(shared.limits.maxNodes));
    }

    // By what factor a free side exceeds the limits; 0 if it is too short to be split. Without `withTurn`,
    // only the limits that enough splits always meet count: length, and sag where the surface has normals.
    double excessOf(int from, int to, bool withTurn = true) const {
        // Even steps along an edge keep to the angle only about this well, and the sides beside them no
        // better.
        constexpr double kAngleSlack = 1.1;
        const Limits& limits = shared.limits.faces;
        const MeshNode a = seenFrom(from, mesh.nodes[to].uv), b = seenFrom(to, mesh.nodes[from].uv);
        const Vec3 step = b.uv - a.uv, least = grid.size() * shared.limits.minFraction;
        const double span = distance(pointOf(from), pointOf(to));
        if (span <= limits.minLength) return 0;
        if (withTurn && isDiagonal(from, to) && shared.joined.contains(pairKey(a.point, b.point)))
            return HUGE_VAL;
        if (std::abs(step.x) <= least.x && std::abs(step.y) <= least.y) return 0;
        if (surface.isAffine()) return span / limits.maxLength;
        // Where the surface folds onto a line its normals are rounding's: their angle says nothing of the
        // mesh, and no split would bring it within the limit.
        const bool ownNormals = a.hasOwnNormal && b.hasOwnNormal;
        const double turn = withTurn && ownNormals ? angleBetween(a.normal, b.normal) : 0;
        const double sag = limits.chord < HUGE_VAL && (withTurn || ownNormals) ? sagOfSide(a, b) : 0;
        return std::max({span / limits.maxLength, turn / (kAngleSlack * limits.angle), sag / limits.chord});
    }

    std::optional<int> sideToSplit(const PlanarMesh::Triangle& triangle) const {
        if (mesh.isCollapsed(triangle.corner)) return std::nullopt;
        std::array<double, 3> excess{};
        for (int side = 0; side < 3; ++side)
            if (triangle.neighbour[side] != PlanarMesh::kNone)
                excess[side] = excessOf(triangle.corner[side], triangle.corner[(side + 1) % 3]);
        const auto worst = std::ranges::max_element(excess);
        // The middle of a triangle sags at most a third more than its worst side.
        const bool bulges = *worst > 0.7 && sagOfTriangle(triangle.corner) > shared.limits.faces.chord;
        if (*worst <= 1 && !bulges) return std::nullopt;
        return static_cast<int>(worst - excess.begin());
    }

    // False if refinement stops, on the most nodes a face may have or on too many changes, and leaves a side
    // beyond the limits on length or sag.
    bool refine() {
        // A surface that folds or has a cusp never meets the limit on the angle: refinement for it stops
        // once it has added this many nodes for each it began with, and as many again as a fixed allowance.
        constexpr std::size_t kMostGrowth = 20, kLeastAllowance = 2000;
        const std::size_t mostNodes =
            std::min(kMostGrowth * mesh.nodes.size() + kLeastAllowance, shared.limits.maxNodes);
        // A split changes some ten triangles. Where splits change many more, the outline is heaped in a small
        // part of the face, and going on would take time quadratic in its points.
        constexpr std::size_t kChangesPerNode = 64;
        std::vector<int> pending(planar->triangles().size());
        std::iota(pending.begin(), pending.end(), 0);
        const auto mayGoOn = [&] {
            return mesh.nodes.size() < mostNodes && pending.size() < kChangesPerNode * mesh.nodes.size();
        };
        std::size_t looked = 0;
        for (; looked < pending.size() && mayGoOn(); ++looked) {
            const int triangle = pending[looked];
            if (const auto side = sideToSplit(planar->triangles()[triangle]))
                if (planar->split(triangle, *side, pending)) adoptNewPoints();
        }
        return looked == pending.size() ||
               std::ranges::none_of(planar->triangles(),
                                    [&](const auto& triangle) { return breaksLimits(triangle); });
    }

    // Whether a side between two triangles is beyond what splits always mend.
    bool breaksLimits(const PlanarMesh::Triangle& triangle) const {
        // A side only this little beyond a limit counts as within it: a split would leave halves far within
        // it, and the mesh serves as one that meets it.
        constexpr double kMostExcess = 1.01;
        if (mesh.isCollapsed(triangle.corner)) return false;
        for (int side = 0; side < 3; ++side)
            if (triangle.neighbour[side] != PlanarMesh::kNone &&
                excessOf(triangle.corner[side], triangle.corner[(side + 1) % 3], false) > kMostExcess)
                return true;
        return false;
    }

    // The triangle and side of a second spoke from some node to a pole. In space it would lie on the first.
    std::optional<std::pair<int, int>> findDoubleSpoke(const std::set<int>& atPoles) const {
        std::map<std::pair<int, int>, std::pair<int, int>> spokes;
        for (const int index : atPoles) {
            const auto& [corners, neighbours] = planar->triangles()[index];
            for (int side = 0; side < 3 && !mesh.isCollapsed(corners); ++side) {
                const MeshNode& to = mesh.nodes[corners[(side + 1) % 3]];
                if (!surface.poleAxis(to.uv)) continue;
                const auto [first, isNew] = spokes.try_emplace({corners[side], to.point}, index, side);
                if (!isNew)
                    return neighbours[side] != PlanarMesh::kNone ? std::pair{index, side} : first->second;
            }
        }
        return std::nullopt;
    }

    bool touchesPole(int triangle) const {
        return std::ranges::any_of(planar->triangles()[triangle].corner, [&](int node) {
            return surface.poleAxis(mesh.nodes[node].uv).has_value();
        });
    }

    // All triangles are looked at once; after that, only those at a pole and those that a split changed.
    void separateSpokes() {
        constexpr int kMaxSplits = 64;
        std::vector<int> changed(planar->triangles().size());
        std::iota(changed.begin(), changed.end(), 0);
        std::set<int> atPoles;
        for (int splits = 0; splits < kMaxSplits; ++splits) {
            for (const int triangle : std::exchange(changed, {}))
                if (touchesPole(triangle)) atPoles.insert(triangle);
            const auto spoke = findDoubleSpoke(atPoles);
            if (!spoke || !planar->split(spoke->first, spoke->second, changed)) return;
            adoptNewPoints();
        }
    }

    // A node on a crease has a twin for each side, with the normal of that side.
    int twinFor(int node, const Vec3& centre) {
        const Vec3 uv = surface.besideCreases(mesh.nodes[node].uv, centre);
        if (uv == mesh.nodes[node].uv) return node;
        const auto [entry, isNew] = twins.try_emplace({node, uv.x, uv.y}, countOf(mesh.nodes));
        if (isNew) mesh.nodes.push_back(nodeAt(uv, mesh.nodes[node].point, node));
        return entry->second;
    }

    // The worst sag along the segments that a constrained side follows. The triangulation splits a segment
    // where a point lies on it or another crosses it; a piece has no key of its own, and is found by the
    // chord it lies on.
    class SagsAlong {
    public:
        explicit SagsAlong(const FaceMesher& mesher) : owner(mesher) {
            const std::vector<MeshSegment>& segments = owner.mesh.segments;
            for (std::size_t i = 0; i < segments.size(); ++i)
                byEnds.emplace_back(pairKey(owner.planar->representative(segments[i].from),
                                            owner.planar->representative(segments[i].to)),
                                    owner.segmentSags[i]);
            std::ranges::sort(byEnds);
        }

        double of(int from, int to) {
            const std::uint64_t key = pairKey(from, to);
            auto along = std::ranges::lower_bound(byEnds, key, {}, &Along::first);
            if (along == byEnds.end() || along->first != key) return ofPiece(from, to);
            double most = 0;
            for (; along != byEnds.end() && along->first == key; ++along)
                most = std::max(most, along->second);
            return most;
        }

    private:
        using Along = std::pair<std::uint64_t, double>; // by the pair of nodes of each segment, ascending

        Vec3 at(int node) const { return owner.planar->position(owner.planar->representative(node)); }

        // Each split puts its point within a cell of what it splits; a piece split again drifts by as much.
        double reach() const { return 8 * owner.planar->spacing(); }

        double ofPiece(int from, int to) {
            const std::vector<MeshSegment>& segments = owner.mesh.segments;
            if (!chords) {
                std::vector<Bounds> boxes;
                for (const MeshSegment& segment : segments)
                    boxes.push_back(widened(boxAround(at(segment.from), at(segment.to)), reach()));
                chords.emplace(boxes);
            }
            const Vec3 a = at(from), b = at(to);
            double most = 0;
            for (const int i : chords->find(boxAround(a, b))) {
                const Vec3 p = at(segments[i].from), q = at(segments[i].to);
                if (distanceToSegment(a, p, q) <= reach() && distanceToSegment(b, p, q) <= reach())
                    most = std::max(most, owner.segmentSags[i]);
            }
            return most;
        }

        const FaceMesher& owner;
        std::vector<Along> byEnds;
        std::optional<BoxIndex> chords; // of the segments, built for the first piece
    };

    void collectTriangles() {
        SagsAlong along(*this);
        const std::vector<PlanarMesh::Triangle>& triangles = planar->triangles();
        mesh.sags.assign(triangles.size(), 0);
        for (int index = 0; index < countOf(triangles); ++index) {
            const auto& [corners, neighbours] = triangles[index];
            Vec3 centre{};
            for (int side = 0; side < 3; ++side) {
                const int from = corners[side], to = corners[(side + 1) % 3];
                centre += mesh.nodes[from].uv / 3;
                const MeshNode a = seenFrom(from, mesh.nodes[to].uv), b = seenFrom(to, mesh.nodes[from].uv);
                if (neighbours[side] == PlanarMesh::kNone) {
                    // Off a curved surface, a piece also sags across it.
                    const double across = surface.isAffine() ? 0 : sagOfSide(a, b);
                    mesh.sags[index] = std::max({mesh.sags[index], along.of(from, to), across});
                    continue;
                }
                if (from > to) continue;
                if (isDiagonal(from, to)) shared.joined.insert(pairKey(a.point, b.point));
                if (surface.isAffine()) continue;
                // A side between two triangles sags as the surface under it, for both.
                const double sag = sagOfSide(a, b);
                for (const int beside : {index, neighbours[side]})
                    mesh.sags[beside] = std::max(mesh.sags[beside], sag);
            }
            mesh.triangles.push_back(
                {twinFor(corners[0], centre), twinFor(corners[1], centre), twinFor(corners[2], centre)});
        }
    }

    FaceMesh& mesh;
    Shared& shared;
    const Face& face;
    const Surface& surface;
    const FaceGrid& grid;
    int outlineNodes = 0;
    std::multimap<int, int> vertexNodes; // by point
    std::map<std::tuple<int, double, double>, int> twins;
    std::vector<double> segmentSags; // of each segment: how far the middle of its use is off it
    std::optional<PlanarMesh> planar;
};

void noteEdgeSegments(const Face& face, Shared& shared) {
    for (int use = 0; use < countOf(face.uses); ++use) {
        const std::vector<OutlinePoint> polyline = shared.outline.along(face, use);
        for (std::size_t i = 1; i < polyline.size(); ++i)
            shared.joined.insert(pairKey(polyline[i - 1].point, polyline[i].point));
    }
}

void weld(Mesh& mesh, std::span<const std::pair<int, int>> pairs) {
    std::vector<int> parent(mesh.points.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](int point) {
        while (parent[point] != point) point = parent[point] = parent[parent[point]];
        return point;
    };
    for (const auto& [a, b] : pairs) parent[root(a)] = root(b);
    for (FaceMesh& face : mesh.faces)
        for (MeshNode& node : face.nodes) node.point = root(node.point);
}

} // namespace

bool FaceMesh::isCollapsed(const std::array<int, 3>& triangle) const {
    const int a = nodes[triangle[0]].point, b = nodes[triangle[1]].point, c = nodes[triangle[2]].point;
    return a == b || b == c || c == a;
}

Mesh meshFaces(std::span<const Face* const> faces, const MeshLimits& limits) {
    // About what a 32-bit process has room for.
    constexpr std::size_t kMaxPoints = 1 << 23;
    Mesh mesh;
    const Outline outline(faces, limits, mesh.points);
    Shared shared{limits, outline, mesh.points, {}, {}};
    for (const Face* face : faces)
        if (outline.meshes(*face)) noteEdgeSegments(*face, shared);
    for (const Face* face : faces) {
        FaceMesh& faceMesh = mesh.faces.emplace_back(FaceMesh{.face = face});
        if (!outline.meshes(*face) || mesh.points.size() > kMaxPoints || !FaceMesher(faceMesh, shared).run())
            mesh.complete = false;
    }
    weld(mesh, shared.welds);
    return mesh;
}

Mesh meshBody(const Body& body, const MeshLimits& limits) {
    std::vector<const Face*> faces;
    for (const Face& face : body.faces) faces.push_back(&face);
    return meshFaces(faces, limits);
}

} // namespace fennick
