// What scripts get and set on a spline: its length, its last point and its defining points.
#include "spline/attributes.h"

#include "common/attributes.h"
#include "common/objects.h"
#include "host/curves.h"
#include "host/drawing.h"
#include "spline/construct.h"
#include "spline/polyline.h"
#include "spline/tool.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace spline {
namespace {

// Answers script requests for a spline and fills its property list. Names in the attribute table,
// which registerSplineAttributes has to set up first, are found by the host; keys for single
// coordinates are parsed here, and what neither covers goes to the parent class. Setting a
// coordinate fetches the defining points, changes one of them and has rebuildFrom make a new
// curve, whose body is swapped into the old record so that the object itself stays the same.
enum Attribute : int { ATTR_LAST_POINT = 1, ATTR_LENGTH = 2 };
// A numbering apart from the attributes: the length is 1 here and 2 there.
enum Property : int { PROPERTY_LENGTH = 1, PROPERTY_POINT = 2 };

// As many digits as the property list shows.
constexpr double kLengthTolerance = 0.001;

AttrTable splineAttrTable = 0;

double curveLength(SplineRec& curve) {
    double length = 0;
    hostCalcCurveLength(&curve, 0.0, 1.0, kLengthTolerance, &length);
    return length;
}

// A curve without points answers the origin.
Vec3 lastPoint(const SplineRec& curve) {
    return curve.nPts > 0 ? controlPoint(curve, curve.nPts - 1).projected() : Vec3{};
}

struct PointKey {
    long index;
    int axis;
};

std::optional<PointKey> parsePointKey(const char* chars) {
    constexpr std::string_view kShortest = "pt0.x";
    const std::string_view key = chars;
    // The length test comes first, as it also keeps the index of the last character but one within
    // the key.
    if (key.size() < kShortest.size() || !key.starts_with("pt") || key[key.size() - 2] != '.')
        return std::nullopt;
    // The number ends at the dot, and the letters x, y and z follow each other: "pt12.y" gives
    // index 12 and axis 1. Letters outside that run fail the range test below.
    const PointKey parsed{std::strtol(chars + 2, nullptr, 10), key.back() - 'x'};
    if (parsed.index < 0 || parsed.axis < 0 || parsed.axis >= kSpaceDimension) return std::nullopt;
    return parsed;
}

// A curve whose points would not be finite is refused as out of range, and the curve stays as it was.
int rebuildFrom(XPolyLine& definingPoints, SplineRec& curve) {
    // The makers give no curve through such a point, which is a number out of range and not a failure.
    if (!std::all_of(definingPoints.pts, definingPoints.pts + definingPoints.nPts,
                     [](const Vec3& point) { return isFinite(point); }))
        return ERR_RANGE;
    // The new curve is made the same way as the old one, so an interpolating spline still passes
    // through its points after the change.
    const SplinePtr rebuilt = buildFromPoints(
        definingPoints, curve.isInterpolating() ? CreationType::Interpolating : CreationType::ControlPoints);
    if (!rebuilt) return OP_FAILED;
    if (!isSound(*rebuilt)) return ERR_RANGE;
    // Erases with the old body, so it must precede the swap. After the swap the temporary record
    // holds the old arrays and takes them along when it goes.
    hostDrawWithProc(nullptr, kDrawErase, DrawSpline, &curve);
    SwapSplineBodies(*rebuilt, curve);
    hostUpdateObject(&curve, 0);
    hostDrawWithProc(nullptr, kDrawRepaint, DrawSpline, &curve);
    return OP_OK;
}

// Nothing when the key names no coordinate of a defining point.
std::optional<int> setPointCoordinate(SplineRec& curve, const ScriptValue& key, double coordinate) {
    const auto parsed = parsePointKey(hostGetStringChars(key));
    if (!parsed) return std::nullopt;
    const PolyLinePtr definingPoints = SplineDefiningPoints(curve);
    if (!definingPoints) return OP_FAILED;
    // An index past the last point is treated like an unknown key, so the parent class gets to
    // answer it.
    if (parsed->index >= definingPoints->nPts) return std::nullopt;

    Vec3& point = definingPoints->pts[parsed->index];
    point[parsed->axis] = coordinate;
    const int status = rebuildFrom(*definingPoints, curve);
    // The tool learns of the new point only after the curve has taken it, so a refused value does
    // not reach it.
    if (status == OP_OK) SplineToolSetPoint(static_cast<int>(parsed->index), point);
    return status;
}

} // namespace

void registerSplineAttributes() {
    constexpr AttrTableEntry kAttributes[] = {{ATTR_LAST_POINT, "lastPt", "3W"},
                                              {ATTR_LENGTH, "length", "R"}};
    registerAttributes(splineAttrTable, kAttributes);
}

int SplineGetAttr(SplineRec& curve, const ScriptValue& key, ScriptValue& result) {
    switch (const int id = hostLookupAttrForGet(splineAttrTable, key)) {
    // The value is passed along with the id that the lookup found, so each case has to supply the
    // type that its table entry declares.
    case ATTR_LAST_POINT: return hostReturnAttrValue(splineAttrTable, id, result, lastPoint(curve));
    case ATTR_LENGTH:     return hostReturnAttrValue(splineAttrTable, id, result, curveLength(curve));
    default:              return sendToParent(splineClassId, CM_GET_ATTR, &curve, &key, &result);
    }
}

int SplineSetAttr(SplineRec& curve, const ScriptValue& key, const ScriptValue& value) {
    AttrValue converted;
    // Only the last point is handled from the table. Setting "length" falls through to the parent
    // class, since it is no point key either.
    if (hostLookupAttrForSet(splineAttrTable, key, value, converted) == ATTR_LAST_POINT) {
        SplineToolReplaceLast(converted.point());
        return OP_OK;
    }
    if (value.isNumber())
        if (const auto status = setPointCoordinate(curve, key, *hostGetValueRealPtr(value, nullptr)))
            return *status;
    return sendToParent(splineClassId, CM_SET_ATTR, &curve, &key, &value);
}

int SplineFillProperties(SplineRec& curve) {
    if (!SplineGetNurb(&curve)) return 1;
    // The parent's rows go in first, and those of the spline follow.
    sendToParent(splineClassId, CM_FILL_PROPERTIES, &curve);
    hostAddAttrLength(PROPERTY_LENGTH, "length", curveLength(curve), false);
    if (const PolyLinePtr definingPoints = SplineDefiningPoints(curve)) {
        // Enough for "pt", the ten digits of the largest int and the closing zero, 13 characters
        // in all.
        char key[16];
        for (int i = 0; i < definingPoints->nPts; ++i) {
            hostFormatString(key, "pt%d", i);
            hostAddAttrPoint(PROPERTY_POINT, key, definingPoints->pts[i], true);
        }
    }
    return 0;
}

} // namespace spline
