// Sends each face to its builder and collects the results by group.
#include "autoface/surfaces/output.h"

#include "autoface/core/work_memory.h"
#include "autoface/loops/face_classes.h"
#include "autoface/surfaces/builders.h"

namespace autoface {
namespace {

// Walks the nesting sets, then the groups outside any set, then the faces that are still left, and
// sends each face to a builder chosen by its class. A table ties the builder to its function, its
// site numbers and its fallback. The flags in `done_` link the passes: a face handled in a group,
// or used as a boundary of another face, is not built again as a single one. The pass over single
// faces must therefore come last.
constexpr BuilderSites kUsualSites{
    .radix = 10, .squareSide = 3, .lineForm = 4, .arcForm = 5, .ellipseForm = 6};
constexpr BuilderSites kRuledSites{100, 3, 4, 5, 6};
constexpr BuilderSites kRevolvedSites{10, 3, 0, 4, 0};
constexpr BuilderSites kArcSplinePatchSites{10, 4, 0, 6, 0};
constexpr BuilderSites kGeneralSites{100, 4, 5, 6, 7};

// General sends the face on to buildGeneralFace when the builder returns null. A thrown Failure
// does not lead there.
enum class Fallback { None, General };

struct BuilderEntry {
    Builder builder;
    FaceResult* (*build)(const FaceFrame&);
    BuilderSites sites;
    Fallback fallback;
};

constexpr BuilderEntry kBuilders[] = {
    {Builder::Planar, buildPlanarFace, kUsualSites, Fallback::None},
    {Builder::Cone, buildConeFace, kUsualSites, Fallback::General},
    {Builder::RuledPairFace, buildRuledPairFace, kRuledSites, Fallback::General},
    {Builder::RuledMixedFace, buildRuledMixedFace, kRuledSites, Fallback::General},
    {Builder::ThreeArc, buildThreeArcFace, kRevolvedSites, Fallback::General},
    {Builder::ArcSplineFace, buildArcSplineFace, kRevolvedSites, Fallback::General},
    {Builder::Bilinear, buildBilinearFace, kUsualSites, Fallback::None},
    {Builder::LineRuled, buildLineRuledFace, kUsualSites, Fallback::None},
    {Builder::RuledPairPatch, buildRuledPairPatch, kRuledSites, Fallback::None},
    {Builder::RuledMixedPatch, buildRuledMixedPatch, kRuledSites, Fallback::None},
    {Builder::FourArc, buildFourArcFace, kRevolvedSites, Fallback::General},
    {Builder::ArcSplinePatch, buildArcSplinePatch, kArcSplinePatchSites, Fallback::General},
    {Builder::TwoArc, buildTwoArcFace, kRevolvedSites, Fallback::General},
    {Builder::TwoSpline, buildTwoSplineFace, kRevolvedSites, Fallback::General},
    {Builder::General, buildGeneralFace, kGeneralSites, Fallback::None},
};

FaceResult* build(Builder builder, Model& model, const FaceRecord& face, bool turnedOver) {
    // The search result is dereferenced at once, so a builder that builderOf can return, other
    // than None, needs a row in the table.
    const BuilderEntry& entry = *std::ranges::find(kBuilders, builder, &BuilderEntry::builder);
    FaceResult* result = atSite({static_cast<int>(builder), 100},
                                [&] { return entry.build({model, face, turnedOver, entry.sites}); });
    // The second call cannot recurse further, because the row of General has no fallback itself.
    // Its null is final.
    return result || entry.fallback == Fallback::None ? result
                                                      : build(Builder::General, model, face, turnedOver);
}

template <class Element>
std::span<Element> newSpanOf(const std::vector<Element>& elements) {
    return {newArrayOf(elements), elements.size()};
}

class Output {
public:
    explicit Output(Model& model) : model_(model), done_(model.faces.size()) {}

    BuiltFaces run() {
        std::vector<GcFaceGroup*> groups;
        for (const std::vector<int>& set : model_.nestingSets)
            if (!set.empty()) groups.push_back(buildGroups(set));
        // A group in no set still gets a record of its own, made from a list of one index.
        for (int group = 0; group < std::ssize(model_.groups); ++group)
            if (model_.groups[group].nestingSet == kNoSet) groups.push_back(buildGroups({group}));
        std::vector<FaceResult*> singles;
        for (int face = 0; face < std::ssize(done_); ++face)
            if (!done_[face]) buildFace(face, GroupMode::Shell, false, singles);
        return {newSpanOf(groups), newSpanOf(singles)};
    }

private:
    // Merges the faces of several groups into one record. Holes are passed over, since they only
    // trim the face that lists them among its boundaries. The record is made even when no face
    // yields a surface, and then has a count of 0.
    GcFaceGroup* buildGroups(const std::vector<int>& groups) {
        std::vector<FaceResult*> results;
        for (const int index : groups) {
            const LoopGroup& group = model_.groups[index];
            for (const int face : group.faces)
                if (model_.faces[face].nesting != NestingMark::Hole)
                    buildFace(face, group.mode, group.turnedOver, results);
        }
        auto* record = newRecord<GcFaceGroup>(GC_FACE_GROUP);
        record->count = static_cast<int32_t>(results.size());
        record->faces = newArrayOf(results);
        return record;
    }

    void buildFace(int index, GroupMode mode, bool turnedOver, std::vector<FaceResult*>& results) {
        const FaceRecord& face = model_.faces[index];
        // A planar face with holes goes straight to its builder, whatever the mode of its group.
        // The others pass through dispatchFaceSurface, which gives null for a mode other than
        // Shell.
        FaceResult* result =
            face.faceClass == kPlanarWithHolesClass
                ? atSite({2},
                         [&] { return buildPlanarFaceWithHoles({model_, face, turnedOver, kUsualSites}); })
                : atSite({3}, [&] { return dispatchFaceSurface(model_, mode, turnedOver, index); });
        if (result) results.push_back(result);
        // Set even when there is no result. Otherwise the last pass of `run`, which uses Shell for
        // all that is left, would build a face that its group's mode had ruled out.
        done_[index] = true;
        // This keeps the holes, which buildGroups passes over, from turning up as single faces.
        for (const FaceRef boundary : face.boundaries) done_[boundary.face] = true;
    }

    Model& model_;
    std::vector<bool> done_;
};

} // namespace

FaceResult* dispatchFaceSurface(Model& model, GroupMode mode, bool turnedOver, int face) {
    const Builder builder = builderOf(model.faces[face].faceClass);
    if (mode != GroupMode::Shell || builder == Builder::None) return nullptr;
    return build(builder, model, model.faces[face], turnedOver);
}

BuiltFaces outputFaces(Model& model) { return Output(model).run(); }

} // namespace autoface
