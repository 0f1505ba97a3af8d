// The exports: spline objects along the trimming edges of surface objects.
#include "common/objects.h"
#include "host/document.h"
#include "host/script.h"
#include "nurbs/boundary_errors.h"
#include "nurbs/edge_fit.h"
#include "nurbs/heap.h"
#include "nurbs/memory.h"
#include "nurbs/nurbs.h"
#include "nurbs/trimmed_surface.h"
#include "spline/spline.h"

namespace nurbs {
namespace {

constexpr std::uint8_t kBoundaryColor = 5;

// Objects that are chained through their headers. Those that are not handed on are destroyed.
class ObjectChain : Pinned {
public:
    // The exchange moves first_ on to the next object before the current one is destroyed, so no
    // destroyed header is read. After release() there is nothing left to do.
    ~ObjectChain() {
        while (first_) hostDestroyObject(std::exchange(first_, first_->next));
    }

    // Overwrites the object's next pointer, so an object that is still linked into another chain
    // would cut that chain off.
    void append(ObjectHeader* object) {
        (last_ ? last_->next : first_) = object;
        object->next = nullptr;
        last_ = object;
        ++count_;
    }
    int count() const { return count_; }
    // Hands all the objects to the caller. last_ and the count keep their values, so nothing may
    // be appended afterwards.
    ObjectHeader* release() { return std::exchange(first_, nullptr); }

private:
    ObjectHeader* first_ = nullptr;
    ObjectHeader* last_ = nullptr;
    int count_ = 0;
};

// Calls the hook directly and leaves gqErrorLine alone; makeSplines then notes its own place
// through failAt.
SplineRec* lackMemory(Site site) {
    gqErrorHook(kBuilderName, site, GQ_BAD_ARGUMENT);
    return nullptr;
}

// The spline object of a curve, or null.
SplineRec* gqMakeSpline(const NurbsCurve& curve) {
    const int count = curve.ncpnt;
    const auto x = makeArray<double>(count), y = makeArray<double>(count), z = makeArray<double>(count);
    if (!x || !y || !z) return lackMemory(Site::SplineCoordinates);
    // A curve that is not rational passes null for the weights, and the spline's rational flag
    // stays unset.
    const auto w = curve.rational ? makeArray<double>(count) : nullptr;
    if (curve.rational && !w) return lackMemory(Site::SplineWeights);
    for (int i = 0; i < count; ++i) {
        x[i] = curve.cpnt[i].x;
        y[i] = curve.cpnt[i].y;
        z[i] = curve.cpnt[i].z;
        if (w) w[i] = curve.cpnt[i].w;
    }
    SplineRec* spline = MakeSpline(curve.mord, count, 0, x.get(), y.get(), z.get(), w.get(), curve.knot);
    if (spline && w) spline->flags |= SPLINE_RATIONAL;
    return spline;
}

// Appends in the order of the loops and of the edges within each. The first failure ends the work;
// the splines made so far stay in the chain, and the caller's ObjectChain destroys them.
int makeSplines(TrimmedSurface& record, ObjectChain& splines) {
    for (int loop = 0; loop < record.nloop; ++loop) {
        for (int edge = 0; edge < record.loops[loop].nedge; ++edge) {
            OwnedCurve curve;
            if (GQCreate3DEdge(&record, loop, edge, curve.out()))
                return failAt(Site::CurvesEdge, GQ_STEP_FAILED);
            SplineRec* spline = gqMakeSpline(*curve);
            if (!spline) return failAt(Site::CurvesSpline, GQ_STEP_FAILED);
            splines.append(spline);
        }
    }
    return GQ_OK;
}

// Null when there is no such edge, or it has no UV curve.
NurbsCurve* findUVCurve(const TrimmedSurface& record, int loop, int edge) {
    if (loop < 0 || loop >= record.nloop || edge < 0 || edge >= record.loops[loop].nedge) return nullptr;
    return record.loops[loop].edges[edge].uvcurve;
}

// Adds the surface's boundary curves to the open group list; false when it gives none.
bool addBoundaryCurves(ObjectHeader* surface) {
    ObjectHeader* chain = nullptr;
    int count = 0;
    if (GQCreate3DCurves(surface, &chain, &count) != GQ_OK) return false;
    while (ObjectHeader* spline = chain) {
        // The rest of the chain is taken and the link cleared before the host gets the spline, so
        // the walk does not depend on what the host does with it.
        chain = std::exchange(spline->next, nullptr);
        spline->color = kBoundaryColor;
        hostAddToGroupList(spline);
    }
    return true;
}

} // namespace
} // namespace nurbs

using namespace nurbs;

void aGQCreate3DCurveTest() {
    ObjectList* collected = nullptr;
    hostCollectObjects("selected", &collected);
    const Owned<ObjectList> selection(collected);

    // The group list has to exist before the loop, because addBoundaryCurves adds to the open one.
    // The first skelda object that gives no curves, an untrimmed one included, ends the loop, but
    // the splines made before it are still inserted.
    GroupList made;
    for (ObjectHeader* object : membersOf(selection.get()))
        if (hostIsObjectOfClass(object, "skelda") && !addBoundaryCurves(object)) break;
    hostExecFormattedScript("aSelected 0 aSelect");
    hostInsertObjectList(made.release());
    hostExecScript("aStore");
}

// Writes the chain and the count only on success; the caller then owns the splines. An untrimmed
// surface is reported by its own result without noting a failure.
int GQCreate3DCurves(ObjectHeader* surface, ObjectHeader** chain, int* count) {
    const SkeldaObject* object = objectAs<SkeldaObject>(surface, "skelda");
    if (!object || !chain || !count) return failAt(Site::CurvesArguments, GQ_BAD_ARGUMENT);
    if (!object->isTrimmed()) return GQ_NOT_TRIMMED;

    OwnedTrimmedSurface record;
    if (gqMakeTrimmedSurface(*object, record.out())) return failAt(Site::CurvesSurface, GQ_STEP_FAILED);
    // Owns the splines until every edge has succeeded, so the caller gets all of them or none.
    ObjectChain splines;
    if (const int failure = makeSplines(*record, splines)) return failure;
    *count = splines.count();
    *chain = splines.release();
    return GQ_OK;
}

// Bad arguments leave the output untouched. Past that check it is null unless the fit succeeds,
// and then the caller owns the curve.
int GQCreate3DEdge(TrimmedSurface* surface, int loop, int edge, NurbsCurve** curve) {
    NurbsCurve* uv = surface && surface->surface ? findUVCurve(*surface, loop, edge) : nullptr;
    if (!uv || !curve) return failAt(Site::EdgeArguments, GQ_BAD_ARGUMENT);
    *curve = nullptr;
    return fitEdgeCurve(*surface->surface, *uv, curve);
}
