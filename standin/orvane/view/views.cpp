// Views, the work plane and the drawing transform, and every mapping that follows from them.
#include "standin/orvane/view/views.h"

#include <climits>
#include <new>
#include <vector>

#include "common/checked_math.h"
#include "host/alerts.h"
#include "host/document.h"
#include "host/drawing.h"
#include "host/memory.h"
#include "host/script.h"
#include "host/translators.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/nested_states.h"
#include "standin/orvane/view/places.h"
#include "standin/orvane/view/screen.h"

namespace standin {
namespace {

constexpr PixelRect kFirstWindowArea{0, 0, 800, 600};
constexpr int kWindowViewId = 1;
constexpr WorkPlane kPlaneXY{kIdentityMatrix, kIdentityMatrix};
constexpr Vec3 kWorldAxes[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The share of the window that a fitted drawing takes.
constexpr double kFittedShare = 0.9;

// Below this sine a plane counts as seen edge on, and two directions as parallel.
constexpr double kParallelSine = 1e-9;

// The bytes that each temporary view takes in the range below.
constexpr std::size_t kTemporaryViewPlace = 512;
static_assert(sizeof(View) <= kTemporaryViewPlace);

// Records are told apart by address alone, so temporary views take their places in turn through this many
// bytes of addresses, a whole number of pages: a place is given again only after every other, and a record
// kept past its view's end is refused until then. Only the views under way take memory.
constexpr std::size_t kTemporaryViewAddresses = std::size_t{64} << (sizeof(void*) >= 8 ? 30 : 20);
static_assert(kTemporaryViewAddresses % Places::kPageSize == 0);
// The places, each given once before any is given again.
static_assert(kTemporaryViewAddresses / kTemporaryViewPlace == (sizeof(void*) >= 8 ? 134'217'728 : 131'072));

std::uint32_t newStamp() {
    static std::uint32_t last = 0;
    return ++last == 0 ? ++last : last;
}

// The drawing transform, with its product with the view that was current when it was last used.
struct Transform {
    Matrix4 toWorld = kIdentityMatrix;
    Matrix4 toScreen = kIdentityMatrix;
    std::uint32_t viewStamp = 0;
    std::uint32_t stamp = 0;
};

struct Views {
    View window;
    std::vector<View*> temporary; // each in a place of viewPlaces(), the innermost last
    std::vector<View> saved;
    WorkPlane plane = kPlaneXY;
    Vec3 planeAxes[3]{kWorldAxes[0], kWorldAxes[1], kWorldAxes[2]};
    bool importing = false; // then new objects are placed on XY, whatever the work plane
    ShadingSettings shading;
    Transform transform;
    NestedStates<Transform> pushed;
} views;

const Transform& mapping() {
    Transform& transform = views.transform;
    const View& view = currentView();
    if (transform.viewStamp != view.stamp()) {
        const bool plain = transform.toWorld == kIdentityMatrix;
        transform.toScreen = plain ? view.toScreen() : concatenate(transform.toWorld, view.toScreen());
        transform.stamp = plain ? view.stamp() : newStamp();
        transform.viewStamp = view.stamp();
    }
    return transform;
}

Matrix4 screenToWorld() {
    const Transform& transform = mapping();
    if (transform.stamp == transform.viewStamp) return currentView().toWorld();
    return inverse(transform.toScreen).value_or(currentView().toWorld());
}

// Adding zero makes a negative zero positive. Axes hold no sign that their numbers do not need: what is made
// from them, down to a text's transform, is the same in a view set again as in a view set once.
Vec3 withPositiveZeros(const Vec3& v) { return {v.x + 0.0, v.y + 0.0, v.z + 0.0}; }

// Unit x, y and z of the right-handed frame whose x runs along `x` and whose y is nearest to `towardsY`.
std::optional<View::Axes> frameFrom(const Vec3& x, const Vec3& towardsY) {
    const Vec3 z = cross(unit(x), unit(towardsY));
    if (!(length(z) > kParallelSine)) return std::nullopt;
    return View::Axes{withPositiveZeros(unit(x)), withPositiveZeros(cross(unit(z), unit(x))),
                      withPositiveZeros(unit(z))};
}

// Takes `origin` to zero and the axes to x, y and z.
Matrix4 intoFrame(const View::Axes& axes, const Vec3& origin) {
    const auto along = [&](const Vec3& v) {
        return Vec3{dot(axes.right, v), dot(axes.up, v), dot(axes.out, v)};
    };
    return frameMatrix(along({1, 0, 0}), along({0, 1, 0}), along({0, 0, 1}), -along(origin));
}

// The plane that new objects are placed on.
const WorkPlane& placementPlane() { return views.importing ? kPlaneXY : views.plane; }

// The view of a record that the caller hands back. A record that is no view the host gave, or whose view has
// ended, is told of as the caller's mistake, and answers null.
View* givenView(const ViewRecord* record, const char* caller) {
    if (View* view = liveView(record)) return view;
    hostReportInternalError("%s is given a view record that the host did not give", caller);
    return nullptr;
}

// The same, where null stands for the current view.
View* viewOf(const ViewRecord* record, const char* caller) {
    return record ? givenView(record, caller) : &currentView();
}

double pixelsPerUnitAtFullSize() { return paperPixels(1); }

} // namespace

View::View() : ViewRecord{} {
    rect = area_ = kFirstWindowArea;
    place({}, kPixelsPerInch, {}, screenCentre());
}

bool View::place(const Axes& axes, double pixelsPerUnit, const Vec3& world, const Vec3& screen) {
    const Vec3 x = axes.right / pixelsPerUnit;
    const Vec3 y = -axes.up / pixelsPerUnit;
    const Vec3 z = axes.out / pixelsPerUnit;
    const Matrix4 toWorld = frameMatrix(x, y, z, world - x * screen.x - y * screen.y - z * screen.z);
    Matrix4 toScreen =
        intoFrame({axes.right * pixelsPerUnit, -axes.up * pixelsPerUnit, axes.out * pixelsPerUnit}, world);
    for (int row = 0; row < 3; ++row) toScreen(row, 3) += screen[row];
    if (!isSoundMapping(pixelsPerUnit, toWorld, toScreen, area_)) return false;

    axes_ = axes;
    pixelsPerUnit_ = pixelsPerUnit;
    toWorld_ = toWorld;
    toScreen_ = toScreen;
    stamp_ = newStamp();
    return true;
}

bool View::cover(const PixelRect& area) {
    if (!isSoundMapping(pixelsPerUnit_, toWorld_, toScreen_, area)) return false;
    rect = area_ = area;
    return true;
}

bool View::coverAround(const PixelRect& area, const Vec3& world, double pixelsPerUnit) {
    if (!isSoundArea(area)) return false;
    View moved = *this;
    moved.rect = moved.area_ = area;
    if (!moved.place(axes_, pixelsPerUnit, world, moved.screenCentre())) return false;
    *this = moved;
    return true;
}

bool View::isSoundArea(const PixelRect& area) {
    const auto isSide = [](int from, int to) { return from <= to && std::int64_t{to} - from <= INT_MAX; };
    return isSide(area.left, area.right) && isSide(area.top, area.bottom);
}

// The one test of a view. Whatever is made at the scale of the view, or mapped by it, starts from finite
// numbers: so the scale and its inverse are normal, the mapping to the world and to the screen's x and y
// finite, and so is every pixel of the window mapped to the world, and that point mapped back to the screen.
// The window is an area whose width and height are ints.
// The mappings are affine, and rounding keeps each coordinate of a pixel's world point between those of the
// window's corners, so the corners stand for every pixel. Depth is only compared, so a view centred far along
// its own axis is still sound. A view may show a box that spans most of the range of doubles.
bool View::isSoundMapping(double pixelsPerUnit, const Matrix4& toWorld, const Matrix4& toScreen,
                          const PixelRect& area) {
    const bool normalScales =
        pixelsPerUnit > 0 && std::isnormal(pixelsPerUnit) && std::isnormal(1 / pixelsPerUnit);
    const std::span<const double> screenRows(toScreen.elements, 8);
    if (!normalScales || !isSoundArea(area) || !allFinite(toWorld.elements) || !allFinite(screenRows))
        return false;
    for (const int x : {area.left, area.right})
        for (const int y : {area.top, area.bottom}) {
            const Vec3 world =
                transformPoint(toWorld, Vec3{static_cast<double>(x), static_cast<double>(y), 0});
            const Vec3 back = transformPoint(toScreen, world);
            if (!isFinite(world) || !std::isfinite(back.x) || !std::isfinite(back.y)) return false;
        }
    return true;
}

// Halves of the box's numbers, since its size or the sum of its corners may lie beyond the doubles, and
// quarters of its size, since its extent along a slanted axis of the screen may lie beyond them still;
// halving is exact, so an ordinary box is fitted as it always was. A box with no size on the screen keeps the
// zoom.
bool View::fit(const Bounds& box) {
    if (!isFinite(box.min) || !isFinite(box.max)) return false;
    const Vec3 halfMin = box.min * 0.5, halfMax = box.max * 0.5, quarterSize = (halfMax - halfMin) * 0.5;
    const auto quarterExtentAlong = [&](const Vec3& v) {
        return std::abs(v.x) * quarterSize.x + std::abs(v.y) * quarterSize.y + std::abs(v.z) * quarterSize.z;
    };
    const double unitsPerPixel =
        std::max(quarterExtentAlong(axes_.right) / width(), quarterExtentAlong(axes_.up) / height()) * 4 /
        kFittedShare;
    return centreOn(halfMin + halfMax, std::isnormal(unitsPerPixel) ? 1 / unitsPerPixel : pixelsPerUnit_);
}

// At the zoom asked for, or else at the nearest one, by factors of two, at which the view is sound and the
// point is seen at the screen's centre. Near the largest doubles the point's image is a sum of two large
// numbers, and the screen's offset survives their rounding only when zoomed out; a box as wide as the doubles
// has a mapping to the world only when zoomed in a little.
bool View::centreOn(const Vec3& world, double pixelsPerUnit) {
    constexpr int kMostSteps = 2100; // from the largest zoom to the smallest
    constexpr double kReach = 0.5;   // of a pixel
    const View before = *this;
    const auto showsAt = [&](double zoom) {
        if (!place(axes_, zoom, world, screenCentre())) return false;
        const Vec3 offset = transformPoint(toScreen_, world) - screenCentre();
        if (std::max(std::abs(offset.x), std::abs(offset.y)) <= kReach) return true;
        *this = before;
        return false;
    };
    if (showsAt(pixelsPerUnit)) return true;
    for (int step = 1; step <= kMostSteps; ++step)
        if (showsAt(std::ldexp(pixelsPerUnit, -step)) || showsAt(std::ldexp(pixelsPerUnit, step)))
            return true;
    return false;
}

View& windowView() { return views.window; }

View& currentView() { return views.temporary.empty() ? views.window : *views.temporary.back(); }

namespace {

std::optional<Places>& viewPlacesHeld() {
    static std::optional<Places> places(std::in_place, kTemporaryViewPlace, kTemporaryViewAddresses);
    return places;
}

} // namespace

Places& viewPlaces() { return *viewPlacesHeld(); }

void placeViewsAnew(std::optional<std::size_t> reach) {
    if (!views.temporary.empty())
        return hostReportInternalError("%s",
                                       "the places of temporary views are made anew while one is under way");
    viewPlacesHeld().reset();
    viewPlacesHeld().emplace(kTemporaryViewPlace, reach.value_or(kTemporaryViewAddresses));
}

View* beginTemporaryView(const View& view) {
    try {
        views.temporary.reserve(views.temporary.size() + 1);
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        return nullptr;
    }
    void* place = viewPlaces().take();
    if (!place) {
        hostOutOfMemory();
        return nullptr;
    }
    return views.temporary.emplace_back(new (place) View(view));
}

bool endTemporaryView(const View& view) {
    if (views.temporary.empty() || views.temporary.back() != &view) return false;
    View* ended = views.temporary.back();
    views.temporary.pop_back();
    ended->~View();
    viewPlaces().give(ended);
    return true;
}

View* liveView(const ViewRecord* record) {
    if (record == &views.window) return &views.window;
    for (View* view : views.temporary)
        if (record == view) return view;
    return nullptr;
}

ShadingSettings& shadingSettings() { return views.shading; }

const WorkPlane& workPlane() { return views.plane; }

bool setWorkPlane(const Vec3& origin, const Vec3& xAxis, const Vec3& towardsY) {
    const auto axes = frameFrom(xAxis, towardsY);
    if (!axes || !isFinite(origin)) return false;
    views.plane = {intoFrame(*axes, origin), frameMatrix(axes->right, axes->up, axes->out, origin)};
    for (int axis = 0; axis < 3; ++axis) views.planeAxes[axis] = columnOf(views.plane.toWorld, axis);
    return true;
}

bool setViewDirection(const Vec3& towardsViewer, const Vec3& up) {
    const auto frame = frameFrom(towardsViewer, up);
    if (!frame) return false;
    const auto [out, upright, left] = *frame;
    View& view = views.window;
    if (!view.place({withPositiveZeros(-left), upright, out}, view.pixelsPerUnit(), view.worldCentre(),
                    view.screenCentre()))
        return false;
    hostRefreshDocView(nullptr);
    return true;
}

Vec3 pointSeenAt(const Vec3& screen, const Vec3& through) {
    const Matrix4& toWorld = currentView().toWorld();
    const Vec3 point = transformPoint(toWorld, screen);
    const Vec3 ray = unit(columnOf(toWorld, 2));
    const bool edgeOn = std::abs(dot(ray, views.planeAxes[2])) < kParallelSine;
    const Vec3& normal = edgeOn ? ray : views.planeAxes[2];
    return point + ray * (dot(through - point, normal) / dot(ray, normal));
}

Vec3 applyDrawingTransform(const Vec3& point) { return transformPoint(views.transform.toWorld, point); }

PixelRect screenRectOf(const Bounds& box) {
    const auto pixelOf = [&](int corner) {
        return rectAt(nearestPixel(transformPoint(mapping().toScreen, cornerOf(box, corner))));
    };
    PixelRect rect = pixelOf(0);
    for (int corner = 1; corner < 8; ++corner) rect = united(rect, pixelOf(corner));
    return rect;
}

double paperPixels(double length) {
    double inches = 0;
    hostConvertUnitsToInches(length, &inches);
    return inches * kPixelsPerInch;
}

std::string unfinishedViews() {
    std::string report;
    if (!views.pushed.empty()) report += "A drawing transform was pushed and not popped.\n";
    if (!views.saved.empty()) report += "A view was saved and not restored.\n";
    if (!views.temporary.empty()) report += "A drawing of the document was not ended.\n";
    return report;
}

// The places go on in turn, so that a record kept from before is refused after as well.
void resetViews() {
    while (!views.temporary.empty()) endTemporaryView(*views.temporary.back());
    views.pushed.clear();
    views = {};
}

} // namespace standin

using namespace standin;

ViewRecord* hostGetCurrentView() { return &currentView(); }

std::uint32_t hostGetViewStamp(const ViewRecord* view) {
    const View* given = viewOf(view, "hostGetViewStamp");
    if (!given) return 0;
    return given == &currentView() ? mapping().stamp : given->stamp();
}

int hostGetDrawViewId() { return kWindowViewId; }

int hostGetViewFlags() { return currentView().detailFlags; }

void hostSetViewFlags(int flags) { currentView().detailFlags = flags; }

void hostGetViewScale(const ViewRecord* view, double scale[2]) {
    if (const View* given = viewOf(view, "hostGetViewScale"))
        scale[0] = scale[1] = given->pixelsPerUnit() / pixelsPerUnitAtFullSize();
}

void hostGetViewRefPoint(int kind, int* x, int* y, int* width, int* height) {
    const View& view = currentView();
    const PixelPoint topLeft{view.area().left, view.area().top};
    const PixelPoint point = kind == kViewCentre ? nearestPixel(view.screenCentre()) : topLeft;
    if (x) *x = point.x;
    if (y) *y = point.y;
    if (width) *width = view.width();
    if (height) *height = view.height();
}

double hostGetDeviceResolution() { return kPixelsPerInch; }

void hostSaveDocView(DocumentRecord*) { views.saved.push_back(views.window); }

void hostRestoreDocView(DocumentRecord*) {
    if (views.saved.empty()) return;
    views.window = views.saved.back();
    views.saved.pop_back();
}

void hostSetDocView(DocumentRecord*, double scale, const Matrix4* orientation, const PixelPoint& pixel,
                    const Vec3& corner, int) {
    const auto row = [&](int index) { return toVec3(orientation->data() + 4 * index); };
    const auto axes = orientation ? frameFrom(row(0), row(1)) : View::Axes{};
    View& view = views.window;
    const bool placed = std::isnormal(scale) && scale > 0 && axes &&
                        view.place(*axes, scale * pixelsPerUnitAtFullSize(), corner, toScreenPoint(pixel));
    if (placed)
        view.flags |= kViewSizedToContent;
    else
        view.flags &= ~kViewSizedToContent;
}

int hostRectToViewState(ViewRecord* record) {
    View* view = givenView(record, "hostRectToViewState");
    if (!view) return ERR_FAILED;
    if (view->cover(record->rect)) return 0;
    record->rect = view->area();
    return ERR_RANGE;
}

void hostViewStateToRect(const ViewRecord* view, PixelRect& rect) {
    if (const View* given = viewOf(view, "hostViewStateToRect")) rect = given->area();
}

const Matrix4* hostGetViewMatrix() { return &mapping().toScreen; }

void hostMapWorldToScreen(const Vec3& world, Vec3& screen) {
    screen = transformPoint(mapping().toScreen, world);
}

void hostMapScreenToWorld(const Vec3& screen, Vec3& world) {
    world = transformPoint(screenToWorld(), screen);
}

void hostMapHomogeneousToView(const double world[4], double screen[4]) {
    const Matrix4& matrix = mapping().toScreen;
    const double weight = world[3];
    const Vec3 image = transformDirection(matrix, toVec3(world)) + columnOf(matrix, 3) * weight;
    for (int axis = 0; axis < 3; ++axis) screen[axis] = image[axis];
    screen[3] = weight;
}

void hostMapWorldToPixel(const Vec3& world, PixelPoint& pixel) {
    pixel = nearestPixel(transformPoint(mapping().toScreen, world));
}

void hostMapPixelToWorld(const PixelPoint& pixel, Vec3& world) {
    // The work plane lies in the world, whatever the drawing transform.
    const Vec3 seen = pointSeenAt(toScreenPoint(pixel), columnOf(views.plane.toWorld, 3));
    const Matrix4& transform = views.transform.toWorld;
    world = transform == kIdentityMatrix ? seen
                                         : transformPoint(inverse(transform).value_or(kIdentityMatrix), seen);
}

void hostGetViewDirection(Vec3& direction) { direction = currentView().axes().out; }

void hostGetViewMatrixPair(Matrix4& worldToPlane, Matrix4& planeToWorld) {
    const WorkPlane& plane = placementPlane();
    worldToPlane = plane.toPlane;
    planeToWorld = plane.toWorld;
}

void hostSetImportMode(int on) { views.importing = on != 0; }

const Vec3* hostGetAxisVector(int axis) {
    const Vec3* axes = views.importing ? kWorldAxes : views.planeAxes;
    return &axes[std::clamp(axis, 0, 2)];
}

void hostConvertPlanePoint(int direction, const Vec3& point, const WorkPlane* plane, Vec3& out) {
    if (!plane) plane = &placementPlane();
    out = transformPoint(direction == kWorldToPlane ? plane->toPlane : plane->toWorld, point);
}

void hostUpdateCamera(ViewRecord* record) {
    View* given = givenView(record, "hostUpdateCamera");
    if (!given) return;
    View& view = *given;
    // Any distance would do for a parallel projection; the width of what is seen is a natural one.
    const double distance = std::max(view.width(), 1) / view.pixelsPerUnit();
    view.cameraTarget = view.worldCentre();
    view.cameraEye = view.cameraTarget + view.axes().out * distance;
}

void hostGetCameraEye(const ViewRecord* view, Vec3& eye) {
    if (const View* given = viewOf(view, "hostGetCameraEye")) eye = given->cameraEye;
}
void hostGetCameraTarget(const ViewRecord* view, Vec3& target) {
    if (const View* given = viewOf(view, "hostGetCameraTarget")) target = given->cameraTarget;
}
void hostGetCameraDir(const ViewRecord* view, Vec3& direction) {
    if (const View* given = viewOf(view, "hostGetCameraDir")) direction = -given->axes().out;
}
void hostGetCameraUp(const ViewRecord* view, Vec3& up) {
    if (const View* given = viewOf(view, "hostGetCameraUp")) up = given->axes().up;
}

int hostIsAntialiasOn() { return views.shading.antialias; }

void hostGetTessParams(double* angle, double* aspect, double* spare, double* edge, double* chord,
                       double* hiddenCurves) {
    *angle = views.shading.angle;
    *aspect = views.shading.aspect;
    *spare = 0;
    *edge = views.shading.edge;
    *chord = views.shading.chord;
    *hiddenCurves = views.shading.hiddenCurves;
}

void hostSetRect(PixelRect& rect, int left, int top, int right, int bottom) {
    rect = {left, top, right, bottom};
}

void hostInsetRect(PixelRect& rect, int dx, int dy) {
    rect = {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

void hostPushTransform() { views.pushed.begin(views.transform); }

void hostPopTransform() { views.pushed.end(views.transform); }

void hostResetTransform() { views.transform = {}; }

void hostSetTransform(const Matrix4& toWorld) { views.transform = {.toWorld = toWorld}; }

void hostApplyTransform(const Matrix4& matrix, int how) {
    hostSetTransform(
        concatenate(matrix, how == kReplaceMapping ? currentView().toWorld() : views.transform.toWorld));
}
