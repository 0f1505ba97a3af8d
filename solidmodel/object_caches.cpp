// The B-reps that the host keeps in its objects.
#include "common/objects.h"
#include "solidmodel/colors.h"

namespace solidmodel {
namespace {

// Null for a class that keeps none.
void** cacheSlotOf(ObjectHeader* object) {
    // The address of the field is returned, not the B-rep in it, so that dropCache can clear the
    // field after deleting.
    if (auto* surface = objectAs<SkeldaObject>(object, "skelda")) return &surface->cachedBrep;
    if (auto* volume = objectAs<VolumeObject>(object, "volume")) return &volume->cachedBrep;
    if (auto* instance = objectAs<SymbolInstance>(object, "instanc2")) return &instance->cachedBrep;
    if (auto* clump = objectAs<ClumpObject>(object, "clump")) return &clump->cachedBrep;
    if (auto* master = objectAs<SymbolMaster>(object, "symbmast")) return &master->cachedBrep;
    return nullptr;
}

zkCachedBrep* brepIn(void** slot) {
    // The slot is untyped and is read back as an FkBrep pointer first. The second cast is
    // unchecked, so only a zkCachedBrep may ever be stored in a slot.
    return slot ? static_cast<zkCachedBrep*>(static_cast<FkBrep*>(*slot)) : nullptr;
}

void dropCache(ObjectHeader* object, int flags) {
    void** slot = cacheSlotOf(object);
    zkCachedBrep* brep = brepIn(slot);
    if (!brep) return;
    // Deleting the B-rep outranks dropping its triangles: with both flags, 0x3, only this branch
    // runs, and the tessellation goes with the B-rep that owns it.
    if (flags & kDeleteBrep) {
        delete brep;
        *slot = nullptr;
    } else if (flags & kDeleteTessellation) {
        brep->dropTessellation();
    }
}

// A cached tessellation shares the faces' attributes, and so changes its colour with them.
void recolor(FkBrep& brep, const Color& color) {
    setColor(brep, color);
    for (FkFace* face : facesOf(brep)) setColor(*face, color);
}

} // namespace
} // namespace solidmodel

using namespace solidmodel;

int qwChangeColorOfCachedBrep(ObjectHeader* object) {
    // Only the object's own cache is recoloured; for an instance, the master's B-rep keeps its
    // colour, unlike in the deletion below.
    if (FkBrep* brep = brepIn(cacheSlotOf(object))) guarded([&] { recolor(*brep, colorOf(*object)); });
    return kDone;
}

int qwDeleteBrepOrTessOfObject(ObjectHeader* object, int flags) {
    dropCache(object, flags);
    if (const auto* instance = objectAs<SymbolInstance>(object, "instanc2"))
        dropCache(objectAs<SymbolMaster>(instance->master, "symbmast"), flags);
    return kDone;
}
