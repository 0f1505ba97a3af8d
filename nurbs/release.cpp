// Releasing the library's records. A record that is only partly made can be released too.
#include "nurbs/error_trace.h"
#include "nurbs/heap.h"
#include "nurbs/memory.h"

namespace nurbs {
namespace {

// Takes a block from its holder; it is freed when the result goes out of scope.
template <class T>
std::unique_ptr<T, HeapFree> take(T** holder) {
    // The holder's pointer becomes null before the block is freed, so a second release through the
    // same holder does nothing. A null holder gives an empty result.
    return std::unique_ptr<T, HeapFree>(holder ? std::exchange(*holder, nullptr) : nullptr);
}

// std::free accepts null, so blocks that were never allocated need no test.
template <class... Blocks>
void freeBlocks(Blocks*... blocks) {
    (std::free(blocks), ...);
}

template <class Boxes>
int freeBoxes(Boxes** holder) {
    if (const auto boxes = take(holder)) freeBlocks(boxes->minPoints, boxes->maxPoints);
    return 0;
}

// Both curves of each edge go first; the edge array itself is freed at the return. Without an
// array the loop does not run, whatever nedge says.
void freeEdges(TrimLoop& loop) {
    const auto edges = take(&loop.edges);
    for (int i = 0; edges && i < loop.nedge; ++i) {
        nwFreNbs(&edges.get()[i].curve);
        nwFreNbs(&edges.get()[i].uvcurve);
    }
}

} // namespace

int nwFreNbs(NurbsCurve** curve) {
    // The record is freed at the return, after the parts that are released through its members
    // below.
    const auto record = take(curve);
    if (!record) return 0;
    freeBlocks(record->knot, record->cpnt);
    nwFreDBR(&record->dbr);
    nwFreCvP(&record->cvp);
    nwFreMMB(&record->mmb);
    nwFreGeo(&record->geo);
    return 0;
}

int nfFreNbf(NurbsSurface** surface) {
    const auto record = take(surface);
    if (!record) return 0;
    freeBlocks(record->uknot, record->vknot, record->cpnt);
    nfFreDBR(&record->dbr);
    nfFreSfP(&record->sfp);
    nfFreMMB(&record->mmb);
    nwFreGeo(&record->geo);
    // By reference, so that nwFreNbs clears the slot in the record and not a copy of it.
    for (NurbsCurve*& edge : record->edges) nwFreNbs(&edge);
    return 0;
}

int nfFreTsf(TrimmedSurface** trimmed) {
    // A null holder is an error here, unlike in the other release functions; a holder that
    // contains null is not.
    if (!trimmed) return fail(__func__, 1, "No trimmed surface given?.");
    const auto record = take(trimmed);
    if (!record) return 0;
    nfFreNbf(&record->surface);
    // Declared after the record and so freed before it, while nloop can still be read.
    const auto loops = take(&record->loops);
    for (int i = 0; loops && i < record->nloop; ++i) freeEdges(loops.get()[i]);
    return 0;
}

int nwFreDBR(DeBoorArea** area) {
    if (const auto record = take(area))
        freeBlocks(record->bxfunc, record->bdfunc, record->cpnt, record->cqnt);
    return 0;
}

int nfFreDBR(SurfDeBoorArea** area) {
    if (const auto record = take(area))
        freeBlocks(record->ubxfunc, record->vbxfunc, record->ubdfunc, record->vbdfunc, record->cpnt,
                   record->cqnt);
    return 0;
}

int nwFreCvP(PolyCurve** form) {
    if (const auto record = take(form)) nwFreSeg(record->nseg, &record->segments);
    return 0;
}

int nwFreSeg(int nseg, PolySegment** segments) {
    const auto array = take(segments);
    for (int i = 0; array && i < nseg; ++i) std::free(array.get()[i].coef);
    return 0;
}

int nwFreMMB(MmBoxes** boxes) { return freeBoxes(boxes); }

int nfFreMMB(SurfMmBoxes** boxes) { return freeBoxes(boxes); }

int nfFreSfP(SurfPatches** patches) {
    // The patches lie in one array: 3 by 2 patches mean 6 data blocks to free.
    if (const auto record = take(patches)) nfFrePch(record->uCount * record->vCount, &record->patches);
    return 0;
}

int nfFrePch(int count, SurfPatch** patches) {
    const auto array = take(patches);
    for (int i = 0; array && i < count; ++i) std::free(array.get()[i].data);
    return 0;
}

int nwFreGeo(void** geometry) {
    // The unnamed result dies at the end of this statement, and that frees the block.
    take(geometry);
    return 0;
}

} // namespace nurbs
