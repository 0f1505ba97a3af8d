// Curves through given points: chord-length parameters, and a banded collocation system.
#include "nurbs/interpolation.h"

#include "nurbs/band_system.h"
#include "nurbs/basis.h"
#include "nurbs/curve_evaluation.h"
#include "nurbs/error_trace.h"
#include "nurbs/heap.h"
#include "nurbs/memory.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nurbs {
namespace {

constexpr const char* kAllocationFailed = "err in nwAlcNbs()";
constexpr const char* kSingular = "err in nwInvMat()";
constexpr const char* kWithEnds = "nwNbPspt";
constexpr int kCubic = 4;

double polygonLength(std::span<const Vec3> points) {
    double sum = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) sum += distance(points[i], points[i - 1]);
    return sum;
}

// Two points with one parameter would make two equal rows. Distinct parameters also keep the rows in their
// band.
bool findParameters(std::span<const Vec3> points, double* parameters) {
    const std::span all(parameters, points.size());
    return chordParameters(points, parameters) && std::ranges::adjacent_find(all) == all.end();
}

// A curve has fewer inner knots than inner points. The `skipped` points that get no knot are every other one
// from the second on, and as many or one more counted back from the last but one.
bool hasKnot(int point, int count, int skipped) {
    const auto isAmongFirstOdd = [](int index, int howMany) { return index % 2 == 1 && index / 2 < howMany; };
    return !isAmongFirstOdd(point, skipped / 2) && !isAmongFirstOdd(count - 1 - point, skipped - skipped / 2);
}

// Clamped knots on [0, 1] at the parameters of the points. With only one point more than the order, the
// points skipped from either end overlap and leave more candidates than inner knots: the first ones count.
void placeKnots(NurbsCurve& curve, const double* parameters, int count) {
    const int innerKnots = curve.ncpnt - curve.mord;
    double* next = curve.knot + curve.mord;
    double* const end = next + std::max(innerKnots, 0);
    for (int point = 1; next < end && point < count - 1; ++point)
        if (hasKnot(point, count, count - 2 - innerKnots)) *next++ = parameters[point];
    std::fill(next, curve.knot + curve.knots().size(), 1.0);
}

// The linear system whose solution is the control points of a curve: one row per condition.
class Collocation : public BandSystem {
public:
    // Adds `sign` times the basis derivatives of the given order to a row.
    struct Term {
        int row;
        int derivative = 0;
        double sign = 1.0;
    };

    // Failures go to the trace under `name`.
    Collocation(const char* name, const NurbsTolerance& tol, int size, int reach)
        : BandSystem(size, reach), name_(name), tol_(tol) {}

    // The span search fails with `code`, the basis with the next, and each derivative with one more.
    int addTerms(NurbsCurve& curve, double t, std::initializer_list<Term> terms, int code) {
        int span = 0;
        if (nwGetIs(tol_, t, &span, &curve)) return fail(name_, code, "err in nwGetIs()");
        if (nwSetBf(tol_, t, span, &curve)) return fail(name_, code + 1, "err in nwSetBf()");
        code += 2;
        for (const Term& term : terms) {
            if (nwDrvBf(tol_, span, term.derivative, &curve)) return fail(name_, code, "err in nwDrvBf()");
            addToRow(curve, span, term);
            ++code;
        }
        return 0;
    }

    // One row for each point, from `firstRow` on.
    int addPoints(NurbsCurve& curve, int firstRow, std::span<const Vec3> points, const double* parameters,
                  int code) {
        int row = firstRow;
        for (const Vec3& point : points) {
            if (const int failure = addTerms(curve, *parameters++, {{row}}, code)) return failure;
            target(row++) = weighted(point, 1.0);
        }
        return 0;
    }

private:
    void addToRow(const NurbsCurve& curve, int span, const Term& term) {
        const KnotVector knots = curve.knots();
        const BasisTable table =
            spanRows(term.derivative ? curve.dbr->bdfunc : curve.dbr->bxfunc, knots, span);
        const int column = term.derivative ? term.derivative : knots.order - 1;
        for (int r = 0; r < knots.order; ++r)
            entry(term.row, knots.firstControl(span) + r) += term.sign * table(r, column);
    }

    const char* name_;
    const NurbsTolerance& tol_;
};

