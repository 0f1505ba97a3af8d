// Making, copying and releasing the library's records.
//
// A failure leaves the output null and nothing allocated. A release accepts a pointer that holds null,
// clears the caller's pointer and answers 0.
#pragma once

#include "nurbs/records.h"

#include <utility>

namespace nurbs {

// ---- Allocation: everything is zero-filled ----

// A curve of order `mord` with `ncpnt` control points.
int nwAlcNbs(int mord, int ncpnt, NurbsCurve** out);
// A surface.
int nfAlcNbf(int uord, int vord, int ucpnt, int vcpnt, NurbsSurface** out);
// The work area of a curve.
int nwAlcDBR(int mord, int ncpnt, DeBoorArea** out);
// The work area of a surface.
int nfAlcDBR(int uord, int vord, int ucpnt, int vcpnt, SurfDeBoorArea** out);
// A power-basis form of `nseg` segments of degree `deg`.
int nwAlcCvP(int nseg, int deg, PolyCurve** out);
// The boxes of `nseg` segments.
int nwAlcMMB(int nseg, MmBoxes** out);

// Attach a work area unless there is one. `attached` becomes 1 when it is new, 0 when not, -1 on failure.
int nwAtcDBR(NurbsCurve* curve, int* attached = nullptr);
int nfAtcDBR(NurbsSurface* surface, int* attached = nullptr);

// ---- Records from the caller's arrays, which are copied. `*out` must be null on entry. ----

// A curve from `count` points and `order` + `count` knots.
int nwStNURB(int order, int count, const WeightedPoint* points, const double* knots, NurbsCurve** out);
// A surface from a net whose u index runs fastest.
int nfStNURB(int uord, int vord, int ucpnt, int vcpnt, const WeightedPoint* net, const double* uknots,
             const double* vknots, NurbsSurface** out);

// ---- Copies ----

// A curve with all its attachments but the work area.
int nwCpyNbs(const NurbsCurve* source, NurbsCurve** out);
// A power-basis form.
int nwCpyCvp(const PolyCurve* source, PolyCurve** out);
// The boxes of a curve.
int nwCpyMMB(const MmBoxes* source, MmBoxes** out);
// The exact geometry of the given GeoKind; no source gives no copy and 0.
int nwCpyGeo(int kind, const void* source, void** out);
// One kind of exact geometry each.
int nwCpyLin(const GeoLine* source, GeoLine** out);
int nwCpyCir(const GeoCircle* source, GeoCircle** out);
int nwCpyEll(const GeoEllipse* source, GeoEllipse** out);
int nwCpyPar(const GeoParabola* source, GeoParabola** out);
int nwCpyHyp(const GeoHyperbola* source, GeoHyperbola** out);

// ---- Release ----

int nwFreNbs(NurbsCurve** curve);               // a curve with its attachments
int nfFreNbf(NurbsSurface** surface);           // a surface with its attachments and side curves
int nfFreTsf(TrimmedSurface** trimmed);         // with its loops; 1 when `trimmed` itself is null
int nwFreDBR(DeBoorArea** area);                // the work area of a curve
int nfFreDBR(SurfDeBoorArea** area);            // the work area of a surface
int nwFreCvP(PolyCurve** form);                 // a power-basis form
int nwFreSeg(int nseg, PolySegment** segments); // the segments of a power-basis form
int nwFreMMB(MmBoxes** boxes);                  // the boxes of a curve
int nfFreMMB(SurfMmBoxes** boxes);              // the boxes of a surface
int nfFreSfP(SurfPatches** patches);            // the patches of a surface
int nfFrePch(int count, SurfPatch** patches);   // an array of patches
int nwFreGeo(void** geometry);                  // exact geometry of any kind

// Owns a record until `release` hands it on.
template <class Record, int (*Free)(Record**)>
class OwnedRecord {
public:
    explicit OwnedRecord(Record* record = nullptr) : record_(record) {}
    OwnedRecord(OwnedRecord&& other) noexcept : record_(other.release()) {}
    ~OwnedRecord() { Free(&record_); }

    // Frees what is held and gives the empty slot to an operation that makes a record.
    Record** out() {
        Free(&record_);
        return &record_;
    }
    Record* release() { return std::exchange(record_, nullptr); }

    Record* get() const { return record_; }
    Record* operator->() const { return record_; }
    Record& operator*() const { return *record_; }
    explicit operator bool() const { return record_ != nullptr; }

private:
    Record* record_;
};

using OwnedCurve = OwnedRecord<NurbsCurve, nwFreNbs>;
using OwnedSurface = OwnedRecord<NurbsSurface, nfFreNbf>;
using OwnedTrimmedSurface = OwnedRecord<TrimmedSurface, nfFreTsf>;
using OwnedPolyCurve = OwnedRecord<PolyCurve, nwFreCvP>;

} // namespace nurbs
