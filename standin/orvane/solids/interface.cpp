// Opens and closes the solid-model interface, and looks after the B-reps that objects keep.
#include "standin/orvane/solids/interface.h"

#include "common/objects.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/script/value.h"
#include "standin/orvane/solids/solids.h"
#include "standin/orvane/system.h"

#include <unordered_set>

namespace standin {
namespace {

// What this file must remember between calls: whether qwInitMemPool has run without a later
// qwExitMemPool, and which objects hold a B-rep stored by cachedBrepOf. Membership in withCache,
// not a non-null slot, tells that a slot can be used.
struct Solids {
    bool isOpen = false;
    std::unordered_set<ObjectHeader*> withCache;
};

// Never destroyed: objects may be destroyed until the very end.
Solids& solids = *new Solids;

AnyFunction requireExport(const char* name, int ordinal) {
    const AnyFunction function = findExport("Quorlin", name, ordinal);
    if (!function) fail(ERR_UNDEFINED, "the module Quorlin is not loaded");
    return function;
}

// Null for a class that has no faces.
void** cacheSlotOf(ObjectHeader* object) {
    if (auto* surface = objectAs<SkeldaObject>(object, "skelda")) return &surface->cachedBrep;
    if (auto* volume = objectAs<VolumeObject>(object, "volume")) return &volume->cachedBrep;
    if (auto* instance = objectAs<SymbolInstance>(object, "instanc2")) return &instance->cachedBrep;
    if (auto* clump = objectAs<ClumpObject>(object, "clump")) return &clump->cachedBrep;
    return nullptr;
}

// An object without an entry costs one lookup and never reaches Quorlin, so changes to other
// objects do not open the interface.
void dropCache(ObjectHeader* object) {
    if (solids.withCache.erase(object)) quorlin::qwDeleteBrepOrTessOfObject(object, kDeleteBrep);
}

// Takes begin() afresh each round, since dropCache erases that very entry and an iterator kept
// across the call would dangle.
void dropAllCaches() {
    while (!solids.withCache.empty()) dropCache(*solids.withCache.begin());
}

// A symbol does not know its instances, nor what contains them.
void noteUpdate(ObjectHeader* object) {
    if (!solids.withCache.empty() && hostIsObjectOfClass(object, "symbmast"))
        dropAllCaches();
    else
        dropCache(object);
}

} // namespace

AnyFunction findSolidExport(const char* name, int ordinal) {
    if (!solids.isOpen) {
        // Looked up first, so that a missing module fails here while isOpen is still false.
        requireExport(name, ordinal);
        // Set before qwInitMemPool, whose own call comes back through this function and would
        // otherwise recurse without end.
        solids.isOpen = true;
        quorlin::qwInitMemPool();
    }
    return requireExport(name, ordinal);
}

OwnedBrep makeBrepOf(ObjectHeader* object) {
    FkBrep* made = nullptr;
    int status = 0;
    if (auto* surface = objectAs<SkeldaObject>(object, "skelda"))
        status = quorlin::qwMakeBrepTrimmed(surface, &made);
    else if (auto* volume = objectAs<VolumeObject>(object, "volume"))
        status = quorlin::qwMakeBrepFromVolume(volume, &made);
    else if (auto* instance = objectAs<SymbolInstance>(object, "instanc2"))
        status = quorlin::qwMakeBrepFromInstance(instance, &made);
    else if (auto* clump = objectAs<ClumpObject>(object, "clump"))
        status = quorlin::qwMakeBrepFromClump(clump, &made);
    // Takes ownership before the status is looked at, so whatever a failed call left in `made` is
    // deleted. A class that matches no branch leaves it null with status 0, and the answer is null
    // too.
    OwnedBrep brep(made);
    return status == 0 ? std::move(brep) : nullptr;
}

FkBrep* cachedBrepOf(ObjectHeader* object) {
    void** slot = cacheSlotOf(object);
    if (!slot) return nullptr;
    hostSyncObject(object, 0);
    if (solids.withCache.contains(object)) return static_cast<FkBrep*>(*slot);

    OwnedBrep brep = makeBrepOf(object);
    if (!brep) return nullptr;
    // Noted only after success: an object that gave no B-rep is tried again at the next call.
    solids.withCache.insert(object);
    *slot = brep.release();
    if (hostIsObjectOfClass(object, "instanc2") && object->color != kColorOfMembers)
        quorlin::qwChangeColorOfCachedBrep(object);
    return static_cast<FkBrep*>(*slot);
}

void dropTessellations() {
    // The entries stay in withCache, so the B-reps themselves are used again.
    for (ObjectHeader* object : solids.withCache)
        quorlin::qwDeleteBrepOrTessOfObject(object, kDeleteTessellation);
}

void observeSolids() { addObjectObserver({noteUpdate, dropCache}); }

void closeSolidModel() {
    if (!solids.isOpen) return;
    // The caches go while the pool still exists. isOpen is cleared last, because these calls pass
    // through findSolidExport, which would open the interface again if it were already false.
    dropAllCaches();
    quorlin::qwExitMemPool();
    solids.isOpen = false;
}

} // namespace standin
