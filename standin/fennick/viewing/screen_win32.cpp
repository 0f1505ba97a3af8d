// The graphics layer's OpenGL 1.1 back end.
#include "standin/fennick/viewing/graphics.h"

#include <windows.h>

#include <GL/gl.h>

namespace fennick {
namespace {

class OpenGlOutput final : public GraphicsOutput {
public:
    FkDisplayList openList(FkDisplayList list) override {
        if (!list) list = glGenLists(1);
        glNewList(list, GL_COMPILE_AND_EXECUTE);
        inList = true;
        return list;
    }

    void closeList() override {
        leave();
        glEndList();
        inList = false;
    }

    void draw(Shape shape, const Style& style, std::span<const Vec3> points,
              std::span<const Vec3> normals) override {
        Style wanted = style;
        wanted.lit = style.lit && !normals.empty();
        if (applied != wanted) apply(wanted);
        glBegin(shape == Shape::Point      ? GL_POINTS
                : shape == Shape::Polyline ? GL_LINE_STRIP
                                           : GL_TRIANGLE_FAN);
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (wanted.lit) glNormal3dv(normals[i].data());
            glVertex3dv(points[i].data());
        }
        glEnd();
        if (!inList) leave();
    }

private:
    // The first lamp shines from the eye unless the host has moved it. Sheets are lit from both sides.
    void apply(const Style& style) {
        if (!style.inheritsColor) glColor3dv(style.color.data());
        glLineWidth(static_cast<float>(style.lineWidth));
        glPointSize(static_cast<float>(style.pointSize));
        glShadeModel(style.smooth ? GL_SMOOTH : GL_FLAT);
        for (const GLenum feature : {GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL, GL_NORMALIZE})
            (style.lit ? glEnable : glDisable)(feature);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        applied = style;
    }

    // The host's own drawing is not lit, and may change anything before the next list.
    void leave() {
        if (applied && applied->lit) glDisable(GL_LIGHTING);
        applied.reset();
    }

    bool inList = false;
    std::optional<Style> applied;
} openGl;

} // namespace

GraphicsOutput* screenOutput() { return &openGl; }

} // namespace fennick
