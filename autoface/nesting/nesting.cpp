// Finds the holes plane by plane, and keeps the sets of groups that belong together.
#include "autoface/nesting/nesting.h"

#include "autoface/core/failure.h"
#include "autoface/nesting/containment.h"
#include "autoface/nesting/coplanar_faces.h"

namespace autoface {
namespace {

constexpr int kPlaneNotNested = 2;

struct NestedFace : GroupedFace {
    NestingMark role;
    bool flip; // its group and the outer's must have opposite orientations
};

// A hole must run clockwise and an island counter-clockwise; if not, its group is inside out.
bool groupFlipForHole(int turningSense, int mark) { return turningSense != mark; }

// Makes the face with holes that the seed belongs to, if any, and returns its parts in candidate order.
std::vector<NestedFace> nestFacesOfPlane(Model& model, CoplanarFaces& coplanar, const GroupedFace& seed) {
    const std::vector<GroupedFace> candidates = coplanar.candidatesFor(seed);
    if (candidates.size() < 2) return {};
    std::vector<Polygon> polygons;
    for (const GroupedFace& candidate : candidates)
        polygons.push_back(facePolygonInPlane(model, model.faces[candidate.face], coplanar.frame()));
    const Containment found = findContainment(polygons);

    const GroupedFace& outer = candidates[found.outer];
    const int plane = planeIndex(model.faces[seed.face].plane);
    const int outerSense = boundaryTurningSense(polygons[found.outer]);
    if (outerSense < 0) model.planes.reverseNormal(plane);

    FaceRecord face{kPlanarWithHolesClass, {}, FaceDetail::None, plane + 1, NestingMark::Outer,
                    {{outer.face, false}}};
    std::vector<NestedFace> nested;
    for (int i = 0; i < std::ssize(candidates); ++i) {
        if (i == found.outer) nested.push_back({outer, NestingMark::Outer, false});
        if (found.marks[i] == 0) continue;
        const int sense = outerSense * boundaryTurningSense(polygons[i]);
        const bool runsTheWrongWay = groupFlipForHole(sense, found.marks[i]);
        nested.push_back({candidates[i], NestingMark::Hole, runsTheWrongWay});
        // The face takes each loop the way round that its part needs: a hole clockwise, an island in a hole
        // counter-clockwise, so that the island fills its part of the face and is not cut out of it.
        face.boundaries.push_back({candidates[i].face, runsTheWrongWay});
    }
    model.groups[outer.group].faces[outer.position] = model.addFace(std::move(face));
    return nested;
}

class Nesting {
public:
    explicit Nesting(Model& model) : model_(model), largestOuterArea_(model.groups.size()) {
        for (int plane = 0; plane < model.planes.size(); ++plane) coplanar_.emplace_back(model, plane);
        for (int group = 0; group < std::ssize(model.groups); ++group)
            for (const GroupedFace& entry : planarFacesOf(group)) coplanarWith(entry).add(entry);
    }

    // The last group has no later one to nest with, so it is in a set only if it is alone or was drawn in.
    void run() {
        const int groupCount = static_cast<int>(model_.groups.size());
        for (int group = 0; group < (groupCount == 1 ? 1 : groupCount - 1); ++group) nestGroup(group);
        for (const std::vector<int>& set : model_.nestingSets) turnOutsideOut(set);
    }

private:
    std::vector<GroupedFace> planarFacesOf(int group) const {
        const std::vector<int>& faces = model_.groups[group].faces;
        std::vector<GroupedFace> planar;
        for (int position = 0; position < std::ssize(faces); ++position)
            if (model_.faces[faces[position]].isPlanar())
                planar.push_back({group, position, faces[position]});
        return planar;
    }

    CoplanarFaces& coplanarWith(const GroupedFace& entry) {
        return coplanar_[planeIndex(model_.faces[entry.face].plane)];
    }

