// The diagnostic dumps.
#include "spline/dump.h"

#include "host/alerts.h"
#include "spline/handles.h"

namespace spline {
namespace {

// The cast through 32 bits gives the same width in the log whatever the size of `unsigned long`:
// 0x7f12345678 prints as 12345678. Two different pointers can therefore look alike.
unsigned long lowWord(const void* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

void dumpHandles(const SplineRec& record) {
    hostDebugPrint(" | nControl=%d control=%lx\n", record.nControl, lowWord(record.control));
    for (int i = 0; const SplineHandle& handle : handles(record)) {
        hostDebugPrint(" | | %d: ", i++);
        hostDebugPrint("x=%g \ty=%g \tz=%g\n", handle.point.x, handle.point.y, handle.point.z);
    }
}

// The three coordinate arrays are read without a test, so the record must have three dimensions.
// Weights are printed only where the record has them.
void dumpArrays(const SplineRec& record) {
    hostDebugPrint(" | knots:\n");
    for (int i = 0; const double knot : knotVector(record)) hostDebugPrint(" | | %d: \t%g\n", i++, knot);
    hostDebugPrint(" | coefficients:\n");
    for (int i = 0; i < record.nPts; ++i) {
        hostDebugPrint(" | | %d: x=%g\n", i, record.x[i]);
        hostDebugPrint(" | |  : y=%g\n", record.y[i]);
        hostDebugPrint(" | |  : z=%g\n", record.z[i]);
        if (record.w) hostDebugPrint(" | |  : w=%g\n", record.w[i]);
    }
}

} // namespace

void PrintSpline(const SplineRec& record) {
    hostDebugPrint("\nSpline, order %d:\n", record.order);
    hostDebugPrint("Knots:\n");
    // A record with segments keeps one breakpoint per segment border, so its knots are read as
    // breakpoints. One without segments shows its full knot vector.
    for (int i = 0; const double knot : segmentCount(record) > 0 ? breakpoints(record) : knotVector(record))
        hostDebugPrint("%d: %g\n", i++, knot);
    hostDebugPrint("\ndata:\n");
    hostDebugPrint("\ndimension %d\n", 0);
    for (int i = 0; i < record.nPts; ++i) hostDebugPrint("\t%d: %g\n", i, record.x[i]);
}

// The order of the arguments matters: two proper forms passed the wrong way round are printed as
// well.
void checkPair(const SplineRec& bezier, const SplineRec& nurb) {
    if (bezier.isBezierForm() && !nurb.isBezierForm()) return;
    PrintSpline(bezier);
    PrintSpline(nurb);
}

void printSibling(const SplineRec& record) {
    int count, capacity, order;
    double *x, *y, *z, *w, *knots;
    SplineData(&record, &count, &capacity, &order, &x, &y, &z, &w, &knots);

    // The label comes from the record itself, whereas the numbers are those that SplineData handed
    // out.
    hostDebugPrint(record.isBezierForm() ? "<bezier>\n" : "<nurbs>\n");
    hostDebugPrint("order:%d\n", order);
    hostDebugPrint("npts:%d\n", count);
    hostDebugPrint("control points %s\n", w ? "(rational)" : "");
    for (int i = 0; i < count; ++i) {
        hostDebugPrint(" [%8.8g,%8.8g,%8.8g", x[i], y[i], z[i]);
        if (w)
            hostDebugPrint(",%8.8g]", w[i]);
        else
            hostDebugPrint("]");
        hostDebugPrint("\n");
    }
    hostDebugPrint("knots\n");
    // The loop expects a full knot vector, `order` longer than the list of points: five points of
    // order 4 print nine knots.
    for (int i = 0; i < count + order; ++i) hostDebugPrint(" %g", knots[i]);
    hostDebugPrint("\n");
}

} // namespace spline

using namespace spline;

void DumpSpline(const SplineRec* record, const char* label) {
    hostDebugPrint("%s\n", label);
    // The qualified name is needed because the record has a `flags` of its own, which holds the
    // SPLINE_ bits and hides the object's state flags.
    hostDebugPrint(" | order=%d dim=%d nPts=%d maxPts=%d nSegs=%d flags=%x\n", record->order, record->dim,
                   record->nPts, record->maxPts, record->nSegs, record->ObjectHeader::flags);
    hostDebugPrint(" | editblock=%lx data=%lx, sibling=%lx\n", lowWord(record->editblock),
                   lowWord(record->data), lowWord(record->sibling));
    dumpHandles(*record);
    dumpArrays(*record);
}
