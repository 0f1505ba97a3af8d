// Views as the host keeps them, and the mapping that is in force.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/guards.h"
#include "common/matrix4.h"
#include "host/view.h"
#include "standin/orvane/api.h"
#include "standin/orvane/view/places.h"

namespace standin {

constexpr double kPixelsPerInch = 96;

// A parallel projection onto a rectangle of pixels.
class View : public ViewRecord {
public:
    View();

    // The unit world vectors that point right, up and out of the screen.
    struct Axes {
        Vec3 right{1, 0, 0};
        Vec3 up{0, 1, 0};
        Vec3 out{0, 0, 1};
    };

    const Axes& axes() const { return axes_; }
    double pixelsPerUnit() const { return pixelsPerUnit_; }
    const Matrix4& toScreen() const { return toScreen_; }
    const Matrix4& toWorld() const { return toWorld_; }
    std::uint32_t stamp() const { return stamp_; }

    // Right and bottom lie just outside.
    const PixelRect& area() const { return area_; }
    int width() const { return area_.right - area_.left; }
    int height() const { return area_.bottom - area_.top; }
    Vec3 screenCentre() const { return {area_.left + width() / 2.0, area_.top + height() / 2.0, 0}; }
    Vec3 worldCentre() const { return transformPoint(toWorld_, screenCentre()); }

    // Shows a world point at a screen point. Refuses, and changes nothing, unless the view would be sound:
    // the scale to pixels and its inverse normal numbers, and the mapping both ways finite, for every pixel
    // of the area too.
    bool place(const Axes& axes, double pixelsPerUnit, const Vec3& world, const Vec3& screen);
    // Covers another area with the same mapping. Refuses, and changes nothing, unless the view would be
    // sound: an area whose width and height are ints and not negative, each pixel of which maps both ways
    // within the doubles.
    bool cover(const PixelRect& area);
    // Covers another area and shows the world point at its centre, at the zoom; refuses as place does.
    bool coverAround(const PixelRect& area, const Vec3& world, double pixelsPerUnit);
    // Pans and zooms to show a world box, as far as a sound view can show it. Refuses, and changes nothing,
    // when no sound view has the box's centre on the screen, as for a box that is not finite.
    bool fit(const Bounds& box);

    int detailFlags = 0;
    Vec3 cameraEye{};
    Vec3 cameraTarget{};

private:
    static bool isSoundArea(const PixelRect& area);
    static bool isSoundMapping(double pixelsPerUnit, const Matrix4& toWorld, const Matrix4& toScreen,
                               const PixelRect& area);
    bool centreOn(const Vec3& world, double pixelsPerUnit);

    Axes axes_;
    double pixelsPerUnit_ = kPixelsPerInch;
    Matrix4 toScreen_;
    Matrix4 toWorld_;
    std::uint32_t stamp_ = 0;
    PixelRect area_{};
};

// The view of the document window.
View& windowView();

// The view being drawn.
View& currentView();

// Makes a copy of a view the current one, until endTemporaryView is given it. Temporary views end in the
// order opposite to the one they began in: ending any but the innermost is refused, and answers false. A new
// one is never where a view that ended was until every other place of viewPlaces has been taken, so that a
// record kept past its view's end is not taken for another's; an ended view's record can no longer be read.
// Null, once the user has been told that memory ran out, where no place can be had.
View* beginTemporaryView(const View& view);
bool endTemporaryView(const View& view);

// A temporary view that ends as the scope does; none where beginTemporaryView answers null.
class TemporaryView : Pinned {
public:
    explicit TemporaryView(const View& view) : view_(beginTemporaryView(view)) {}
    ~TemporaryView() {
        if (view_) endTemporaryView(*view_);
    }

    explicit operator bool() const { return view_ != nullptr; }
    View& operator*() const { return *view_; }

private:
    View* view_;
};

// Where temporary views are placed.
STANDIN_API Places& viewPlaces();
// For tests, while no temporary view is under way: the places anew, through `reach` bytes of addresses (0 as
// where the system reserves none), or through the usual range.
STANDIN_API void placeViewsAnew(std::optional<std::size_t> reach = std::nullopt);

// The view of a record that the host gave and has not ended (the window's, or a temporary one); null for any
// other record, which cannot be a View.
View* liveView(const ViewRecord* record);

const WorkPlane& workPlane();

// The world point seen at a screen point, without the drawing transform, on the plane through `through` that
// is parallel to the work plane.
Vec3 pointSeenAt(const Vec3& screen, const Vec3& through);

// Applies the drawing transform alone.
Vec3 applyDrawingTransform(const Vec3& point);

// The pixels that the image of a box covers.
PixelRect screenRectOf(const Bounds& box);

// A length on paper, in drawing units, as pixels. Line widths and dashes do not grow with the zoom.
double paperPixels(double length);

// The parts of unfinishedDrawing and of resetView.
std::string unfinishedViews();
std::string unfinishedOutput();
std::string unfinishedSequences();
void resetViews();
void resetOutput();
void resetPen();
void resetMouse();
void forgetScreenIndex();

} // namespace standin
