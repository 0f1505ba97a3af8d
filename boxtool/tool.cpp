// Making a box with the mouse. The host calls back on every move, in XOR mode, so drawing a thing again
// erases it.
#include "boxtool/tool.h"

#include "boxtool/box_class.h"
#include "common/drawing.h"
#include "host/document.h"
#include "host/script.h"

#include <string>

namespace boxtool {
namespace {

// Picks this close in every coordinate are one place.
constexpr double kSamePickTolerance = 1e-6;

// A diagonal whose cross product with the x axis is shorter than this lies along that axis.
constexpr double kAlongAxisTolerance = 1e-15;

// Stands in the read-out's second field, which means nothing for a box.
constexpr double kReadOutFiller = 1.111;

struct Tool {
    Owned<Box> currentBox; // only while an operator runs
    int trackCentred = 0;
    Vec3 firstPick{};
    Vec3 secondPoint{};
};

Tool tool;

// The vectors are half-axes about `point` when `centred` is exactly 1, else the sides that leave it. Null
// when they have no length, or would take a corner beyond the range of doubles.
Owned<Box> makeBox(int centred, const Vec3& point, const Vec3& first, const Vec3& second, double turn) {
    if (length(first) < kZeroSize && length(second) < kZeroSize) {
        postZeroSizeAlert();
        return nullptr;
    }
    const Frame frame = centred == 1 ? Frame{first, second, point}
                                     : Frame{first / 2, second / 2, point + first / 2 + second / 2};
    Owned<Box> box = newBox();
    if (!box) return nullptr;
    box->set(BOX_CENTRED, centred != 0);
    box->angle = turn;
    if (!placeSoundly(*box, frame)) return nullptr;
    return buildSides(*box) ? std::move(box) : nullptr;
}

// A box made with no length or no width keeps the turn that the other gives it, its width anticlockwise.
// Whole turns turn nothing.
Owned<Box> makeSizedBox(int centred, const Vec3& point, double length, double width, double given) {
    const double turn = withoutWholeTurns(given);
    Owned<Box> box =
        makeBox(centred, point, axisVector(length, turn), axisVector(width, turn + kQuarterTurn), turn);
    if (box) keepTurnOf(*box, {axisVector(1, turn), axisVector(1, turn + kQuarterTurn), point});
    return box;
}

// Feedback

void toggleMark(const Vec3& point) { hostDrawHandleState(point, kHandleTrackPoint, kDrawXor); }

void drawGuideLine(const Vec3& from, const Vec3& to) {
    hostSetLinePattern(kDottedLine);
    drawLine(from, to);
}

void setOutlineShown(Box& box, bool shown) {
    if (box.is(BOX_FEEDBACK_DRAWN) == shown) return;
    const DrawingSequence sequence(kDrawXor);
    hostSetLinePattern(kDottedLine);
    drawOutline(box.frame().sideStarts());
    box.set(BOX_FEEDBACK_DRAWN, shown);
}

void boxFeedback(const Box& box) {
    const Frame frame = box.frame();
    hostShowTrackLength(frame.size(Extent::Length));
    hostShowTrackAngle(headingOf(frame.a));
    hostShowTrackPoint({frame.size(Extent::Width), kReadOutFiller, 0});
}

void tellScripts(int event) { hostExecFormattedScript("%d %s", event, "aDoRealboxUpdate"); }

// Makes or reshapes the box that the picks span from `origin`. False when they span nothing.
bool showBox(const Vec3& origin, const Vec3& first, const Vec3& second) {
    if (Box* box = tool.currentBox.get()) {
        setOutlineShown(*box, false);
        placeSoundly(*box, tool.trackCentred ? Frame{first, second, origin}
                                             : Frame{first / 2, second / 2, origin + (first + second) / 2});
    } else if (tool.currentBox = makeBox(tool.trackCentred, origin, first, second, 0.0); !tool.currentBox) {
        return false;
    }
    setOutlineShown(*tool.currentBox, hostNeedsFeedbackDraw(0) != 0);
    boxFeedback(*tool.currentBox);
    return true;
}

// The steps of tracking. Those that answer false had nothing to show.

void followFirstPick(const Vec3& pick, const Vec3* previous) {
    if (previous) toggleMark(*previous);
    toggleMark(pick);
    hostShowTrackPoint(pick);
}

// The box keeps its length along the work plane's x axis, and tilts about that axis to reach the pick.
bool followDiagonal(const Vec3& start, const Vec3& end) {
    const Vec3 diagonal = end - start;
    const Vec3 x = *hostGetAxisVector(0);
    const Vec3 normal = cross(x, diagonal);
    const Vec3 y = length(normal) >= kAlongAxisTolerance ? unit(cross(normal, x)) : *hostGetAxisVector(1);
    return showBox(start, x * dot(x, diagonal), y * dot(y, diagonal));
}

void followFirstSide(const Vec3& start, const Vec3& end, const Vec3* previous) {
    if (!previous) toggleMark(tool.firstPick);
    tool.firstPick = start;
    tool.secondPoint = end;
    drawGuideLine(start, end);
    if (previous) drawGuideLine(start, *previous);
    hostShowTrackLength(distance(start, end));
    hostShowTrackAngle(headingOf(end - start));
    hostShowTrackPoint({});
}

// Moves the third pick onto the perpendicular through the end of the first side.
bool followWidth(const Vec3& start, const Vec3& end, Vec3& third, const Vec3* previous) {
    if (!previous) drawGuideLine(tool.firstPick, tool.secondPoint);
    if (maxNorm(end - start) <= kSamePickTolerance) return false;
    const Vec3 along = unit(end - start);
    third -= along * dot(along, third - end);
    return showBox(start, end - start, third - end);
}

// What the host calls

void pointFeedback(TrackPick* picks, int event, const Vec3*, int, void*) {
    hostShowTrackPoint(picks[0].point);
    tellScripts(event);
}

void twoPickTrack(TrackPick* picks, int event, const Vec3* previous, int, void*) {
    switch (event) {
    case 1: followFirstPick(picks[0].point, previous); break;
    case 2:
        if (!followDiagonal(picks[0].point, picks[1].point)) return;
        break;
    default: return;
    }
    tellScripts(event);
}

void threePickTrack(TrackPick* picks, int event, const Vec3* previous, int, void*) {
    switch (event) {
    case 1: followFirstPick(tool.firstPick = picks[0].point, previous); break;
    case 2: followFirstSide(picks[0].point, picks[1].point, previous); break;
    case 3:
        if (!followWidth(picks[0].point, picks[1].point, picks[2].point, previous)) return;
        break;
    default: return;
    }
    tellScripts(event);
}

void trackDraw(int drawMode) {
    const auto picks = trackPicks();
    hostSetDrawMode(drawMode);
    if (picks.size() == 2) drawGuideLine(picks[0].point, picks[1].point);
    if (picks.size() == 1 || picks.size() == 2)
        hostDrawHandleState(picks[0].point, kHandleTrackPoint, drawMode);
}

// The operators' common course

int pickCount() { return static_cast<int>(trackPicks().size()); }

void track(int mode, const PixelPoint& start, std::string& prompt) {
    constexpr TrackProc kProcedures[] = {pointFeedback, pointFeedback, twoPickTrack, threePickTrack};
    hostSetDefaultDrawStyle();
    hostSetDrawMode(kDrawXor);
    if (mode >= 0 && mode < std::ssize(kProcedures))
        hostStartTracking(start, kProcedures[mode], prompt.data(), std::max(mode, 1), trackDraw, 0);
}

// The box that two or three picks have made; null when the user stopped early.
Owned<Box> takeTrackedBox(int mode) {
    Owned<Box> box = std::move(tool.currentBox);
    if (!box || pickCount() != mode) return nullptr;
    setOutlineShown(*box, false);
    return rebuildSides(*box) ? std::move(box) : nullptr;
}

Owned<Box> finishBox(int mode, int centred, const Vec3& point, double length, double width, double turn) {
    if (mode == 0) return makeSizedBox(centred, point, length, width, turn);
    if (mode != 1) return takeTrackedBox(mode);
    return pickCount() > 0 ? makeSizedBox(centred, trackPicks()[0].point, length, width, turn) : nullptr;
}

} // namespace

int aNebrixTrack(int mode, const PixelPoint& trackOptions, int centred, const Vec3& point, double length,
                 double width, double turn, const char* prompt, int promptLength, int& done) {
    std::string promptText(prompt, static_cast<std::size_t>(promptLength));
    const DrawingSequence sequence;
    track(mode, trackOptions, promptText);
    if (mode > 1 && pickCount() == mode && !tool.currentBox)
        hostReportInternalError(hostGetAssertFormat(), "bxCurrentNebrix!=((void *)0)", "nebrix", 2026);

    if (Owned<Box> box = finishBox(mode, centred, point, length, width, turn))
        hostInsertObjectList(hostMakeObjectList(box.release()));
    if (pickCount() >= mode) hostFinishTracking();
    done = 1;
    return OP_OK;
}

void anebrix(int mode, const PixelPoint& trackOptions, int centred, const Vec3& point, double length,
             double width, double turn, const char* prompt, int promptLength, ObjectList*& result) {
    std::string promptText(prompt, static_cast<std::size_t>(promptLength));
    const Vec3 anchor = pickCount() > 0 ? trackPicks()[0].point : point;
    const double share = centred == 1 ? 0.5 : 1.0;
    tool.trackCentred = centred;
    {
        const DrawingSequence sequence;
        track(mode, trackOptions, promptText);
        if (Box* box = finishBox(mode, centred, anchor, length * share, width * share, turn).release()) {
            hostAddObjectToDrawing(box, 1);
            result = hostMakeObjectList(box);
        }
        if (pickCount() >= mode) hostFinishTracking();
    }
    hostExecFormattedScript("%d %s", promptLength, promptText.c_str());
}

} // namespace boxtool
