// The queue of mouse events, and the loops that follow it: tracking, rubber bands and drags.
#include "standin/orvane/view/mouse.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <variant>

#include "common/drawing.h"
#include "common/guards.h"
#include "common/objects.h"
#include "host/shapes.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/view/screen.h"
#include "standin/orvane/view/views.h"

namespace standin {
namespace {

// Where the mouse is: at a pixel, or snapped to a world point.
class Place {
public:
    Place(const PixelPoint& pixel = {}) : where_(pixel) {}
    Place(const Vec3& world) : where_(world) {}

    Vec3 screen() const {
        const Vec3* snapped = std::get_if<Vec3>(&where_);
        return snapped ? worldToScreen(*snapped) : toScreenPoint(std::get<PixelPoint>(where_));
    }

    // A pixel is taken on the plane through `through` that is parallel to the work plane.
    Vec3 world(const Vec3& through = planeToWorld({})) const {
        const Vec3* snapped = std::get_if<Vec3>(&where_);
        return snapped ? *snapped : pointSeenAt(screen(), through);
    }

private:
    std::variant<PixelPoint, Vec3> where_;
};

enum class Action { Move, Button, Cancel, Nothing };

struct Event {
    Action action;
    Place place{};
};

struct Mouse {
    std::deque<Event> queue;
    Place place;
    int keys = 0;
} mouse;

struct Tracking {
    std::array<TrackPick, kMaxTrackPicks> picks{};
    int count = 0;
    WorkPlane plane{kIdentityMatrix, kIdentityMatrix};
    TrackDrawProc draw = nullptr;
} tracking;

struct Tool {
    std::vector<ObjectHeader*> marked; // oldest first, so that undo can uncover an earlier tool object
    ReadOuts readOuts;
    bool feedbackWanted = true;
    int pickMode = 0;
    int editFlags = 0;
} tool;

Action nextAction() {
    if (mouse.queue.empty()) return Action::Nothing;
    const Event event = mouse.queue.front();
    mouse.queue.pop_front();
    if (event.action == Action::Move) mouse.place = event.place;
    return event.action;
}

// Calls `moved` after each move, and answers what ended the moves.
template <class Moved>
Action followMoves(const Moved& moved) {
    Action action;
    while ((action = nextAction()) == Action::Move) moved();
    return action;
}

// Follows the mouse to the next pick, and answers what ended the moves.
Action trackPick(TrackProc track, void* context) {
    TrackPick& pick = tracking.picks[static_cast<std::size_t>(tracking.count)];
    std::optional<Vec3> previous;
    const Action end = followMoves([&] {
        pick = {mouse.place.world(), nullptr};
        if (track)
            track(tracking.picks.data(), tracking.count + 1, previous ? &*previous : nullptr, 0, context);
        previous = pick.point;
    });
    if (end == Action::Button) {
        const std::vector<ObjectHeader*> objects = objectsAt(nearestPixel(mouse.place.screen()));
        pick.object = objects.empty() ? nullptr : objects.front();
        ++tracking.count;
    }
    return end;
}

// Within an operation, a drag that stops fails it, and the operation tells why, as a script's word does;
// outside one the user is told here.
void stopDrag(const std::string& why) {
    if (isOperationOpen()) return failOperation(why);
    showAlert(formatText("The drag stopped: %s.", why.c_str()));
}

// What an object dragged by its handles was before the drag, for a cancel to put back exactly: a move back,
// far from the origin, may not land where the drag began. It is the records of what holds the object outside
// any container but the drawing, where that object's state lies whole in them, which are put back in place.
// Any other object is moved back: a copy that took its place would leave a plug-in that holds the object, as
// a tool that goes on editing what it dragged, holding what is no longer in the drawing.
class StateBefore {
public:
    // Throws std::bad_alloc.
    explicit StateBefore(ObjectHeader* object) : whole_(outermostOf(object)) {
        records_ = RecordState::of(whole_.get());
    }

    bool canPutBack() const { return records_.has_value(); }

    // Puts the whole back; what followed the object along the drag follows it back.
    void putBack() const {
        hostInvalidateObject(whole_.get(), 0);
        records_->putBack();
        hostUpdateObject(whole_.get(), 0);
    }

private:
    static ObjectHeader* outermostOf(ObjectHeader* object) {
        while (object->owner && !isInDrawing(object)) object = object->owner;
        return object;
    }

    Held<> whole_;
    std::optional<RecordState> records_;
};

// Whether the drag moves the object by its handles, which it does where they alone are selected.
bool isByHandles(const ObjectHeader* object) {
    return object->hasFlag(OBJECT_HANDLE_SELECTED) && !object->hasFlag(OBJECT_SELECTED);
}

// One object's part in a drag. An object that is not in the drawing cannot be exchanged for another.
class Drag {
public:
    // What undo keeps of the object has been kept, and what it was before, where it moves by its handles.
    Drag(ObjectHeader* object, const Vec3& start, std::optional<StateBefore> before)
        : object_(object), before_(std::move(before)) {
        hostInvalidateObject(object, 0);
        if (before_) sendMessage(object, CM_BEGIN_HANDLE_MOVE, &start);
    }

