// Spline curves: the record of the `spline` class and the functions that other modules call.
//
// A curve is a pair of records that name each other in `sibling`: the NURB form, which defines it, and the
// piecewise Bezier form derived from that, which is the object in a drawing. The parameter runs from 0 to 1.
// A rational curve stores, and every function here takes, coordinates already multiplied by their weights.
//
// Whatever a function makes is the caller's until it is handed to the host; FreeSpline frees both forms. No
// function changes the splines that it makes a new one from.
#pragma once

#include "host/messages.h"
#include "host/objects.h"
#include "host/records.h"
#include "host/space.h"

#include <cstdint>

constexpr int kMaxSplineOrder = 16;
constexpr int kMaxSplinePoints = 32767; // in each form

// The bits of SplineRec::flags.
enum SplineFlags : std::uint16_t {
    SPLINE_RATIONAL = 0x0001,
    SPLINE_BEZIER_FORM = 0x0002,
    SPLINE_INTERPOLATING = 0x0004, // defined by its points at the knots, not by its control points
    SPLINE_SHOWS_POLYGON = 0x0010, // drawn with the creation tool's polygon
    SPLINE_HAS_HOT_HANDLE = 0x0020,
    SPLINE_TWO_POINT_MOVE = 0x0040, // the ends of a two-point spline are being dragged
};

// The bits of SplineHandle::flags.
enum SplineHandleFlags : std::uint8_t {
    SPLINE_HANDLE_SELECTED = 0x01,
    SPLINE_HANDLE_HOT = 0x02, // pinned: a drag of another handle changes nothing beyond it
};

namespace spline {
struct HandleMoveState;
struct ScreenCache;
} // namespace spline

BEGIN_RECORDS

struct SplineHandle {
    Vec3 point;
    std::uint8_t flags;
    std::uint8_t spare;

    bool isSelected() const { return flags & SPLINE_HANDLE_SELECTED; }
    bool isHot() const { return flags & SPLINE_HANDLE_HOT; }
};
ASSERT_RECORD_SIZE(SplineHandle, 26);

// One form of a curve. A NURB form has order + nPts knots, clamped at 0 and 1. In a Bezier form, segment i
// has the `order` points from i (order - 1) on, and runs from knots[i] to knots[i + 1].
struct SplineRec : ObjectHeader {
    std::int16_t order; // degree + 1
    std::int16_t dim;   // coordinate arrays: 3, or 1 for the work curve of a handle move
    std::int16_t nPts;
    std::int16_t maxPts;
    std::int16_t nSegs;  // of a Bezier form
    std::uint16_t flags; // SplineFlags; hasFlag and setFlag reach the header's word of this name
    spline::HandleMoveState* editblock;
    void* data; // the block that holds the knots, coordinates and weights
    SplineRec* sibling;
    std::int32_t nControl;
    SplineHandle* control; // null until the handles are needed
    double* x;
    double* y;
    double* z;
    double* w; // null unless the curve is rational
    double* knots;
    spline::ScreenCache* screenCache;

    bool isRational() const { return flags & SPLINE_RATIONAL; }
    bool isBezierForm() const { return flags & SPLINE_BEZIER_FORM; }
    bool isInterpolating() const { return flags & SPLINE_INTERPOLATING; }
};
ASSERT_FIELD_OFFSET(SplineRec, order, 64);
ASSERT_FIELD_OFFSET(SplineRec, nPts, 68);
ASSERT_FIELD_OFFSET(SplineRec, flags, 74);
ASSERT_FIELD_OFFSET(SplineRec, sibling, 84);
ASSERT_FIELD_OFFSET(SplineRec, control, 92);
ASSERT_FIELD_OFFSET(SplineRec, x, 96);
ASSERT_FIELD_OFFSET(SplineRec, w, 108);
ASSERT_FIELD_OFFSET(SplineRec, knots, 112);
ASSERT_RECORD_SIZE(SplineRec, 120);

