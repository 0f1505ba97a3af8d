// The triangles of a single surface, handed to a procedure of the caller.
#include "common/objects.h"
#include "common/vec3.h"
#include "solidmodel/kernel.h"

#include <array>

namespace solidmodel {
namespace {

// A side this short, for the size of its coordinates, may vanish in the single precision of facet files.
constexpr double kShortestRelativeSide = 1e-6;
// Twice the area of a triangle whose corners lie on one line, rounding aside.
constexpr double kLeastDoubleArea = 1e-12;
constexpr double kNoSuchParameter = -1;

struct FacetLimits {
    bool useFacetLimits = false;
    std::array<double, 6> values{};

    // Counts from 1. Null for an index out of range.
    double* find(int index) {
        return index >= 1 && index <= std::ssize(values) ? &values[index - 1] : nullptr;
    }

    TessLimits inForce() {
        if (!useFacetLimits) return {};
        return {*find(FACET_CHORD), *find(FACET_ANGLE), *find(FACET_EDGE), *find(FACET_ASPECT)};
    }
} facetLimits;

int outputTriangles(FkBrep& brep, FacetProc procedure) {
    brep.SetTolerance(kModelTolerance);
    const std::unique_ptr<FkTess> tessellation = makeTessellator(brep.GetContext(), facetLimits.inForce());
    if (const FkStatus status = tessellation->DoTessellation(brep); status != FK_SUCCESS) return status;
    int counter = 0;
    zkPolygonFacetOutput output(procedure, counter);
    output.SetOutputType(FK_OUTPUT_TRIANGLES);
    // A refused sliver has no area to be missed.
    tessellation->OutputPolygons(output);
    return kDone;
}

} // namespace
} // namespace solidmodel

using namespace solidmodel;

zkPolygonFacetOutput::zkPolygonFacetOutput(FacetProc procedure, int& /*counter*/) : callback(procedure) {
    SetGenerateNormals(false);
}

zkPolygonFacetOutput::zkPolygonFacetOutput(const zkPolygonFacetOutput&) = default;
zkPolygonFacetOutput& zkPolygonFacetOutput::operator=(const zkPolygonFacetOutput&) = default;
zkPolygonFacetOutput::~zkPolygonFacetOutput() = default;

FkStatus zkPolygonFacetOutput::OutputPolygon(FkPolygonKind, int count, const FkVector3d* points,
                                             const FkVector3d*, const FkVector3d*, const FkBSplineSurface*) {
    if (count != 3) return FK_FAILURE;
    const Vec3 &a = points[0], &b = points[1], &c = points[2];
    const double shortest = std::min({distance(a, b), distance(a, c), distance(b, c)});
    if (shortest < (maxNorm(a) + 1) * kShortestRelativeSide) return FK_SUCCESS;
    if (!(length(cross(b - a, c - a)) >= kLeastDoubleArea)) return FK_FAILURE;
    callback(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, nullptr);
    ++polygons;
    return FK_SUCCESS;
}

FkStatus zkPolygonFacetOutput::CompletedPolygonOutput() { return FK_SUCCESS; }

void getFacetParameters(int index, double* value) {
    const double* stored = facetLimits.find(index);
    *value = stored ? *stored : kNoSuchParameter;
}

void setFacetParameters(int index, double value) {
    if (double* stored = facetLimits.find(index)) *stored = value;
}

void useFacetDefaults(std::int16_t useStoredValues) { facetLimits.useFacetLimits = useStoredValues != 0; }

int makeTriangleFacet(ObjectHeader* object, FacetProc procedure) {
    auto* surface = objectAs<SkeldaObject>(object, "skelda");
    FkBrep* made = nullptr;
    if (!surface || !qwInitMemPool() || qwMakeBrepTrimmed(surface, &made) != kDone) return kNotDone;
    const std::unique_ptr<FkBrep> brep(made);
    return guarded(FK_FAILURE, [&] { return outputTriangles(*brep, procedure); });
}