int makeBezier(const Vec3* points, const Vec3* vectors, NurbsCurve** out) {
    if (nwAlcNbs(kCubic, kCubic, out)) return fail(kWithEnds, 4, kAllocationFailed);
    const std::array controls{points[0], points[0] + vectors[0] / 3.0, points[1] - vectors[1] / 3.0,
                              points[1]};
    for (int i = 0; i < kCubic; ++i) {
        (*out)->cpnt[i] = weighted(controls[i], 1.0);
        (*out)->knot[kCubic + i] = 1.0;
    }
    return 0;
}

// The direction of travel at `at`, on the circle through three points.
bool getCircleTangent(const NurbsTolerance& tol, std::span<const Vec3> three, const Vec3& at, Vec3& tangent) {
    Vec3 centre, axis;
    if (nwCir3pt(tol, three[0], three[1], three[2], &centre, &axis)) return false;
    tangent = cross(at - centre, axis);
    return true;
}

// The first derivatives at the start and the end. They are as long as the polygon, since that is the speed of
// a curve with chord-length parameters on [0, 1]. An end without a direction takes that of its chord.
int getEndDerivatives(const NurbsTolerance& tol, int type, std::span<const Vec3> points, const Vec3* vectors,
                      std::array<Vec3, 2>& ends) {
    if (type == ENDS_GIVEN) {
        ends = {vectors[0], vectors[1]};
    } else {
        if (points.size() < 3 || !getCircleTangent(tol, points.first(3), points.front(), ends[0]))
            return fail(kWithEnds, 23, "err in nwnwCir3pt()");
        if (!getCircleTangent(tol, points.last(3), points.back(), ends[1]))
            return fail(kWithEnds, 24, "err in nwnwCir3pt()");
    }
    const std::array chords{points[1] - points[0], points.back() - points[points.size() - 2]};
    const double speed = polygonLength(points);
    for (int i = 0; i < 2; ++i)
        ends[i] = withLength(length(ends[i]) > tol.underflowTol ? ends[i] : chords[i], speed);
    return 0;
}

// Fills the first and the last row of the system.
int addEndConditions(Collocation& system, const NurbsTolerance& tol, int type, std::span<const Vec3> points,
                     const Vec3* vectors, NurbsCurve& curve) {
    const int last = curve.ncpnt - 1;
    const double start = curve.knots().start();
    const double end = curve.knots().end();
    if (type == ENDS_NATURAL) {
        if (const int code = system.addTerms(curve, start, {{0, 2}}, 9)) return code;
        return system.addTerms(curve, end, {{last, 2}}, 12);
    }
    if (type == ENDS_CLOSED) {
        if (const int code = system.addTerms(curve, start, {{0, 1}, {last, 2}}, 15)) return code;
        return system.addTerms(curve, end, {{0, 1, -1.0}, {last, 2, -1.0}}, 19);
    }
    std::array<Vec3, 2> ends;
    if (const int code = getEndDerivatives(tol, type, points, vectors, ends)) return code;
    system.target(0) = weighted(ends[0], 0.0);
    system.target(last) = weighted(ends[1], 0.0);
    if (const int code = system.addTerms(curve, start, {{0, 1}}, 25)) return code;
    return system.addTerms(curve, end, {{last, 1}}, 28);
}

int interpolateWithEnds(const NurbsTolerance& tol, int type, int order, std::span<const Vec3> points,
                        const Vec3* vectors, NurbsCurve** out) {
    const int count = static_cast<int>(points.size());
    const int size = count + 2;
    // The conditions of a closed curve tie its two ends together.
    Collocation system(kWithEnds, tol, size, type == ENDS_CLOSED ? size : order);
    const auto parameters = makeArray<double>(size);
    if (!system.hasMatrix() || !system.hasTargets() || !parameters)
        return fail(kWithEnds, 5, "can not allocate work area");
    OwnedCurve curve;
    if (nwAlcNbs(order, size, curve.out())) return fail(kWithEnds, 6, kAllocationFailed);
    if (nwAtcDBR(curve.get())) return fail(kWithEnds, 7, "err in nwAtcDBR()");
    // With fewer points, those skipped from the start would meet those skipped from the end.
    if (size < order + 2 * ((order - 1) / 2) - 2)
        return fail(kWithEnds, 8, "illegal order or number of CPNT");

    if (!findParameters(points, parameters.get())) return fail(kWithEnds, 33, kSingular);
    placeKnots(*curve, parameters.get(), count);
    if (const int code = addEndConditions(system, tol, type, points, vectors, *curve)) return code;
    if (const int code = system.addPoints(*curve, 1, points, parameters.get(), 31)) return code;
    if (!system.solve(tol.underflowTol, curve->cpnt)) return fail(kWithEnds, 33, kSingular);
    *out = curve.release();
    return 0;
}

} // namespace

