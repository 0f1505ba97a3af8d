// Arc-length dimensions (class "arclenmeztor"). One takes the place of the arc that it measures.
#pragma once

#include "dimensions/subclass.h"

#include <array>

namespace dimensions {

// How the arc was defined. One through three points keeps its middle point when an end is moved.
enum ArcMode : std::int16_t { ARC_THREE_POINTS = 0, ARC_CENTRE = 1, ARC_TANGENT = 2 };

BEGIN_RECORDS

struct ArcLengthMeztorRec : MeztorRec {
    PointHandle ctrpt;
    PointHandle pt0, pt1; // anticlockwise about the normal
    PointHandle textpt;
    PointHandle normal; // zero until the dimension has its arc
    PointHandle planeXDir;
    float textRatio;      // of the text's angle from the start to the sweep
    float offset;         // of the dimension arc from the measured one
    std::int16_t arcMode; // ArcMode
    PointHandle midpt;
    float witoffset, leadoffset; // the gap and the extension of the witness lines
    std::uint16_t padding1;

    auto points() { return std::array{&textpt, &pt0, &pt1, &ctrpt, &normal, &planeXDir, &midpt}; }
    auto numbers() const { return std::array<double, 4>{textRatio, offset, witoffset, leadoffset}; }
    auto directions() const { return std::array{*normal, *planeXDir}; }
    // Only the first three are offered to the user.
    Handles handles() { return {textpt, pt0, pt1, ctrpt}; }
};
ASSERT_RECORD_SIZE(ArcLengthMeztorRec, 180);

END_RECORDS

// The measured arc's, in turns.
double sweepOf(const ArcLengthMeztorRec& dimension);
// Works out the text point from the offset and the ratio.
void rebuildTextPoint(ArcLengthMeztorRec& dimension);
void layOut(ArcLengthMeztorRec& dimension);
void alertUnusableArc();

void registerArcLengthClass();
void registerArcLengthOperator();

} // namespace dimensions
