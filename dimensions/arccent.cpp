// Centre marks: a cross of two plain lines at the centre of an arc.
#include "common/attributes.h"
#include "common/operators.h"
#include "dimensions/geometry.h"
#include "dimensions/keys.h"
#include "dimensions/meztor.h"
#include "host/shapes.h"

#include <algorithm>
#include <array>

namespace dimensions {
namespace {

constexpr double kSmallestRadius = 1e-6;

// A normal whose x and y are both smaller is too near the z axis to take a direction from it.
constexpr double kNearZAxis = 1.0 / 64;

double arcCenterSize = 0.125; // half the length of each line

int dashDotFont() {
    pushString(hostTranslateText("Dashdot"));
    hostExecScript("aLnFontNameToNumber");
    const OwnedValue number = OwnedValue::pop();
    return number->type() == ValueType::Integer ? number->integer & UINT8_MAX : 0;
}

void addCross(ObjectHeader* arc, bool acrossCircle, const ScriptValue& attributes) {
    const double radius = realAttribute(arc, "radius").value_or(0);
    Vec3 centre, normal;
    if (radius < kSmallestRadius || hostGetArcGeometry(arc, &centre, nullptr, nullptr, &normal) != 0) return;

    normal = unit(normal);
    const bool nearZ = std::abs(normal.x) < kNearZAxis && std::abs(normal.y) < kNearZAxis;
    const Vec3 first = unit(cross(nearZ ? kYAxis : kZAxis, normal));
    const double reach = arcCenterSize + (acrossCircle ? radius : 0);
    const std::array axes{first, unit(cross(normal, first))};
    // A cross that no double holds cannot be drawn, and is left out as one too small is: then a line that
    // cannot be made is one that memory did not allow.
    const auto spans = [&](const Vec3& axis) {
        return isFinite(centre + axis * reach - (centre - axis * reach));
    };
    if (!std::ranges::all_of(axes, spans)) return;
    for (const Vec3& axis : axes) {
        ObjectHeader* line = hostMakeLineObject(centre + axis * reach, centre - axis * reach);
        if (!line) throw std::bad_alloc();
        hostApplyAttrArray(line, attributes);
        hostAddToGroupList(line);
    }
}

// With the shift key the marks are centre lines: they reach beyond the circle, in dashes and dots. Without
// memory for every line, there are none.
void aArcCenter(ObjectList* arcs, const ScriptValue* attributes, ObjectList** result) {
    if (!arcs || !attributes) return;
    const bool centreLines = isShiftKeyDown();
    const int font = centreLines ? dashDotFont() : 0;

    GroupList lines;
    for (ObjectHeader* object : membersOf(arcs))
        if (hostIsObjectOfClass(object, "arc")) addCross(object, centreLines, *attributes);
    *result = lines.release();
    if (!*result) throw std::bad_alloc(); // the list could not take a line
    hostSetObjectAttr(*result, "linefontno", ATTR_SHORT, font);
}

void aSetArcCenterSize(double size) { arcCenterSize = size; }

void aGetArcCenterSize(double& size) { size = arcCenterSize; }

} // namespace
} // namespace dimensions

void arccentInit() {
    using namespace dimensions;
    registerOperator<"!Q[group]O#Q", aArcCenter>("aArcCenter");
    registerOperator<"!R", aSetArcCenterSize>("aSetArcCenterSize");
    registerOperator<"!#R", aGetArcCenterSize>("aGetArcCenterSize");
}
