// The module `ellipse`. Its class lives in the host, which turns arcs into ellipses.
#include "host/ellipse.h"

#include "standin/orvane/shapes/conic_class.h"

ObjectHeader* ellipseMake(int form, const Vec3& centre, const Vec3& xAxis, const Vec3& yAxis,
                          double startAngle, double endAngle) {
    if (form != kEllipseByAxes || !std::isfinite(endAngle)) return nullptr;
    const double sweep = std::min((endAngle - startAngle) / kRadiansPerTurn, 1.0);
    return standin::makeEllipse({centre, xAxis, yAxis, startAngle / kRadiansPerTurn, sweep});
}
