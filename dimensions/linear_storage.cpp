// The stored form of a linear dimension, in all its versions.
#include "dimensions/geometry.h"
#include "dimensions/linear.h"
#include "dimensions/soundness.h"

namespace dimensions {
namespace {

// The version in which each was first stored.
enum LinearVersion : int {
    WITH_RATIO = 1,
    WITH_DIRECTION = 2, // and the version of every file in an early format
    WITH_TWO_TYPES = 3,
    WITH_AXES = 4,
    WITH_STYLE = 5,
    WITH_ARROW_CHOICE = 6,
    WITH_ANGLES = 7,
};

constexpr double kZeroComponent = 1e-30;

bool isEarlyFormat(const ObjectStream& stream) { return stream.fileFormat < kCurrentFileFormat; }

int versionToWrite(const ObjectStream& stream) {
    if (isEarlyFormat(stream)) return WITH_DIRECTION;
    switch (hostGetSaveFormat()) {
    case 1:  return WITH_STYLE;
    case 2:  return WITH_ARROW_CHOICE;
    default: return WITH_ANGLES;
    }
}

// The nearest type for a reader that does not know aligned dimensions.
std::int16_t olderTypeOf(const LinearMeztorRec& dimension) {
    if (dimension.dimtype != LINEAR_ALIGNED) return dimension.dimtype;
    if (std::abs(dimension.ordinateAxis->x) < kZeroComponent) return LINEAR_VERTICAL;
    return std::abs(dimension.ordinateAxis->y) < kZeroComponent ? LINEAR_HORIZONTAL : LINEAR_POINT_TO_POINT;
}

void moveGeometry(LinearMeztorRec& d, ClassPart& part, int version) {
    part.move("VVVf", &d.pt0, &d.pt1, &d.textpt, &d.dimoffset);
    if (version >= WITH_RATIO)
        part.move("f", &d.textRatio);
    else
        part.moveEarlyTemplate();

    std::int16_t olderType = olderTypeOf(d);
    part.move("s", version >= WITH_TWO_TYPES ? &olderType : &d.dimtype);
    if (version >= WITH_DIRECTION) part.move("c3d", &d.textMoved, &d.dimvect);
    if (version >= WITH_TWO_TYPES) part.move("s", &d.dimtype);
    if (version >= WITH_AXES)
        part.move("VVV", &d.ordinateAxis, &d.workplaneX, &d.workplaneY);
    else if (version >= WITH_DIRECTION && d.hasAxis())
        part.move("V", &d.ordinateAxis);
}

void moveStyle(LinearMeztorRec& d, ClassPart& part, int version) {
    part.move("fb", &d.witoffset, &d.witline);
    if (version >= WITH_ARROW_CHOICE) part.move("b", &d.arrow);
    part.move("fsffffff", &d.leadoffset, &d.autostyle, &d.textoffset, &d.textbaseoffset, &d.outsideoffset,
              &d.outsidevalue, &d.ftxoffset, &d.stxoffset);
    if (version >= WITH_ANGLES) part.move("fff", &d.dimtextangle, &d.dimlineangle, &d.dimsublineangle);
    part.moveTextAndArrowStyle();
    part.move("f", &d.arrowprefptsize);
    if (version >= WITH_ANGLES) part.move("f", &d.arrowprefdtsize);
    part.move("SS", &d.tolupper, &d.tollower);
    if (version >= WITH_ANGLES) part.move("b3d", &d.ldimtype, &d.chainBase);
}

void takeAxesFromText(LinearMeztorRec& dimension) {
    TextAxes axes{};
    textGetAttr(dimension.textObject, TEXT_ATTR_AXES, &axes, TEXT_ATTR_END);
    hostSetPoint(dimension.workplaneX, axes.x);
    hostSetPoint(dimension.workplaneY, axes.y);
}

void takePlanAxes(LinearMeztorRec& dimension) {
    hostSetPoint(dimension.workplaneX, kXAxis);
    hostSetPoint(dimension.workplaneY, kYAxis);
}

} // namespace

int streamLinear(LinearMeztorRec& dimension, ObjectStream* stream, MessageArg slot) {
    ClassPart part(dimension, classIds.lmeztor, stream, slot, versionToWrite(*stream), WITH_ANGLES);
    const int version = isEarlyFormat(*stream) ? WITH_DIRECTION : part.version();
    moveGeometry(dimension, part, version);
    if (version >= WITH_STYLE) moveStyle(dimension, part, version);

    if (part.wasRead() && !isLinearType(dimension.dimtype)) part.fail();
    part.complete(version < WITH_STYLE);
    if (part.wasRead() && version == WITH_TWO_TYPES) takeAxesFromText(dimension);
    // Earlier records store no axes of any kind: they take the plan's, as they do when read in the plan view,
    // rather than those of whatever view they happen to be read in.
    if (part.wasRead() && version < WITH_TWO_TYPES) takePlanAxes(dimension);
    requireSound(part, dimension);
    return part.result();
}

} // namespace dimensions
