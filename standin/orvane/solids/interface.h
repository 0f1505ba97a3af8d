// The host's way to the solid-model interface. It links no plug-in, so it looks each export up when it needs
// it.
#pragma once

#include "solidmodel/quorlin.h"

#include <memory>

namespace standin {

using AnyFunction = void (*)();

// An export of Quorlin, whose kernel context is then open. Fails the running word if the module is not
// loaded.
AnyFunction findSolidExport(const char* name, int ordinal);

template <class Function>
struct SolidExport {
    const char* name;
    int ordinal;

    template <class... Arguments>
    auto operator()(Arguments&&... arguments) const {
        auto* function = reinterpret_cast<Function*>(findSolidExport(name, ordinal));
        return function(std::forward<Arguments>(arguments)...);
    }
};

// Called as the exports themselves are: quorlin::qwDeleteBrep(brep).
namespace quorlin {

#define SOLID_EXPORT(name, ordinal)                                                                          \
    constexpr SolidExport<decltype(::name)> name { #name, ordinal }
SOLID_EXPORT(qwInitMemPool, 1);
SOLID_EXPORT(qwExitMemPool, 2);
SOLID_EXPORT(qwDeleteBrep, 4);
SOLID_EXPORT(qwChangeColorOfCachedBrep, 6);
SOLID_EXPORT(qwDeleteBrepOrTessOfObject, 7);
SOLID_EXPORT(qwMakeBrepTrimmed, 8);
SOLID_EXPORT(qwMakeBrepFromVolume, 9);
SOLID_EXPORT(qwMakeBrepFromClump, 10);
SOLID_EXPORT(qwMakeBrepFromInstance, 11);
SOLID_EXPORT(qwMakeOneBrepFromSeveral, 15);
SOLID_EXPORT(qwDeleteOrClearCurveArray, 21);
SOLID_EXPORT(qwCurveArrayToGlist, 22);
SOLID_EXPORT(qwSetShadedMode, 23);
SOLID_EXPORT(qwSetHLRGL, 24);
SOLID_EXPORT(qwSetHiddenCurve, 25);
SOLID_EXPORT(qwDrawBrep, 26);
SOLID_EXPORT(qwHCRBrep, 28);
SOLID_EXPORT(FKCPolygonOut, 34);
#undef SOLID_EXPORT

} // namespace quorlin

struct BrepDeleter {
    void operator()(FkBrep* brep) const { quorlin::qwDeleteBrep(brep); }
};

using OwnedBrep = std::unique_ptr<FkBrep, BrepDeleter>;

// A new B-rep of the object's faces; null for an object without any.
OwnedBrep makeBrepOf(ObjectHeader* object);

// The same, kept in the object until that is changed or destroyed.
FkBrep* cachedBrepOf(ObjectHeader* object);

// Has every cached B-rep tessellated anew when it is next shaded.
void dropTessellations();

} // namespace standin
