// Picks the candidates of a nesting by their boxes.
#include "autoface/nesting/coplanar_faces.h"

namespace autoface {
namespace {

// A spline's polygon is its control polygon, which reaches beyond the curve, so boxes need only nest roughly.
constexpr int64_t kSlack = 5000;

// Each side of `box` may fall short by up to the slack, though a minimum short by exactly 5000
// fails while such a maximum passes.
bool encloses(const PolygonBox& box, const PolygonBox& envelope) {
    return box.min[0] < envelope.min[0] + kSlack && box.max[0] >= envelope.max[0] - kSlack &&
           box.min[1] < envelope.min[1] + kSlack && box.max[1] >= envelope.max[1] - kSlack;
}

Bounds asBounds(const PolygonBox& box) {
    const auto corner = [](const PolygonPoint& point) {
        return Vec3{static_cast<double>(point[0]), static_cast<double>(point[1]), 0};
    };
    return {corner(box.min), corner(box.max)};
}

} // namespace

// Boxes and bounds follow the order of `faces_`, so an index from the tree names both a face and
// its box. The boxes are appended, so this must run only while there is no tree.
void CoplanarFaces::indexBoxes() {
    const PlaneFrame axes = frame();
    indexedNormal_ = model_.planes[plane_].normal;
    std::vector<Bounds> bounds;
    for (const GroupedFace& entry : faces_) {
        boxes_.push_back(boxOf(facePolygonInPlane(model_, model_.faces[entry.face], axes)));
        bounds.push_back(asBounds(boxes_.back()));
    }
    tree_.emplace(bounds);
}

// Reversing a normal keeps the frame's x axis and reverses its y axis.
PolygonBox CoplanarFaces::mirroredIfReversed(const PolygonBox& box) const {
    if (dot(indexedNormal_, model_.planes[plane_].normal) > 0) return box;
    // The y limits swap as they change sign: 2 to 5 becomes -5 to -2. Applied twice it gives the
    // box back, so it serves in both directions between the frames.
    return {{box.min[0], -box.max[1]}, {box.max[0], -box.min[1]}};
}

std::vector<int> CoplanarFaces::rivalsNear(const PolygonBox& envelope, int seedGroup) const {
    // The tree keeps the frame it was built in, so the envelope is turned into that one. Growing
    // it keeps boxes that `encloses` would accept only by the slack.
    std::vector<int> rivals = tree_->touching(grownBy(asBounds(mirroredIfReversed(envelope)), kSlack));
    std::erase_if(rivals, [&](int i) {
        return faces_[i].group <= seedGroup || model_.faces[faces_[i].face].nesting == NestingMark::Outer;
    });
    return rivals;
}

PolygonBox CoplanarFaces::envelopeOf(const GroupedFace& seed) const {
    PolygonBox envelope = boxOf(facePolygonInPlane(model_, model_.faces[seed.face], frame()));
    // Each round takes a higher index than the last, so the loop ends. The envelope only grows, so
    // a box that failed to enclose it cannot do so later.
    for (int taken = -1;;) {
        const std::vector<int> rivals = rivalsNear(envelope, seed.group);
        const auto next = std::ranges::find_if(
            rivals, [&](int i) { return i > taken && encloses(mirroredIfReversed(boxes_[i]), envelope); });
        if (next == rivals.end()) return envelope;
        taken = *next;
        const PolygonBox box = mirroredIfReversed(boxes_[taken]);
        envelope.include(box.min);
        envelope.include(box.max);
    }
}

std::vector<GroupedFace> CoplanarFaces::candidatesFor(const GroupedFace& seed) {
    std::vector<GroupedFace> candidates{seed};
    // With groups in ascending order, no later group means no rivals, and the index need not be
    // built.
    if (faces_.back().group == seed.group) return candidates;
    if (!tree_) indexBoxes();
    const PolygonBox envelope = envelopeOf(seed);
    // The test now runs the other way: the envelope has to hold the rival.
    for (const int i : rivalsNear(envelope, seed.group))
        if (encloses(envelope, mirroredIfReversed(boxes_[i]))) candidates.push_back(faces_[i]);
    return candidates;
}

} // namespace autoface
