// The exports that take an object list through the engine.
#include "autoface/core/failure.h"
#include "autoface/core/work_memory.h"
#include "autoface/frontend/curve_records.h"
#include "autoface/frontend/settings.h"
#include "autoface/frontend/warning_points.h"
#include "autoface/pipeline.h"
#include "common/objects.h"
#include "host/document.h"

namespace autoface {
namespace {

// Takes an object list through gathering, the face pipeline and the conversion to host objects,
// each export going a different distance. makeCurveBlock stops after gathering,
// makeVolumeFaceBlock after the pipeline, and makeVolumeFace goes on to warning points, surface
// lists and curves copied into the drawing. Status comes back as an int, 0 for success, and the
// first nonzero one ends the run.
constexpr int kConversionFailed = 1;

struct Run {
    GatheredCurves curves;
    Model model{settings.tolerances};
    BuiltFaces built;

    int buildFaces(const ObjectList* list) {
        // A list that fails to gather returns here, before the warning points of the last run are
        // freed.
        if (const int status = gatherCurves(list, curves)) return status;
        aFreeWarnPtInfo();
        return runPipeline(model, curves.records, built);
    }
};

template <class Element>
int countOf(std::span<Element> elements) {
    return static_cast<int>(elements.size());
}

void discardLists(ObjectList**& lists, int count) {
    // The array is still null when the conversion failed before allocating it.
    if (lists) std::for_each_n(lists, count, dispose);
    freeBlock(lists);
}

void copyIntoDrawing(std::span<ObjectHeader* const> objects) {
    for (ObjectHeader* object : objects) {
        ObjectHeader* copy = nullptr;
        if (object) hostDuplicateObject(object, &copy);
        if (copy) hostAddObjectToDrawing(copy, 1);
    }
}

int makeSurfaceGroups(const ObjectList* list, int& count, ObjectList**& surfaceGroups,
                      ObjectList**& curveGroups) {
    Run run;
    if (const int status = run.buildFaces(list)) return status;
    if (const int status = makeWarningPoints(run.model)) return status;
    const auto [groups, singles] = run.built;
    const std::span<ObjectHeader*> curves = run.curves.objects;
    // One entry for each group and each single face: 2 groups and 3 singles give 5, even if the
    // converter drops a single and fills only 4.
    const int resultCount = countOf(groups) + countOf(singles);
    if (convertGCtoTsm(groups.data(), countOf(groups), singles.data(), countOf(singles), countOf(curves),
                       curves.data(), &surfaceGroups, &curveGroups) != 0) {
        discardLists(surfaceGroups, resultCount);
        discardLists(curveGroups, resultCount);
        return kConversionFailed;
    }
    copyIntoDrawing(run.curves.passedOver);
    // This must follow the conversion, which nulls the entry of each curve that a surface
    // consumed; only the unused ones are copied.
    copyIntoDrawing(curves);
    count = resultCount;
    return 0;
}

template <class Element>
void handOut(std::span<Element> elements, Element** array, int* count) {
    if (!array) return;
    *array = elements.data();
    *count = countOf(elements);
}

} // namespace
} // namespace autoface

using namespace autoface;

int makeVolumeFace(ObjectList* list, int* count, ObjectList*** surfaceGroups, ObjectList*** curveGroups,
                   int* error) {
    *count = 0;
    *surfaceGroups = *curveGroups = nullptr;
    *error = makeSurfaceGroups(list, *count, *surfaceGroups, *curveGroups);
    // Read before wfFreAll runs. The caller gets this number as the return value, and the status
    // through `error`.
    const int released = liveWorkBlocks();
    wfFreAll();
    return released;
}

void makeCurveBlock(ObjectList* list, GcRecord*** curves, int* count, int* error) {
    GatheredCurves gathered;
    const auto store = [&] {
        handOut<GcRecord*>({newArrayOf(gathered.records), gathered.records.size()}, curves, count);
    };
    *error = gatherCurves(list, gathered);
    if (*error == 0) *error = statusOf(store, kNoMemoryForCurves);
}

void makeVolumeFaceBlock(ObjectList* list, GcFaceGroup*** groups, int* groupCount, FaceResult*** faces,
                         int* faceCount, int* error) {
    Run run;
    *error = run.buildFaces(list);
    // On failure the group and face outputs keep whatever the caller had in them.
    if (*error != 0) return;
    handOut(run.built.groups, groups, groupCount);
    handOut(run.built.singles, faces, faceCount);
}
