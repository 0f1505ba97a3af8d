// Angular dimensions (class "ameztor"): the angle between two lines.
#pragma once

#include "dimensions/subclass.h"

#include <array>

namespace dimensions {

constexpr std::int16_t kOuterAngle = 1; // a bit of `angleFlags`: the rest of the full turn is measured

BEGIN_RECORDS

// The handles are stored as an array, so their order is fixed.
struct AngularMeztorRec : MeztorRec {
    std::int16_t angleFlags;
    float offset;    // of the arc, along the lines, beyond their first points
    float textRatio; // of the text's angle from the first line to the angle between the lines
    PointHandle textpt;
    PointHandle pt0, pt1;       // the first point of each line
    PointHandle endpt0, endpt1; // the second of each
    PointHandle ctrpt;          // the vertex
    PointHandle normal;         // zero until the dimension has its lines
    PointHandle planeXDir;
    float witoffset, leadoffset; // the gap and the extension of the witness lines
    std::uint16_t padding1;

    bool isOuter() const { return angleFlags & kOuterAngle; }

    auto points() { return std::array{&textpt, &pt0, &pt1, &endpt0, &endpt1, &ctrpt, &normal, &planeXDir}; }
    auto numbers() const { return std::array<double, 4>{offset, textRatio, witoffset, leadoffset}; }
    auto directions() const { return std::array{*normal, *planeXDir}; }
    Handles handles() { return {textpt, pt0, pt1, endpt0, endpt1, ctrpt}; }
};
ASSERT_RECORD_SIZE(AngularMeztorRec, 184);

END_RECORDS

// The runs of the two lines, from the first point of each to its second.
struct LineRuns {
    Vec3 first, second;
};
LineRuns lineRuns(const AngularMeztorRec& dimension);
// Where the lines, which ran along `before`, have left the plane, as when what they follow was turned, the
// plane turns with them: the angle runs the same way about the new normal, and the x direction keeps its
// place beside the first line. Lines that stay in the plane, or span none, leave it as it is.
void turnPlaneWithLines(AngularMeztorRec& dimension, const LineRuns& before);
// Finds the vertex, and puts the second points and the text point on the arc.
void fitToLines(AngularMeztorRec& dimension);
// The first fit: the ratio is that of the inner angle, and the text of an outer one goes opposite.
void fitNewDimension(AngularMeztorRec& dimension);
// The normal of the plane of two directions; the z axis if they are parallel.
Vec3 normalOfAngle(const Vec3& first, const Vec3& second);
// Brings kFacesAway up to date for the current view. The side is the one from which the dimension was last
// changed: a maker and every change note it (`changeSoundly`), and a record keeps it as stored.
void noteViewingSide(AngularMeztorRec& dimension);
// Whether kFacesAway is out of date for the current view.
bool facesOtherSide(const AngularMeztorRec& dimension);
// The layout for the side that the record keeps: the dimension is drawn as it stands from there, and changes
// only when it is changed in a view that sees its plane from the other side. A draw from the other side lays
// out for that side what it draws alone, and leaves the record as it was.
void layOut(AngularMeztorRec& dimension);

void registerAngularClass();
void registerAngularOperators();

} // namespace dimensions
