// The records of the NURBS library: curves, surfaces, trimmed surfaces and what hangs off them.
//
// Every pointer in a record is owned by that record and comes from the C run-time heap (see memory.h),
// never from the host. An attachment is null until something needs it.
#pragma once

#include "common/vec3.h"

#include <cstddef>
#include <cstdint>

namespace nurbs {

// The orders that a curve or surface made from given arrays may have.
constexpr int kMinOrder = 2;
constexpr int kMaxOrder = 25;

inline bool isSupportedOrder(int order) { return order >= kMinOrder && order <= kMaxOrder; }

// Whether a record can have this order and this number of control points.
inline bool isValidSize(int order, int count) { return order >= 1 && count >= 2 && count >= order; }

struct NurbsTolerance {
    double coincidentTol; // points closer than this are one point
    double underflowTol;  // a weight, knot difference or length below this is zero
};

// A point in homogeneous form: x·w, y·w, z·w, w.
struct WeightedPoint {
    double x, y, z, w;

    Vec3 xyz() const { return {x, y, z}; }
    Vec3 euclidean() const { return {x / w, y / w, z / w}; }
};

inline WeightedPoint weighted(const Vec3& xyz, double w) { return {xyz.x, xyz.y, xyz.z, w}; }
inline WeightedPoint operator+(const WeightedPoint& a, const WeightedPoint& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline WeightedPoint operator-(const WeightedPoint& a, const WeightedPoint& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline WeightedPoint operator*(const WeightedPoint& p, double s) {
    return {p.x * s, p.y * s, p.z * s, p.w * s};
}
inline WeightedPoint& operator+=(WeightedPoint& a, const WeightedPoint& b) { return a = a + b; }

// A view of the knots of a curve, or of one direction of a surface. Span i is [knots[i], knots[i + 1]].
struct KnotVector {
    const double* values;
    int order;
    int count; // of control points

    double operator[](int i) const { return values[i]; }
    int size() const { return order + count; }
    int firstSpan() const { return order - 1; }
    int lastSpan() const { return count - 1; }
    // The first of the `order` control points that shape a span.
    int firstControl(int span) const { return span - order + 1; }

    // The parameter range.
    double start() const { return values[order - 1]; }
    double end() const { return values[count]; }
    // The outermost knots; they are the parameter range when the vector is clamped.
    double front() const { return values[0]; }
    double back() const { return values[size() - 1]; }
};

// ---- Exact geometry: stored and copied, never interpreted ----

enum GeoKind : int32_t {
    GEO_NONE = 0,
    GEO_LINE = 1,
    GEO_RESERVED = 2,
    GEO_CIRCLE = 3,
    GEO_ELLIPSE = 4,
    GEO_PARABOLA = 5,
    GEO_HYPERBOLA = 6,
};

template <GeoKind Kind, int Vectors, int Scalars>
struct ExactGeometry {
    static constexpr GeoKind kKind = Kind;

    int32_t kind;
    Vec3 vectors[Vectors];
    double scalars[Scalars];
};

using GeoLine = ExactGeometry<GEO_LINE, 2, 2>;
using GeoCircle = ExactGeometry<GEO_CIRCLE, 3, 3>;
using GeoEllipse = ExactGeometry<GEO_ELLIPSE, 3, 4>;
using GeoParabola = ExactGeometry<GEO_PARABOLA, 3, 3>;
using GeoHyperbola = ExactGeometry<GEO_HYPERBOLA, 3, 4>;

// ---- Curves ----

// The work area of one curve. Each evaluation overwrites it.
struct DeBoorArea {
    int32_t mord, ncpnt;
    double* bxfunc;      // ncpnt × mord basis values: row = basis index, column = order - 1
    double* bdfunc;      // the same shape for basis derivatives: column = order of the derivative
    Vec3* cpnt;          // the point and its derivatives up to mord - 1
    WeightedPoint* cqnt; // the same in homogeneous form
};

// One knot span as a polynomial in s = (t - t0) / (t1 - t0).
struct PolySegment {
    double t0, t1;
    WeightedPoint* coef; // deg + 1 coefficients, the constant first
};

// The power-basis form of a curve.
struct PolyCurve {
    int32_t nseg;
    int32_t deg;
    int32_t rational; // 0 when every weight is exactly 1
    PolySegment* segments;
};

// One bounding box per segment of a curve.
struct MmBoxes {
    int32_t nseg;
    Vec3* minPoints;
    Vec3* maxPoints;
};

// The value of a flag that nothing has worked out yet.
constexpr int32_t kUndecided = -1;

struct NurbsCurve {
    int32_t kind; // the GeoKind of `geo`
    int32_t state[3];
    int32_t rational; // kUndecided counts as rational
    int32_t mord;     // order: degree + 1
    int32_t ncpnt;    // number of control points
    double* knot;
    WeightedPoint* cpnt;
    DeBoorArea* dbr;
    PolyCurve* cvp; // goes stale when knots or points change: release it first
    MmBoxes* mmb;
    void* geo;

    KnotVector knots() const { return {knot, mord, ncpnt}; }
};

// ---- Surfaces ----

// The work area of one surface; the tables are laid out as a curve's.
struct SurfDeBoorArea {
    int32_t uord, vord, ucpnt, vcpnt;
    double* ubxfunc;
    double* vbxfunc;
    double* ubdfunc;
    double* vbdfunc;
    Vec3* cpnt; // entry k·vord + l is the derivative of order k in u and l in v
    WeightedPoint* cqnt;

    const Vec3& derivative(int k, int l) const { return cpnt[k * vord + l]; }
};

struct SurfPatch {
    void* data;
};

struct SurfPatches {
    int32_t uCount, vCount;
    SurfPatch* patches;
};

struct SurfMmBoxes {
    Vec3* minPoints;
    Vec3* maxPoints;
};

// The sides of a surface's parameter rectangle.
enum EdgeFlag : int32_t { EDGE_U_MIN = 1, EDGE_U_MAX = 2, EDGE_V_MIN = 3, EDGE_V_MAX = 4 };
constexpr int kSideCount = 4;

// Bits of `upole` and `vpole`: the side at that end of the direction collapses to a point.
enum PoleFlag : int32_t { POLE_AT_START = 1, POLE_AT_END = 2 };

// A row or column of a control net, or a part of one.
struct ControlRun {
    const WeightedPoint* first;
    std::ptrdiff_t stride;
    int count;

    const WeightedPoint& operator[](int i) const { return first[i * stride]; }
    ControlRun part(int from, int length) const { return {&(*this)[from], stride, length}; }
};

struct NurbsSurface {
    int32_t kind;
    int32_t state[2];
    int32_t upole, vpole; // PoleFlag bits, or kUndecided
    int32_t laterState[2];
    int32_t uord, vord;
    int32_t ucpnt, vcpnt;
    double* uknot;
    double* vknot;
    WeightedPoint* cpnt; // point (i, j) is entry j·ucpnt + i
    SurfDeBoorArea* dbr;
    SurfPatches* sfp;
    SurfMmBoxes* mmb;
    void* geo;
    NurbsCurve* edges[kSideCount]; // by EdgeFlag - 1

    KnotVector uKnots() const { return {uknot, uord, ucpnt}; }
    KnotVector vKnots() const { return {vknot, vord, vcpnt}; }
    ControlRun column(int i) const { return {cpnt + i, ucpnt, vcpnt}; }
    ControlRun row(int j) const { return {cpnt + std::ptrdiff_t{j} * ucpnt, 1, ucpnt}; }
};

// ---- Trimmed surfaces ----

// The `kind` of an edge that is a side of the parameter rectangle.
constexpr int32_t kBoundaryEdge = 2;

// The six leading words are 0 on an edge that comes from a trimming curve.
struct TrimEdge {
    int32_t mark; // 1 when the edge runs against its loop
    int32_t secondMark;
    int32_t kind;
    int32_t edgeFlag;
    int32_t pole;
    int32_t reserved;
    NurbsCurve* uvcurve; // the edge in the parameter plane: x = u, y = v
    NurbsCurve* curve;   // the edge in model space
};

struct TrimLoop {
    int32_t nedge;
    TrimEdge* edges;
};

struct TrimmedSurface {
    NurbsSurface* surface;
    int32_t nloop;
    TrimLoop* loops;
};

} // namespace nurbs
