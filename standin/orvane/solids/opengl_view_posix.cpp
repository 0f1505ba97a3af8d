// Without Win32 there is no OpenGL, and only the kernel's recorder sees what is drawn.
#include "standin/orvane/solids/opengl_view.h"

namespace standin {

bool hasOpenGl() { return false; }

std::optional<Image> renderWithOpenGl(const Bounds&, const std::function<void()>& draw) {
    draw();
    return std::nullopt;
}

void setOpenGlColor(int) {}
void setOpenGlPolygonOffset(double) {}

} // namespace standin
