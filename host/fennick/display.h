// The kernel's graphics layer, which draws into OpenGL display lists, and its hidden-curve removal.
#pragma once

#include "host/fennick/facets.h"

#include <cstdint>

using FkDisplayList = std::uint32_t;

// Begins recording a display list in the current OpenGL context: the given one, or a new one for 0. What is
// output is drawn at once as well. Answers the list, which is the caller's to call again and to delete.
// Until a colour is output, the list draws in whatever colour OpenGL has when it is called.
FENNICK_API FkDisplayList fkgfx_OutputOpenList(FkDisplayList list);
FENNICK_API void fkgfx_OutputCloseList();

// The mode that the caller is drawing in: 0 for lines, else shaded. The layer only keeps it.
FENNICK_API void fkgfx_SetShadedMode(int mode);
FENNICK_API int fkgfx_GetShadedMode();

// These hold for all later output, and need no OpenGL context themselves. Polygons are lit, by a lamp at the
// eye, unless `mode` is 0; lines and points never are.
FENNICK_API void fkgfx_OutputSetShader(int mode, bool smooth);
FENNICK_API void fkgfx_OutputLineWidth(double pixels);
FENNICK_API void fkgfx_OutputPointSize(double pixels);
FENNICK_API void fkgfx_OutputColor(double red, double green, double blue);
// The same as fkgfx_OutputColor.
FENNICK_API void fkgfx_SetColor(double red, double green, double blue);

FENNICK_API void fkgfx_OutputLine(const FkVector3d& from, const FkVector3d& to);
FENNICK_API void fkgfx_OutputPolyline(const FkVector3d* points, int count);
// One filled convex polygon or fan, with a normal at each point, or none if `normals` is null.
FENNICK_API void fkgfx_OutputPolygons(FkPolygonKind kind, int count, const FkVector3d* points,
                                      const FkVector3d* normals);
// One filled flat polygon with holes: `counts` divides the points and normals into loops, the outer one
// first.
FENNICK_API FkStatus fkgfx_OutputHolyPolygon(int loopCount, const unsigned long* counts,
                                             const FkVector3d* points, const FkVector3d* normals);

// While a procedure is set, curves and edges go to it, as `count` points of three doubles, instead of being
// drawn. Null removes it.
FENNICK_API void fkgfx_SetDrawPolyLineCallBack(void (*procedure)(double* points, long count));

// Divides a B-rep's edges and silhouettes into visible and hidden curves, in parallel projection.
class FENNICK_API FkHCR {
public:
    // `worldToView` gives coordinates whose z axis points towards the eye; nothing is clipped. Silhouettes
    // are exact to the tolerance, and are looked for in steps of `angleInRadians`. The B-rep must live until
    // the computation is done.
    FkHCR(FkContext& context, const FkBrep& solid, const FkAxis2Placement& worldToView, double curveTolerance,
          double angleInRadians);
    FkHCR(const FkHCR&) = delete;
    FkHCR& operator=(const FkHCR&) = delete;
    ~FkHCR();

    // Works on a sewn copy, so an edge between two faces comes once. A curve exactly behind another is
    // hidden. Reports to the thermometer procedure. After a cancel or a failure it answers FK_FAILURE, and
    // there are no curves. It fails where the solid lies so far out in the view that rounding reaches the
    // tolerance: beyond about 10^13 times it.
    FkStatus ComputeGlobalVisibility();
    // Replaces the arrays' contents with B-spline curves in world coordinates, which stay this object's.
    void GetVisibleCurves(FkTA<const FkCurve*>& visible, FkTA<const FkCurve*>& hidden) const;
    // Records the visible curves, in the B-rep's colour or black, in a new display list. The other arguments
    // are those of FkCurve::OutputGraphics.
    FkStatus DrawVisibleCurves(int mode, double chord, double angleInDegrees, FkDisplayList& list) const;

private:
    const FkBrep* brep;
    FkAxis2Placement view;
    double tolerance, angle;
    FkVector3d color{0, 0, 0};
    std::vector<FkBSplineCurve> visibleCurves, hiddenCurves;
};
