// Radius and diameter dimensions: the class "rmeztor", whose objects become "radmeztor" or "diameztor" when
// they are regenerated, and "rmeztorex", the jogged radius.
#pragma once

#include "dimensions/subclass.h"
#include "host/attributes.h"

#include <array>

namespace dimensions {

// The bits of `dimtype`.
enum RadialType : std::uint8_t { RADIAL_TO_CENTRE = 1, RADIAL_DIAMETER = 2 };

// The ids of radialAttributes().
enum RadialAttribute {
    RADIAL_OFFSET = 1,
    RADIAL_TEXT,
    RADIAL_DIMTYPE,
    RADIAL_PTSEL,
    RADIAL_CTRPT,
    RADIAL_CIRPT,
    RADIAL_TEXTPT,
    RADIAL_NORMAL,
};

BEGIN_RECORDS

struct RadialMeztorRec : MeztorRec {
    std::uint8_t dimtype; // RadialType bits
    std::uint8_t padding1;
    PointHandle ctrpt, cirpt, textpt; // the centre, the point on the circle, and the text's
    float offset[2];                  // of the text point from `cirpt` in x and y, away from the centre
    PointHandle normal, planeXDir;

    bool reachesCentre() const { return dimtype & RADIAL_TO_CENTRE; }
    bool isDiameter() const { return dimtype & RADIAL_DIAMETER; }

    auto points() { return std::array{&ctrpt, &cirpt, &textpt, &normal, &planeXDir}; }
    auto numbers() const { return std::array<double, 2>{offset[0], offset[1]}; }
    auto directions() const { return std::array{*normal, *planeXDir}; }
    Handles handles() { return {textpt, ctrpt, cirpt}; }
    Handles movingPoints() { return handles(); } // what a transformation moves
};
ASSERT_RECORD_SIZE(RadialMeztorRec, 162);

struct JoggedMeztorRec : RadialMeztorRec {
    PointHandle jogpt; // where the line ends in place of the centre

    auto points() { return std::array{&ctrpt, &cirpt, &textpt, &normal, &planeXDir, &jogpt}; }
    Handles handles() { return {textpt, jogpt, cirpt}; }
    Handles movingPoints() { return {textpt, ctrpt, cirpt, jogpt}; }
};
ASSERT_RECORD_SIZE(JoggedMeztorRec, 166);

END_RECORDS

// Coordinates along a dimension's x direction, its y direction and its normal, from the world's origin.
class PlaneFrame {
public:
    explicit PlaneFrame(const RadialMeztorRec& dimension);

    Vec3 toPlane(const Vec3& world) const { return transformPoint(intoPlane, world); }
    Vec3 toWorld(const Vec3& point) const { return transformPoint(intoWorld, point); }

    const Vec3 x, y;

private:
    Matrix4 intoPlane, intoWorld;
};

// `changed` has the bits of the handles that have moved. With the text's, the offset follows the text point;
// without it, the text point follows the offset.
void coupleTextPointAndOffset(RadialMeztorRec& dimension, unsigned changed);

// The text point follows the offset, unless it gives the offset already.
void layOut(RadialMeztorRec& dimension);
void layOut(JoggedMeztorRec& dimension);

AttrTable radialAttributes();
void registerRadialClasses();
void registerRadialOperators();

} // namespace dimensions
