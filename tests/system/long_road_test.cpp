// One part through most of the modules: examples/long_road.ops.
#include "tests/support/admesh.h"
#include "tests/system/system_test.h"

#include <numbers>
#include <sstream>

namespace {

class LongRoad : public SystemTest {
protected:
    // Runs the example in the test's own process, so that the drawing it leaves can be queried by
    // later scripts. Its files land in the scratch folder, and the guard, made before the change
    // of folder, brings the old one back.
    std::string runExample() {
        const ScopeExit goBack(
            [before = std::filesystem::current_path()] { std::filesystem::current_path(before); });
        std::filesystem::current_path(scratchFile(""));
        return outputOf(contentOf(PROJECT_ROOT "/examples/long_road.ops"));
    }
};

// Evenly spaced points of all lines, arcs and splines that are not in a group.
std::vector<Vec3> pointsOfLooseCurves() {
    // Each curve is taken at 17 parameters, from 0 to 1 by 1/16, a step that doubles hold exactly,
    // so the end at 1 is reached. Each coordinate is printed on its own, and the loop below reads
    // them back in threes.
    std::istringstream numbers(outputOf("aAll { /curve exch def curve (curve) aIsA {"
                                        "  0 0.0625 1 { curve exch aCurvePoint {=} forall } for"
                                        "} if } forall"));
    std::vector<Vec3> points;
    for (Vec3 point; numbers >> point.x >> point.y >> point.z;) points.push_back(point);
    return points;
}

// The plate as seen from the top: points of its outline and of its three circles.
std::vector<Vec3> topView(double spacing) {
    // The spacing should be one that doubles add up exactly, such as 0.25, for the loops to reach
    // the far corners at x = 4 and y = 2.
    std::vector<Vec3> points;
    for (double x = 0; x <= 4; x += spacing) points.insert(points.end(), {{x, 0, 0}, {x, 2, 0}});
    for (double y = 0; y <= 2; y += spacing) points.insert(points.end(), {{0, y, 0}, {4, y, 0}});
    // Dividing by the radius turns the spacing along the circle into an angle: 0.25 on the radius
    // 0.5 is a step of 0.5 radians, which gives 13 points. The first pair names its type so that
    // the others can be plain braces.
    for (const auto& [x, radius] : {std::pair{1.0, 0.25}, {2.75, 0.5}, {2.75, 0.75}})
        for (double angle = 0; angle < 2 * std::numbers::pi; angle += spacing / radius)
            points.push_back({x + radius * std::cos(angle), 1 + radius * std::sin(angle), 0});
    return points;
}

double distanceToTopView(const Vec3& point) {
    // Negative inside the 4 by 2 outline, zero on it and positive outside: (2, 0.5) gives max(-2,
    // -0.5) = -0.5, and so lies 0.5 from the nearest edge.
    const double beyondOutline = std::max(std::abs(point.x - 2) - 2, std::abs(point.y - 1) - 1);
    const double fromHole = distance(point, {1, 1, 0}), fromBore = distance(point, {2.75, 1, 0});
    return std::min({std::abs(beyondOutline), std::abs(fromHole - 0.25), std::abs(fromBore - 0.5),
                     std::abs(fromBore - 0.75)});
}

#ifndef _WIN32
// What Ghostscript inks, in inches.
Bounds inkedBox(const std::string& path) {
    constexpr double kShift = 100; // points; keeps all on the page
    // The bbox device reports on the error stream, which 2>&1 sends into the pipe.
    const std::string command =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox -dNOEPS -c '100 100 translate' -f " + path + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::istringstream words(std::string(textOf(readAll(pipe).value())));
    EXPECT_EQ(pclose(pipe), 0) << words.str();
    // Skips to the box with decimals. If there is none, the stream has failed, the reads below
    // leave the box at zeros, and the result is a point near -1.39, which is no box of the plate.
    for (std::string word; words >> word && word != "%%HiResBoundingBox:";) continue;
    Bounds box{};
    words >> box.min.x >> box.min.y >> box.max.x >> box.max.y;
    return {(box.min - Vec3{kShift, kShift, 0}) / 72, (box.max - Vec3{kShift, kShift, 0}) / 72};
}
#endif

TEST_F(LongRoad, ThePlateArrivesAsASolidAndAsADimensionedView) {
    ASSERT_EQ(runExample(), "length: 4\nwidth: 2\n");

    const std::vector<Vec3> imported = pointsOfLooseCurves();
    // Checked both ways: this loop finds curves that do not belong to the view, the next one finds
    // parts of the view that are missing, also when nothing was imported at all.
    for (const Vec3& point : imported) ASSERT_LT(distanceToTopView(point), 0.001) << point;
    for (const Vec3& expected : topView(0.25))
        ASSERT_TRUE(
            std::ranges::any_of(imported, [&](const Vec3& p) { return distance(p, expected) < 0.01; }))
            << "nothing at " << expected;
    EXPECT_EQ(outputOf("aAll { dup (clump) aIsA {"
                       "  aMembers { dup (textEd) aIsA {/string aGet =} {pop} ifelse } forall"
                       "} {pop} ifelse } forall"),
              "4\n2\n");

#ifndef _WIN32
    // For a thickness of 1: the hole of radius 0.25 goes all through, and the bore has radius 0.75
    // for one half of the depth and 0.5 for the other. That is 0.46875 * pi, about 1.473, which
    // leaves about 6.527 of the 8.
    const double bored = std::numbers::pi * (0.25 * 0.25 + (0.75 * 0.75 + 0.5 * 0.5) / 2);
    EXPECT_NEAR(volumeByAdmesh(scratchFile("plate.stl")), 4 * 2 - bored, 0.005);
    // The witness lines reach 1/15 beyond the dimension lines.
    EXPECT_TRUE(boundsAreNear(inkedBox(scratchFile("plate.ai")), {{0, -0.57, 0}, {4.82, 2, 0}}, 0.05));
#endif
}

} // namespace
