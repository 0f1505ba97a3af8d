// Deep copies of curves and their attachments.
#include "nurbs/error_trace.h"
#include "nurbs/heap.h"
#include "nurbs/memory.h"

#include <algorithm>

namespace nurbs {
namespace {

// Checks the kind stored in the record against the type, since nwCpyGeo casts an untyped pointer
// on the strength of a separate kind. The record is copied by plain assignment, so a geometry that
// came to own a pointer would need a copy of its own.
template <class Geometry>
int copyGeometry(const char* name, const Geometry* source, Geometry** out, const char* illegalInput,
                 const char* noMemory) {
    *out = nullptr;
    if (!source) return fail(name, 1, illegalInput);
    if (source->kind != Geometry::kKind) return fail(name, 2, illegalInput);
    if (!allocateInto(*out, 1)) return fail(name, 3, noMemory);
    **out = *source;
    return 0;
}

// Runs the copy of one kind on the untyped pointers of nwCpyGeo.
template <class Geometry>
int copyAs(int (*copy)(const Geometry*, Geometry**), const void* source, void** out, int code,
           const char* message) {
    // A typed local is needed because a void** cannot stand in for a Geometry**. The caller's
    // pointer is set only when the copy has succeeded.
    Geometry* made = nullptr;
    if (copy(static_cast<const Geometry*>(source), &made)) return fail("nwCpyGeo", code, message);
    *out = made;
    return 0;
}

} // namespace

// Builds the copy in an owner and releases it only at the end, so a failure at any step frees what
// was made and leaves the output null. The work area `dbr` is not copied; the evaluation attaches
// one to the copy when it is first needed.
int nwCpyNbs(const NurbsCurve* source, NurbsCurve** out) {
    *out = nullptr;
    if (!source) return fail(__func__, 1, "illegal inputs ( orgcvp )");
    // The order and the number of control points set the size of the allocation, so they are
    // checked before it.
    if (!isValidSize(source->mord, source->ncpnt))
        return fail(__func__, 2, "illegal inputs ( mord or ncpnt )");
    OwnedCurve copy;
    if (nwAlcNbs(source->mord, source->ncpnt, copy.out())) return fail(__func__, 3, "err in nwAlcNbs()");
    if (!source->cpnt) return fail(__func__, 4, "illegal inputs ( cpnt )");
    if (!source->knot) return fail(__func__, 5, "illegal inputs ( knot )");

    copy->kind = source->kind;
    std::ranges::copy(source->state, copy->state);
    copy->rational = source->rational;
    std::copy_n(source->cpnt, source->ncpnt, copy->cpnt);
    std::copy_n(source->knot, source->knots().size(), copy->knot);

    // These two attachments are optional, and their copy functions treat a null source as an
    // error, hence the tests here. nwCpyGeo accepts null itself.
    if (source->cvp && nwCpyCvp(source->cvp, &copy->cvp)) return fail(__func__, 6, "err in nwCpyCvP()");
    if (source->mmb && nwCpyMMB(source->mmb, &copy->mmb)) return fail(__func__, 7, "err in nwCpyMMB()");
    if (nwCpyGeo(source->kind, source->geo, &copy->geo)) return fail(__func__, 8, "err in nwCpyGeo()");
    *out = copy.release();
    return 0;
}

int nwCpyCvp(const PolyCurve* source, PolyCurve** out) {
    *out = nullptr;
    if (!source) return fail(__func__, 1, "illegal inputs ( orgplcurvp )");
    if (!source->segments) return fail(__func__, 2, "poly curv without segments");
    // Allocates straight into the output. No later step can fail, so there is no partial copy to
    // clean up.
    if (nwAlcCvP(source->nseg, source->deg, out)) return fail(__func__, 3, "err in nwAlcCvP()");
    (*out)->rational = source->rational;
    for (int i = 0; i < source->nseg; ++i) {
        const PolySegment& from = source->segments[i];
        PolySegment& to = (*out)->segments[i];
        to.t0 = from.t0;
        to.t1 = from.t1;
        // A segment of degree 3 has four coefficients, hence the one added to the degree.
        std::copy_n(from.coef, source->deg + 1, to.coef);
    }
    return 0;
}

// The two arrays run in parallel, one lowest and one highest point for each segment, and both must
// hold nseg entries.
int nwCpyMMB(const MmBoxes* source, MmBoxes** out) {
    *out = nullptr;
    if (!source) return fail(__func__, 1, "illegal inputs ( orgmmboxp )");
    if (nwAlcMMB(source->nseg, out)) return fail(__func__, 2, "err in nwAlcMMB()");
    std::copy_n(source->minPoints, source->nseg, (*out)->minPoints);
    std::copy_n(source->maxPoints, source->nseg, (*out)->maxPoints);
    return 0;
}

int nwCpyGeo(int kind, const void* source, void** out) {
    *out = nullptr;
    // Comes before the switch so that a curve without geometry copies successfully whatever its
    // kind. The GEO_NONE case is therefore reached only when a record is attached although the
    // kind says there is none.
    if (!source) return 0;
    switch (kind) {
    case GEO_NONE:      return fail(__func__, 1, "illegal inputs");
    case GEO_LINE:      return copyAs(nwCpyLin, source, out, 2, "err in nwCpyLin()");
    case GEO_RESERVED:  return fail(__func__, 3, "illegal inputs");
    case GEO_CIRCLE:    return copyAs(nwCpyCir, source, out, 4, "err in nwCpyCir()");
    case GEO_ELLIPSE:   return copyAs(nwCpyEll, source, out, 5, "err in nwCpyEll()");
    case GEO_PARABOLA:  return copyAs(nwCpyPar, source, out, 6, "err in nwCpyPar()");
    case GEO_HYPERBOLA: return copyAs(nwCpyHyp, source, out, 7, "err in nwCpyHyp()");
    default:            return fail(__func__, 8, "illegal inputs ( type )");
    }
}

// This and the four below exist as separate functions so that __func__ puts the name of the kind's
// own copy function into the error trace.
int nwCpyLin(const GeoLine* source, GeoLine** out) {
    return copyGeometry(__func__, source, out, "illegal inputs ( orglinep )", "can't alloc line data");
}

int nwCpyCir(const GeoCircle* source, GeoCircle** out) {
    return copyGeometry(__func__, source, out, "illegal inputs ( orgcirclep )", "can't alloc circle data");
}

int nwCpyEll(const GeoEllipse* source, GeoEllipse** out) {
    return copyGeometry(__func__, source, out, "illegal inputs ( orgellipsep )", "can't alloc ellipse data");
}

int nwCpyPar(const GeoParabola* source, GeoParabola** out) {
    return copyGeometry(__func__, source, out, "illegal inputs ( orgparabolap )",
                        "can't alloc parabola data");
}

int nwCpyHyp(const GeoHyperbola* source, GeoHyperbola** out) {
    return copyGeometry(__func__, source, out, "illegal inputs ( orghyperbolap )",
                        "can't alloc hyperbola data");
}

} // namespace nurbs
