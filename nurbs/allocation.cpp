// Making the library's records.
#include "nurbs/error_trace.h"
#include "nurbs/heap.h"
#include "nurbs/memory.h"

#include <algorithm>

namespace nurbs {
namespace {

constexpr const char* kBadCurveSize = "illegal inputs ( mord or ncpnt )";
constexpr const char* kBadUSize = "illegal inputs ( uord or ucpnt )";
constexpr const char* kBadVSize = "illegal inputs ( vord or vcpnt )";

int64_t knotCount(int order, int count) { return int64_t{order} + count; }

void report(int* attached, int value) {
    if (attached) *attached = value;
}

} // namespace

int nwAlcNbs(int mord, int ncpnt, NurbsCurve** out) {
    *out = nullptr;
    if (!isValidSize(mord, ncpnt)) return fail(__func__, 1, kBadCurveSize);
    OwnedCurve curve(allocate<NurbsCurve>());
    if (!curve) return fail(__func__, 2, "can't alloc curv data area");
    if (!allocateInto(curve->cpnt, ncpnt)) return fail(__func__, 3, "can't alloc ctl pnts data area");
    if (!allocateInto(curve->knot, knotCount(mord, ncpnt)))
        return fail(__func__, 4, "can't alloc knots data area");
    std::ranges::copy(std::initializer_list{-1, -1, -2}, curve->state);
    curve->rational = kUndecided;
    curve->mord = mord;
    curve->ncpnt = ncpnt;
    *out = curve.release();
    return 0;
}

int nfAlcNbf(int uord, int vord, int ucpnt, int vcpnt, NurbsSurface** out) {
    *out = nullptr;
    if (!isValidSize(uord, ucpnt)) return fail(__func__, 1, kBadUSize);
    if (!isValidSize(vord, vcpnt)) return fail(__func__, 2, kBadVSize);
    OwnedSurface surface(allocate<NurbsSurface>());
    if (!surface) return fail(__func__, 3, "can't alloc surf data area");
    if (!allocateInto(surface->cpnt, ucpnt, vcpnt))
        return fail(__func__, 4, "can't alloc ctl pnts data area");
    if (!allocateInto(surface->uknot, knotCount(uord, ucpnt)))
        return fail(__func__, 5, "can't alloc U knots data area");
    if (!allocateInto(surface->vknot, knotCount(vord, vcpnt)))
        return fail(__func__, 6, "can't alloc V knots data area");
    std::ranges::fill(surface->state, -1);
    std::ranges::copy(std::initializer_list{-2, -1}, surface->laterState);
    surface->upole = surface->vpole = kUndecided;
    surface->uord = uord;
    surface->vord = vord;
    surface->ucpnt = ucpnt;
    surface->vcpnt = vcpnt;
    *out = surface.release();
    return 0;
}

int nwAlcDBR(int mord, int ncpnt, DeBoorArea** out) {
    *out = nullptr;
    if (!isValidSize(mord, ncpnt)) return fail(__func__, 1, kBadCurveSize);
    OwnedRecord<DeBoorArea, nwFreDBR> area(allocate<DeBoorArea>());
    if (!area) return fail(__func__, 2, "can't alloc deboor data area");
    if (!allocateInto(area->bxfunc, ncpnt, mord)) return fail(__func__, 3, "can't alloc bxfunc data area");
    if (!allocateInto(area->bdfunc, ncpnt, mord)) return fail(__func__, 4, "can't alloc bdfunc data area");
    if (!allocateInto(area->cpnt, mord)) return fail(__func__, 5, "can't alloc cpnt data area");
    if (!allocateInto(area->cqnt, mord)) return fail(__func__, 6, "can't alloc cqnt data area");
    area->mord = mord;
    area->ncpnt = ncpnt;
    *out = area.release();
    return 0;
}

int nfAlcDBR(int uord, int vord, int ucpnt, int vcpnt, SurfDeBoorArea** out) {
    *out = nullptr;
    if (!isValidSize(uord, ucpnt)) return fail(__func__, 1, kBadUSize);
    if (!isValidSize(vord, vcpnt)) return fail(__func__, 2, kBadVSize);
    OwnedRecord<SurfDeBoorArea, nfFreDBR> area(allocate<SurfDeBoorArea>());
    if (!area) return fail(__func__, 3, "can't alloc deboor data area");
    if (!allocateInto(area->ubxfunc, ucpnt, uord)) return fail(__func__, 4, "can't alloc ubxfunc data area");
    if (!allocateInto(area->vbxfunc, vcpnt, vord)) return fail(__func__, 5, "can't alloc vbxfunc data area");
    if (!allocateInto(area->ubdfunc, ucpnt, uord)) return fail(__func__, 6, "can't alloc ubdfunc data area");
    if (!allocateInto(area->vbdfunc, vcpnt, vord)) return fail(__func__, 7, "can't alloc vbdfunc data area");
    if (!allocateInto(area->cpnt, uord, vord)) return fail(__func__, 8, "can't alloc cpnt data area");
    if (!allocateInto(area->cqnt, uord, vord)) return fail(__func__, 9, "can't alloc cqnt data area");
    area->uord = uord;
    area->vord = vord;
    area->ucpnt = ucpnt;
    area->vcpnt = vcpnt;
    *out = area.release();
    return 0;
}

int nwAlcCvP(int nseg, int deg, PolyCurve** out) {
    *out = nullptr;
    if (nseg < 1 || deg < 0) return fail(__func__, 1, "illegal inputs ( nseg or deg )");
    OwnedPolyCurve form(allocate<PolyCurve>());
    if (!form) return fail(__func__, 2, "can't alloc poly curve data area");
    if (!allocateInto(form->segments, nseg)) return fail(__func__, 3, "can't alloc segments data area");
    form->nseg = nseg;
    form->deg = deg;
    form->rational = kUndecided;
    for (int i = 0; i < nseg; ++i)
        if (!allocateInto(form->segments[i].coef, int64_t{deg} + 1))
            return fail(__func__, 4, "can't alloc coef data area");
    *out = form.release();
    return 0;
}

int nwAlcMMB(int nseg, MmBoxes** out) {
    *out = nullptr;
    if (nseg < 1) return fail(__func__, 1, "illegal inputs ( nseg )");
    OwnedRecord<MmBoxes, nwFreMMB> boxes(allocate<MmBoxes>());
    if (!boxes) return fail(__func__, 2, "can't alloc mmbox data area");
    if (!allocateInto(boxes->minPoints, nseg)) return fail(__func__, 3, "can't alloc min pnt data area");
    if (!allocateInto(boxes->maxPoints, nseg)) return fail(__func__, 4, "can't alloc max pnt data area");
    boxes->nseg = nseg;
    *out = boxes.release();
    return 0;
}

int nwAtcDBR(NurbsCurve* curve, int* attached) {
    report(attached, -1);
    if (!curve) return fail(__func__, 1, "illegal inputs ( curvp )");
    if (!isValidSize(curve->mord, curve->ncpnt)) return fail(__func__, 2, kBadCurveSize);
    const bool missing = !curve->dbr;
    if (missing && nwAlcDBR(curve->mord, curve->ncpnt, &curve->dbr))
        return fail(__func__, 3, "err in nwAlcDBR()");
    report(attached, missing);
    return 0;
}

int nfAtcDBR(NurbsSurface* surface, int* attached) {
    report(attached, -1);
    if (!surface) return fail(__func__, 1, "illegal inputs ( surfp )");
    if (!isValidSize(surface->uord, surface->ucpnt)) return fail(__func__, 2, kBadUSize);
    if (!isValidSize(surface->vord, surface->vcpnt)) return fail(__func__, 3, kBadVSize);
    const bool missing = !surface->dbr;
    if (missing && nfAlcDBR(surface->uord, surface->vord, surface->ucpnt, surface->vcpnt, &surface->dbr))
        return fail(__func__, 4, "err in nfAlcDBR()");
    report(attached, missing);
    return 0;
}

int nwStNURB(int order, int count, const WeightedPoint* points, const double* knots, NurbsCurve** out) {
    if (*out) return fail(__func__, 1, "illegal inputs ( crvpp != NULL)");
    if (!isSupportedOrder(order)) return fail(__func__, 2, "illegal order(should be 2<=order<=25)");
    if (count < order) return fail(__func__, 3, "order > number of control points");
    if (!points) return fail(__func__, 4, "illegal inputs ( cpnt == NULL )");
    if (!knots) return fail(__func__, 5, "illegal inputs ( knot == NULL )");
    if (nwAlcNbs(order, count, out)) return fail(__func__, 6, "err in nwAlcNbs()");
    std::copy_n(points, count, (*out)->cpnt);
    std::copy_n(knots, order + count, (*out)->knot);
    return 0;
}

int nfStNURB(int uord, int vord, int ucpnt, int vcpnt, const WeightedPoint* net, const double* uknots,
             const double* vknots, NurbsSurface** out) {
    if (*out) return fail(__func__, 1, "illegal inputs ( *srfpp != NULL )");
    if (!isSupportedOrder(uord)) return fail(__func__, 3, "invalid u-dir order");
    if (ucpnt < uord) return fail(__func__, 4, "number of CPNT");
    if (!isSupportedOrder(vord)) return fail(__func__, 5, "invalid v-dir order");
    if (vcpnt < vord) return fail(__func__, 6, "number of CPNT");
    if (!net) return fail(__func__, 7, "illegal inputs ( cpnt == NULL )");
    if (!uknots) return fail(__func__, 8, "illegal inputs ( kntu == NULL )");
    if (!vknots) return fail(__func__, 9, "illegal inputs ( kntv == NULL )");
    if (nfAlcNbf(uord, vord, ucpnt, vcpnt, out)) return fail(__func__, 10, "err in nfAlcNbf()");
    std::copy_n(net, ucpnt * vcpnt, (*out)->cpnt);
    std::copy_n(uknots, uord + ucpnt, (*out)->uknot);
    std::copy_n(vknots, vord + vcpnt, (*out)->vknot);
    return 0;
}

} // namespace nurbs
