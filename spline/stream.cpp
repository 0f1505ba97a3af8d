// Writing and reading spline records. There is one format and no class version: the parent's part, seven
// header items, each row whole, the knot array, and then the sibling in the same way. What is read is checked
// until it holds every invariant that the rest of the module relies on.
#include "spline/stream.h"

#include "common/objects.h"
#include "common/streams.h"
#include "spline/knots.h"

#include <algorithm>
#include <cmath>

namespace spline {
namespace {

constexpr int kRefused = -1;

// The drawing holds a curve by its Bezier form, which is stored first, its NURB form after it; a record
// without points, as a new one is, has neither.
bool isHeldForm(bool isBezierForm, int count) { return count == 0 || isBezierForm; }

struct StoredHeader {
    std::int16_t order, dim, segments;
    std::uint16_t flags;
    int count, capacity;
    std::int32_t hasSibling;

    bool isBezierForm() const { return flags & SPLINE_BEZIER_FORM; }

    bool hasCurveShape() const {
        if (dim != kSpaceDimension || !isCurveShape(order, count == 0 ? order : count)) return false;
        return count == 0 || !isBezierForm() || (segments >= 1 && count >= segments * (order - 1) + 1);
    }

    bool suits(const SplineRec& sibling) const {
        return !hasSibling && order == sibling.order && isBezierForm() != sibling.isBezierForm();
    }
};

int streamArrays(SplineRec& record, ObjectStream* stream) {
    StreamTotal total;
    for (int j = 0; j < rowCount(record); ++j)
        total += hostStreamFields(stream, "*d", record.nPts, row(record, j));
    total += hostStreamFields(stream, "*d", record.nPts + record.order, record.knots);
    return total.result();
}

// The capacity stored is the number of points: a reader makes room for those alone, so a record is stored
// again as it was read.
int writeForm(SplineRec& record, ObjectStream* stream, std::int32_t hasSibling) {
    StreamTotal total;
    std::int16_t capacity = record.nPts;
    total += sendToParent(splineClassId, CM_STREAM, &record, stream);
    total += hostStreamFields(stream, "sss sss l", &record.order, &record.dim, &record.nPts, &capacity,
                              &record.nSegs, &record.flags, &hasSibling);
    total += streamArrays(record, stream);
    return total.result();
}

int SplineStreamWrite(SplineRec& record, ObjectStream* stream) {
    if (!isSound(record) || !isHeldForm(record.isBezierForm(), record.nPts)) return kRefused;
    StreamTotal total;
    total += writeForm(record, stream, record.sibling != nullptr);
    if (record.sibling) total += writeForm(*record.sibling, stream, false);
    return total.result();
}

bool conformBreakpoints(SplineRec& bezier) {
    const std::span<double> breaks = breakpoints(bezier);
    return NormalizeKnots(breaks) == 0 && isKnotSequence(breaks) && breaks.front() == 0 && breaks.back() == 1;
}

bool conformArrays(SplineRec& record) {
    if (record.nPts == 0) return true;
    return record.isBezierForm() ? conformBreakpoints(record) : conformKnots(record);
}

// `first` is the record that this one is the sibling of, or null. Only a first record may announce a sibling.
int readForm(SplineRec& record, ObjectStream* stream, const SplineRec* first) {
    StoredHeader stored{};
    StreamTotal total;
    total += sendToParent(splineClassId, CM_STREAM, &record, stream);
    total += hostStreamFields(stream, "ssi iss l", &stored.order, &stored.dim, &stored.count,
                              &stored.capacity, &stored.segments, &stored.flags, &stored.hasSibling);
    if (total.failed() || !stored.hasCurveShape()) return kRefused;
    if (first ? !stored.suits(*first) : !isHeldForm(stored.isBezierForm(), stored.count)) return kRefused;
    if (!reshape(record, stored.order, stored.count, stored.flags)) return kRefused;

    record.nPts = static_cast<std::int16_t>(stored.count);
    record.nSegs = stored.segments;
    total += streamArrays(record, stream);
    if (total.failed() || !conformArrays(record)) return kRefused;
    if (!stored.hasSibling) return total.result();

    SplinePtr sibling = SplineCreateDefault();
    if (!sibling) return kRefused;
    linkSiblings(record, *sibling.release());
    total += readForm(*record.sibling, stream, &record);
    return total.result();
}

int SplineStreamRead(SplineRec& record, ObjectStream* stream) {
    FreeSplineParts(record);
    int bytes = readForm(record, stream, nullptr);
    if (bytes >= 0 && !isSound(record)) bytes = kRefused;
    if (bytes < 0) {
        FreeSplineParts(record);
        record.nPts = record.nSegs = 0;
        record.flags = 0;
        record.w = nullptr;
    }
    return bytes;
}

} // namespace

SplinePtr SplineCreateDefault() {
    constexpr int kDefaultCapacity = 5;
    return NewSpline(kCubicOrder, kSpaceDimension, kDefaultCapacity, false);
}

int SplineStream(SplineRec* record, ObjectStream* stream, SplineRec** slot) {
    if (!stream->isReading()) return SplineStreamWrite(*record, stream);
    if (!record) record = SplineCreateDefault().release();
    if (slot) *slot = record;
    return record ? SplineStreamRead(*record, stream) : kRefused;
}

} // namespace spline
