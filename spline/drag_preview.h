// The image of the changing part of a curve while a handle is dragged.
#pragma once

#include "host/view.h"
#include "spline/bezier.h"
#include "spline/bump.h"

#include <vector>

namespace spline {

// The region is sampled once; each move then costs one multiplication and addition per sample and coordinate.
class DragPreview {
public:
    // `inView` is the Bezier form in view coordinates.
    DragPreview(const SplineRec& inView, const SplineRec& bump, const MoveRegion& region);

    // Shows the curve with the bump times `displacement` added. In XOR mode that removes the previous image,
    // which at first is the curve's own.
    void moveTo(const Vec3& displacement, bool draw);

private:
    struct Sample {
        double x, y;
        double weight; // how far it follows the displacement
    };

    void addSample(const BezierSegment& segment, double u, double bumpHeight);
    void project(const Vec3& displacement, std::vector<PixelPoint>& pixels) const;

    std::vector<Sample> samples_;
    std::vector<PixelPoint> shown_;
    std::vector<PixelPoint> next_;
};

} // namespace spline