    // An object that is dragged bodily is moved once, at the end. Answers false when the object refused the
    // step, or gave it up for want of memory, after which it is moved no more and the drag stops (stopDrag):
    // within an operation, the operation fails and is undone whole at its end; outside one, the user is told,
    // and the object stays where its earlier steps left it.
    bool move(const Vec3& step, int feedbackMode) {
        if (!before_ || refused_) return !refused_;
        const long told = memoryAlertCount();
        refused_ = sendMessage(object_.get(), CM_MOVE_HANDLES, &step, feedbackMode, feedbackMode) != 0;
        // One that gave up for want of memory, having told the host, did not refuse.
        if (refused_)
            stopDrag(memoryAlertCount() != told
                         ? "there is not enough memory to move the handles"
                         : formatText("a \"%s\" refused to move its handles", className(object_->classId)));
        return !refused_;
    }

    ObjectHeader* end(const Vec3& total) const {
        ObjectHeader* result = before_ ? endHandleMove() : moveBodily(total);
        hostDrawObjectDeferred(result);
        return result;
    }

    bool movesBack() const { return before_ && !before_->canPutBack(); }

    // A cancel leaves what was dragged whole where it is, since it has not moved, and puts back what was
    // dragged by its handles as it was before, where its records hold its state; the rest was moved back.
    ObjectHeader* cancel() const {
        if (movesBack()) return end({});
        ObjectHeader* result = object_.get();
        if (before_) {
            ObjectHeader* replacement = nullptr;
            sendMessage(result, CM_END_HANDLE_MOVE, &replacement);
            if (replacement != result) dispose(replacement);
            before_->putBack();
        }
        hostDrawObjectDeferred(result);
        return result;
    }

private:
    ObjectHeader* endHandleMove() const {
        ObjectHeader* result = object_.get();
        ObjectHeader* replacement = nullptr;
        sendMessage(result, CM_END_HANDLE_MOVE, &replacement);
        if (replacement && replacement != result) {
            if (isInDrawing(result))
                replaceInDrawing(std::exchange(result, replacement), replacement);
            else
                dispose(replacement);
        }
        // A layout that runs out of memory has told the host, and leaves the object as the steps left it: the
        // operation is undone whole.
        const long alerts = memoryAlertCount();
        result->setFlag(OBJECT_OUT_OF_DATE);
        hostUpdateObject(result, 0);
        if (memoryAlertCount() != alerts)
            failOperation("there is not enough memory to lay out what was dragged");
        return result;
    }

    ObjectHeader* moveBodily(const Vec3& total) const {
        ObjectHeader* result = object_.get();
        if (total != Vec3{}) hostTransformObject(result, translationMatrix(total), &result, kNoFeedback);
        return result;
    }

