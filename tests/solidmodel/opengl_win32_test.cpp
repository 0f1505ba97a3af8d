// Pixels drawn by OpenGL.
#include "standin/orvane/solids/opengl_view.h"
#include "tests/solidmodel/fixture.h"

#include <windows.h>

#include <GL/gl.h>

namespace models {
namespace {

using standin::Image, standin::Rgb;

class OpenGl : public SolidTest {
protected:
    // The base is set up first, whether or not the test is then skipped; a skip here keeps the
    // test body from running.
    void SetUp() override {
        SolidTest::SetUp();
        if (!standin::hasOpenGl()) GTEST_SKIP() << "there is no OpenGL";
    }

    // The view takes in a cube from -3 to 3, so a shape has to fit in it to be seen whole.
    static Image render(const std::function<void()>& action) {
        return standin::renderWithOpenGl({{-3, -3, -3}, {3, 3, 3}}, action).value();
    }
};

TEST_F(OpenGl, AShadedSphereCoversItsDiscInItsOwnHue) {
    constexpr double kChord = 0.002, kPixelsPerUnit = 96;
    standin::shadingSettings().chord = kChord;
    standin::setViewDirection({1, 2, 3}, {0, 0, 1});
    const Brep ball = brepOf(colored(sphere(2), kRedIndex));
    FkDisplayList list = 0;
    // The clear wipes what the first draw left, so the picture comes from the display list alone.
    const Image image = render([&] {
        EXPECT_EQ(qwDrawBrep(ball.get(), DISPLAY_SHADED, 1, 0, 0, 0, 0, 0, 0, &list), 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glCallList(list);
    });
    // The covered pixels are read as the area of a disc: about 115,800 of them give a radius of
    // 192 pixels, or 2 units. Facets within the chord tolerance may only shrink it, hence the
    // range from 1.998 to 2.
    EXPECT_NEAR(std::sqrt(image.ink() / kPi) / kPixelsPerUnit, 2 - kChord / 2, kChord / 2);
    std::set<Rgb> shades(image.pixels.begin(), image.pixels.end());
    shades.erase(standin::kBackground);
    EXPECT_GT(shades.size(), 100u);
    // Green must equal blue, and red exceed them by more than 60: 0xC02020 passes, as 192 is above
    // 92, while 0x602828 fails, as 96 is not above 100.
    for (const Rgb shade : shades)
        ASSERT_TRUE((shade >> 8 & 0xff) == (shade & 0xff) && shade >> 16 > (shade & 0xff) + 60) << shade;

    // Drawing again must give the same picture from the mesh already made, without another
    // tessellation.
    const std::size_t tessellations = fennick::tessellationCount();
    EXPECT_EQ(render([&] { draw(ball.get(), DISPLAY_SHADED); }), image);
    EXPECT_EQ(fennick::tessellationCount(), tessellations);
}

TEST_F(OpenGl, AnOutlineHidesTheFarEdgesAndLeavesNothingSwitchedOn) {
    standin::setViewDirection({1, 1, 1}, {0, 0, 1});
    standin::shadingSettings().antialias = true;
    qwSetShadedMode(0, 0, 1);
    qwSetHLRGL(1, 1, 2, 2);
    // This asks the current OpenGL context, so it is called inside the rendering action.
    const auto expectSwitchedOff = [] {
        for (const GLenum feature : {GL_POLYGON_OFFSET_FILL, GL_BLEND, GL_LINE_SMOOTH})
            EXPECT_FALSE(glIsEnabled(feature)) << feature;
    };
    const Image image = render([&] {
        EXPECT_EQ(draw(merged(unitCube()).get(), DISPLAY_SHADED), 0);
        expectSwitchedOff();

        // A negative chord makes the drawing fail. The second attempt shows that a failure is not
        // remembered as a finished mesh, and the state must be restored on this path too.
        standin::shadingSettings().chord = -1;
        const Brep failing = brepOf(unitSheet());
        for (int time = 0; time < 2; ++time) EXPECT_EQ(draw(failing.get(), DISPLAY_SHADED), 1);
        expectSwitchedOff();
    });
    const auto colorAt = [&](const Vec3& point) {
        PixelPoint pixel;
        hostMapWorldToPixel(point, pixel);
        return image.at(pixel.x, pixel.y);
    };
    for (const Vec3& onNearEdge : {Vec3{1, 1, 0.5}, Vec3{1, 0.5, 1}, Vec3{0.5, 0, 1}})
        EXPECT_LT(colorAt(onNearEdge), 0x404040u);
    // Seen along (1, 1, 1), this point of a far edge falls on the middle of the top face, (0.5,
    // 0.5, 1). Background there means that the face hides the edge without being painted itself.
    EXPECT_EQ(colorAt({0, 0, 0.5}), standin::kBackground);
}

} // namespace
} // namespace models
