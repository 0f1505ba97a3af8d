// Triangles for a procedure, and polygon files.
#include "tests/solidmodel/fixture.h"
#include "tests/support/admesh.h"

#include <cstring>
#include <sstream>

namespace models {
namespace {

// Filled by receive and read by the tests. It is global because receive is a plain function that
// makes no use of its last argument, and facet empties it before each run.
Triangles received;

void receive(double x0, double y0, double z0, double x1, double y1, double z1, double x2, double y2,
             double z2, void*) {
    received.corners.push_back({{{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}}});
}

class Facets : public SolidTest {
protected:
    // Facets one object and returns the status, with the triangles left in received. The object is
    // used up: Held lets go of it when the call ends, so a test can pass a new one straight in.
    static int facet(ObjectHeader* object) {
        received = {};
        return makeTriangleFacet(Held(object).get(), receive);
    }

    // Stores the four values under the indices 1 to 4, then asks for the stored limits to be used.
    // Without the last call they would be kept but have no effect. The first is the chord, the
    // third the longest edge, and 0 sets no limit.
    static void useLimits(const std::array<double, 4>& values) {
        for (int i = 0; i < 4; ++i) setFacetParameters(i + 1, values[i]);
        useFacetDefaults(1);
    }

    std::string path() { return scratchFile("part.stl"); }

    int write(const Held<ObjectList>& objects, unsigned flags = 0, double scale = 1,
              int kind = POLYGON_FILE_STL) {
        // The request holds a bare pointer to the characters, so the name needs a variable that
        // outlives the export.
        const std::string name = path();
        const PolygonFileRequest request{std::int16_t(kind), flags, 1e-5, scale, objects.get(), name.c_str()};
        return FKCPolygonOut(&request);
    }

    // A file that cannot be read gives an empty string.
    std::string content() { return std::string(textOf(readFile(path().c_str()).value_or(Bytes()))); }

    // Reads back either form of STL as bare corners, so that the tests can measure what was
    // written. Normals are dropped in both.
    Triangles read() {
        const std::string file = content();
        std::vector<float> numbers;
        if (file.starts_with("solid")) {
            std::istringstream words(file);
            // Numbers are taken just after the word "vertex", three at a time, which passes over
            // the normals and the solid's name.
            for (std::string word; words >> word;)
                for (int i = 0; word == "vertex" && i < 3; ++i) words >> numbers.emplace_back();
        } else {
            // Binary STL has an 80-byte header and a 4-byte count, then 50 bytes a triangle: a
            // 12-byte normal, 36 bytes of corners and 2 more. The first corner is thus at 84 + 12.
            for (std::size_t at = 84 + 12; at < file.size(); at += 50) {
                numbers.resize(numbers.size() + 9);
                // After the resize the last nine floats are the new ones, and the first of them is
                // 8 before the back. The bytes are copied because a float in the file need not be
                // aligned.
                std::memcpy(&numbers.back() - 8, &file[at], 9 * sizeof(float));
            }
        }
        Triangles triangles;
        triangles.corners.resize(numbers.size() / 9);
        // The flat index splits into triangle, corner and coordinate: 14 is triangle 1, corner 1,
        // coordinate 2, the z of the second corner.
        for (std::size_t i = 0; i < numbers.size(); ++i)
            triangles.corners[i / 9][i / 3 % 3][i % 3] = numbers[i];
        return triangles;
    }

    static void setChord(double chord) {
        outputOf("zkExportSettings /maxChord " + std::to_string(chord) + " put");
    }
};

TEST_F(Facets, ASquareWithAHoleOfShuffledGappedArcs) {
    // Arcs are measured in whole turns. The gap is 5e-5 long on the circle, which makes some
    // 2.7e-5 of a turn, and stays below the chord of 1e-4.
    constexpr double kRadius = 0.3, kChord = 1e-4, kGap = 5e-5 / (2 * kPi * kRadius);
    const auto piece = [&](double from, double to) { return splineOf(arc(kMiddle, kRadius, from, to)); };
    // Four quarters out of order, two of them running backwards, each stopping one gap short of a
    // quarter turn. The border's lines are not head to tail either, so the loops have to be put
    // together by position.
    const Objects hole{piece(0.5, 0.75 - kGap), piece(0.25 - kGap, 0), piece(1 - kGap, 0.75),
                       piece(0.25, 0.5 - kGap)};
    const Objects border{line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 0}), line({0, 0, 0}, {0, 1, 0}),
                         line({1, 1, 0}, {1, 0, 0})};
    useLimits({kChord, 20, 0, 0});
    ASSERT_EQ(facet(unitSheet({border, hole})), 0);
    // A mesh that strays from the circle by up to one chord can be wrong in area by about the
    // circumference times that chord.
    EXPECT_NEAR(received.area(), 1 - kPi * kRadius * kRadius, 2 * kPi * kRadius * kChord);
    // The area alone could hide a triangle across the hole that another error makes up for. So
    // sixteen points along each side are tested, and none may lie deeper inside the circle than
    // one chord.
    for (const auto& corners : received.corners)
        for (int i = 0; i < 3; ++i)
            for (double t = 0; t < 1; t += 1.0 / 16)
                ASSERT_GE(distance(lerp(corners[i], corners[(i + 1) % 3], t), kMiddle), kRadius - kChord);
}