    void nestGroup(int group) {
        int set = firstFreeSet();
        for (const GroupedFace& seed : planarFacesOf(group)) {
            if (model_.faces[seed.face].nesting != NestingMark::None) continue;
            std::vector<NestedFace> nested;
            if (statusOf([&] { nested = nestFacesOfPlane(model_, coplanarWith(seed), seed); }) != 0)
                throw Failure(kPlaneNotNested);
            if (!nested.empty()) set = join(nested, set);
        }
        if (model_.groups[group].nestingSet == kNoSet) addGroupToSet(set, group);
    }

    // Brings the groups of one face with holes into `set`, or into a lower set that one of them is in.
    int join(const std::vector<NestedFace>& nested, int set) {
        const NestedFace& outer = *std::ranges::find(nested, NestingMark::Outer, &NestedFace::role);
        double& largest = largestOuterArea_[outer.group];
        largest = std::max(largest, length(areaVector(model_, model_.faces[outer.face])));
        orientHoles(nested, model_.groups[outer.group]);
        for (const NestedFace& entry : nested) {
            model_.faces[entry.face].nesting = entry.role;
            const int present = model_.groups[entry.group].nestingSet;
            if (present == kNoSet) {
                addGroupToSet(set, entry.group);
            } else if (present != set) {
                mergeSets(std::min(set, present), std::max(set, present));
                set = std::min(set, present);
            }
        }
        return set;
    }

    // The first hole of each group or set that is new to the outer decides for all of that set.
    void orientHoles(const std::vector<NestedFace>& nested, const LoopGroup& outer) {
        const auto leaderOf = [&](const LoopGroup& group) {
            return group.nestingSet == kNoSet ? &group
                                              : &model_.groups[model_.nestingSets[group.nestingSet].front()];
        };
        std::vector<const LoopGroup*> decided{leaderOf(outer)};
        for (const NestedFace& entry : nested) {
            LoopGroup& hole = model_.groups[entry.group];
            if (std::ranges::count(decided, leaderOf(hole)) != 0) continue;
            decided.push_back(leaderOf(hole));
            if (hole.turnedOver == (outer.turnedOver != entry.flip)) continue;
            if (hole.nestingSet == kNoSet)
                hole.turnedOver = !hole.turnedOver;
            else
                turnOver(model_.nestingSets[hole.nestingSet]);
        }
    }

    // The group with the largest outer face is the body of the part.
    void turnOutsideOut(const std::vector<int>& set) {
        const auto body =
            std::ranges::max_element(set, {}, [&](int group) { return largestOuterArea_[group]; });
        if (body != set.end() && model_.groups[*body].turnedOver) turnOver(set);
    }

    void turnOver(const std::vector<int>& set) {
        for (const int group : set) model_.groups[group].turnedOver = !model_.groups[group].turnedOver;
    }

    int firstFreeSet() {
        auto& sets = model_.nestingSets;
        while (usedSets_ < std::ssize(sets) && !sets[usedSets_].empty()) ++usedSets_;
        if (usedSets_ == std::ssize(sets)) sets.emplace_back();
        return usedSets_;
    }

    void addGroupToSet(int set, int group) {
        atSite({3}, [&] { model_.nestingSets[set].push_back(group); });
        model_.groups[group].nestingSet = set;
    }

    void mergeSets(int keep, int drop) {
        std::vector<int>& kept = model_.nestingSets[keep];
        std::vector<int>& dropped = model_.nestingSets[drop];
        atSite({4}, [&] { kept.insert(kept.end(), dropped.begin(), dropped.end()); });
        for (const int group : dropped) model_.groups[group].nestingSet = keep;
        dropped.clear();
        usedSets_ = std::min(usedSets_, drop);
    }

    Model& model_;
    std::vector<CoplanarFaces> coplanar_;  // per plane
    std::vector<double> largestOuterArea_; // per group
    int usedSets_ = 0;                     // no set below this one is free
};

} // namespace

void nestCoplanarFaces(Model& model) { Nesting(model).run(); }

} // namespace autoface
