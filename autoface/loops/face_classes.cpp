// The table of face classes.
#include "autoface/loops/face_classes.h"

#include <string>
#include <string_view>

namespace autoface {
namespace {

// Sorts a loop into a face class by the kinds of its curves, and finds the builder for a class.
// faceClassOf spells the loop as a word, one letter for each edge, and takes the number of the row
// with that word; builderOf goes from the number to the builder through the same table. Both
// searches stop at the first match, so a repeated word or number would hide the later row.
struct ClassEntry {
    int number;
    std::string_view kinds; // in loop order: Line, Arc, Ellipse arc, Spline
    Builder builder;
};

using enum Builder;

// Words are matched from the loop's first edge and never rotated, so each starting point needs its
// own row: LLA, LAL and ALL are 101, 104 and 116, all for Cone. A row with None still gives its
// own class, as AEE gives 123, while a word without a row, such as AAE, falls to the general
// class.
constexpr ClassEntry kClasses[] = {
    {100, "LLL", None},
    {101, "LLA", Cone},
    {102, "LLE", Cone},
    {103, "LLS", Cone},
    {104, "LAL", Cone},
    {105, "LAA", RuledPairFace},
    {106, "LAE", RuledMixedFace},
    {107, "LAS", RuledMixedFace},
    {108, "LEL", Cone},
    {109, "LEA", RuledMixedFace},
    {110, "LEE", RuledPairFace},
    {111, "LES", RuledMixedFace},
    {112, "LSL", Cone},
    {113, "LSA", RuledMixedFace},
    {114, "LSE", RuledMixedFace},
    {115, "LSS", RuledPairFace},
    {116, "ALL", Cone},
    {117, "ALA", RuledPairFace},
    {118, "ALE", RuledMixedFace},
    {119, "ALS", RuledMixedFace},
    {120, "AAL", RuledPairFace},
    {121, "AAA", ThreeArc},
    {122, "AEL", RuledMixedFace},
    {123, "AEE", None},
    {124, "ASL", RuledMixedFace},
    {125, "ASS", ArcSplineFace},
    {126, "ELL", Cone},
    {127, "ELA", RuledMixedFace},
    {128, "ELE", RuledPairFace},
    {129, "ELS", RuledMixedFace},
    {130, "EAL", RuledMixedFace},
    {131, "EAE", None},
    {132, "EEL", RuledPairFace},
    {133, "EEA", None},
    {134, "ESL", RuledMixedFace},
    {135, "SLL", Cone},
    {136, "SLA", RuledMixedFace},
    {137, "SLE", RuledMixedFace},
    {138, "SLS", RuledPairFace},
    {139, "SAL", RuledMixedFace},
    {140, "SAS", ArcSplineFace},
    {141, "SEL", RuledMixedFace},
    {142, "SSL", RuledPairFace},
    {143, "SSA", ArcSplineFace},
    {144, "LLLL", Bilinear},
    {145, "LLLA", LineRuled},
    {146, "LLLE", LineRuled},
    {147, "LLLS", LineRuled},
    {148, "LLAL", LineRuled},
    {149, "LLEL", LineRuled},
    {150, "LLSL", LineRuled},
    {151, "LALL", LineRuled},
    {152, "LALA", RuledPairPatch},
    {153, "LALE", RuledMixedPatch},
    {154, "LALS", RuledMixedPatch},
    {155, "LELL", LineRuled},
    {156, "LELA", RuledMixedPatch},
    {157, "LELE", RuledPairPatch},
    {158, "LELS", RuledMixedPatch},
    {159, "LSLL", LineRuled},
    {160, "LSLA", RuledMixedPatch},
    {161, "LSLE", RuledMixedPatch},
    {162, "LSLS", RuledPairPatch},
    {163, "ALLL", LineRuled},
    {164, "ALAL", RuledPairPatch},
    {165, "ALEL", RuledMixedPatch},
    {166, "ALSL", RuledMixedPatch},
    {167, "AAAA", FourArc},
    {168, "AEAE", None},
    {169, "ASAS", ArcSplinePatch},
    {170, "ELLL", LineRuled},
    {171, "ELAL", RuledMixedPatch},
    {172, "ELEL", RuledPairPatch},
    {173, "ELSL", RuledMixedPatch},
    {174, "EAEA", None},
    {175, "SLLL", LineRuled},
    {176, "SLAL", RuledMixedPatch},
    {177, "SLEL", RuledMixedPatch},
    {178, "SLSL", RuledPairPatch},
    {179, "SASA", ArcSplinePatch},
    {180, "AA", TwoArc},
    {181, "SS", TwoSpline},
    {182, "", Planar},
    {183, "", None},
    {184, "", General},
};

} // namespace

FaceClass faceClassOf(const Model& model, const Loop& loop) {
    std::string kinds;
    // The kind is an offset from GC_LINE, so the four kinds must be consecutive, in the order of
    // these letters; nothing here checks the range. Offsets 0, 1 and 3 spell LAS, which is class
    // 107 and goes to RuledMixedFace.
    for (const EdgeRef ref : loop) kinds += "LAES"[model.kind(ref.edge) - GC_LINE];
    const auto* entry = std::ranges::find(kClasses, kinds, &ClassEntry::kinds);
    // The whole word must match, so a loop of five or more edges ends up here as general.
    return entry == std::end(kClasses) ? kGeneralClass : static_cast<FaceClass>(entry->number);
}

Builder builderOf(FaceClass faceClass) {
    const auto* entry = std::ranges::find(kClasses, static_cast<int>(faceClass), &ClassEntry::number);
    // A number outside the table, such as 99, gives the same answer as a row that lists None.
    return entry == std::end(kClasses) ? None : entry->builder;
}

} // namespace autoface
