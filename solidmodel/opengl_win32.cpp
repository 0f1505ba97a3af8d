// The module's calls of OpenGL.
#include "solidmodel/opengl.h"

#include <windows.h>

#include <GL/gl.h>

namespace solidmodel {

// Each guard turns its state on when made and plainly off when destroyed, without restoring what
// was set before, so guards of one kind must not be nested.
PolygonOffset::PolygonOffset(double factor, double units) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(static_cast<GLfloat>(factor), static_cast<GLfloat>(units));
}

PolygonOffset::~PolygonOffset() { glDisable(GL_POLYGON_OFFSET_FILL); }

LineSmoothing::LineSmoothing() {
    // Smoothed lines carry their coverage in alpha, which shows only with blending.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
}

LineSmoothing::~LineSmoothing() {
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
}

} // namespace solidmodel
