// The kernel's context, the module's own kinds of B-rep, and the settings that all their users share.
#pragma once

#include "solidmodel/quorlin.h"

#include <memory>
#include <optional>

namespace solidmodel {

// The answers of the exports that tell only whether they succeeded.
constexpr int kDone = 0;
constexpr int kNotDone = 1;

constexpr int resultOf(FkStatus status) { return status == FK_SUCCESS ? kDone : kNotDone; }

// Points closer than this are one, in the model and in a surface's parameter square alike.
constexpr double kModelTolerance = 1e-5;

// Twenty degrees: the largest turn of a step along a silhouette or an intersection.
constexpr double kTracingAngle = 0.3490658503988659;

// Throws before qwInitMemPool.
FkContext& currentContext();
// Makes the context if need be. Throws without memory.
FkContext& ensureContext();

// How finely a B-rep is divided into triangles. 0 is no limit.
struct TessLimits {
    double chord = 0;
    double angle = 20; // degrees
    double edge = 0;
    double aspect = 0;
};

std::unique_ptr<FkTess> makeTessellator(FkContext& context, const TessLimits& limits);

// The B-rep that host objects keep. It keeps in turn the triangles that it is shaded with.
class zkCachedBrep final : public FkBrep {
public:
    using FkBrep::FkBrep;

    // See qwDrawBrep.
    virtual FkStatus draw(int displayType, bool filled, double chord, double angle, unsigned long uLines,
                          unsigned long vLines, double maxEdge, double maxAspect, FkDisplayList& list);

    // Fills the cache, unless it is filled. A failed tessellation is kept too, and fails again when output.
    FkStatus tessellate(const TessLimits& limits);
    const FkTess& tessellation() const { return *tessCache; }
    void dropTessellation();

private:
    std::unique_ptr<FkBrep> tessellatedCopy;
    std::unique_ptr<FkTess> tessCache;
};

class zkCachedPolyBrep final : public FkPolyBrep {
public:
    explicit zkCachedPolyBrep(const FkPolyBrep& source) : FkPolyBrep(source) {}

    // Every display type gives filled polygons.
    virtual FkStatus draw(int displayType, bool filled, FkDisplayList& list);
};

using BrepOwner = std::unique_ptr<zkCachedBrep>;

// An empty B-rep in the current context; the first has the kernel's default tolerance.
BrepOwner newBrep();
BrepOwner newBrep(double tolerance);

inline bool isKindOf(const FkObject* object, FkType type) { return object && object->IsKindOf(type); }

FkTA<FkFace*> facesOf(const FkBrep& brep);

template <class Brep>
FkExtent3d extentOf(const Brep& brep) {
    FkExtent3d extent;
    brep.CalculateBoundingBox(extent);
    return extent;
}

} // namespace solidmodel
