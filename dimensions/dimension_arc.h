// The dimension arc of an angular or an arc-length dimension: two pieces that run from its ends to its text.
#pragma once

#include "dimensions/label.h"

namespace dimensions {

// Where the text lies, going anticlockwise.
enum class TextPlace { Between, BeforeStart, AfterEnd };

struct DimensionArc {
    Vec3 centre, normal;
    Vec3 start, end;                   // anticlockwise about the normal
    Vec3 startDirection, endDirection; // of the witness lines, outwards
    Vec3 textPoint;                    // on its circle
    TextPlace textPlace;
    TextBox box;

    double radius() const;
};

// The pieces from start to end, and those that go round the other way.
void addInnerArcs(MeztorRec& dimension, const DimensionArc& arc);
void addOuterArcs(MeztorRec& dimension, const DimensionArc& arc);

// How far a witness line starts from its point and reaches beyond the arc.
struct WitnessStyle {
    double gap, extension;

    // A negative distance stands for the height of an arrowhead.
    WitnessStyle(const MeztorRec& dimension, double witoffset, double leadoffset);
};

// Adds the witness line from a point to its end of the arc, and answers its length. `direction` leads that
// way.
double addWitnessLine(MeztorRec& dimension, const WitnessStyle& style, const Vec3& point, const Vec3& arcEnd,
                      const Vec3& direction);

// The axes of horizontal text, for the side from which the plane is seen.
TextAxes levelAxes(const MeztorRec& dimension, const Vec3& normal, const Vec3& xDirection);
// Those of text along the circle where its radius points `outwards`; y is that direction or its opposite.
TextAxes tangentAxes(const Vec3& outwards, const Vec3& normal);

// The point at a parameter of the arc from `start` to the ray through `end`; `start` if there is no such arc.
// Throws when the host lacked the memory to make the arc.
Vec3 pointOnArc(const Vec3& start, const Vec3& centre, const Vec3& end, const Vec3& normal, double parameter);

} // namespace dimensions
