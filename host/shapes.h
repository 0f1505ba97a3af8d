// The host's own drawing classes: their records, makers and queries.
//
//   gobject ─┬─ curve ─┬─ line
//            │         └─ conic ─┬─ arc ─┬─ arc3pt, arctan
//            │                   │       └─ arcctr ── circle
//            │                   └─ ellipse            (host/ellipse.h)
//            ├─ contain                                (the parent of classes whose children are their parts)
//            ├─ clump, symbmast, instanc2
//            ├─ hatch, wall, ballon, gdt, label        (host/annotations.h)
//            └─ fill                                   (host/fill.h)
//
// A maker's object is in no drawing and belongs to the caller; null means that it could not be made.
//
// Attributes: a line has "pt0" and "pt1"; an arc "ctrpt", "startpt", "midpt", "endpt", "quartdir", "normal",
// "radius" and "sweep"; both have "arrows" (1 start, 2 end), "arrowsize" and "arrowtype"; every curve has
// "length", "startpt" and "endpt".
#pragma once

#include <cstdint>

#include "host/messages.h"
#include "host/objects.h"
#include "host/records.h"
#include "host/space.h"

// The bits of `arrowFlags` in lines and arcs.
constexpr std::uint8_t kArrowAtStart = 0x40;
constexpr std::uint8_t kArrowAtEnd = 0x80;

// The colour of an instance whose members show their own colours.
constexpr std::uint8_t kColorOfMembers = 254;

BEGIN_RECORDS

struct LineObject : ObjectHeader {
    std::uint16_t selectedHandles;
    std::uint8_t arrowType;
    std::uint8_t arrowFlags;
    Vec3* start;
    Vec3* end;
    double arrowSize;
};
ASSERT_FIELD_OFFSET(LineObject, arrowFlags, 67);
ASSERT_FIELD_OFFSET(LineObject, start, 68);
ASSERT_FIELD_OFFSET(LineObject, end, 72);

// The points centre + (start - centre) cos a + quarter sin a, for a from 0 to `sweep` turns.
struct ArcObject : ObjectHeader {
    Vec3* start;
    Vec3* end;
    Vec3* quarter; // the radius vector a quarter turn after the start
    Vec3* centre;
    double radius;
    double sweep; // above 0, and 1 for a full circle
    Vec3* middle;
    std::uint16_t selectedHandles;
    std::uint8_t arrowType;
    std::uint8_t arrowFlags;
    double arrowSize;
};
ASSERT_FIELD_OFFSET(ArcObject, quarter, 72);
ASSERT_FIELD_OFFSET(ArcObject, sweep, 88);
ASSERT_FIELD_OFFSET(ArcObject, arrowFlags, 103);

// Objects that act as one. It holds a reference on each; they are chained through their headers.
struct ClumpObject : ObjectHeader {
    ObjectHeader* firstMember;
    void* cachedBrep; // the solid-model interface's; null in a new object and in a copy
};
ASSERT_FIELD_OFFSET(ClumpObject, cachedBrep, 68);

// What the instances of a symbol share. Its members are held and chained like a clump's.
struct SymbolMaster : ObjectHeader {
    ObjectHeader* firstMember;
    char name[44];
    void* cachedBrep;
    Matrix4 matrix; // applied to the members before an instance's own transform
};
ASSERT_FIELD_OFFSET(SymbolMaster, cachedBrep, 112);

// One placement of a symbol. It holds a reference on its master.
struct SymbolInstance : ObjectHeader {
    SymbolMaster* master;
    Matrix4 transform;
    unsigned char reserved[16];
    void* cachedBrep;
};
ASSERT_FIELD_OFFSET(SymbolInstance, cachedBrep, 212);

END_RECORDS

// Makes an object from the picks that hostGetTrackPicks gives; answers an operator status.
using ProbeMakeProc = int (*)(void* context);

extern "C" {

// A line; its ends may coincide.
ObjectHeader* hostMakeLineObject(const Vec3& start, const Vec3& end);

// Moves the line in the slot without allocating, or makes one there; sets its owner, who is not told. A line
// of the drawing counts as changed there. It takes no reference. Answers 0, or nonzero when no line could be
// made.
int hostSetLineObject(LineObject** slot, const Vec3& start, const Vec3& end, ObjectHeader* owner);

// An "arcctr" from `start`, anticlockwise about `normal` (of any length), to the ray from the centre through
// `end`. Ends that coincide within rounding give a full turn. Null for a zero radius or normal.
ObjectHeader* hostMakeArcObject(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal);

// An "arc3pt" from `start` through `middle` to `end`. Null when the points coincide or lie on one line.
ObjectHeader* hostMakeArc3Points(const Vec3& start, const Vec3& middle, const Vec3& end);

// A "circle" that starts at `start` and runs anticlockwise about `normal`.
ObjectHeader* hostMakeCircle(const Vec3& centre, const Vec3& start, const Vec3& normal);

// Reshapes the arc in the slot, which keeps its attributes, as hostMakeArcObject would make it, or into a
// full turn when `closed` is nonzero; an arc of the drawing counts as changed there. An empty slot gets a new
// arc. Answers 0, or nonzero with the slot
// unchanged.
int hostAddArcToList(ObjectHeader** arc, const Vec3& start, const Vec3& centre, const Vec3& end,
                     const Vec3& normal, int closed);

// An arc's points and the unit normal about which it runs anticlockwise; any output may be null. Answers 0,
// or nonzero, writing nothing, when the object is no arc.
int hostGetArcGeometry(ObjectHeader* arc, Vec3* centre, Vec3* start, Vec3* end, Vec3* normal);

// An arc's centre, radius and sweep in turns; any output may be null. Answers 0, or nonzero, writing nothing,
// when the object is no arc or has no radius.
int hostQueryArc(ObjectHeader* arc, Vec3* centre, double* radius, double* sweep);

// Makes one "clump" of the objects of `list` and gives a new list that holds it. The clump takes its own
// references, and copies an object that is in the drawing or has an owner. Both lists are the caller's to
// destroy. `options` is 0. Answers 0, or nonzero and null for an empty list.
int hostGroupObjectList(ObjectList* list, int options, ObjectList** grouped);

// Nonzero when hostForEachChild would visit anything.
int hostHasChildren(ObjectHeader* object);

// Visits the object's children (CM_ENUM_CHILDREN). For an instance they are its master's members,
// untransformed.
void hostForEachChild(ObjectHeader* object, ObjectProc visit, void* context);

// A new list, the caller's to destroy, of the object's children in world position: for an instance,
// transformed copies of its master's members, and otherwise the children themselves. Null rather than a list
// that leaves one out: without memory, once the host has been told, and for an instance whose symbol has a
// member that the instance's place would take beyond what a record holds (edited since it was placed), once
// the operation under way has been failed with that reason.
ObjectList* hostGetMemberList(ObjectHeader* object);

// The matrix that a symbol applies to its members before the transform of an instance.
void hostGetSymbolMatrix(const SymbolMaster* master, Matrix4& matrix);

// Collects picks, the first at the pixel `probe` and the rest from the mouse, then answers what `make`
// answers.
int hostProbeAndMake(const int probe[2], ProbeMakeProc make, void* context);
}
