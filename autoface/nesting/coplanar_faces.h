// The faces of all groups that lie in one plane, and the search for those that may nest with a given one.
#pragma once

#include "autoface/core/box_tree.h"
#include "autoface/curves/polygons.h"

#include <optional>

namespace autoface {

struct GroupedFace {
    int group;
    int position; // in the group's list
    int face;
};

class CoplanarFaces {
public:
    CoplanarFaces(const Model& model, int plane) : model_(model), plane_(plane) {}

    // In the order of the groups and their lists, before any search.
    void add(const GroupedFace& face) { faces_.push_back(face); }

    // The seed, then the faces of later groups that lie within its envelope: the box of the seed, grown by
    // each face in turn that encloses it. Faces that are an outer boundary already are left out.
    std::vector<GroupedFace> candidatesFor(const GroupedFace& seed);

    PlaneFrame frame() const { return planeFrame(model_.planes[plane_], model_.tolerances); }

private:
    void indexBoxes();
    PolygonBox mirroredIfReversed(const PolygonBox& box) const;
    std::vector<int> rivalsNear(const PolygonBox& envelope, int seedGroup) const;
    PolygonBox envelopeOf(const GroupedFace& seed) const;

    const Model& model_;
    int plane_;
    std::vector<GroupedFace> faces_;
    Vec3 indexedNormal_{}; // the boxes belong to this normal; nesting may reverse the plane's
    std::vector<PolygonBox> boxes_;
    std::optional<BoxTree> tree_;
};

} // namespace autoface