TEST_F(Facets, StoredLimitsCountOnlyOnRequest) {
    double value = 0;
    setFacetParameters(6, 2.5);
    // Index 6 gives back what was stored. 0 and 7 are outside the range: a 5 is offered to both
    // first, and they must still read as -1.
    for (const auto& [index, expected] : {std::pair{6, 2.5}, {0, -1}, {7, -1}}) {
        if (expected < 0) setFacetParameters(index, 5);
        getFacetParameters(index, &value);
        EXPECT_EQ(value, expected);
    }

    useLimits({0, 20, 0.25, 0});
    ASSERT_EQ(facet(unitSheet()), 0);
    for (const auto& [a, b, c] : received.corners)
        EXPECT_LE(std::max({distance(a, b), distance(b, c), distance(c, a)}), 0.25 + 1e-9);
    // The edge limit of 0.25 is still stored, but no longer asked for, so the square is back to
    // two triangles.
    useFacetDefaults(0);
    ASSERT_EQ(facet(unitSheet()), 0);
    EXPECT_EQ(received.corners.size(), 2u);

    // An object that makes no face, or a broken one, gives 1. A limit that the kernel refuses,
    // such as the chord of -1 below, gives its own failure code instead.
    EXPECT_EQ(facet(line({}, {1, 0, 0})), 1);
    EXPECT_EQ(facet(brokenSheet()), 1);
    useLimits({-1, 20, 0, 0});
    EXPECT_EQ(facet(unitSheet()), FK_FAILURE);
}

// A rational quadratic patch whose control points but a few lie within 1e-20 of the origin, with weights down
// to 1e-304: most of it folds onto a line and a point, where its normals are rounding's. A split there never
// brings them closer: were they taken at their word, sides would be split until the face had twenty times as
// many nodes as its grid, some 260,000 triangles.
TEST_F(Facets, AFaceThatFoldsOntoALineIsSplitOnlyWhereItHasNormals) {
    // Three points of order 3 need six knots and five need eight, so the last two places of the
    // first row are padding. The fourth knot of the second row is just above 0, which leaves a
    // span that is almost empty without being a repeated knot.
    const double knots[][8] = {{0, 0, 0, 1, 1, 1},
                               {0, 0, 0, 1.8567463170946133e-314, 0.500000000000007, 1, 1, 1}};
    const double net[][4] = {
        {0, 0, -1, 1},
        {0.70710678118654757, 9.124581901150671e-313, -0.70710678118654757, 0.70710678118654757},
        {2.5865632706146828e-231, 2.5865632706146919e-231, 2.5865632706146919e-231, 1},
        {1.7279225522779943e-307, 1.7765824089018436e-307, 1.7765824089018436e-307, 0.70710678118654757},
        {0, 2.0272601590592316e-236, 2.6411267229735517e-319, 1},
        {0, 1.7835357647096786e-307, 1.7765824089018436e-307, 0.70710678118654757},
        {1.7800590868057611e-307, 0, 0, 0.50000000000000011},
        {0, 1.7765824089018436e-307, 1.7765824089018436e-307, 2.5778009112434422e-304},
        {1.7765824089018436e-307, 5.5100616555488122e-310, 0, 0.50000000045838544},
        {0.025000953674316408, 0.2999403981637726, 0, 0.70710678118654757},
        {2.1873366058669192e-304, 0.29999999999999721, 0, 1},
        {0, 9.5372433461660449e-307, 1.3906711615670009e-309, 5.8490502040228813e-25},
        {1.7376599133056422e-309, 1.7376599133056422e-309, 1.2599408295278076e-20, 1},
        {1.2387692887119535e-20, 3.4712938524838681e-310, 1.3906711615670009e-309, 0.70710678118654757},
        {1.7376599133056422e-309, 1.7376599133056422e-309, 3.4698875173864133e-310, 1},
    };
    std::vector<Vec3> points;
    std::vector<double> weights;
    for (const auto& [x, y, z, w] : net) {
        points.push_back({x, y, z});
        weights.push_back(w);
    }
    SkeldaObject* folded = nullptr;
    ASSERT_EQ(
        skeldaCreateSurface(3, 3, 3, 5, points.data(), weights.data(), knots[0], knots[1], 4, 4, &folded), 0);
    const Held held(folded);
    FkBrep* brep = nullptr;
    ASSERT_EQ(qwMakeBrepTrimmed(folded, &brep), 0);
    FkTess tess = workshop::tessellator(brep->GetContext(), 0, 20);
    EXPECT_EQ(tess.DoTessellation(*brep), FK_SUCCESS);
    workshop::Triangles triangles;
    EXPECT_EQ(tess.OutputPolygons(triangles), FK_SUCCESS);
    // Both bounds matter: a tessellator that dropped the whole face would pass the upper one, and
    // one that kept splitting the fold would pass the lower.
    EXPECT_GT(triangles.corners.size(), 0u);
    EXPECT_LT(triangles.corners.size(), 40'000u);
    qwDeleteBrep(brep);
}

TEST_F(Facets, DegenerateTrianglesAreSkippedOrRefused) {
    // Slivers are skipped with success. The third row is 1e-4 high, a thousand times the second,
    // and is skipped too, out where the coordinates are near 1000. Three points on one line, or
    // four points given as a triangle, are refused.
    const struct {
        std::vector<Vec3> points;
        FkStatus status;
        int handedOn;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, FK_SUCCESS, 1},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1e-7, 0}}, FK_SUCCESS, 0},
        {{{1000, 0, 0}, {1001, 0, 0}, {1001, 1e-4, 0}}, FK_SUCCESS, 0},
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, FK_FAILURE, 0},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, FK_FAILURE, 0},
    };
    for (const auto& [points, status, handedOn] : cases) {
        int counter = 0;
        received = {};
        zkPolygonFacetOutput output(receive, counter);
        EXPECT_EQ(
            output.OutputPolygon(FK_TRIANGLE, int(points.size()), points.data(), nullptr, nullptr, nullptr),
            status);
        EXPECT_EQ(std::ssize(received.corners), handedOn);
    }
}

