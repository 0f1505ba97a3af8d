// An OpenGL context on a memory bitmap, with the window's projection and a lamp.
#include "standin/orvane/solids/opengl_view.h"

#include "common/guards.h"
#include "host/document.h"
#include "standin/orvane/view/views.h"

#include <array>

#include <windows.h>

#include <GL/gl.h>

namespace standin {
namespace {

// Above and to the left of the eye, so that the three sides of a box differ in the isometric view.
constexpr GLfloat kLampDirection[] = {-0.35f, 0.55f, 0.75f, 0};
constexpr GLfloat kLamp[] = {0.72f, 0.72f, 0.72f, 1};
constexpr GLfloat kDaylight[] = {0.32f, 0.32f, 0.32f, 1};
// A broad sheen, which shows the form even of a black object.
constexpr GLfloat kSheen[] = {0.28f, 0.28f, 0.28f, 1};
constexpr GLfloat kShininess = 4;

// Current while it lives, if it could be made.
class BitmapContext : Pinned {
public:
    BitmapContext(int width, int height) : width(width), height(height), dc(CreateCompatibleDC(nullptr)) {
        const BITMAPINFO info{{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB}};
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const PIXELFORMATDESCRIPTOR format{.nSize = sizeof format,
                                           .nVersion = 1,
                                           .dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL,
                                           .iPixelType = PFD_TYPE_RGBA,
                                           .cColorBits = 32,
                                           .cDepthBits = 32};
        if (bitmap && SelectObject(dc, bitmap) && SetPixelFormat(dc, ChoosePixelFormat(dc, &format), &format))
            context = wglCreateContext(dc);
        isCurrent = context && wglMakeCurrent(dc, context);
    }

    ~BitmapContext() {
        if (isCurrent) wglMakeCurrent(nullptr, nullptr);
        if (context) wglDeleteContext(context);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }

    explicit operator bool() const { return isCurrent; }

    Image image() const {
        std::vector<std::array<GLubyte, 4>> read(static_cast<std::size_t>(width) * height);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        Image image(width, height);
        auto pixel = read.begin();
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x, ++pixel)
                image.at(x, y) = static_cast<Rgb>((*pixel)[0] << 16 | (*pixel)[1] << 8 | (*pixel)[2]);
        return image;
    }

private:
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    void* bits = nullptr;
    HGLRC context = nullptr;
    bool isCurrent = false;
};

// The lamp is placed before the world is turned, and so moves with the eye.
void setUpLight() {
    glLightfv(GL_LIGHT0, GL_POSITION, kLampDirection);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kLamp);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kDaylight);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kSheen);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, kShininess);
}

void setUpProjection(const View& view, const Bounds& scene) {
    const auto& [right, up, out] = view.axes();
    const double halfWidth = view.width() / view.pixelsPerUnit() / 2;
    const double halfHeight = view.height() / view.pixelsPerUnit() / 2;
    const double reach = distance(scene.min, scene.max) + halfWidth;
    glViewport(0, 0, view.width(), view.height());
    glMatrixMode(GL_PROJECTION);
    glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -reach, reach);

    // OpenGL reads a matrix column by column, and so takes this frame for its inverse.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(frameMatrix(right, up, out, {}).data());
    const Vec3 seen = view.worldCentre();
    const Vec3 centre = seen + out * dot(midpoint(scene.min, scene.max) - seen, out);
    glTranslated(-centre.x, -centre.y, -centre.z);
}

} // namespace

bool hasOpenGl() { return static_cast<bool>(BitmapContext(1, 1)); }

std::optional<Image> renderWithOpenGl(const Bounds& scene, const std::function<void()>& draw) {
    const View& view = windowView();
    const BitmapContext context(view.width(), view.height());
    if (context) {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        setUpLight();
        setUpProjection(view, scene);
    }
    draw();
    return context ? std::optional(context.image()) : std::nullopt;
}

void setOpenGlColor(int paletteIndex) {
    std::uint16_t rgb[3];
    hostGetPaletteColor(paletteIndex, rgb);
    glColor3usv(rgb);
}

void setOpenGlPolygonOffset(double offset) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(static_cast<GLfloat>(offset), static_cast<GLfloat>(offset));
}

} // namespace standin
