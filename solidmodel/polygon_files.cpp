// Stereolithography and SLP files, and the script dictionary that says how fine their triangles are.
#include "common/script_values.h"
#include "solidmodel/faces.h"

#include <algorithm>

namespace solidmodel {
namespace {

constexpr double kDegreesPerTurn = 360;

// False when the key is missing. An entry that is no number leaves the value alone.
bool readSetting(const ScriptValue& dictionary, const char* key, double* value, double factor = 1) {
    ScriptValue entry;
    if (hostLookupDictKey(dictionary, key, entry) != OP_OK) return false;
    if (const auto number = realOf(entry)) *value = *number * factor;
    return true;
}

// Runs the script that gives the dictionary and reads its keys in order. Each key that it lacks keeps its
// preset; with `stopAtMissing` the first such key ends the reading, and the answer is then a failure.
int readFacetSettings(double* maxAngle, double* maxAspect, double* minEdge, double* maxEdge, double* maxChord,
                      bool stopAtMissing) {
    *maxAngle = TessLimits().angle;
    *maxAspect = *minEdge = *maxEdge = *maxChord = 0;
    if (const int status = hostExecFormattedScript("zkExportSettings"); status != OP_OK) return status;

    const OwnedValue settings = OwnedValue::pop();
    if (settings->type() != ValueType::Dictionary) return ERR_FAILED;
    struct Key {
        const char* name;
        double* value;
        double factor; // from the dictionary's unit to ours
    };
    const Key keys[] = {{"maxAngle", maxAngle, kDegreesPerTurn},
                        {"maxAspect", maxAspect, 1},
                        {"minEdge", minEdge, 1},
                        {"maxEdge", maxEdge, 1},
                        {"maxChord", maxChord, 1}};
    bool complete = true;
    for (const auto& [name, value, factor] : keys) {
        if (readSetting(*settings, name, value, factor)) continue;
        complete = false;
        if (stopAtMissing) break;
    }
    return complete ? OP_OK : ERR_FAILED;
}

// Each limit that the dictionary does not give, or all if there is none, has its preset.
TessLimits exportLimits() {
    TessLimits limits;
    double minEdge = 0;
    readFacetSettings(&limits.angle, &limits.aspect, &minEdge, &limits.edge, &limits.chord, false);
    return limits;
}

// Null when the request cannot be scaled, or has objects that should give faces and gives none.
BrepOwner collectFaces(const PolygonFileRequest& request) {
    BrepOwner brep = newBrep(request.tolerance);
    const ListMembers objects = membersOf(request.objects);
    for (ObjectHeader* object : objects) dispatchMember(object, *brep);
    if (brep->GetFaceCount() == 0 && std::ranges::any_of(objects, mayHaveFaces)) return nullptr;

    const FkVector3d scale{request.scale, request.scale, request.scale};
    if (request.scale != 1 && brep->Transform(FkAxis2Placement(), &scale) != FK_SUCCESS) return nullptr;
    return brep;
}

std::unique_ptr<FkPolygonOutputCallback> openWriter(const PolygonFileRequest& request, int* counter) {
    const auto has = [&](PolygonFileFlag flag) { return (request.flags & flag) != 0; };
    const char* path = request.fileName;
    if (request.kind == POLYGON_FILE_STL)
        return std::make_unique<FkPolygonSLAOutput>(path, has(STL_BINARY) ? FK_FILE_BINARY : FK_FILE_TEXT,
                                                    !has(STL_WITHOUT_NORMALS), counter);
    const FkSLPMode mode = has(SLP_MONOCHROME) ? FK_SLP_MONOCHROME
                           : has(SLP_FLAT)     ? FK_SLP_FLAT
                                               : FK_SLP_SMOOTH;
    return std::make_unique<FkPolygonSLPOutput>(path, FK_OUTPUT_TRIANGLES, mode, counter);
}

// The writer counts the triangles that it writes, and so says whether rounding left any.
bool writePolygonFile(const PolygonFileRequest& request, int& triangles) {
    FkContext& context = ensureContext();
    const BrepOwner brep = collectFaces(request);
    if (!brep) return false;
    const std::unique_ptr<FkTess> tessellation = makeTessellator(context, exportLimits());
    return tessellation->DoTessellation(*brep) == FK_SUCCESS &&
           tessellation->OutputPolygons(*openWriter(request, &triangles)) == FK_SUCCESS;
}

} // namespace
} // namespace solidmodel

using namespace solidmodel;

int GetFacetSettings(double* maxAngle, double* maxAspect, double* minEdge, double* maxEdge,
                     double* maxChord) {
    return readFacetSettings(maxAngle, maxAspect, minEdge, maxEdge, maxChord, true);
}

int FKCPolygonOut(const PolygonFileRequest* request) {
    int triangles = 0;
    return FKCPolygonOutCounted(request, &triangles);
}

int FKCPolygonOutCounted(const PolygonFileRequest* request, int* triangles) {
    *triangles = 0;
    if (request->kind != POLYGON_FILE_STL && request->kind != POLYGON_FILE_SLP) return FK_BAD_REQUEST;
    int written = 0;
    if (!guarded(false, [&] { return writePolygonFile(*request, written); })) return FK_FAILURE;
    *triangles = written;
    return FK_SUCCESS;
}