TEST_F(Facets, SettingsAreReadAsFarAsTheyGo) {
    // The values are angle, aspect, least edge, greatest edge and chord. The angle is given in
    // turns and comes back in degrees: 0.05 * 360 = 18. An entry that is not a number takes its
    // preset, 20 or 0, and reading goes on. A missing one ends it: without minEdge, the edge and
    // chord behind it stay 0.
    const struct {
        std::string definition;
        int status;
        std::array<double, 5> values;
    } cases[] = {
        {"<< /maxAngle 0.05 /maxAspect 2 /minEdge 3 /maxEdge 4 /maxChord 5 >>", 0, {18, 2, 3, 4, 5}},
        {"<< /maxAngle (x) /maxAspect 2 /minEdge (x) /maxEdge 4 /maxChord 5 >>", 0, {20, 2, 0, 4, 5}},
        {"<< /maxAngle 0.05 /maxAspect 2 /maxEdge 4 /maxChord 5 >>", ERR_FAILED, {18, 2, 0, 0, 0}},
        {"[1 2]", ERR_FAILED, {20, 0, 0, 0, 0}},
        {"{ noSuchWord }", ERR_UNDEFINED, {20, 0, 0, 0, 0}},
    };
    for (const auto& [definition, status, expected] : cases) {
        outputOf("/zkExportSettings " + definition + " def");
        // The nines show that all five values are written even when the call fails.
        std::array<double, 5> v{9, 9, 9, 9, 9};
        EXPECT_EQ(GetFacetSettings(&v[0], &v[1], &v[2], &v[3], &v[4]), status) << definition;
        EXPECT_EQ(v, expected) << definition;
        // Nothing may be left on the interpreter's stack, whatever went wrong.
        EXPECT_EQ(resultOf(""), "");
    }
}

