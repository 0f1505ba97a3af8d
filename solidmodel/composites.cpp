// The faces of volumes, clumps and symbols, and the exports that make a B-rep of one object.
#include "common/matrix4.h"
#include "common/objects.h"
#include "solidmodel/colors.h"
#include "solidmodel/faces.h"

namespace solidmodel {
namespace {

// What a walk over the members of a symbol carries along.
struct ChildBrepContext {
    // When false, members are taken as they stand and `transform` is not read.
    bool applyTransform;
    Matrix4 transform;
    FkBrep* target;
};

// Calls `visit` with each member and the context. The walk is the host's, so no exception may leave a visit.
template <auto visit, class Context>
FkStatus forEachMember(ObjectHeader& container, Context& context) {
    if (!hostHasChildren(&container)) return FK_FAILURE;
    // The lambda captures nothing, so that it can serve as the host's plain callback; the context
    // travels through the untyped pointer and is cast back to the type it had.
    const ObjectProc call = [](ObjectHeader* member, void* given) {
        guarded([&] { visit(member, *static_cast<Context*>(given)); });
    };
    hostForEachChild(&container, call, &context);
    // Tells only that there were members to visit. What a visit made, or failed to make, is not
    // reported.
    return FK_SUCCESS;
}

// Up to date, and held by nothing yet. Null when the host makes none.
ObjectHeader* transformedCopy(ObjectHeader* object, const Matrix4& transform) {
    ObjectHeader* copy = nullptr;
    hostCopyTransformedObject(object, transform, &copy);
    if (copy) hostUpdateObject(copy, 0);
    return copy;
}

void transformMember(ObjectHeader* member, const ChildBrepContext& walk) {
    // Tested before the copy, so that no transformed copy is made of a member that cannot give
    // faces.
    if (!mayHaveFaces(member)) return;
    const Held<> placed(walk.applyTransform ? transformedCopy(member, walk.transform) : member);
    if (placed) dispatchMember(placed.get(), *walk.target);
}

enum class OnFailure { Discard, HandOut };

// Builds into a B-rep that `brep` owns until release, so a failure or an exception on the way
// destroys it. With Discard, `*slot` is written only on success. With HandOut it is written after
// a failure too, even for a null object, but not after an exception.
template <class Record, class AddFaces>
int makeBrep(Record* object, AddFaces addFaces, FkBrep** slot, OnFailure onFailure = OnFailure::Discard) {
    return guarded(kNotDone, [&] {
        BrepOwner brep = newBrep();
        const FkStatus status = object ? addFaces(*object, *brep) : FK_FAILURE;
        if (status == FK_SUCCESS || onFailure == OnFailure::HandOut) *slot = brep.release();
        return resultOf(status);
    });
}

} // namespace

std::vector<const SkeldaObject*> surfacesOf(const VolumeObject& volume) {
    std::vector<const SkeldaObject*> surfaces;
    for (ObjectHeader* member = volume.firstMember; member; member = member->next) {
        const auto* surface = objectAs<SkeldaObject>(member, "skelda");
        if (surface && !surface->hasFlag(OBJECT_REMOVED)) surfaces.push_back(surface);
    }
    return surfaces;
}

FkStatus volumeFaces(const VolumeObject& volume, FkBrep& target) {
    int built = 0;
    // A surface that fails does not stop the others: one good surface out of three is enough for
    // success.
    for (const SkeldaObject* surface : surfacesOf(volume))
        if (addSurfaceFaces(*surface, target) == FK_SUCCESS) ++built;
    if (built == 0) return FK_FAILURE;
    // Works on the whole target, and so does the colour below. When a clump or symbol gathers
    // several volumes into one B-rep, the last one that gives faces sets its colour.
    target.ConvertCurvesToAnalytics();
    setColor(target, colorOf(volume));
    return FK_SUCCESS;
}

FkStatus clumpFaces(ClumpObject& clump, FkBrep& target) {
    return forEachMember<dispatchMember>(clump, target);
}

FkStatus instanceFaces(SymbolInstance& instance, FkBrep& target) {
    // Asked here as well as in forEachMember, so that the matrix is fetched only for an instance
    // with members.
    if (!hostHasChildren(&instance)) return FK_FAILURE;
    Matrix4 symbolMatrix;
    hostGetSymbolMatrix(instance.master, symbolMatrix);
    // Both matrices are joined once, and each member is then copied through the result.
    ChildBrepContext walk{true, concatenate(symbolMatrix, instance.transform), &target};
    return forEachMember<transformMember>(instance, walk);
}

FkStatus symbolFaces(SymbolInstance& instance, FkBrep& target) {
    // The master is only checked for its class. The members walked are the instance's, without a
    // transform.
    if (!hostIsObjectOfClass(instance.master, "symbmast")) return FK_FAILURE;
    ChildBrepContext walk{false, kIdentityMatrix, &target};
    return forEachMember<transformMember>(instance, walk);
}

bool mayHaveFaces(const ObjectHeader* object) {
    // These are the classes that dispatchMember handles. One that is added there must be added
    // here too, or transformMember skips it.
    return std::ranges::any_of(std::initializer_list<const char*>{"skelda", "volume", "instanc2", "clump"},
                               [&](const char* className) { return hostIsObjectOfClass(object, className); });
}

// Recurses through volumes, instances and clumps, all into the same target. A nested instance
// applies only its own matrices, because transformMember has already put the outer ones into the
// copy it passes on. Other classes are passed over, and the statuses are dropped.
void dispatchMember(ObjectHeader* member, FkBrep& target) {
    if (auto* surface = objectAs<SkeldaObject>(member, "skelda"))
        addSurfaceFaces(*surface, target);
    else if (auto* volume = objectAs<VolumeObject>(member, "volume"))
        volumeFaces(*volume, target);
    else if (auto* instance = objectAs<SymbolInstance>(member, "instanc2"))
        instanceFaces(*instance, target);
    else if (auto* clump = objectAs<ClumpObject>(member, "clump"))
        clumpFaces(*clump, target);
}

} // namespace solidmodel

using namespace solidmodel;

int qwMakeBrepTrimmed(SkeldaObject* surface, FkBrep** brep) {
    return makeBrep(surface, addSurfaceFaces, brep);
}

int qwMakeBrepFromVolume(VolumeObject* volume, FkBrep** brep) {
    // A volume without a usable surface fails, yet the caller still receives the empty B-rep and
    // has to dispose of it.
    return makeBrep(volume, volumeFaces, brep, OnFailure::HandOut);
}

int qwMakeBrepFromClump(ClumpObject* clump, FkBrep** brep) { return makeBrep(clump, clumpFaces, brep); }

int qwMakeBrepFromInstance(SymbolInstance* instance, FkBrep** brep) {
    return makeBrep(instance, instanceFaces, brep);
}

int qwMakeBrepFromSymbol(SymbolInstance* instance, FkBrep** brep) {
    return makeBrep(instance, symbolFaces, brep);
}

int qwMakePolyBrepFromVolume() { return kDone; }
