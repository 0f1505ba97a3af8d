// The exports that set the display, and the limits that the host is asked for.
#include "solidmodel/display_settings.h"

namespace solidmodel {
namespace {

// Holds one set of display settings for the whole program, which the exports write and the drawing
// code reads through displaySettings(). Tessellation limits are not kept there: readTessSettings
// asks the host again at each call.
constexpr double kMillimetresPerInch = 25.4;

DisplaySettings settings;

} // namespace

const DisplaySettings& displaySettings() { return settings; }

// The second argument is the opposite of flatShading.
void outputShader() { fkgfx_OutputSetShader(settings.shadingMode, !settings.flatShading); }

TessSettings readTessSettings() {
    TessSettings read;
    // Takes an output of the host's call that is not used here.
    double spare = 0;
    hostGetTessParams(&read.tessAngle, &read.tessAspect, &spare, &read.tessEdge, &read.tessChord,
                      &read.tessHcr);
    return read;
}

} // namespace solidmodel

using namespace solidmodel;

void qwSetShadedMode(int mode, int flat, int outline) {
    settings.shadingMode = mode;
    settings.flatShading = flat != 0;
    settings.outlinePass = outline != 0;
    fkgfx_SetShadedMode(mode);
    // Comes after the settings are stored, because it reads them from there.
    outputShader();
}

void qwSetHLRGL(double screenWidth, double printWidth, double offsetFactor, double offsetUnits) {
    // Millimetres to inches: 0.508 becomes 0.02.
    settings.screenLineWidth = screenWidth / kMillimetresPerInch;
    settings.printLineWidth = printWidth / kMillimetresPerInch;
    settings.polygonOffsetFactor = offsetFactor;
    settings.polygonOffsetUnits = offsetUnits;
}

int qwSetHiddenCurve(int mode, int spare, const Vec3& origin, const Vec3& towardsEye, const Vec3& up,
                     int invert, int perspective) {
    FkAxis2Placement placement;
    placement.SetCanonical(origin, towardsEye, up);
    // The stored placement has to lead from the world to the view, so `invert` tells that the one
    // given runs the other way.
    settings.viewPlacement = invert ? placement.Invert() : placement;
    // Any mode but 0 makes zkCachedBrep::draw show visible curves instead of the display type it
    // is given.
    settings.hiddenLineMode = mode;
    settings.hiddenLineSpare = spare;
    settings.perspectiveOutline = perspective != 0;
    return mode;
}
