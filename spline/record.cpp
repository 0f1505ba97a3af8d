// The life of a spline record. All its arrays lie in one data block: the knots, then each row at full
// capacity.
#include "spline/record.h"

#include "common/objects.h"
#include "spline/blocks.h"
#include "spline/handle_move.h"
#include "spline/handles.h"
#include "spline/screen_cache.h"
#include "spline/tool.h"

#include <algorithm>

namespace spline {
namespace {

// The 1 stands for the knots, which need capacity + order places. Order 4, dim 3, capacity 10 with
// weights takes 5 * 10 + 4 = 54 doubles.
std::size_t SplineDataSize(int order, int dim, int capacity, bool rational) {
    return sizeof(double) * ((dim + 1 + rational) * capacity + order);
}

// Needs order, dim, maxPts, flags and data to be set already. x must come before the other rows,
// since row() counts from it; the weights follow the last coordinate row.
void SetSplinePointers(SplineRec& record) {
    record.knots = static_cast<double*>(DataBlockPointer(record.data));
    record.x = record.knots + record.order + record.maxPts;
    record.y = record.dim > 1 ? row(record, 1) : nullptr;
    record.z = record.dim > 2 ? row(record, 2) : nullptr;
    record.w = record.isRational() ? row(record, record.dim) : nullptr;
}

// Goes row by row because the two records may differ in capacity, and so in the distance between
// rows. Order and dim must agree.
void CopySplineArrays(const SplineRec& source, SplineRec& destination) {
    std::ranges::copy(knotVector(source), destination.knots);
    for (int j = 0; j < rowCount(source); ++j) std::copy_n(row(source, j), source.nPts, row(destination, j));
}

// Points the record at a new data block and leaves the old one to the caller.
bool attachNewData(SplineRec& record, int order, int capacity, std::uint16_t flags) {
    if (capacity < 0 || capacity > kMaxSplinePoints) return false;
    // Allocates before it touches the record, so a failure changes nothing. The record's dim is
    // read here and must be set beforehand.
    void* const data = AllocDataBlock(SplineDataSize(order, record.dim, capacity, flags & SPLINE_RATIONAL));
    if (!data) return false;
    record.order = static_cast<std::int16_t>(order);
    record.maxPts = static_cast<std::int16_t>(capacity);
    record.flags = flags;
    record.data = DataBlockHandle(data);
    SetSplinePointers(record);
    return true;
}

SplinePtr DuplicateSpline(const SplineRec& record) {
    SplinePtr copy = NewSpline(record.order, record.dim, record.maxPts, record.isRational());
    // The body brings flags that NewSpline does not set, such as the Bezier form. If the handles
    // cannot be copied, the unfinished copy is freed on return.
    return copy && CopySplineBody(record, *copy) ? std::move(copy) : nullptr;
}

void collapse(SplineRec& record, const Vec3& point) {
    // The point converts to a weight of 1, so a rational record loses its old weights too. The
    // knots stay as they are.
    for (int i = 0; i < record.nPts; ++i) setControlPoint(record, i, point);
    DropSplineHandles(record);
    FreeScreenCache(record);
}

// Row by row, which is every control point's coordinates and weight as isSoundPoint takes them.
bool isSoundForm(const SplineRec& record) {
    // A negative count would turn into a huge unsigned one, so it is taken as 0.
    const auto count = static_cast<std::size_t>(std::max<int>(record.nPts, 0));
    for (int j = 0; j < rowCount(record); ++j)
        if (!allFinite({row(record, j), count})) return false;
    if (record.isRational())
        for (int j = 0; j < record.dim; ++j)
            for (std::size_t i = 0; i < count; ++i)
                if (!dividesWithinDoubles(row(record, j)[i], record.w[i])) return false;
    return allFinite(knotVector(record)) && handlesAreSound(record);
}

} // namespace

bool handlesAreSound(const SplineRec& record) {
    return std::ranges::all_of(handles(record),
                               [](const SplineHandle& handle) { return isFinite(handle.point); });
}

bool isSound(const SplineRec& curve) {
    // Looks one step along the link only: siblings point at each other, and calling isSound on the
    // sibling would never end.
    return isSoundForm(curve) && (!curve.sibling || isSoundForm(*curve.sibling));
}

SplinePtr NewSpline(int order, int dim, int capacity, bool rational) {
    void* block;
    if (blkAlloc(sizeof(SplineRec), block) != 0) return nullptr;
    auto* record = static_cast<SplineRec*>(block);
    record->dim = static_cast<std::int16_t>(dim);
    if (!attachNewData(*record, order, capacity, rational ? SPLINE_RATIONAL : 0)) {
        // FreeSpline is not used here, because it lowers splineCount and this record has not been
        // counted yet.
        blkFree(block);
        return nullptr;
    }
    record->classId = splineClassId;
    // Counted before the parents are asked, so that FreeSpline in the failure branch lowers the
    // count by the same one.
    ++splineCount;
    // The parents fail where the record cannot be given an id, which the host has told.
    if (sendToParent(splineClassId, CM_CREATE, record, &record) != 0) {
        FreeSpline(record);
        return nullptr;
    }
    return SplinePtr(record);
}

bool SplineResize(SplineRec& record, int capacity) {
    if (capacity <= record.maxPts) return true;
    // A shallow copy that keeps the old row pointers and maxPts, from which the arrays are read
    // once the record points at its new block. At order 4, growing from 10 to 20 points moves x
    // from double 14 to double 24.
    SplineRec old = record;
    if (!attachNewData(record, record.order, capacity, record.flags)) return false;
    CopySplineArrays(old, record);
    blkFree(old.data);
    return true;
}

bool reshape(SplineRec& record, int order, int capacity, std::uint16_t flags) {
    void* old = record.data;
    // The flags replace the old ones entirely. Sibling, handles and screen cache are left alone.
    if (!attachNewData(record, order, capacity, flags)) return false;
    record.nPts = record.nSegs = 0;
    blkFree(old);
    return true;
}

void FreeSplineParts(SplineRec& record) {
    // The link is cut on both sides before the sibling is freed; otherwise freeing it would come
    // back to this record. The record and its data block remain.
    FreeSpline(unlinkSibling(record));
    FreeScreenCache(record);
    DropSplineHandles(record);
    freeMoveState(record);
}

bool CopySplineBody(const SplineRec& source, SplineRec& destination) {
    destination.nPts = source.nPts;
    destination.nSegs = source.nSegs;
    // The row pointers are not set again, so a destination for a rational source must already have
    // its weight row.
    destination.flags = source.flags;
    CopySplineArrays(source, destination);
    return CopySplineHandles(source, destination);
}

void copyGenericData(const SplineRec& source, SplineRec& destination) {
    ObjectHeader* slot = &destination;
    sendToParent(splineClassId, CM_COPY, asObject(source), &slot);
}

SplinePtr copyOneForm(const SplineRec& record) {
    SplinePtr copy = DuplicateSpline(record);
    if (copy) copyGenericData(record, *copy);
    return copy;
}

SplinePtr copyPair(const SplineRec& record) {
    SplinePtr copy = copyOneForm(record);
    if (!copy || !record.sibling) return copy;
    SplinePtr sibling = DuplicateSpline(*record.sibling);
    // Returning here also frees the first copy, so a caller never gets half a pair.
    if (!sibling) return nullptr;
    // From here the first copy owns the sibling, and FreeSpline on it frees both.
    linkSiblings(*copy, *sibling.release());
    return copy;
}

void SwapSplineBodies(SplineRec& a, SplineRec& b) {
    // This swaps the headers along with the rest, and the next line swaps them back. The two
    // records must not be each other's siblings, or each would end up linked to itself.
    std::swap(a, b);
    std::swap<ObjectHeader>(a, b);
    if (a.sibling) a.sibling->sibling = &a;
    if (b.sibling) b.sibling->sibling = &b;
}

void linkSiblings(SplineRec& a, SplineRec& b) {
    a.sibling = &b;
    b.sibling = &a;
}

SplineRec* unlinkSibling(SplineRec& record) {
    SplineRec* const sibling = record.sibling;
    record.sibling = nullptr;
    if (sibling) sibling->sibling = nullptr;
    return sibling;
}

} // namespace spline

