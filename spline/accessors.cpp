// What other modules read of a spline: borrowed arrays, and copies in blocks of the host's heap.
#include "common/host_memory.h"
#include "spline/record.h"

#include <algorithm>

namespace spline {
namespace {

// Null for null, for no values and for lack of memory.
double* copyToBlock(const double* values, int count) {
    double* const block = values && count > 0 ? allocateBlock<double>(count) : nullptr;
    if (block) std::copy_n(values, count, block);
    return block;
}

double* interleavedPoints(const SplineRec& nurb) {
    // Turns one row per coordinate into x, y, z triples: the y of point 2 lands at index 3 * 2 + 1
    // = 7. The values are copied as stored, without division by a weight.
    double* const block = allocateBlock<double>(kSpaceDimension * nurb.nPts);
    for (int i = 0; block && i < nurb.nPts; ++i)
        for (int axis = 0; axis < kSpaceDimension; ++axis)
            block[kSpaceDimension * i + axis] = row(nurb, axis)[i];
    return block;
}

} // namespace
} // namespace spline

using namespace spline;

// A Bezier form answers its sibling, which may be null, so callers have to check. Any other record
// is the NURB form itself.
SplineRec* SplineGetNurb(const SplineRec* curve) {
    return curve->isBezierForm() ? curve->sibling : const_cast<SplineRec*>(curve);
}

int SplineGetOrder(const SplineRec* curve) {
    const SplineRec* const nurb = SplineGetNurb(curve);
    return nurb ? nurb->order : -1;
}

int SplineGetKnots(const SplineRec* curve, double** knots) {
    const SplineRec* const nurb = SplineGetNurb(curve);
    // A curve of order 4 with 6 points has 10 knots. The caller's pointer is written only once the
    // copy exists, and the block is then the caller's.
    double* const block = nurb ? copyToBlock(nurb->knots, nurb->order + nurb->nPts) : nullptr;
    if (!block) return -1;
    *knots = block;
    return nurb->order + nurb->nPts;
}

int SplineGetControls(const SplineRec* curve, double** points, double** weights) {
    const SplineRec* const nurb = SplineGetNurb(curve);
    if (!nurb) return -1;
    // A null argument means that the array is not wanted. A curve without weights gives a null
    // weight array, which is no failure.
    const bool needsPoints = points && nurb->nPts > 0, needsWeights = weights && nurb->w && nurb->nPts > 0;
    // Both blocks stay with their owners until both are there, so if one allocation fails the
    // other is freed and neither output is touched.
    HostBlock<double[]> pointBlock(needsPoints ? interleavedPoints(*nurb) : nullptr);
    HostBlock<double[]> weightBlock(needsWeights ? copyToBlock(nurb->w, nurb->nPts) : nullptr);
    if ((needsPoints && !pointBlock) || (needsWeights && !weightBlock)) return -1;
    if (points) *points = pointBlock.release();
    if (weights) *weights = weightBlock.release();
    return nurb->nPts;
}

int SplineIsRational(const SplineRec* curve) { return curve->isRational(); }

// Copies the arrays of the very record passed in, whichever form it is, and not those of its NURB
// form. Each array is a block of its own and may be null by itself, as the weights are for a curve
// without them.
void GetSpline(const SplineRec* curve, int* order, int* count, int* interpolating, double** x, double** y,
               double** z, double** w, double** knots) {
    *order = curve->order;
    *count = curve->nPts;
    *interpolating = curve->isInterpolating();
    *x = copyToBlock(curve->x, curve->nPts);
    *y = copyToBlock(curve->y, curve->nPts);
    *z = copyToBlock(curve->z, curve->nPts);
    *w = copyToBlock(curve->w, curve->nPts);
    *knots = copyToBlock(curve->knots, curve->order + curve->nPts);
}

void SplineData(const SplineRec* curve, int* count, int* capacity, int* order, double** x, double** y,
                double** z, double** w, double** knots) {
    // Without a sibling this empty record supplies the answers. The pointers handed out are the
    // sibling's own arrays, so the caller must not free them and may use them only while the
    // sibling keeps them.
    const SplineRec none{};
    const SplineRec& other = curve->sibling ? *curve->sibling : none;
    *count = other.nPts;
    *capacity = other.maxPts;
    *order = other.order;
    *x = other.x;
    *y = other.y;
    *z = other.z;
    *w = other.w;
    *knots = other.knots;
}

// All rows share one block that starts at x, so only x may be freed. With 5 rational points the
// block holds 20 doubles, with y at 5, z at 10 and w at 15. A lack of memory, or a size that
// overflows, shows in the null pointers and not in the answer.
int AllocXYZW(int count, double** x, double** y, double** z, double** w, int rational) {
    const auto total = checkedProduct(count, kSpaceDimension + (rational != 0));
    double* const block = total ? allocateBlock<double>(*total) : nullptr;
    *x = block;
    *y = block ? *x + count : nullptr;
    *z = block ? *y + count : nullptr;
    *w = block && rational ? *z + count : nullptr;
    return 0;
}
