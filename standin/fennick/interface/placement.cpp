// Vectors, extents and placements.
#include "standin/fennick/interface/guard.h"

namespace {

// Compared with squared lengths, so it stands for a length of 1e-12.
constexpr double kZeroSquared = 1e-24;

} // namespace

std::optional<fennick::Motion> fennick::motionOf(const FkAxis2Placement& placement, const FkVector3d* scale) {
    if (!scale) return Motion{placement};
    // Zero, infinity or NaN in one factor carries into the product, so one test serves for three.
    // Negative factors pass.
    if (!std::isnormal(scale->x * scale->y * scale->z)) return std::nullopt;
    return Motion{placement, *scale};
}

FkStatus fkgu_Normalize(FkVector3d& vector) {
    const double squared = lengthSquared(vector);
    if (squared < kZeroSquared) {
        fkos_ErrorMessage(FK_ZERO_VECTOR);
        return FK_ZERO_VECTOR;
    }
    // A vector whose length is already one, but for rounding, keeps its exact numbers.
    if (std::abs(squared - 1) > 1e-12) vector /= std::sqrt(squared);
    return FK_SUCCESS;
}

double fkgu_PolygonArea(const FkTA<FkVector3d>& corners, const FkVector3d& normal) {
    return dot(fennick::vectorArea(corners), normal);
}

void FkExtent3d::AddPoint(const FkVector3d& point) {
    // An empty extent has no corners worth keeping, so the box then starts from the point itself.
    Bounds box = IsEmpty() ? boundsOf(point) : Bounds{min, max};
    extend(box, point);
    min = box.min;
    max = box.max;
}

FkVector3d FkExtent3d::GetSize() const { return IsEmpty() ? Vec3{} : max - min; }

FkVector3d FkExtent3d::Evaluate(double x, double y, double z) const {
    // The fractions are not clamped: 0 gives `min`, 1 gives `max`, and 2 lies as far again beyond.
    return IsEmpty() ? Vec3{} : min + fennick::scaled(GetSize(), {x, y, z});
}

FkStatus FkAxis2Placement::SetCanonical(const FkVector3d& newOrigin, const FkVector3d& zAxis,
                                        const FkVector3d& yAxis) {
    const bool hasZ = lengthSquared(zAxis) >= kZeroSquared;
    const Vec3 towards = hasZ ? unit(zAxis) : Vec3{0, 0, 1};
    const bool hasY = lengthSquared(cross(unit(yAxis), towards)) >= kZeroSquared;
    // A yAxis along z leaves x undefined, so another is chosen, and one well away from z. For z =
    // (0, 1, 0) that is (0, 0, 1), which gives x = (-1, 0, 0) and y = (0, 0, 1). The placement is
    // usable even when the status is FK_ZERO_VECTOR.
    const Vec3 up = hasY ? yAxis : std::abs(towards.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    origin = newOrigin;
    x = unit(cross(up, towards));
    y = cross(towards, x);
    z = towards;
    return hasZ && hasY ? FK_SUCCESS : FK_ZERO_VECTOR;
}

void FkAxis2Placement::Translate(const FkVector3d& offset) { origin += offset; }

// The transposed axes are the inverse only while x, y and z are perpendicular unit vectors, as
// SetCanonical makes them.
FkAxis2Placement FkAxis2Placement::Invert() const {
    FkAxis2Placement inverse;
    inverse.origin = -Vec3{dot(origin, x), dot(origin, y), dot(origin, z)};
    inverse.x = {x.x, y.x, z.x};
    inverse.y = {x.y, y.y, z.y};
    inverse.z = {x.z, y.z, z.z};
    return inverse;
}

FkVector3d FkAxis2Placement::TransformPoint(const FkVector3d& point) const {
    return origin + x * point.x + y * point.y + z * point.z;
}
