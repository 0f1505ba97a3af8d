// Shaded polygons, and the outline display: black edges and silhouettes over a white fill that hides the
// rest.
#include "solidmodel/shading.h"

#include "common/vec3.h"
#include "host/drawing.h"
#include "solidmodel/colors.h"
#include "solidmodel/opengl.h"

namespace solidmodel {
namespace {

// Sends the polygons of a tessellated B-rep to the graphics layer, in one pass or two. Without the
// outline setting, drawShaded outputs them once, shaded. With it, one output object serves a white
// fill and then the outline. OutputPolygon tells the two passes apart by the graphics layer's
// shaded mode, so the fill pass must set that mode before its output and put it back to lines
// before the outline follows.
constexpr Color kWhite{1, 1, 1};
// The shaded modes of the graphics layer.
constexpr int kDrawingLines = 0;
constexpr int kDrawingFills = 1;
// The cosine of the fold between facets from which on an outline shows it.
constexpr double kCreaseTolerance = 0.9;
// A shorter normal has no direction to speak of.
constexpr double kLeastNormalSquared = 1e-24;

// Reads the first three points only, so there must be that many. The length is twice the area of
// their triangle: (0,0,0), (2,0,0), (0,1,0) give (0,0,2).
Vec3 polygonNormal(const FkVector3d* points) { return cross(points[1] - points[0], points[2] - points[0]); }

void outputFlat(FkPolygonKind kind, int count, const FkVector3d* points) {
    FkVector3d normal = polygonNormal(points);
    if (lengthSquared(normal) > kLeastNormalSquared) fkgu_Normalize(normal);
    fkgfx_OutputPolygons(kind, count, points, std::vector(count, normal).data());
}

// The sides of the triangles that make up a fan or a strip.
void outputLines(FkPolygonKind kind, int count, const FkVector3d* points) {
    fkgfx_OutputPolyline(points, count);
    // The polyline has drawn the sides between neighbors; the rest join each point to the fan's
    // first or, in a strip, to the one two before it. Four strip points get 0-2 and 1-3 here,
    // which makes five sides for two triangles.
    for (int i = 2; i < count; ++i) fkgfx_OutputLine(points[kind == FK_TRIANGLE_FAN ? 0 : i - 2], points[i]);
}

void outputFaceColor(const FkBSplineSurface* surface) {
    if (surface && isKindOf(surface->GetOwner(), FK_TYPE_FACE)) outputColor(colorOf(*surface->GetOwner()));
}

void setOutlineView(FkPolygonOutputCallback& output) {
    // Inverted, the placement leads from view coordinates back to the model's. If it only shifts
    // by (0, 0, -10), the eye point comes out at (0, 0, 10).
    const FkAxis2Placement eye = displaySettings().viewPlacement.Invert();
    if (displaySettings().perspectiveOutline)
        output.SetEyePoint(eye.TransformPoint({0, 0, 0}));
    else
        output.SetViewDirection(eye.GetZAxis());
}

FkStatus drawFillPass(const FkTess& tessellation, FkPolygonOutputCallback& output) {
    output.SetOutputType(FK_OUTPUT_TRIANGLES);
    fkgfx_SetShadedMode(kDrawingFills);
    outputShader();
    outputColor(kWhite);
    // Runs on return, after the polygons are out. The outline pass sets neither color nor mode
    // itself and relies on this for both.
    const ScopeExit backToLines([] {
        outputColor(kBlack);
        fkgfx_SetShadedMode(kDrawingLines);
    });
    const PolygonOffset offset(displaySettings().polygonOffsetFactor, displaySettings().polygonOffsetUnits);
    return tessellation.OutputPolygons(output);
}

// In dots. A single dot of a printer would hardly be seen.
double outlineWidth(bool onPrinter) {
    const double inches = onPrinter ? displaySettings().printLineWidth : displaySettings().screenLineWidth;
    // At 300 dots an inch, 0.0125 inches are 3.75 dots and give 3; at 96 on a screen, 0.005 inches
    // round down to 0 and are raised to 1.
    return std::max(onPrinter ? 2.0 : 1.0, std::floor(hostGetDeviceResolution() * inches));
}

FkStatus drawOutlinePass(const FkTess& tessellation, FkPolygonOutputCallback& output) {
    const bool onPrinter = hostIsPrinterOutput();
    fkgfx_OutputLineWidth(outlineWidth(onPrinter));
    std::optional<LineSmoothing> smoothing;
    if (!onPrinter && hostIsAntialiasOn()) smoothing.emplace();
    output.SetOutputType(FK_OUTPUT_OUTLINE);
    return tessellation.OutputPolygons(output);
}

FkStatus drawOutlined(const FkTess& tessellation, FkPolygonOutputCallback& output, double tolerance) {
    // Both passes use these tolerances and the view, so they are set before the first. A crease
    // tolerance of 0.9 is the cosine of about 26 degrees.
    output.SetHCRTolerances(tolerance, kCreaseTolerance, tolerance);
    setOutlineView(output);
    const FkStatus status = drawFillPass(tessellation, output);
    return status == FK_SUCCESS ? drawOutlinePass(tessellation, output) : status;
}

} // namespace

FkStatus zkShadedPolygonOutput::OutputPolygon(FkPolygonKind kind, int count, const FkVector3d* points,
                                              const FkVector3d* normals, const FkVector3d* /*parameters*/,
                                              const FkBSplineSurface* surface) {
    ++polygons;
    vertices += count;
    const DisplaySettings& settings = displaySettings();
    return guarded(FK_FAILURE, [&] {
        if (settings.outlinePass && fkgfx_GetShadedMode() == kDrawingLines) {
            outputLines(kind, count, points);
        } else if (!settings.flatShading) {
            // Face colors would spoil the white fill of the outline display.
            if (!settings.outlinePass) outputFaceColor(surface);
            fkgfx_OutputPolygons(kind, count, points, normals);
        } else if (count >= 3 &&
                   (settings.outlinePass || lengthSquared(polygonNormal(points)) >= kLeastNormalSquared)) {
            // Plain shading skips a polygon whose first three points lie on one line. The
            // outline's fill still takes it, since a strip that starts that way can cover
            // something further on.
            outputFlat(kind, count, points);
        }
        return FK_SUCCESS;
    });
}

FkStatus zkShadedPolygonOutput::OutputMesh(const FkTA<unsigned long>& sizes,
                                           const FkTA<unsigned long>& indices, const FkTA<FkVector3d>& points,
                                           const FkTA<FkVector3d>& normals) {
    return guarded(FK_FAILURE, [&] {
        std::span<const unsigned long> left = indices;
        for (const unsigned long size : sizes) {
            // Each size takes that many indices off the front of what is left, and first() must
            // not be asked for more than there are. Polygons output before a failure stay drawn
            // and counted.
            if (size < 3 || size > left.size()) return FK_FAILURE;
            std::vector<FkVector3d> corners, directions;
            for (const unsigned long index : left.first(size)) {
                if (index >= points.size() || index >= normals.size()) return FK_FAILURE;
                corners.push_back(points[index]);
                directions.push_back(normals[index]);
            }
            const FkPolygonKind kind = size == 3 ? FK_TRIANGLE : size == 4 ? FK_QUADRANGLE : FK_POLYGON;
            fkgfx_OutputPolygons(kind, static_cast<int>(size), corners.data(), directions.data());
            ++polygons;
            left = left.subspan(size);
        }
        return FK_SUCCESS;
    });
}

FkStatus drawShaded(zkCachedBrep& brep, bool filled, const TessSettings& settings) {
    if (const FkStatus status = brep.tessellate(settings.limits()); status != FK_SUCCESS) return status;
    zkShadedPolygonOutput output;
    if (displaySettings().outlinePass) return drawOutlined(brep.tessellation(), output, settings.tessHcr);

    if (const auto color = colorOf(brep)) outputColor(visibleColor(*color, filled));
    output.SetOutputType(FK_OUTPUT_SHADED);
    return brep.tessellation().OutputPolygons(output);
}

} // namespace solidmodel
