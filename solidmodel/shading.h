// The shaded display, from the tessellation that a B-rep keeps.
#pragma once

#include "solidmodel/display_settings.h"

namespace solidmodel {

// Passes a tessellation's polygons to the graphics layer, in the way that the display settings ask for.
class zkShadedPolygonOutput final : public FkPolygonOutputCallback {
public:
    FkStatus OutputPolygon(FkPolygonKind kind, int count, const FkVector3d* points, const FkVector3d* normals,
                           const FkVector3d* parameters, const FkBSplineSurface* surface) override;
    // Stops with FK_FAILURE at a polygon of fewer than three points, or one whose points are not there.
    FkStatus OutputMesh(const FkTA<unsigned long>& sizes, const FkTA<unsigned long>& indices,
                        const FkTA<FkVector3d>& points, const FkTA<FkVector3d>& normals) override;

    long polygons = 0; // received so far
    long vertices = 0; // of those that came singly
};

// Draws into the open display list. The settings count only if the B-rep has yet to be tessellated.
FkStatus drawShaded(zkCachedBrep& brep, bool filled, const TessSettings& settings);

} // namespace solidmodel
