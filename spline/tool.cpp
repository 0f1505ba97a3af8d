// Between steps the spline under construction lies in the drawing as the host's tool object. Each step takes
// it out, rebuilds it from the point list for every position of the mouse, and puts the last one back.
#include "spline/tool.h"

#include "common/drawing.h"
#include "common/matrix4.h"
#include "common/objects.h"
#include "host/document.h"
#include "spline/bounds.h"
#include "spline/construct.h"
#include "spline/draw.h"
#include "spline/evaluate.h"
#include "spline/polyline.h"

namespace spline {
namespace {

constexpr int kFirstCapacity = 32;
constexpr int kGrowth = 10;

struct ToolState {
    XPolyLine* toolPoints = nullptr;   // the points given so far; the list is kept for the module's life
    SplineRec* toolSpline = nullptr;   // the tool object or, while tracking, the latest temporary spline
    SplineRec* toolLastMade = nullptr; // only this tool object is continued
    SplineRec* toolHeld = nullptr;     // the spline that this step continues; the step holds a reference
    int toolTrackCount = 0;            // rebuilds since the step began
};

ToolState tool;

bool ensurePointList() {
    if (!tool.toolPoints) tool.toolPoints = AllocXPolyLine(kFirstCapacity, kGrowth);
    return tool.toolPoints != nullptr;
}

void SplineToolRefreshBox(const Bounds& box) {
    const auto onScreen = [&](int corner) {
        return transformPoint(*hostGetViewMatrix(), cornerOf(box, corner));
    };
    Bounds image = boundsOf(onScreen(0));
    for (int corner = 1; corner < 8; ++corner) extend(image, onScreen(corner));
    hostDrawDeviceShape(kShapeRefresh,
                        {hostRoundToInt(ROUND_DOWN, image.min.x), hostRoundToInt(ROUND_DOWN, image.min.y),
                         hostRoundToInt(ROUND_UP, image.max.x), hostRoundToInt(ROUND_UP, image.max.y)});
}

void refreshAround(SplineRec& curve) {
    Bounds box;
    SplineBounds(curve, box);
    SplineToolRefreshBox(box);
}

void putIntoDrawing(ObjectHeader* object, bool draw) {
    hostAddObjectToDrawing(object, draw);
    hostMarkToolObject(object);
}

void startAnew() {
    tool.toolSpline = nullptr;
    tool.toolPoints->nPts = 0;
}

// After an undo or a deletion the host's tool object can be a finished spline, to which the points given so
// far do not belong.
bool canContinue(const ObjectHeader& object) {
    return &object == tool.toolLastMade && tool.toolPoints->nPts > 0;
}

void hold(ObjectHeader& object) {
    tool.toolSpline = tool.toolHeld = retain(static_cast<SplineRec*>(&object));
}

// Takes the tool object out of the drawing to continue it, or leaves it there and starts a new spline.
void takeToolObject() {
    const Held<> object(hostGetToolObject());
    if (!object) return startAnew();
    hostDeleteObject(object.get(), false);
    hostDrawWithProc(nullptr, kDrawErase, hostDrawObjectProc, object.get());
    if (canContinue(*object)) {
        hold(*object);
        refreshAround(*tool.toolHeld);
    } else {
        putIntoDrawing(object.get(), false);
        startAnew();
    }
}

// Keeps the point for good, and lets go of the spline that the step began with.
void commitPoint(const Vec3& point) {
    AddPointToXPolyLine(tool.toolPoints, point);
    if (tool.toolHeld)
        hostRegisterUndo(UndoSpline, tool.toolHeld, 0, tool.toolSpline);
    else
        hostRegisterUndo(UndoSpline, tool.toolSpline, 0, nullptr);
    release(tool.toolHeld);
    tool.toolLastMade = tool.toolSpline;
}

// `givePoint` shows the new point through TrackSpline and answers it.
template <class GivePoint>
void SplineToolPoint(GivePoint givePoint) {
    tool.toolTrackCount = 0;
    tool.toolHeld = nullptr;
    if (!ensurePointList()) return;
    takeToolObject();
    const bool showedHandles = tool.toolHeld && tool.toolHeld->hasFlag(OBJECT_HANDLES_SHOWN);
    XPolyLine& given = *tool.toolPoints;
    if (given.nPts >= given.maxPts) ResizeXPolyLine(given, given.nPts + kGrowth, given.maxSec);

    commitPoint(givePoint());
    if (!tool.toolSpline) return;
    if (showedHandles) tool.toolSpline->setFlag(OBJECT_HANDLES_SHOWN);
    refreshAround(*tool.toolSpline);
    putIntoDrawing(tool.toolSpline, true);
}

// The moving point does not stay in the list, but its coordinates stay in the place after the last point.
SplinePtr buildWithMovingPoint(const Vec3& point) {
    XPolyLine& given = *tool.toolPoints;
    const int count = given.nPts;
    AddPointToXPolyLine(&given, point);
    SplinePtr curve = buildFromPoints(given, splineCreationType);
    given.nPts = std::min(given.nPts, count);
    return curve;
}

// Both are drawn with the same polygon, which XOR therefore leaves as it is.
void replaceFeedback(SplineRec& old, SplineRec& current) {
    XPolyLine& given = *tool.toolPoints;
    const bool hasFreePlace = given.nPts < given.maxPts;
    if (hasFreePlace && splineCreationType == CreationType::ControlPoints)
        given.pts[given.nPts] = pointAt(old, 1, kBefore);
    const ScopedValue withFreePlace(given.nPts, given.nPts + hasFreePlace);
    const DrawingSequence sequence(kDrawXor);
    if (tool.toolTrackCount > 0) DrawSpline(&old);
    DrawSpline(&current);
}

void erasePolygon() {
    const std::span<const Vec3> given = points(*tool.toolPoints);
    if (given.empty()) return;
    {
        const DrawingSequence sequence(kDrawErase);
        DrawXPolyLine(*tool.toolPoints);
    }
    Bounds box = boundsOf(given.front());
    for (const Vec3& point : given) extend(box, point);
    SplineToolRefreshBox(box);
}

} // namespace

void initTool() {
    splineCreationType = CreationType::Interpolating;
    ensurePointList();
}

SplinePtr buildFromPoints(XPolyLine& polyline, CreationType type) {
    if (type == CreationType::Interpolating)
        return SplinePtr(MakeInterpolatingSpline(&polyline, kSpaceDimension));
    SplinePtr curve = guarded(nullptr, [&] { return PolyLineToSpline(polyline); });
    if (curve) curve->flags |= SPLINE_SHOWS_POLYGON;
    return curve;
}

void addTrackedPoint(const PixelPoint& press) {
    SplineToolPoint([&] {
        Vec3 released{};
        hostTrackRubberBand(press, TrackSpline, released, 0);
        return released;
    });
}

void addTypedPoint(const Vec3& onPlane) {
    SplineToolPoint([&] {
        const Vec3 point = planeToWorld(onPlane);
        TrackSpline(point, true, true);
        return point;
    });
}

void endConstruction() {
    if (!tool.toolPoints) return;
    if (!tool.toolSpline || (tool.toolSpline->flags & SPLINE_SHOWS_POLYGON)) erasePolygon();
    if (tool.toolSpline) {
        tool.toolSpline->flags &= ~SPLINE_SHOWS_POLYGON;
        // With no points at all, the spline is a finished one that undo has gone back into.
        if (tool.toolPoints->nPts == 1) hostDeleteObject(tool.toolSpline, false);
    }
    startAnew();
}

void SplineToolReplaceLast(const Vec3& point) {
    if (!ensurePointList()) return;
    const Held<> object(hostGetToolObject());
    if (!object && tool.toolPoints->nPts == 0) return;
    tool.toolSpline = nullptr;
    if (object) {
        hostDeleteObject(object.get(), false);
        if (!canContinue(*object)) {
            putIntoDrawing(object.get(), false);
            return startAnew();
        }
        object->setFlag(OBJECT_REMOVED);
        hold(*object);
    }
    --tool.toolPoints->nPts;
    TrackSpline(point, true, false);
    commitPoint(point);
    if (tool.toolSpline) putIntoDrawing(tool.toolSpline, false);
}

void SplineToolSetPoint(int index, const Vec3& point) {
    XPolyLine* const given = tool.toolPoints;
    if (given && index >= given->nPts && index < given->maxPts) given->pts[index] = point;
}

void SplineToolDrawPolygon(const SplineRec& curve) {
    if (!tool.toolPoints) return;
    {
        const DrawingSequence sequence;
        hostSetDrawAttrFlag(true);
        hostSetLinePattern(kDottedLine);
        DrawXPolyLine(*tool.toolPoints);
    }
    hostSetLinePattern(curve.dashPattern());
}

void forgetToolSpline(const SplineRec* record) {
    for (SplineRec** known : {&tool.toolSpline, &tool.toolLastMade, &tool.toolHeld})
        if (*known == record) *known = nullptr;
}

} // namespace spline

using namespace spline;

void TrackSpline(const Vec3& point, int moving, int last) {
    if (!moving) return;
    if (last) hostNoteTrackPoint(point, true);
    SplinePtr current = ensurePointList() ? buildWithMovingPoint(point) : nullptr;
    if (!current) return;
    if (tool.toolSpline) {
        replaceFeedback(*tool.toolSpline, *current);
        if (tool.toolSpline->refCount == 0) FreeSpline(tool.toolSpline);
    }
    tool.toolSpline = current.release();
    ++tool.toolTrackCount;
}

void UndoSpline(MessageArg restored, MessageArg, MessageArg replaced) {
    if (!replaced.as<SplineRec>()) return;
    hostRegisterUndo(UndoSpline, replaced, 0, restored);
    tool.toolLastMade = tool.toolSpline = restored.as<SplineRec>();
    if (tool.toolPoints && tool.toolPoints->nPts > 0) {
        tool.toolPoints->nPts = 0;
        appendDefiningPoints(*tool.toolSpline, *tool.toolPoints);
    }
}
