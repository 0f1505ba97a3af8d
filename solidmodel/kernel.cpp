// The life of the kernel's context and of B-reps.
#include "solidmodel/kernel.h"

#include "common/guards.h"

#include <stdexcept>

namespace solidmodel {
namespace {

// Only qwExitMemPool deletes it: when the module is unloaded, the host may still hold B-reps.
FkContext* kernelContext = nullptr;

// A face is not divided into parts smaller than this share of its parameter ranges.
constexpr double kSmallestFaceFraction = 0.001;

} // namespace

FkContext& currentContext() {
    if (!kernelContext) throw std::logic_error("A B-rep is asked for before qwInitMemPool");
    return *kernelContext;
}

FkContext& ensureContext() {
    if (!kernelContext) kernelContext = new FkContext(1000, 200, 200, 200);
    return *kernelContext;
}

BrepOwner newBrep() { return BrepOwner(new (currentContext()) zkCachedBrep(currentContext())); }

BrepOwner newBrep(double tolerance) {
    BrepOwner brep = newBrep();
    brep->SetTolerance(tolerance);
    return brep;
}

FkTA<FkFace*> facesOf(const FkBrep& brep) {
    FkTA<FkFace*> faces;
    brep.GetFaces(faces);
    return faces;
}

std::unique_ptr<FkTess> makeTessellator(FkContext& context, const TessLimits& limits) {
    const FkCurveTessDriver curves{
        .chord = limits.chord, .angle = limits.angle, .maxLength = limits.edge, .minLength = kModelTolerance};
    const FkSurfaceTessDriver surfaces{.chord = limits.chord,
                                       .angle = limits.angle,
                                       .maxEdge = limits.edge,
                                       .minFraction = kSmallestFaceFraction,
                                       .maxAspect = limits.aspect};
    return std::unique_ptr<FkTess>(new (context) FkTess(context, curves, surfaces));
}

// A tessellator may work on the B-rep that it is given, so it gets a copy.
FkStatus zkCachedBrep::tessellate(const TessLimits& limits) {
    if (tessCache) return FK_SUCCESS;
    tessellatedCopy.reset(new (GetContext()) FkBrep(*this));
    tessCache = makeTessellator(GetContext(), limits);
    tessCache->SetAdvancingFront(false);
    return tessCache->DoTessellation(*tessellatedCopy);
}

void zkCachedBrep::dropTessellation() {
    tessCache.reset();
    tessellatedCopy.reset();
}

} // namespace solidmodel

using namespace solidmodel;

FkContext* qwInitMemPool() {
    return guarded(nullptr, [] { return &ensureContext(); });
}

void qwExitMemPool() { delete std::exchange(kernelContext, nullptr); }

FkBrep* qwMakeBrep() {
    return guarded(nullptr, [] { return newBrep(kModelTolerance).release(); });
}

void qwDeleteBrep(FkObject* object) {
    if (isKindOf(object, FK_TYPE_BREP) || isKindOf(object, FK_TYPE_POLY_BREP))
        delete object;
    else
        fkos_ErrorMessage(FK_FAILURE);
}

int qwConvertCurvesToAnalytics(FkObject* object) {
    if (!isKindOf(object, FK_TYPE_BREP)) return kDone;
    return resultOf(static_cast<FkBrep*>(object)->ConvertCurvesToAnalytics());
}

void qwGetDiagonalVector(const FkObject* object, Vec3& diagonal) {
    if (isKindOf(object, FK_TYPE_BREP))
        diagonal = extentOf(*static_cast<const FkBrep*>(object)).GetSize();
    else if (isKindOf(object, FK_TYPE_POLY_BREP))
        diagonal = extentOf(*static_cast<const FkPolyBrep*>(object)).GetSize();
    else
        fkos_ErrorMessage(FK_FAILURE);
}
