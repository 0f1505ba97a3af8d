// Clumps, walls, instances, hatches and fills.
#include "illustrator/export/composites.h"

#include "common/drawing_guards.h"
#include "illustrator/export/objects.h"
#include "illustrator/export/paths.h"
#include "illustrator/export/pens.h"

#include <span>

namespace kolvex {
namespace {

// Writes composite objects by passing their members on to the general object writer, and areas as
// hatch lines or filled loops. Objects flagged as out of date are updated by the host before their
// geometry is read. Clumps and instances become groups that collect and flush paths of their own,
// while a wall's members go straight into the surrounding output. A fill first runs its boundary
// through the same writers with collecting on, then joins the curves into loops and writes them as
// one path per pen. Changes to the context's flags last only for the scope that makes them.
void bringUpToDate(ObjectHeader& object) {
    if (object.hasFlag(OBJECT_OUT_OF_DATE)) hostUpdateObject(&object, 0);
}

ObjectList* membersInWorld(ObjectHeader& object) {
    const TransformScope transform;
    // Stepped back on leaving the scope, even by an exception, so the host's nesting count stays
    // balanced. The list may be null, which placedMembers checks.
    hostStepQueryNesting(1);
    const ScopeExit endQuery([] { hostStepQueryNesting(-1); });
    hostResetTransform();
    return hostGetMemberList(&object);
}

void writeChainedMembers(ExportContext& context, ObjectHeader* first) {
    for (ObjectHeader* member = first; member; member = member->next) writeObject(context, member);
}

// The paths of a group are joined among themselves only, and written before it ends.
template <class WriteMembers>
void writeGroup(ExportContext& context, WriteMembers writeMembers) {
    // The surrounding collection is set aside and comes back on return, so the flush below must
    // come before this scope ends.
    const ScopedValue ownPaths(context.collectedPaths, {});
    context.writeText("u\n");
    writeMembers();
    flushCollected(context);
    context.writeText("U\n");
}

// Fills

// In a boundary only the curves count, not how they are grouped.
bool isMadeOfCurves(const ObjectHeader* object) {
    return hostIsObjectOfClass(object, "contain") || hostIsObjectOfClass(object, "clump") ||
           hostIsObjectOfClass(object, "instanc2");
}

void writeContained(ExportContext& context, const ObjectList* objects) {
    for (ObjectHeader* object : membersOf(objects)) {
        bringUpToDate(*object);
        // The temporary list lives until the recursive call returns, so its members stay valid
        // throughout.
        if (isMadeOfCurves(object))
            writeContained(context, placedMembers(*object).get());
        else
            writeObject(context, object);
    }
}

// The pens of the curves are not taken, so that all of them come out as one list.
CollectedPaths collectBoundary(ExportContext& context, const FillObject& fill) {
    const ScopedValue ownPaths(context.collectedPaths, {});
    const ScopedValue collecting(context.isCollecting, true);
    setPen(context, thinPenOf(fill));
    // Raised only after the fill's own pen is set, because from here on the pens of parts are
    // overridden.
    const ScopedValue inside(context.isInside, true);
    writeContained(context, fill.boundary);
    // The result is moved out before the scoped values restore the caller's collection.
    return std::move(context.collectedPaths);
}

// One path visits every loop by way of the first point. The lines there and back enclose nothing.
void writeFilledLoops(ExportContext& context, const ElementList& loops, int color) {
    // The front element is needed below, both as the start and as the point to return to.
    if (loops.empty()) return;
    const ExportElement toStart{ElementType::LineTo, loops.front().point};
    context.writeText("1 XR\n");
    writeFillColor(context, color);
    writeElement(context, loops.front());
    // For loops A and B the path runs A0 ... A0, B0 ... B0, A0: each later move becomes a line to
    // the first point and a line to the new loop.
    for (const ExportElement& element : std::span(loops).subspan(1)) {
        const bool startsLoop = element.type == ElementType::MoveTo;
        if (startsLoop) writeElement(context, toStart);
        writeElement(context, {startsLoop ? ElementType::LineTo : element.type, element.point});
    }
    writeElement(context, toStart);
    context.writeText("F\n");
}

} // namespace

Owned<ObjectList> placedMembers(ObjectHeader& object) {
    Owned<ObjectList> members(membersInWorld(object));
    if (!members) throw ToldShortage(); // the host has told of it
    for (ObjectHeader* member : membersOf(members.get())) bringUpToDate(*member);
    return members;
}

void writeClump(ExportContext& context, ClumpObject& clump) {
    context.writeText("\n% clump\n");
    writeGroup(context, [&] { writeChainedMembers(context, clump.firstMember); });
}

// There is no group here, so while collecting, the members' paths can join those around the wall.
void writeWall(ExportContext& context, WallObject& wall) {
    setPen(context, penOf(wall));
    writeChainedMembers(context, wall.firstMember);
}

void writeInstance(ExportContext& context, ObjectHeader& instance) {
    // Fetched before the group opens, so a shortage leaves no group begun. The list is owned here
    // until the members are written.
    const Owned<ObjectList> members = placedMembers(instance);
    setPenOfComposite(context, penOf(instance));
    // Once inside, nested instances stay inside, even one that leaves the colour to its members.
    const ScopedValue inside(context.isInside, context.isInside || instance.color != kColorOfMembers);
    writeGroup(context, [&] { writeObjectList(context, members.get()); });
}

void writeHatch(ExportContext& context, HatchObject& hatch) {
    const ScopedValue direct(context.isCollecting, false);
    bringUpToDate(hatch);
    context.writeText("\n% hatch\nu\n");
    setPen(context, thinPenOf(hatch));
    for (int list = 0; list < hatch.listCount; ++list) {
        // Every line is a path of its own, painted before the next one starts.
        for (const HatchLine* line = hatch.lists[list]; line; line = line->next) {
            moveTo(context, line->start);
            lineTo(context, line->end);
            context.writeText("B\n");
        }
    }
    context.writeText("U\n");
}

void writeFill(ExportContext& context, FillObject& fill) {
    bringUpToDate(fill);
    CollectedPaths boundary = collectBoundary(context, fill);
    // Collecting goes off only now, since the boundary had to be collected first.
    const ScopedValue direct(context.isCollecting, false);
    for (auto& [pen, loops] : boundary) {
        // Done whatever the chain option says, because the curves of a boundary may come in any
        // order and direction.
        joinChains(loops);
        writeFilledLoops(context, loops, fill.color);
    }
}

} // namespace kolvex