bool chordParameters(std::span<const Vec3> points, double* parameters) {
    if (points.empty()) return false;
    parameters[0] = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        parameters[i] = parameters[i - 1] + distance(points[i], points[i - 1]);
    const double total = parameters[points.size() - 1];
    if (total == 0.0 || !std::isfinite(total)) return false;
    for (std::size_t i = 1; i < points.size(); ++i) parameters[i] /= total;
    return true;
}

int nwCrtPyl(const NurbsTolerance&, int npts, const Vec3* points, NurbsCurve** out) {
    constexpr const char* kName = "CrtPyl";
    if (*out) return fail(kName, 1, "illegal inputs ( crvpp != NULL )");
    if (!points) return fail(kName, 2, "illegal inputs ( pp )");
    if (nwAlcNbs(2, npts, out)) return fail(kName, 3, kAllocationFailed);
    for (int i = 0; i < npts; ++i) {
        (*out)->cpnt[i] = weighted(points[i], 1.0);
        (*out)->knot[i + 1] = static_cast<double>(i) / (npts - 1);
    }
    (*out)->knot[npts + 1] = 1.0;
    return 0;
}

int nwNbPspN(const NurbsTolerance& tol, int mm, int npts, const Vec3* points, NurbsCurve** out) {
    constexpr const char* kNoMemory = "can not allocate data area";
    if (*out) return fail(__func__, 1, "illegal inputs ( crvpp != NULL)");
    if (mm > npts || mm < 2) return fail(__func__, 2, "illegal order ( mm )");
    if (mm == 2) return nwCrtPyl(tol, npts, points, out) ? fail(__func__, 3, "err in nwCrtPyl()") : 0;

    const auto parameters = makeArray<double>(npts);
    if (!parameters) return fail(__func__, 5, kNoMemory);
    Collocation system(__func__, tol, npts, mm);
    if (!system.hasMatrix()) return fail(__func__, 6, kNoMemory);
    if (!system.hasTargets()) return fail(__func__, 7, kNoMemory);
    OwnedCurve curve;
    if (nwAlcNbs(mm, npts, curve.out())) return fail(__func__, 8, kAllocationFailed);

    const std::span through(points, npts);
    if (!findParameters(through, parameters.get())) return fail(__func__, 11, kSingular);
    placeKnots(*curve, parameters.get(), npts);
    if (const int code = system.addPoints(*curve, 0, through, parameters.get(), 9)) return code;
    if (!system.solve(tol.underflowTol, curve->cpnt)) return fail(__func__, 11, kSingular);
    *out = curve.release();
    return 0;
}

int nwNbPspt(const NurbsTolerance& tol, int type, int order, int count, const Vec3* points,
             const Vec3* vectors, NurbsCurve** out) {
    *out = nullptr;
    if (type < ENDS_NATURAL || type > ENDS_GIVEN)
        return fail(__func__, 1, "illegal end condition type ( id )");
    if (type == ENDS_GIVEN && !vectors) return fail(__func__, 2, "end condition vector NULL ( id,vt )");
    if (order < kCubic)
        return nwNbPspN(tol, order, count, points, out) ? fail(__func__, 3, "err in nwNbPspN()") : 0;
    if (type == ENDS_GIVEN && order == kCubic && count == 2) return makeBezier(points, vectors, out);
    return interpolateWithEnds(tol, type, order, std::span(points, std::max(count, 0)), vectors, out);
}

int nwCir3pt(const NurbsTolerance& tol, const Vec3& p1, const Vec3& p2, const Vec3& p3, Vec3* centre,
             Vec3* normal) {
    *normal = cross(p1 - p2, p3 - p1);
    const double area = length(*normal);
    if (area < tol.underflowTol || area == 0.0) return fail(__func__, 1, "can not define circle");
    *normal = *normal / area;

    // The centre lies on the bisector of the chord p1 p3, as far from p2 as from p1.
    const Vec3 middle = midpoint(p1, p3);
    const Vec3 bisector = cross(p3 - p1, *normal);
    const Vec3 from1 = middle - p1;
    const Vec3 from2 = middle - p2;
    *centre = middle + bisector * ((dot(from1, from1) - dot(from2, from2)) * 0.5 / dot(bisector, from2));
    return 0;
}

} // namespace nurbs
