// The curve, surface and face records that the auto-face engine hands to its callers. They and their arrays
// are blocks of the work memory. Control points are plain: they are not multiplied by their weights.
#pragma once

#include "host/records.h"
#include "host/space.h"

#include <cstdint>
#include <span>

enum GcKind : int32_t {
    GC_LINE = 2,
    GC_ARC = 3,
    GC_ELLIPSE_ARC = 4,
    GC_NURBS_CURVE = 5,
    GC_SURFACE = 8,
    GC_TRIM_CURVE = 11,
    GC_EDGE_USES = 12,
    GC_FACE_GROUP = 14,
};

enum GcSurfaceKind : int32_t {
    GC_FREE_FORM = 0,
    GC_FOUR_ARCS = 5,
    GC_FLAT = 7,
};

// Which borders of a surface, in one parameter direction, shrink to a point.
enum GcPoleFlags : int32_t {
    GC_NO_POLE = 0,
    GC_POLE_AT_0 = 1,
    GC_POLE_AT_1 = 2,
    GC_BOTH_POLES = 3,
};

constexpr int32_t GC_NO_EDGE = -1;

BEGIN_RECORDS

struct GcEdgeUses;

struct GcRecord {
    GcKind kind;
};

struct GcLine : GcRecord {
    int32_t unused;
    Vec3 start;
    Vec3 direction; // end minus start
};

// Angles are degrees, counted from the first axis towards the second; the end angle is the larger.
struct GcArc : GcRecord {
    int32_t unused;
    Vec3 centre;
    Vec3 firstAxis;
    Vec3 secondAxis;
    double radius;
    double startAngle;
    double endAngle;
};

struct GcEllipseArc : GcRecord {
    int32_t unused;
    Vec3 centre;
    Vec3 firstAxis;
    Vec3 secondAxis;
    double firstRadius;
    double secondRadius;
    double startAngle;
    double endAngle;
};

// A clamped curve whose parameter runs from 0 to 1.
struct GcNurbsCurve : GcRecord {
    int32_t closed;
    int32_t curved; // 0 when made from a line
    int32_t rational;
    int32_t order;
    int32_t count;
    double* x;
    double* y;
    double* z;
    double* weights;  // null unless rational
    double* knots;    // order + count
    GcEdgeUses* uses; // null until the curve bounds a face
};

// Control point (i, j) has the index i * vCount + j.
struct GcSurface : GcRecord {
    GcSurfaceKind surfaceKind;
    int32_t reserved;
    int32_t rational;
    GcPoleFlags uPoles;
    GcPoleFlags vPoles;
    int32_t uOrder;
    int32_t vOrder;
    int32_t uCount;
    int32_t vCount;
    double* x;
    double* y;
    double* z;
    double* weights;
    double* uKnots;
    double* vKnots;
};

// A curve in the unit parameter square of a surface.
struct GcTrimCurve : GcRecord {
    int32_t closed;
    int32_t rational;
    int32_t order;
    int32_t count;
    double* u;
    double* v;
    double* weights;
    double* knots;
    GcSurface* surface;
    GcEdgeUses* uses; // null for a side that lies on no edge
    int32_t sense;    // 1 when it runs against its edge
};

// The trim curves that lie along one edge, in the order in which they were made.
struct GcEdgeUses : GcRecord {
    GcNurbsCurve* curve;
    int32_t count;
    GcTrimCurve** sides; // room for at least three
};

struct FaceLoop {
    int32_t count;
    GcTrimCurve** curves;
    int32_t* edges; // indices of the input curves that the loop uses, or GC_NO_EDGE; not matched to `curves`
};

struct FaceResult {
    int32_t unused;
    GcSurface* surface;
    int32_t trimmed; // 0: the face is the whole surface, and the outer loop is the unit square
    FaceLoop outer;
    int32_t holeCount;
    FaceLoop firstHole; // the other holes follow in the same block

    std::span<FaceLoop> holes() { return {&firstHole, static_cast<size_t>(holeCount)}; }
    std::span<const FaceLoop> holes() const { return {&firstHole, static_cast<size_t>(holeCount)}; }
};

struct GcFaceGroup : GcRecord {
    int32_t count;
    FaceResult** faces;
    int32_t unused[3];
};

END_RECORDS

ASSERT_RECORD_SIZE(GcLine, 56);
ASSERT_FIELD_OFFSET(GcLine, start, 8);
ASSERT_RECORD_SIZE(GcArc, 104);
ASSERT_FIELD_OFFSET(GcArc, radius, 80);
ASSERT_RECORD_SIZE(GcEllipseArc, 112);
ASSERT_FIELD_OFFSET(GcEllipseArc, startAngle, 96);
ASSERT_RECORD_SIZE(GcNurbsCurve, 48);
ASSERT_FIELD_OFFSET(GcNurbsCurve, x, 24);
ASSERT_RECORD_SIZE(GcSurface, 64);
ASSERT_FIELD_OFFSET(GcSurface, x, 40);
ASSERT_RECORD_SIZE(GcTrimCurve, 48);
ASSERT_FIELD_OFFSET(GcTrimCurve, surface, 36);
ASSERT_RECORD_SIZE(GcEdgeUses, 16);
ASSERT_RECORD_SIZE(FaceResult, 40);
ASSERT_FIELD_OFFSET(FaceResult, holeCount, 24);
ASSERT_RECORD_SIZE(GcFaceGroup, 24);