TEST_F(Facets, SeparateSurfacesMakeWatertightFilesThatApproachTheTrueVolume) {
    // The drilled block is 4 less a hole of radius 0.5 and depth 1, which is pi / 4. The last
    // column is vertices less edges plus faces: 2 for a closed surface without a hole through it,
    // 0 for the drilled block and the torus.
    const struct {
        const char* name;
        Held<ObjectList> surfaces;
        double volume;
        int euler;
    } solids[] = {{"block", listOf(drilledBlock(0.5)), 4 - kPi / 4, 0},
                  {"cylinder", listOf(cylinder(1, 2)), 2 * kPi, 2},
                  {"cone", listOf(cone(1, 3)), kPi, 2},
                  {"sphere", listOf({sphere(1)}), 4 * kPi / 3, 2},
                  {"torus", listOf(torus(1, 0.5)), kPi * kPi / 2, 0}};
    const struct {
        double chord, scale;
        unsigned flags;
    } runs[] = {{0.008, 1, 0}, {0.002, 1, STL_BINARY}, {0.016, 2, STL_BINARY}};
    for (const auto& [name, surfaces, volume, euler] : solids) {
        SCOPED_TRACE(name);
        std::vector<double> errors;
        for (const auto& [chord, scale, flags] : runs) {
            setChord(chord);
            ASSERT_EQ(write(surfaces, flags, scale), FK_SUCCESS);
            EXPECT_EQ(content().starts_with("solid"), flags == 0);
            const Triangles mesh = read();
            // Each side of a triangle must be matched by a neighbour's, although the surfaces were
            // handed over separately.
            EXPECT_EQ(mesh.topology().unpairedSides, 0);
            EXPECT_EQ(mesh.topology().euler, euler);
            // Volume grows with the cube of the scale, so the run at scale 2 is held against 8
            // times the true volume.
            errors.push_back(std::abs(mesh.volume() - volume * std::pow(scale, 3)));
            // A mesh within one chord of the surface differs in volume by less than a layer of
            // that thickness over its area.
            EXPECT_LT(errors.back(), mesh.area() * chord);
#ifndef _WIN32
            EXPECT_NEAR(volumeByAdmesh(path()) / mesh.volume(), 1, 1e-4);
#endif
        }
        // The second run's chord is a quarter of the first's, so the error has to fall to less
        // than half. The third has another scale and is not compared.
        EXPECT_LT(errors[1], errors[0] / 2);
    }
}

TEST_F(Facets, FlagsChooseNormalsAndColours) {
    const auto ball = listOf({colored(sphere(1), kRedIndex)});
    const auto written = [&](int kind, unsigned flags) {
        EXPECT_EQ(write(ball, flags, 1, kind), FK_SUCCESS);
        return content();
    };
    const char *noNormal = "normal 0e+00 0e+00 0e+00", *red = "color 1e+00 0e+00 0e+00";
    EXPECT_THAT(written(POLYGON_FILE_STL, 0), Not(HasSubstr(noNormal)));
    EXPECT_THAT(written(POLYGON_FILE_STL, STL_WITHOUT_NORMALS), HasSubstr(noNormal));
    const std::string smooth = written(POLYGON_FILE_SLP, 0), flat = written(POLYGON_FILE_SLP, SLP_FLAT);
    EXPECT_TRUE(smooth != flat && smooth.find(red) != smooth.npos && flat.find(red) != flat.npos);
    // The monochrome flag wins over the ball's own red.
    EXPECT_THAT(written(POLYGON_FILE_SLP, SLP_FLAT | SLP_MONOCHROME), HasSubstr("color 7e-01 7e-01 7e-01"));
}

TEST_F(Facets, AFailedExportSaysSoAndLeavesTheFileAlone) {
    // One face that can be faceted is enough: the broken sheet is left out, and the export still
    // succeeds.
    const auto good = listOf({brokenSheet(), unitSheet()});
    ASSERT_TRUE(writeFile(path().c_str(), bytesOf("earlier")));
    // Five lines that must fail without touching the file: an unknown kind, objects that give no
    // facets, a scale of 0 and, once it is set, a chord of -1.
    EXPECT_EQ(write(good, 0, 1, 3), FK_BAD_REQUEST);
    EXPECT_EQ(write(listOf({brokenSheet(), clumpOf({line({}, {1, 0, 0})})})), FK_FAILURE);
    EXPECT_EQ(write(good, 0, 0), FK_FAILURE);
    setChord(-1);
    EXPECT_EQ(write(good), FK_FAILURE);
    EXPECT_EQ(content(), "earlier");

    setChord(0);
    ASSERT_EQ(write(good), FK_SUCCESS);
    // The area is that of the unit sheet alone, so the broken one added nothing.
    EXPECT_EQ(read().area(), 1);
    // A line by itself is no failure: it gives a file with a header and a count of zero, 80 + 4
    // bytes.
    ASSERT_EQ(write(listOf({line({}, {1, 0, 0})}), STL_BINARY), FK_SUCCESS);
    EXPECT_EQ(content().size(), 84u);

    std::filesystem::remove(path());
    // With a directory in the target's place, the finished file cannot be put there, and the
    // export must say so.
    std::filesystem::create_directory(path());
    EXPECT_EQ(write(good), FK_FAILURE);
}

} // namespace
} // namespace models
