// How the host wants B-reps drawn.
#pragma once

#include "solidmodel/kernel.h"

namespace solidmodel {

// What the host has set; see qwSetShadedMode, qwSetHLRGL and qwSetHiddenCurve.
struct DisplaySettings {
    int shadingMode = 0;
    bool flatShading = false;
    bool outlinePass = false;
    double screenLineWidth = 0; // inches
    double printLineWidth = 0;
    double polygonOffsetFactor = 0;
    double polygonOffsetUnits = 0;
    int hiddenLineMode = 0;
    int hiddenLineSpare = 0;
    bool perspectiveOutline = false;
    FkAxis2Placement viewPlacement; // from the world to the view
};

const DisplaySettings& displaySettings();

// Hands the shading mode to the kernel's graphics layer.
void outputShader();

// What the host is asked for at every draw.
struct TessSettings {
    double tessAngle = 20;
    double tessAspect = 0;
    double tessEdge = 0;
    double tessChord = 0;
    double tessHcr = 0.005; // how far an outline may be simplified

    TessLimits limits() const { return {tessChord, tessAngle, tessEdge, tessAspect}; }
};

TessSettings readTessSettings();

} // namespace solidmodel
