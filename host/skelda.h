// The module `Skelda`: NURBS surface objects, of class "skelda".
//
// A surface's parameter range is the unit square, whatever knots it was made from, and its trimming curves
// lie in that square (x = u, y = v, z = 0). Points are multiplied by their weights and ordered with the u
// index outer.
#pragma once

#include "host/objects.h"
#include "host/records.h"
#include "host/space.h"

#include <cstdint>
#include <span>

// The bits of SkeldaObject::surfaceFlags.
constexpr std::uint8_t kSkeldaRational = 0x01;
constexpr std::uint8_t kSkeldaTrimmed = 0x02;

// The bit of SkeldaLoop::flags that is set on every loop but the outer boundary.
constexpr std::uint8_t kLoopNotOuter = 0x01;

// The answers of igesSkeldaTrim; any other is a failure.
enum SkeldaTrimResult : int {
    SKELDA_TRIMMED = 0,
    SKELDA_NO_TRIMMING = -1,   // no loop has a curve
    SKELDA_OUTER_OUTSIDE = -7, // the first loop leaves the square and is dropped
    SKELDA_LOOPS_DROPPED = -8, // later loops are open or leave the square; the others are kept
    SKELDA_OUTER_OPEN = -9,    // the first loop does not close and is dropped
};

BEGIN_RECORDS

// The control points that share one u index.
struct SkeldaRow {
    std::int32_t count;
    Vec3* points;
    double* weights;
};
ASSERT_RECORD_SIZE(SkeldaRow, 12);

// Curve objects that are chained through the `next` of their headers, in no certain order or direction.
struct SkeldaCurveGroup {
    std::uint8_t reserved[8];
    ObjectHeader* firstCurve;
    std::uint8_t spare[24];
};
ASSERT_FIELD_OFFSET(SkeldaCurveGroup, firstCurve, 8);
ASSERT_RECORD_SIZE(SkeldaCurveGroup, 36);

struct SkeldaLoop {
    std::uint8_t flags;
    std::uint8_t spare;
    SkeldaCurveGroup* groups;  // the loop in the unit square
    std::int32_t groupCount;   // 1 in every loop that the module makes
    ObjectHeader* modelCurves; // a chain of splines: the loop in space, last curve first; may be null
    std::uint8_t reserved[4];

    bool isOuter() const { return (flags & kLoopNotOuter) == 0; }
    void setOuter(bool outer) { flags = outer ? flags & ~kLoopNotOuter : flags | kLoopNotOuter; }
    // Null for an empty loop.
    ObjectHeader* firstCurve() const { return groups ? groups->firstCurve : nullptr; }
};
ASSERT_FIELD_OFFSET(SkeldaLoop, groups, 2);
ASSERT_FIELD_OFFSET(SkeldaLoop, modelCurves, 10);
ASSERT_RECORD_SIZE(SkeldaLoop, 18);

struct SkeldaObject : ObjectHeader {
    std::uint8_t surfaceFlags;
    std::uint8_t spare;
    std::int32_t uOrder, vOrder;
    std::int32_t uCount, vCount;
    SkeldaRow* rows; // uCount rows of vCount points
    double* uKnots;  // uOrder + uCount
    double* vKnots;
    ObjectHeader* trimSource; // a counted reference, or null
    SkeldaLoop*
        loops; // loop 0 is the square's border, which bounds the surface only when it is the outer one
    std::int32_t loopCount;
    std::int32_t uLines, vLines; // parameter lines drawn inside the border
    std::uint8_t reserved[32];
    void* cachedBrep; // the solid-model interface's; null in a new object and in a copy

    bool isRational() const { return (surfaceFlags & kSkeldaRational) != 0; }
    bool isTrimmed() const { return (surfaceFlags & kSkeldaTrimmed) != 0; }
    std::span<SkeldaLoop> trimLoops() const {
        return {loops, loops ? static_cast<std::size_t>(loopCount) : 0};
    }
};
ASSERT_FIELD_OFFSET(SkeldaObject, uOrder, 66);
ASSERT_FIELD_OFFSET(SkeldaObject, rows, 82);
ASSERT_FIELD_OFFSET(SkeldaObject, trimSource, 94);
ASSERT_FIELD_OFFSET(SkeldaObject, loops, 98);
ASSERT_FIELD_OFFSET(SkeldaObject, loopCount, 102);
ASSERT_FIELD_OFFSET(SkeldaObject, cachedBrep, 146);

END_RECORDS

extern "C" {

// Registers the class. Answers 0.
int skeldaInit();

// A new untrimmed surface, the caller's, from copies of the arrays. Without `weights`, or when the first is
// 0, it is not rational. Answers 0; or nonzero and null for an order outside 2 to 25 or above its count,
// knots that decrease or leave no range, a weight that is not positive, a number that is not finite, or lack
// of memory.
int skeldaCreateSurface(int uOrder, int vOrder, int uCount, int vCount, const Vec3* points,
                        const double* weights, const double* uKnots, const double* vKnots, int uLines,
                        int vLines, SkeldaObject** surface);
// The same, for callers that look only at `surface`.
void skeldaMakeSurface(int uOrder, int vOrder, int uCount, int vCount, const Vec3* points,
                       const double* weights, const double* uKnots, const double* vKnots, int uLines,
                       int vLines, SkeldaObject** surface);

// Completes a surface that gets no loops, and sets its parameter lines. A surface that has loops loses them.
// Where it would then reach beyond the range of doubles, or draw points that are not numbers, it stays as it
// was.
void skeldaFinishUntrimmed(SkeldaObject* surface, int uLines, int vLines);

// Trims the surface with copies of the curves: loop 0 is the square's border and may be empty, loop 1 the
// outer boundary, the rest are holes. Null curves are passed over. Each given curve has its reference count
// raised by one, which the caller takes back. Answers 0, or nonzero with the surface unchanged.
int skeldaSetTrimLoops(SkeldaObject* surface, ObjectHeader* const* const* loops, const int* curveCounts,
                       int loopCount);

// Trims the first surface of the list with copies of the loops that are sound. They follow the square's
// border, which becomes loop 0. Answers a SkeldaTrimResult; the lists stay the caller's. Where the surface
// would reach beyond the range of doubles with them, whether loop 1 or the border is then marked as its
// outer loop, it fails and the surface stays as it was.
int igesSkeldaTrim(ObjectList* surfaces, int loopCount, ObjectList* const* loops);

// Frees a loop table with its curves and clears the pointer.
void skeldaFreeTrimLoops(SkeldaLoop** loops, int loopCount);

// The surface's arrays in new blocks, to be freed with hostFreeMem; `weights` is null unless it is rational.
// The last two outputs may be null. Answers 0, or nonzero and null blocks.
int skeldaGetSurfaceData(const SkeldaObject* surface, int* uOrder, int* vOrder, int* uCount, int* vCount,
                         Vec3** points, double** weights, double** uKnots, double** vKnots, int* uLines,
                         int* vLines);
}
