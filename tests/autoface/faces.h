// Faces read back from records or from surface objects, and measured without the engine's help.
#pragma once

#include "tests/autoface/wires.h"

#include <functional>

namespace wires {

struct Face {
    int uOrder, vOrder;
    std::vector<double> uKnots, vKnots;
    std::vector<Vec3> points; // plain
    std::vector<double> weights;
    std::vector<Wireframe> loops; // of a flat, trimmed face, in the unit square; the outer loop first

    Vec3 at(double u, double v) const;
    Vec3 at(const Vec3& uv) const { return at(uv.x, uv.y); }
};

Face faceOf(const FaceResult& result);
Face faceOf(ObjectHeader* surface);
Wire wireOf(const GcTrimCurve& trim);

// The volume is that of the cones from the origin to the faces, signed by the faces' normals. A trimmed face
// counts with the signed areas of its loops, so a loop that runs the wrong way shows.
struct Measures {
    double area = 0;
    double volume = 0;
};

Measures measure(const std::vector<Face>& faces);

// The largest |residual| on a grid over each untrimmed face.
double largestResidual(const std::vector<Face>& faces, const std::function<double(const Vec3&)>& residual);

} // namespace wires
