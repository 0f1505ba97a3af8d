// A body's coarse mesh as a means of search: a facet says where to look, and the true surface has the answer.
#pragma once

#include "standin/fennick/meshing/mesh.h"
#include "standin/fennick/topology/trim_region.h"

namespace fennick {

struct Facet {
    std::array<Vec3, 3> corners, uv, normals;
    double margin; // its part of the face keeps within this distance
    int face;      // the position among the body's faces

    Bounds bounds() const { return widened(boxAround(corners), margin); }
    // The parameters at the facet's point that is nearest to this one.
    Vec3 parametersNear(const Vec3& point) const;
    // The same for the xy projection, with the distance in it.
    std::pair<Vec3, double> parametersUnder(const Vec3& point) const;
    // The fractions of a segment between which it may be within the margin, plus `slack`, of the facet.
    std::optional<Interval> clip(const Vec3& from, const Vec3& to, double slack) const;
};

// It refers to the body's faces, but not to their edges, so it stays valid when these are split or sewn.
class FacetIndex {
public:
    static constexpr double kUsualAngle = 20 * kDegree;

    FacetIndex(const Body& body, double angle);

    const Mesh& mesh() const { return coarseMesh; }
    const std::vector<Facet>& facets() const { return all; }
    // Holds the faces; none if there are none.
    const std::optional<Bounds>& bounds() const { return box; }
    const Face& face(const Facet& facet) const { return *coarseMesh.faces[facet.face].face; }
    const TrimRegion& region(const Facet& facet) const;

    // The facets whose bounds meet the box.
    std::vector<const Facet*> meeting(const Bounds& target) const;
    // The facets whose bounds meet the line through the point along z.
    std::vector<const Facet*> alongZ(const Vec3& point) const;

private:
    void addFace(int index);
    std::vector<const Facet*> search(std::optional<BoxIndex>& index, const Bounds& target,
                                     bool projected) const;

    Mesh coarseMesh;
    std::vector<Facet> all;
    std::optional<Bounds> box;
    // Each of these is built when first needed.
    mutable std::optional<BoxIndex> inSpace, inProjection;
    mutable std::vector<std::unique_ptr<TrimRegion>> regions;
};

} // namespace fennick
