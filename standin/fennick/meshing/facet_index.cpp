// Indexing a body's facets by their boxes, and from a facet to the parameters of a point near it.
#include "standin/fennick/meshing/facet_index.h"

#include "standin/fennick/inspection.h"

namespace fennick {
namespace {

// The parameters at the triangle's point that is nearest to the given one, and the distance between the two.
std::pair<Vec3, double> nearestOn(const std::array<Vec3, 3>& corners, const std::array<Vec3, 3>& uv,
                                  const Vec3& point) {
    // Left at its full length, twice the triangle's area: each weight below is then a barycentric
    // coordinate times the squared length of this normal, which the last line divides out.
    const Vec3 normal = cross(corners[1] - corners[0], corners[2] - corners[0]);
    std::pair<Vec3, double> onSides{uv[0], HUGE_VAL};
    Vec3 weighted{};
    bool isOver = true;
    for (int i = 0; i < 3; ++i) {
        const int next = (i + 1) % 3;
        const double weight = dot(cross(corners[next] - corners[i], point - corners[i]), normal);
        // The weight of a side belongs to the corner opposite it. For corners (0,0), (1,0), (0,1)
        // and the point (0.25, 0.25) the weights are 0.25, 0.5 and 0.25, for corners 2, 0 and 1.
        weighted += uv[(i + 2) % 3] * weight;
        // Strictly positive, so a triangle without area, whose weights are all 0, is answered from
        // its sides and never reaches the division by its normal's length.
        isOver = isOver && weight > 0;
        const double fraction = fractionAlong(point, corners[i], corners[next]);
        const double away = distance(point, lerp(corners[i], corners[next], fraction));
        if (away < onSides.second) onSides = {lerp(uv[i], uv[next], fraction), away};
    }
    if (!isOver) return onSides;
    return {weighted / lengthSquared(normal), std::abs(dot(point - corners[0], unit(normal)))};
}

MeshLimits limitsFor(double angle, double tolerance) {
    MeshLimits limits;
    // The angle comes in radians and is passed on in degrees: `kUsualAngle` becomes 20.
    limits.edges = limits.faces = Limits::of(0, angle / kDegree, 0, tolerance);
    return limits;
}

} // namespace

Vec3 Facet::parametersNear(const Vec3& point) const { return nearestOn(corners, uv, point).first; }

// A facet that stands upright has no area in the projection, so its answer comes from its sides.
std::pair<Vec3, double> Facet::parametersUnder(const Vec3& point) const {
    return nearestOn({flat(corners[0]), flat(corners[1]), flat(corners[2])}, uv, flat(point));
}

// Clips at the five planes of the prism around the facet.
std::optional<Interval> Facet::clip(const Vec3& from, const Vec3& to, double slack) const {
    const Vec3 normal = unit(cross(corners[1] - corners[0], corners[2] - corners[0]));
    Interval inside{0, 1};
    const auto keepBehind = [&](const Vec3& origin, const Vec3& outward) {
        // How far each end lies beyond the plane once it is moved out by margin and slack;
        // positive is outside.
        const double a = dot(from - origin, outward) - margin - slack,
                     b = dot(to - origin, outward) - margin - slack;
        // With a = 1 and b = -3 the segment enters at 1/4. If both ends are outside, the infinite
        // minimum leaves the interval empty, whatever the other planes do.
        if (a > 0)
            inside.min = std::max(inside.min, b > 0 ? HUGE_VAL : a / (a - b));
        else if (b > 0)
            inside.max = std::min(inside.max, a / (a - b));
    };
    keepBehind(corners[0], normal);
    keepBehind(corners[0], -normal);
    for (int i = 0; i < 3; ++i)
        keepBehind(corners[i], unit(cross(corners[(i + 1) % 3] - corners[i], normal)));
    // Equal ends still count: the segment then touches the prism at one point.
    if (inside.min > inside.max) return std::nullopt;
    return inside;
}

// `regions` takes its size from `coarseMesh`, so it must stay declared after it in the class.
FacetIndex::FacetIndex(const Body& body, double angle)
    : coarseMesh(meshBody(body, limitsFor(angle, body.tolerance))), regions(coarseMesh.faces.size()) {
    for (int index = 0; index < countOf(coarseMesh.faces); ++index) addFace(index);
}

void FacetIndex::addFace(int index) {
    const FaceMesh& faceMesh = coarseMesh.faces[index];
    std::optional<Bounds> faceBox;
    for (std::size_t triangle = 0; triangle < faceMesh.triangles.size(); ++triangle) {
        const std::array<int, 3>& corners = faceMesh.triangles[triangle];
        if (faceMesh.isCollapsed(corners)) continue;
        // From its own sides, so that a side far off the face widens no other facet. The face may be further
        // off elsewhere than at the middles of sides.
        Facet& facet = all.emplace_back(Facet{.margin = 1.5 * faceMesh.sags[triangle], .face = index});
        for (int i = 0; i < 3; ++i) {
            const MeshNode& node = faceMesh.nodes[corners[i]];
            facet.corners[i] = coarseMesh.points[node.point];
            facet.uv[i] = node.uv;
            facet.normals[i] = node.normal;
        }
        extend(faceBox ? *faceBox : faceBox.emplace(facet.bounds()), facet.bounds());
    }
    // Every triangle was collapsed: the face adds neither facets nor bounds.
    if (!faceBox) return;
    // The control points bound a face too, and often exactly.
    const Bounds hull = faceMesh.face->hull();
    // What the two boxes share: spans of -0.2 to 5 from the facets and 0 to 4 from the hull give 0
    // to 4.
    const Bounds both{clampTo(hull, faceBox->min), clampTo(hull, faceBox->max)};
    extend(box ? *box : box.emplace(both), both);
}

const TrimRegion& FacetIndex::region(const Facet& facet) const {
    // The slots are never resized after construction, so a returned reference lasts as long as the
    // index.
    std::unique_ptr<TrimRegion>& cached = regions[facet.face];
    if (!cached) cached = std::make_unique<TrimRegion>(face(facet));
    return *cached;
}

std::vector<const Facet*> FacetIndex::meeting(const Bounds& target) const {
    return search(inSpace, target, false);
}

std::vector<const Facet*> FacetIndex::alongZ(const Vec3& point) const {
    return search(inProjection, boundsOf(flat(point)), true);
}

std::vector<const Facet*> FacetIndex::search(std::optional<BoxIndex>& index, const Bounds& target,
                                             bool projected) const {
    if (!index) {
        std::vector<Bounds> boxes;
        // One box for each facet in the order of `all`, so that a position found in the index is
        // also the facet's.
        for (const Facet& facet : all) {
            const Bounds reach = widened(facet.bounds(), face(facet).body->tolerance);
            boxes.push_back(projected ? flat(reach) : reach);
        }
        index.emplace(boxes);
    }
    std::vector<const Facet*> found;
    for (const int i : index->find(target)) found.push_back(&all[i]);
    return found;
}

std::vector<SearchFacet> searchFacetsOf(const FkBrep& brep) {
    std::vector<SearchFacet> result;
    for (const Facet& facet : bodyOf(brep).facets().facets()) result.push_back({facet.corners, facet.margin});
    return result;
}

} // namespace fennick
