// What a user would do to the view with menus and the window's frame.
//
// At first the window is 800 by 600 pixels and looks from the top at the origin, which is in its middle, with
// 96 pixels to the unit; the work plane is XY.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/space.h"
#include "standin/orvane/api.h"
#include "standin/orvane/view/image.h"

namespace standin {

enum class StandardView { Top, Front, Right, Iso };

// "top", "front", "right" or "iso".
STANDIN_API std::optional<StandardView> standardViewNamed(std::string_view name);

// Also turns the work plane to face the viewer; in the isometric view it is XY.
STANDIN_API void setStandardView(StandardView view);

// Looks from any side. False, with nothing changed, when the vectors are zero or parallel.
STANDIN_API bool setViewDirection(const Vec3& towardsViewer, const Vec3& up);

// The middle of the window keeps showing the same point. False for a size below 0 or above kMaxViewSize, or
// when a pixel of the larger window would map beyond the doubles; the view then stays as it was.
constexpr int kMaxViewSize = 8000;
STANDIN_API bool setViewSize(int width, int height);

// Pans and zooms. False unless the point is finite and the zoom is finite and above zero.
STANDIN_API bool setViewCentre(const Vec3& centre, double pixelsPerUnit);

// Pans and zooms to show the whole drawing with a small margin, or as much of it as a sound view can show. An
// empty drawing leaves the view as it is. False, with the view unchanged, when no sound view shows its
// centre.
STANDIN_API bool fitView();

// The plane's y axis is the part of `towardsY` that is square to `xAxis`. False when there is none.
STANDIN_API bool setWorkPlane(const Vec3& origin, const Vec3& xAxis, const Vec3& towardsY);

// Makes the output a page (hostIsPrinterOutput), or the window again.
STANDIN_API void setPrinting(bool printing);

// The answer of hostGetCurveDrawMode, at first 0; and whether the draw context asks to skip texts.
STANDIN_API void setCurveDrawMode(int mode);
STANDIN_API void setTextsSkipped(bool skipped);

// The answers of hostIsAntialiasOn and hostGetTessParams, to be changed in place.
struct ShadingSettings {
    bool antialias = false;
    double angle = 20;
    double aspect = 0;
    double edge = 0;
    double chord = 0;
    double hiddenCurves = 0.005;
};
STANDIN_API ShadingSettings& shadingSettings();

// Paints the part of the window that has been asked for since the last update.
STANDIN_API void updateWindow();

// Paints the whole window: the background, the objects, then the redraw hooks.
STANDIN_API void redrawWindow();

// What the window would show after redrawWindow. On Windows it is drawn by GDI, so it includes pictures.
STANDIN_API Image renderView();

// The whole drawing, fitted and seen from the view's side, as the bytes of an enhanced metafile. They are the
// same from every build.
STANDIN_API std::vector<std::uint8_t> previewMetafile();

// What was begun and not ended (drawing sequences, transforms, hooks...), a line each.
std::string unfinishedDrawing();

// Puts view, pen, mouse and tools back as they were at first; redraw hooks stay.
void resetView();

} // namespace standin
