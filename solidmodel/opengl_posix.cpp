// Without Win32 the kernel draws into no OpenGL context, so there is nothing to switch.
#include "solidmodel/opengl.h"

namespace solidmodel {

PolygonOffset::PolygonOffset(double, double) {}
PolygonOffset::~PolygonOffset() = default;
LineSmoothing::LineSmoothing() = default;
LineSmoothing::~LineSmoothing() = default;

} // namespace solidmodel
