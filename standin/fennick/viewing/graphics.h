// The graphics layer's output table, and what the rest of the kernel draws with.
#pragma once

#include "standin/fennick/geometry/curve.h"
#include "standin/fennick/inspection.h"

namespace fennick {

class GraphicsOutput {
public:
    virtual FkDisplayList openList(FkDisplayList list) = 0;
    virtual void closeList() = 0;
    // `normals` is empty or has one for each point.
    virtual void draw(Shape shape, const Style& style, std::span<const Vec3> points,
                      std::span<const Vec3> normals) = 0;

protected:
    ~GraphicsOutput() = default;
};

// OpenGL; null where there is none, and output that no recorder takes is dropped.
GraphicsOutput* screenOutput();

void drawPoint(const Vec3& point);
// Through the polyline procedure, if one is set.
void drawCurve(const Curve& curve, int mode, double chord, double degrees);

} // namespace fennick