    Held<> object_;
    std::optional<StateBefore> before_; // only where it moves by its handles
    bool refused_ = false;
};

// Whether a move of `to - from`, added to `from`, lands where the mouse points, within a pixel of the view.
// Far from the origin it may not: from (2e154, 0) the move to (-4.77, 0) rounds to (-2e154, 0), which lands
// at the origin. The miss is measured in pixels, since its square in world units would overflow in a view
// zoomed out over most of the doubles, where a miss of 1e284 is a small part of a pixel.
bool isReachedFrom(const Vec3& from, const Vec3& to) {
    return length((from + (to - from) - to) * currentView().pixelsPerUnit()) <= 1;
}

// What each object dragged by its handles was before; none, after the host's alert, without memory for it.
std::optional<std::vector<std::optional<StateBefore>>>
statesBefore(const std::vector<ObjectHeader*>& objects) {
    try {
        std::vector<std::optional<StateBefore>> states;
        for (ObjectHeader* object : objects)
            states.push_back(isByHandles(object) ? std::optional<StateBefore>(object) : std::nullopt);
        return states;
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
    }
    return std::nullopt;
}

// A cancel that put back the records of every object that it dragged, and that changed nothing else kept for
// undo, has left the drawing as it found it: what was kept for the drag is let go of, so that the undo log
// holds no step that changes nothing. One whose objects moved back, or whose followers moved and followed
// back, keeps what it kept, since moving back need not land exactly where they were; so does one without
// memory for the list of the objects, which tells nothing, as the step is sound.
void forgetKeptForCancel(const KeptMark& kept, const std::vector<ObjectHeader*>& objects) noexcept {
    try {
        std::vector<ObjectHeader*> holders;
        holders.reserve(objects.size());
        for (ObjectHeader* object : objects) holders.push_back(drawingObjectHolding(object));
        if (isKeptSinceOnlyOf(kept, holders)) forgetKeptSince(kept);
    } catch (const std::bad_alloc&) {
    }
}

// Answers the objects as they are afterwards. A cancel leaves the drawing as it was before the drag. A drag
// whose move, a step or the whole of it, cannot land where the mouse points stops, as one that an object
// refuses does: within an operation, the operation is undone whole. Without memory for what undo keeps of
// them, or for what a cancel would put back, none moves, and the operation fails after the alert.
std::vector<ObjectHeader*> drag(const std::vector<ObjectHeader*>& objects, const Vec3& start) {
    const KeptMark kept = keptMark();
    // A member of an object of the drawing changes that object, which undo keeps whole.
    for (ObjectHeader* object : objects) rememberForUndo(drawingObjectHolding(object));
    std::optional<std::vector<std::optional<StateBefore>>> before;
    if (!isKeptOrTold(objects) || !(before = statesBefore(objects))) {
        failOperation("there is not enough memory to keep what the objects were");
        return objects;
    }
    std::vector<Drag> drags;
    for (std::size_t index = 0; index < objects.size(); ++index)
        drags.emplace_back(objects[index], start, std::move((*before)[index]));

    Vec3 position = start;
    int feedbackMode = 0;
    bool refused = false;
    const auto moveTo = [&](const Vec3& target) {
        if (refused) return;
        if (!isReachedFrom(position, target) || !isReachedFrom(start, target)) {
            refused = true;
            stopDrag("the drag cannot be made this far from the origin");
            return;
        }
        const int mode = tool.feedbackWanted ? feedbackMode : kNoFeedback;
        refused = !std::ranges::all_of(drags, [&](Drag& each) { return each.move(target - position, mode); });
        if (refused) return;
        position = target;
        feedbackMode = 1;
    };
    std::vector<ObjectHeader*> results;
    if (followMoves([&] { moveTo(mouse.place.world(start)); }) == Action::Cancel) {
        const bool movesBack = std::ranges::any_of(drags, &Drag::movesBack);
        if (movesBack) moveTo(start);
        for (const Drag& each : drags) results.push_back(each.cancel());
        if (!movesBack) forgetKeptForCancel(kept, results);
        return results;
    }

    // Each moves on its own, and what follows them follows once all have moved.
    const FollowWhenAllHasMoved follows;
    for (const Drag& each : drags) results.push_back(each.end(position - start));
    follows.follow(results, nullptr);
    return results;
}

// Puts moves and the button ahead of whatever is queued.
void queueFirst(std::initializer_list<Place> path) {
    mouse.queue.push_front({Action::Button});
    for (auto place = std::rbegin(path); place != std::rend(path); ++place)
        mouse.queue.push_front({Action::Move, *place});
}

} // namespace

void queueMouseMove(const Vec3& world) { mouse.queue.push_back({Action::Move, world}); }

void queueMouseMove(const PixelPoint& pixel) { mouse.queue.push_back({Action::Move, pixel}); }

void queueMouseClick(const Vec3& world) {
    queueMouseMove(world);
    mouse.queue.push_back({Action::Button});
}

void queueMouseClick(const PixelPoint& pixel) {
    queueMouseMove(pixel);
    mouse.queue.push_back({Action::Button});
}

void queueCancel() { mouse.queue.push_back({Action::Cancel}); }

bool isMouseQueueEmpty() { return mouse.queue.empty(); }

void setKeysDown(int keys) { mouse.keys = keys; }

int keysDown() { return mouse.keys; }

void setPickMode(int mode) { tool.pickMode = mode; }

void setFeedbackWanted(bool wanted) { tool.feedbackWanted = wanted; }

const ReadOuts& readOuts() { return tool.readOuts; }

std::vector<Vec3> handlesOf(ObjectHeader* object) {
    WholeListing<Vec3> handles;
    const auto add = [](const Vec3& handle, void* all, int) {
        static_cast<WholeListing<Vec3>*>(all)->add(handle);
    };
    const int listed = hostForEachKeyPoint(object, add, &handles, 0);
    try {
        std::vector<Vec3> all = std::move(handles).take();
        if (listed >= 0) return all;
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
    }
    // A list with one left out would number the others wrongly. An object that could not list them all has
    // told why, as a refusal of the operation or a lack of memory.
    failOperation("there is not enough memory");
    return {};
}

bool selectHandle(ObjectHeader* object, int index) {
    const std::vector<Vec3> handles = handlesOf(object);
    if (index < 0 || index >= std::ssize(handles)) return false;
    object->clearFlag(OBJECT_SELECTED);
    sendMessage(object, CM_SELECT_HANDLE, &handles[static_cast<std::size_t>(index)], HANDLE_SELECT, index);
    return true;
}

ObjectHeader* dragObject(ObjectHeader* object, const Vec3& from, const Vec3& to) {
    queueFirst({lerp(from, to, 0.25), lerp(from, to, 0.5), to});
    return drag({object}, from).front();
}

void forgetPickedObject(ObjectHeader* object) {
    std::erase(tool.marked, object);
    for (TrackPick& pick : tracking.picks)
        if (pick.object == object) pick.object = nullptr;
}

void resetMouse() {
    mouse = {};
    tracking = {};
    tool = {};
}

} // namespace standin

