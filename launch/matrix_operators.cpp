// Coordinate systems and products of matrices, and two aids for looking at the view's mapping.
#include "launch/launch.h"

#include "common/checked_math.h"
#include "common/drawing.h"
#include "common/math_errors/math_errors.h"
#include "common/matrix4.h"
#include "host/alerts.h"

namespace {

// A direction with less than this in x and y counts as vertical. The test is on signed values, and frames
// that callers have stored depend on that.
constexpr double kVerticalLimit = 1.0 / 64;

// Unit vectors with a shorter cross product are parallel.
constexpr double kParallelTolerance = 1e-10;

Vec3 xAxisFor(const Vec3& z) {
    constexpr Vec3 kWorldY{0, 1, 0}, kWorldZ{0, 0, 1};
    const Vec3 across = cross(z.x >= kVerticalLimit || z.y >= kVerticalLimit ? kWorldZ : kWorldY, z);
    return unit(length(across) < kParallelTolerance ? cross(kWorldZ, z) : across);
}

// A point as the view matrix gives it, as the host rounds it to a pixel, and as a cast would.
struct Mapped {
    Vec3 screen;
    long pixelX, pixelY;
    long wholeX, wholeY;
};

Mapped mapped(const Vec3& world) {
    const Vec3 screen = transformPoint(*hostGetViewMatrix(), world);
    PixelPoint pixel;
    hostMapWorldToPixel(world, pixel);
    return {screen, pixel.x, pixel.y, truncateTo(screen.x), truncateTo(screen.y)};
}

} // namespace

int vacos(double cosine, double& angle) {
    angle = checkedAcos(cosine);
    return OP_OK;
}

int aCreateUCS(const Vec3& origin, const Vec3& direction, Matrix4& toSystem, Matrix4& toWorld) {
    const Vec3 z = unit(direction);
    if (z == Vec3{}) return ERR_RANGE;
    hostMatFromAxes(z, unit(cross(z, xAxisFor(z))), toSystem, toWorld);
    toSystem = concatenate(translationMatrix(-origin), toSystem);
    toWorld = concatenate(toWorld, translationMatrix(origin));
    return OP_OK;
}

int aMatMult(int n, const double* first, const double* second, double* product) {
    if (n < 1 || n > 4) return ERR_RANGE;
    hostMatMul(n, first, second, product);
    return OP_OK;
}

int vWorldToScreen(ObjectList*, const Vec3& point, Vec3& zero) {
    const Mapped p = mapped(point);
    hostDebugPrint("ViewPt: [%f %f %f]\n", p.screen.x, p.screen.y, p.screen.z);
    hostDebugPrint("Res1: [%ld %ld]\n", p.pixelX, p.pixelY);
    hostDebugPrint("Res2: [%ld %ld]\n", p.wholeX, p.wholeY);
    zero = {};
    return OP_OK;
}

int vZoomRectangle(const Bounds& corners) {
    const Mapped a = mapped(corners.min), b = mapped(corners.max);
    hostDebugPrint("Screencoord: (%f, %f, %f, %f)\n", a.screen.x, a.screen.y, b.screen.x, b.screen.y);
    hostDebugPrint("Xcoord: (%ld, %ld, %ld, %ld)\n", a.pixelX, a.pixelY, b.pixelX, b.pixelY);
    hostDebugPrint("xxxcoord: (%ld, %ld, %ld, %ld)\n", a.wholeX, a.wholeY, b.wholeX, b.wholeY);
    return OP_OK;
}