using namespace spline;

void FreeSpline(SplineRec* record) {
    if (!record) return;
    forgetToolSpline(record);
    // Frees the sibling through a nested FreeSpline, so freeing either form of a pair frees both,
    // and each lowers the count for itself.
    FreeSplineParts(*record);
    blkFree(record->data);
    hostUnregisterObject(record);
    freeBlock(record);
    --splineCount;
}

int CopySpline(const SplineRec* record, SplineRec** copy) {
    *copy = copyPair(*record).release();
    // Answers 0 even when there was no memory for the copy; the caller sees that from a null in
    // `copy`.
    return 0;
}

// A NURB form given leaves the record given as one that a drawing can hold and store. Where there was no
// memory for the Bezier form, which the host has told, it is the NURB form of the point alone.
int SplineDegenerate(SplineRec* record, const Vec3& point) {
    collapse(*record, point);
    if (record->isBezierForm()) {
        if (record->sibling) collapse(*record->sibling, point);
        return 0;
    }
    FreeSpline(unlinkSibling(*record));
    SplineRec* const bezier = SetBezier(record);
    if (!bezier) return -1;
    // SetBezier has linked the two, which SwapSplineBodies cannot take, so they are parted for the
    // swap and linked again after it. The caller's record keeps its address and header but now
    // holds the Bezier form.
    unlinkSibling(*record);
    SwapSplineBodies(*record, *bezier);
    linkSiblings(*record, *bezier);
    return 0;
}

SplineRec* RollInSplineX(SplineRec* handle) {
    // The array pointers are plain addresses inside the data block, so they are worked out again
    // from its handle. Null passes through.
    if (handle) SetSplinePointers(*handle);
    return handle;
}

SplineRec* RollOutSpline(SplineRec* record) { return record; }

int SplineChanged(SplineRec*) { return 0; }