using namespace standin;

int hostStartTracking(const PixelPoint& start, TrackProc track, void* context, int pickCount,
                      TrackDrawProc draw, int) {
    tracking = {.plane = workPlane(), .draw = draw};
    if (mouse.queue.empty()) queueFirst({start});

    const DrawingSequence sequence(kDrawXor);
    Action end = Action::Button;
    while (end == Action::Button && tracking.count < std::min(pickCount, kMaxTrackPicks))
        end = trackPick(track, context);
    if (end == Action::Cancel) hostFinishTracking();
    return tracking.count;
}

int hostProbeAndMake(const int probe[2], ProbeMakeProc make, void* context) {
    const PixelPoint start{probe[0], probe[1]};
    queueFirst({start});
    hostStartTracking(start, nullptr, nullptr, kMaxTrackPicks, nullptr, 0);
    const ScopeExit finish(hostFinishTracking);
    return make(context);
}

int hostGetTrackPicks(TrackPick** picks) {
    if (picks) *picks = tracking.picks.data();
    return tracking.count;
}

const WorkPlane* hostGetTrackPlane() { return &tracking.plane; }

void hostFinishTracking() {
    if (const TrackDrawProc draw = std::exchange(tracking.draw, nullptr)) {
        const DrawingSequence sequence;
        draw(kDrawErase);
        hostRefreshDocView(nullptr); // erasing may have cut into the objects beneath
    }
    tracking.count = 0;
}

void hostTrackRubberBand(const PixelPoint& start, RubberBandProc track, Vec3& result, int) {
    mouse.place = start;
    followMoves([&] { track(mouse.place.world(), 1, 0); });
    result = mouse.place.world();
    track(result, 1, 1);
}

int hostTrackWithHook(TrackHook hook, int* state) {
    const RepeatedSearches searches;
    int answer = -1;
    followMoves([&] { answer = hook(nearestPixel(mouse.place.screen()), state); });
    return answer;
}

int hostPollMouseDrag(float position[2]) {
    if (!position) return !mouse.queue.empty() && mouse.queue.front().action == Action::Move;
    const bool moved = nextAction() == Action::Move;
    const Vec3 screen = mouse.place.screen();
    position[0] = static_cast<float>(screen.x);
    position[1] = static_cast<float>(screen.y);
    return moved;
}

int hostNeedsFeedbackDraw(int) { return tool.feedbackWanted; }

void hostShowTrackPoint(const Vec3& point) { tool.readOuts.point = point; }
void hostShowTrackLength(double length) { tool.readOuts.length = length; }
void hostShowTrackAngle(double turns) { tool.readOuts.angle = turns; }

void hostNoteTrackPoint(const Vec3& point, int show) {
    tool.readOuts.notedPoint = point;
    if (show) hostShowTrackPoint(point);
}

ObjectHeader* hostGetToolObject() {
    const auto latest =
        std::find_if(tool.marked.rbegin(), tool.marked.rend(),
                     [](const ObjectHeader* object) { return !object->hasFlag(OBJECT_REMOVED); });
    return latest == tool.marked.rend() ? nullptr : *latest;
}

void hostMarkToolObject(ObjectHeader* object) {
    if (!object) return tool.marked.clear();
    std::erase(tool.marked, object);
    tool.marked.push_back(object);
}

int hostGetPickMode() { return tool.pickMode; }

int hostGetEditFlags() { return tool.editFlags; }

void hostSetEditFlags(int flags) { tool.editFlags = flags; }

int hostForEachHandle(ObjectHeader* object, HandleProc visit, void* context, int first) {
    return sendMessage(object, CM_ENUM_SELECTED_HANDLES, visit, context, first);
}

int hostForEachKeyPoint(ObjectHeader* object, HandleProc visit, void* context, int first) {
    return sendMessage(object, CM_ENUM_HANDLES, visit, context, first);
}

void hostStartDragObjects(const Vec3& world, const PixelPoint& pixel, int, int, ObjectList* objects) {
    mouse.place = pixel;
    const ListMembers members = membersOf(objects);
    drag({members.begin(), members.end()}, world);
}