// A growable list of points. Room for the secondary points is carried along, but nothing adds one.
struct XPolyLine {
    std::int32_t nPts;
    std::int32_t maxPts;
    std::int32_t nSec;
    std::int32_t maxSec;
    Vec3* pts;
    Vec3* secPts;
    std::int16_t* secIndex; // into `pts`, one for each secondary point
    void* data;
};
ASSERT_RECORD_SIZE(XPolyLine, 32);

END_RECORDS

extern "C" {

// The plug-in

// Registers the classes `myCurve` and `spline`, their attributes, operators and block counters. Answers 0.
int splineInit();
int splineProc(ObjectHeader* spline, int message, MessageArg a, MessageArg b, MessageArg c);

// Makers. Each answers the Bezier form, or null: for an order outside 2 to kMaxSplineOrder, too many points,
// knots that decrease, are not finite or leave no domain, or lack of memory.

// The curve of `count` control points and order + count knots, which are clamped, shifted and scaled to run
// from 0 to 1. `w` may be null. With fewer points than the order the knots are not read: one or two points
// give a line, three a parabola, and any other number null.
SplineRec* MakeSpline(int order, int count, int interpolating, const double* x, const double* y,
                      const double* z, const double* w, const double* knots);

// The same as a NURB form alone, which can be evaluated but not drawn. One to three points below the order
// still give a pair.
SplineRec* MakeSplineWithoutBezier(int order, int count, int interpolating, const double* x, const double* y,
                                   const double* z, const double* w, const double* knots);

// The cubic with the list's points as control points; its nPts + 4 knots must be clamped at 0 and 1.
SplineRec* XPolyLineToSplineK(const XPolyLine* polyline, const double* knots);

// The natural cubic through the list's points, each of `coordinates` doubles (3), at chord-length parameters.
// While there is none, as when neighbours coincide, the host beeps and the list loses its last point.
SplineRec* MakeInterpolatingSpline(XPolyLine* polyline, int coordinates);

// Puts the line from p0 to p1 into the slot, refilling a record that is already there. The points are x, y, z
// and, when `rational`, a weight. Answers 0, or -1 with the slot unchanged for lack of memory.
int TwoPointSpline(SplineRec** slot, const double* p0, const double* p1, int rational);

// IGES entity 112: `segments` cubic polynomials, with segments + 1 breakpoints and 12 coefficients each (A,
// B, C, D of x, then of y, then of z). Every segment gets an equal share of the parameter range.
SplineRec* IGES112toTesmerSpline(int segments, const double* breakpoints, const double* coefficients);

// IGES entity 126: the part from v0 to v1 of the B-spline of degree M with K + 1 points (x, y, z each) and
// K + M + 2 knots. The weights are read only when `polynomial` is 0; `planar` and `closed` are not read.
SplineRec* IGES126toTesmerSpline(int K, int M, int planar, int closed, int polynomial, const double* knots,
                                 const double* weights, const double* points, double v0, double v1);

// New curves from old ones

// `a` followed by `b`. Null when a's end is more than 0.001 from b's start, or the orders differ and one is
// above 4.
SplineRec* JoinSplines(const SplineRec* a, const SplineRec* b);

// The same curve one order higher, for orders 2 and 3. For any other order the answer is the argument itself.
SplineRec* SplineElevateOrder(SplineRec* spline);

// The same curve in the other direction, or null.
void ReverseSpline(const SplineRec* spline, SplineRec** reversed);

// The part from t0 to t1, backwards when t1 < t0, as a NURB form alone. An empty range leaves `part`
// unwritten.
void ReparamSplineWithoutBezier(const SplineRec* spline, double t0, double t1, SplineRec** part);

// Evaluation, of either form. At a knot, a positive `side` takes the piece after it and any other the piece
// before.

// The point (derivative 0) or a derivative at t, as 3 doubles; a rational curve has only the first two.
// Answers 0.
int EvalSpline(const SplineRec* spline, double t, int derivative, int side, double* out);

// The same of the homogeneous curve; `out` has room for 4 doubles. Without weights out[3] becomes 1, except
// that a NURB form writes it only for its two end points. Answers 0.
int EvalSplineH(const SplineRec* spline, double t, int derivative, int side, double* out);

// The `order` basis functions that are not zero between knots[span] and knots[span + 1], at t.
void EvalBases(int span, const double* knots, int order, double t, double* out);

// Refinement

// Makes the Bezier form of a NURB form and links the two. Null when it would have too many points.
SplineRec* SetBezier(SplineRec* nurb);

// Inserts t once into the NURB form in the slot, in place. Nothing changes when another point would not fit.
void InsertKnot(SplineRec** slot, double t);

// Reading a spline. New blocks are the caller's, to be freed with hostFreeMem.

// The record itself when it is a NURB form, else its sibling or null. It is lent for as long as the spline
// lives.
SplineRec* SplineGetNurb(const SplineRec* spline);

// The order of the NURB form, or -1 when there is none.
int SplineGetOrder(const SplineRec* spline);

// The knots of the NURB form in a new block. Answers their count, or -1 with nothing written.
int SplineGetKnots(const SplineRec* spline, double** knots);

// The control points of the NURB form (x, y, z each, as stored) and its weights (null when it has none) in
// new blocks; either pointer may be null. Answers their count, or -1 with nothing written.
int SplineGetControls(const SplineRec* spline, double** points, double** weights);

int SplineIsRational(const SplineRec* spline);

// The arrays of this very record in new blocks; `w` becomes null for a curve without weights.
void GetSpline(const SplineRec* spline, int* order, int* count, int* interpolating, double** x, double** y,
               double** z, double** w, double** knots);

// Lends the arrays of the record's sibling: zeros and nulls when it has none.
void SplineData(const SplineRec* spline, int* count, int* capacity, int* order, double** x, double** y,
                double** z, double** w, double** knots);

// Writes the record to the debug log.
void DumpSpline(const SplineRec* spline, const char* label);

// The life of a record

// Frees the record, its sibling and all that they own. Null is ignored.
void FreeSpline(SplineRec* spline);

// A copy of both forms with their handles, pen, colour and layer; null for lack of memory. Answers 0.
int CopySpline(const SplineRec* spline, SplineRec** copy);

// Collapses the curve to one point. Given a NURB form, this frees its Bezier form, and the record given
// becomes a new Bezier form with the NURB form as its sibling. Answers 0, or -1 where memory ran out.
int SplineDegenerate(SplineRec* spline, const Vec3& point);

// Blocks never move, so a record is its own handle and these four change nothing. SplineChanged answers 0.
SplineRec* RollInSplineX(SplineRec* handle);
SplineRec* RollOutSpline(SplineRec* spline);
int SplineChanged(SplineRec* spline);
void* blkGetIndex(void* pointer);

// One new block of 3 or, when rational, 4 arrays of `count` doubles, to be freed through `x`. Answers 0; the
// pointers are null for lack of memory.
int AllocXYZW(int count, double** x, double** y, double** z, double** w, int rational);

// Point lists

// An empty list, or null for lack of memory.
XPolyLine* AllocXPolyLine(int capacity, int secondaryCapacity);
void FreeXPolyLine(XPolyLine* polyline);

// Answers 0, or 1 when the point was not added: while the tool interpolates, one that repeats the last is
// not.
int AddPointToXPolyLine(XPolyLine* polyline, const Vec3& point);

// Drawing, handles and the creation tool

void DrawSpline(ObjectHeader* spline);

// Builds the handles, unless they exist: start, start tangent, one at each inner knot, end tangent, end.
void MakeSplineControl(SplineRec* spline);

// Where the two tangent handles lie.
void SplineTanControl(const SplineRec* spline, Vec3& atStart, Vec3& atEnd);

// The tool's rubber-band procedure: shows the curve through the given points and `point`.
void TrackSpline(const Vec3& point, int moving, int last);

// The tool's undo procedure: the spline `restored` is under construction again, in place of the spline
// `replaced`.
void UndoSpline(MessageArg restored, MessageArg ignored, MessageArg replaced);

// Numbers

// The sign of a - b, which is 0 within 1e-8.
int FPCmp(double a, double b);
int IsQuietNaN(const double* value);
}
