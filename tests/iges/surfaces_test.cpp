// Surfaces and their trimming loops.
#include "iges/iges_file.h"
#include "tests/iges/fixture.h"
#include "tests/support/bspline.h"
#include "tests/support/scripts.h"

#include <cstring>

namespace {

// Imports trimmed surfaces and measures the result with its own arithmetic: loops are walked as
// lists of curves, their areas are summed from sampled points, and points of the surface are
// worked out from its knots and control points. Loops lie in a parameter square from 0 to 1,
// whatever the knot range in the file, so expected areas are divided by the size of that range.
// When a surface is trimmed, its natural four-sided boundary is loop 0 and the loops of the file
// follow. The last test compares files of other programs with the model-space curves stored in
// them.
class Surfaces : public IgesTest {};

// The class is checked before the cast, so an object of another kind ends the test with an
// exception instead of being misread.
const SkeldaObject& surfaceOf(ObjectHeader* object) {
    if (!hostIsObjectOfClass(object, "skelda")) throw std::logic_error("no surface");
    return *static_cast<SkeldaObject*>(object);
}

Objects curvesOf(const SkeldaLoop& loop) {
    Objects curves;
    // The curves are chained through their next pointers and a null ends the chain. The result
    // merely points to them: they still belong to the loop.
    for (ObjectHeader* curve = loop.firstCurve(); curve; curve = curve->next) curves.push_back(curve);
    return curves;
}

// Of a loop whose curves all run the same way round.
double areaOf(const SkeldaLoop& loop) {
    constexpr int kSteps = 1000;
    // Cross products of neighbouring points, seen from the origin, add up to twice the enclosed
    // area. The sign depends on the direction and is dropped at the end, so curves running
    // opposite ways would cancel each other.
    double twice = 0;
    for (ObjectHeader* curve : curvesOf(loop))
        for (int i = 0; i < kSteps; ++i)
            twice += cross(pointAt(curve, double(i) / kSteps), pointAt(curve, double(i + 1) / kSteps)).z;
    return std::abs(twice) / 2;
}

// The number of curves in each loop, with a star on the outer one.
std::string loopsOf(ObjectHeader* surface) {
    std::string text;
    // A surface with its own boundary, a four-sided outer loop and a hole of three curves gives "4
    // 4* 3 ", with a blank at the end. An untrimmed surface gives an empty text.
    for (const SkeldaLoop& loop : surfaceOf(surface).trimLoops())
        text += std::to_string(curvesOf(loop).size()) + (loop.isOuter() ? "* " : " ");
    return text;
}

Vec3 pointOn(const SkeldaObject& surface, const Vec3& uv) {
    // Knot spans are taken as half open, so at exactly 1 no basis function would count and the
    // result would be 0 / 0. Stopping just short of 1 avoids that at a negligible distance.
    const double u = std::clamp(uv.x, 0.0, 1 - 1e-12), v = std::clamp(uv.y, 0.0, 1 - 1e-12);
    // A knot vector has as many knots as control points plus the order.
    const std::span uKnots(surface.uKnots, surface.uCount + surface.uOrder);
    const std::span vKnots(surface.vKnots, surface.vCount + surface.vOrder);
    Vec3 sum{};
    double weight = 0;
    for (int i = 0; i < surface.uCount; ++i) {
        const double uShare = bsplineBasis(uKnots, i, surface.uOrder, u);
        for (int j = 0; uShare != 0 && j < surface.vCount; ++j) {
            const double share = uShare * bsplineBasis(vKnots, j, surface.vOrder, v);
            // The point is not multiplied by its weight here, yet the sum is divided by the total
            // weight below. So the rows hold points that already carry their weights.
            sum += surface.rows[i].points[j] * share;
            weight += share * (surface.isRational() ? surface.rows[i].weights[j] : 1);
        }
    }
    return sum / weight;
}

// A quarter of the cylinder of radius 5 about the z axis, 8 high, with u from 2 to 6 and v from -1 to 1. Its
// outer loop is the rectangle from (3, -0.5) to (5, 0.75), and its hole has radius 0.25 about (4.5, 0).
Model trimmedCylinder() {
    // The cosine of 45 degrees, the weight that makes a quadratic with its middle control point at
    // the corner (5, 5) an exact quarter circle.
    const double w = std::sqrt(0.5);
    Model model;
    // The control points reach from z = -3 to 5, and the matrix lifts them by 3 to 0 and 8. The
    // last four numbers repeat the rectangle of the outer loop, but the tests below show that
    // parameters still run over the full knot range.
    const int surface = model.add(
        128,
        Fields{2, 1, 2, 1, 0, 0, 0, 0, 0} + Fields{2, 2, 2, 6, 6, 6} + Fields{-1, -1, 1, 1} +
            Fields{1, w, 1, 1, w, 1} + Fields{5, 0, -3, 5, 5, -3, 0, 5, -3, 5, 0, 5, 5, 5, 5, 0, 5, 5} +
            Fields{3, 5, -0.5, 0.75},
        {.matrix = model.matrix(translationMatrix({0, 0, 3})), .color = 3, .dependent = true});
    const Vec3 corners[] = {{3, -0.5, 0}, {5, -0.5, 0}, {5, 0.75, 0}, {3, 0.75, 0}};
    Fields sides;
    for (int i = 0; i < 4; ++i)
        sides.push_back(model.spline(1, {0, 0, 1, 1}, {corners[i], corners[(i + 1) % 4]}, {}, kMember));
    // Angles are in turns, so 0.5 is a half turn. About the x axis it keeps the circle in its
    // plane but reverses its direction. This matrix moves the centre to 4 and that of the
    // composite adds 0.5, which only gives 4.5 if both are applied.
    const int flip = model.matrix(concatenate(rotationMatrix({1, 0, 0}, 0.5), translationMatrix({4, 0, 0})));
    const int circle = model.arc({}, {0.25, 0, 0}, {0.25, 0, 0}, {.matrix = flip, .dependent = true});
    const int hole = model.composite(
        {circle}, {.matrix = model.matrix(translationMatrix({0.5, 0, 0})), .dependent = true});
    // The half turn about z applies to the finished surface and carries it from the quarter where
    // x and y are positive to the one where both are negative.
    model.trimmed(surface, model.composite(sides), {hole},
                  {.matrix = model.matrix(rotationMatrix({0, 0, 1}, 0.5)), .level = 7, .color = 2});
    return model;
}

TEST_F(Surfaces, ACylinderIsTrimmedWhereItsCurvesSay) {
    const Objects objects = import(trimmedCylinder());
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(verdict(), "1/1");
    // Colour and level come from the trimmed surface, not from the surface under it: its colour 2
    // becomes 1, while the 3 of the cylinder is not used.
    EXPECT_EQ(objects[0]->color, 1);
    EXPECT_EQ(layerOf(objects[0]), "       7");
    ASSERT_EQ(loopsOf(objects[0]), "4 4* 3 ");

    const SkeldaObject& surface = surfaceOf(objects[0]);
    // The knot range is 4 by 2, so areas shrink by 8: the rectangle of 2 by 1.25 becomes 0.3125.
    EXPECT_NEAR(areaOf(surface.loops[1]), 2 * 1.25 / 8, 1e-9);
    EXPECT_NEAR(areaOf(surface.loops[2]), kPi * 0.25 * 0.25 / 8, 1e-7);
    for (ObjectHeader* third : curvesOf(surface.loops[2])) {
        const Vec3 uv = pointAt(third, 0.3), point = pointOn(surface, uv);
        // This maps the point back to the parameters of the file, u = 2 + 4x and v = -1 + 2y,
        // where the hole has its known centre and radius.
        EXPECT_NEAR(std::hypot(2 + 4 * uv.x - 4.5, -1 + 2 * uv.y), 0.25, 1e-9);
        EXPECT_NEAR(std::hypot(point.x, point.y), 5, 1e-9);
        EXPECT_NEAR(point.z, 8 * uv.y, 1e-9);
        EXPECT_LT(std::max(point.x, point.y), 0);
    }
}

TEST_F(Surfaces, TheFacetsOfTheCylinderHaveItsArea) {
    const auto arcLengthTo = [](double u) {
        // The arc from the start to u, with the common denominator of the rational curve left out
        // because atan2 needs only the ratio. At u = 4, t is 0.5, both arguments are equal, and
        // the arc is 5 * pi / 4.
        const double t = (u - 2) / 4, middle = std::sqrt(2.0) * t * (1 - t);
        return 5 * std::atan2(middle + t * t, middle + (1 - t) * (1 - t));
    };
    // One unit of v is 4 high, as 8 units of height cover a range of 2. So the rectangle is 5 high
    // and as wide as the arc from u = 3 to u = 5.
    double expected = 4 * 1.25 * (arcLengthTo(5) - arcLengthTo(3));
    // The hole is taken off in 2048 thin strips across u. It is a circle in parameters but not on
    // the cylinder, since arc length does not grow evenly with u, so a plain circle area would be
    // wrong.
    constexpr double kStep = 1.0 / 4096;
    for (double x = -0.25 + kStep / 2; x < 0.25; x += kStep)
        expected -= 4 * 2 * std::sqrt(0.25 * 0.25 - x * x) *
                    (arcLengthTo(4.5 + x + kStep / 2) - arcLengthTo(4.5 + x - kStep / 2));

    hostAddObjectToDrawing(import(trimmedCylinder()).at(0), 0);
    const std::string path = scratchFile("cylinder.stl");
    outputOf("/zkExportSettings << /maxChord 0.001 >> def (" + path + ") aExport");
    const Bytes file = readFile(path.c_str()).value();
    // Binary STL has an 80-byte header and a 4-byte count, then 50 bytes a facet: twelve floats
    // and two spare bytes, which the copy below leaves out.
    constexpr std::size_t kHeaderSize = 84, kFacetSize = 50;
    double area = 0;
    for (std::size_t at = kHeaderSize; at + kFacetSize <= file.size(); at += kFacetSize) {
        float facet[4][3]; // the normal, then the corners
        std::memcpy(facet, &file[at], sizeof facet);
        const auto corner = [&](int i) { return Vec3{facet[i][0], facet[i][1], facet[i][2]}; };
        area += length(cross(corner(2) - corner(1), corner(3) - corner(1))) / 2;
    }
    EXPECT_NEAR(area, expected, 0.01);
}

TEST_F(Surfaces, TheBoundaryBecomesSplinesThatSurviveSavingAndLoading) {
    Model model = trimmedCylinder();
    // This plane is an entity in its own right and has no trimming. The four splines expected
    // below are the sides of the cylinder's outer loop, so neither the plane nor the hole may add
    // one.
    model.plane(1, {});
    for (ObjectHeader* surface : import(model)) hostAddObjectToDrawing(surface, 0);
    outputOf("aAll true aSelect aGQCreate3DCurveTest");
    const Bytes file = standin::storeDrawing({}).value();
    importText("");
    EXPECT_EQ(standin::unfinishedWork(), "");
    // The drawing is emptied, so the splines found below can come from nowhere but the saved
    // bytes.
    standin::reset();
    ASSERT_FALSE(standin::restoreDrawing(file));

    const Objects edges = ofClass(standin::drawingObjects(), "spline");
    ASSERT_EQ(edges.size(), 4u);
    for (ObjectHeader* edge : edges) {
        const auto continues = [&](ObjectHeader* next) {
            return distance(pointAt(edge, 1), pointAt(next, 0)) < 1e-9;
        };
        // Each end must meet the start of exactly one spline, so the four join head to tail
        // without gaps.
        EXPECT_EQ(std::ranges::count_if(edges, continues), 1);
        for (int i = 0; i <= 20; ++i) {
            const Vec3 point = pointAt(edge, i / 20.0);
            EXPECT_NEAR(std::hypot(point.x, point.y), 5, 0.01);
            // The rectangle runs from v = -0.5 to 0.75, which is z = 2 to 7, or 4.5 give or take
            // 2.5.
            EXPECT_NEAR(point.z, 4.5, 2.5 + 1e-6);
        }
    }
}

TEST_F(Surfaces, LoopsAreTidiedAndTheirFaultsLogged) {
    // The triangle has an area of 2. The square is the whole edge of the 4 by 4 plane, so trimming
    // by it changes nothing.
    const std::vector<Vec3> triangle{{1, 1, 0}, {3, 1, 0}, {1, 3, 0}},
        square{{}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    // A single line cannot close, so it stands for a faulty loop.
    const auto open = [](Model& m) { return m.line({1, 1, 0}, {2, 2, 0}, kMember); };
    // The triangle again, with an extra point in the middle of each side. As a spline of degree 1
    // it has six segments, and as one of degree 2 with doubled knots three straight sides.
    const std::vector<Vec3> path{{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {2, 2, 0}, {1, 3, 0}, {1, 2, 0}, {1, 1, 0}};
    // The star shows which loop is taken as the outer one. When the indicated loop is open,
    // missing, equal to the plane's edge or reaches past it, the natural boundary gets the star:
    // "4* 3 ". A faulty hole is dropped and the rest kept. A side of 1e-6 disappears, so four
    // corners give three curves.
    const struct {
        std::function<void(Model&, int)> trim;
        std::string loops, remark;
    } cases[] = {
        {[&](Model& m, int s) { m.trimmed(s, m.polygon(square)); }, "", "< 1 / 1"},
        {[&](Model& m, int s) { m.trimmed(s, m.polygon(square), {m.polygon(triangle)}); }, "4* 3 ",
         "< 1 / 1"},
        {[&](Model& m, int s) {
             m.trimmed(s, m.polygon({{1, 1, 0}, {3, 1, 0}, {3, 1 + 1e-6, 0}, {1, 3, 0}}));
         },
         "4 3* ", "< 1 / 1"},
        {[&](Model& m, int s) { m.trimmed(s, m.spline(1, {0, 0, 1, 2, 3, 4, 5, 6, 6}, path, {}, kMember)); },
         "4 6* ", "< 1 / 1"},
        {[&](Model& m, int s) { m.trimmed(s, open(m), {m.polygon(triangle)}); }, "4* 3 ",
         "Trimmed Surface : \n     use untrimmed surface boundary instead of indicated outer loop.\n\n\n  < "
         "1 / 1"},
        {[&](Model& m, int s) { m.trimmed(s, m.polygon({{}, {9, 0, 0}, {0, 9, 0}})); }, "4* ",
         "loops and indicated outer loop,\n"},
        {[&](Model& m, int s) { m.trimmed(s, m.polygon(triangle), {open(m)}); }, "4 3* ",
         "loops, remain only correct"},
        {[&](Model& m, int s) { m.trimmed(s, 0, {open(m), m.polygon(triangle)}); }, "4* 3 ",
         "loops, remain only correct"},
        {[&](Model& m, int s) { m.trimmed(s, m.line({}, {}, kMember)); }, "",
         "translate to Untrimmed Surface.\n"},
    };
    for (const auto& c : cases) {
        Model model;
        c.trim(model, model.plane(4));
        EXPECT_EQ(loopsOf(import(model).at(0)), c.loops) << c.remark;
        EXPECT_THAT(log(), HasSubstr(c.remark));
    }

    // Equal ends of the range mean the whole curve.
    for (const Fields& range : {Fields{}, Fields{0, 0}}) {
        Model cornered;
        // The doubled knots at 1 and 2 are where the curve turns a corner, and it must be split
        // there. The spans last 1, 1 and 3, so a split at even steps would miss the corners.
        cornered.trimmed(cornered.plane(4),
                         cornered.spline(2, {0, 0, 0, 1, 1, 2, 2, 5, 5, 5}, path, {}, kMember, range));
        ObjectHeader* const surface = import(cornered).at(0);
        ASSERT_EQ(loopsOf(surface), "4 3* ");
        for (ObjectHeader* side : curvesOf(surfaceOf(surface).loops[1]))
            EXPECT_TRUE(isNear(pointAt(side, 0.5), midpoint(pointAt(side, 0), pointAt(side, 1))));
        // The triangle's area of 2 over the plane's 4 by 4 range.
        EXPECT_NEAR(areaOf(surfaceOf(surface).loops[1]), 2.0 / 16, 1e-9);
    }

    // The same triangle from a curve that runs on past both of its corners at (1, 1): x = -2 + 5 (t + 2) / 3
    // on the first side and y = 3 - (t - 2) on the last, each is (1, 1) where the range cuts it.
    Model overrun;
    overrun.trimmed(
        overrun.plane(4),
        overrun.spline(2, {-2, -2, -2, 1, 1, 2, 2, 5, 5, 5},
                       {{-2, 1, 0}, {0.5, 1, 0}, {3, 1, 0}, {2, 2, 0}, {1, 3, 0}, {1, 1.5, 0}, {1, 0, 0}}, {},
                       kMember, {-0.2, 4}));
    ObjectHeader* const surface = import(overrun).at(0);
    ASSERT_EQ(loopsOf(surface), "4 3* ");
    const Objects sides = curvesOf(surfaceOf(surface).loops[1]);
    // The corner (1, 1) divided by the plane's range of 4. The loop must start and end there, not
    // at the ends of the longer curve.
    EXPECT_TRUE(isNear(pointAt(sides.front(), 0), {0.25, 0.25, 0}, 1e-9));
    EXPECT_TRUE(isNear(pointAt(sides.back(), 1), {0.25, 0.25, 0}, 1e-9));
    EXPECT_NEAR(areaOf(surfaceOf(surface).loops[1]), 2.0 / 16, 1e-9);

    // A range that ends on a corner leaves out the piece beyond it, which would be a point.
    Model tailed;
    std::vector<Vec3> tail = path;
    // Adds a fourth piece from (1, 1) to (0, 1) over the knots 5 to 6, just past the range that is
    // used, so three sides remain.
    tail.insert(tail.end(), {{0.5, 1, 0}, {0, 1, 0}});
    tailed.trimmed(tailed.plane(4),
                   tailed.spline(2, {0, 0, 0, 1, 1, 2, 2, 5, 5, 6, 6, 6}, tail, {}, kMember, {0, 5}));
    EXPECT_EQ(loopsOf(import(tailed).at(0)), "4 3* ");
}

TEST_F(Surfaces, ThoseThatCannotBeMadeAreLogged) {
    Model model;
    // The degree in the first direction is 4, one more than is converted.
    model.add(128, {4, 1, 4, 1});
    model.trimmed(model.line({}, {1, 0, 0}, kMember), 0);
    const int plane = model.plane(1);
    // The boundary has no curve in parameter space, just a pointer to the line in model space, and
    // that is not enough to trim by.
    model.add(144, {plane, 1, 0, model.add(142, {0, plane, 0, 3, 2}, kMember)});
    model.trimmed(plane, model.add(116, {0, 0, 0}, kMember));
    EXPECT_THAT(import(model), IsEmpty());
    EXPECT_THAT(log(), HasSubstr("Infomation of reading Rational B-Spline Surface : \n"
                                 "     degree is over 3. skip reading this entity\n\n"
                                 "Infomation of reading Trimmed Surface : \n"
                                 "     Untrimmed surface isn't R-Bspline Surface.\n"
                                 "     skip reading this entity.\n\n"));
    // Four entities are counted and none is done. The first two are explained by the remarks
    // above, so the verdict names the other two: the boundary without a parameter curve and the
    // one that is a point.
    EXPECT_EQ(verdict(), "error 144, error 144, 0/4");
}

TEST_F(Surfaces, AreTrimmedInEveryViewAndByTheRuleOfTheirSystem) {
    Model model;
    model.system = "CIDAS";
    // The drawing shows two views, so the one surface must arrive twice.
    model.drawing({model.view(1), 0, 0, model.view(2), 9, 0});
    model.trimmed(model.plane(4), model.polygon({{}, {1, 0, 0}, {0, 1, 0}}));
    const Objects surfaces = import(model);
    ASSERT_EQ(surfaces.size(), 2u);
    // Under this system name the trimming curve is taken as already running from 0 to 1. The
    // triangle keeps its area of 0.5 instead of shrinking by 16 as in the tests above. Loop 1 is
    // the one from the file.
    for (ObjectHeader* surface : surfaces) EXPECT_NEAR(areaOf(surfaceOf(surface).trimLoops()[1]), 0.5, 1e-9);
}

// Files of other programs

// The trimmed surfaces that can be converted, in order, each with the model-space curve of its outer
// boundary.
std::vector<int> modelCurvesOfTrimmedSurfaces(const std::string& path) {
    iges::IgesFile file;
    EXPECT_TRUE(file.igesReadFile(path.c_str()));
    std::vector<int> curves;
    while (const auto entry = file.nextEntry()) {
        if (entry->type != 144 || entry->isPhysicallyDependent()) continue;
        // The first four fields of a trimmed surface end with its outer boundary. In that boundary
        // entity the fourth field is the curve in model space, so two reads lead to it.
        const std::vector<int> trimmed = file.read(*entry).parameters.pointers(4);
        // The third and fourth fields of the surface are its degrees. Those above 3 are refused by
        // the reader and must be left out here, or the counts compared later would differ.
        const std::vector<int> sizes = file.read(trimmed[0]).parameters.pointers(4);
        if (std::max(sizes[2], sizes[3]) <= 3)
            curves.push_back(file.read(trimmed[3]).parameters.pointers(4)[3]);
    }
    return curves;
}

// The file with the entities at the pointers made independent, and all others blanked. Every
// record is as long as the first.
std::string showingOnly(std::string text, const std::vector<int>& pointers) {
    const std::size_t size = text.find('\n') + 1;
    // Two directory records make one entity, and the odd number of the first is its pointer. The
    // count goes up on directory records alone. Column 65 starts the status digits: "0000" is
    // visible and independent, "0100" blanked.
    for (std::size_t at = 0, number = 0; at + size <= text.size(); at += size)
        if (text[at + 72] == 'D' && ++number % 2 == 1)
            text.replace(at + 64, 4, std::ranges::count(pointers, int(number)) ? "0000" : "0100");
    return text;
}

TEST_F(Surfaces, OfOtherProgramsEndOnTheirModelSpaceCurves) {
    for (const char* name : {"bearing.iges", "hammer.iges"}) {
        const std::string path = std::string("/usr/share/opencascade/data/iges/") + name;
        const std::optional<Bytes> bytes = readFile(path.c_str());
        if (!bytes) GTEST_SKIP() << path << " comes with the package occt-misc";
        const std::vector<int> modelCurves = modelCurvesOfTrimmedSurfaces(path);
        // Guards against an empty comparison: with few or no curves found, the checks below would
        // prove little.
        ASSERT_GT(modelCurves.size(), 40u);

        std::vector<std::vector<Vec3>> edges;
        // The same file is imported twice. Here it shows just the boundary curves, which become
        // the reference, and further down it is read unchanged for its surfaces.
        const Objects curves = importText(showingOnly(std::string(textOf(*bytes)), modelCurves));
        Bounds box = boundsOf(curves.at(0));
        for (ObjectHeader* curve : curves) extend(box, boundsOf(curve));
        // A thousandth of the diagonal of the box around all the curves. The curves are flattened
        // ten times finer, so their chords use up little of that allowance.
        const double tolerance = distance(box.min, box.max) / 1000;
        const PointProc add = [](const Vec3& point, void* edge) {
            static_cast<std::vector<Vec3>*>(edge)->push_back(point);
        };
        // The address of the new element is used during this call alone, as adding the next one
        // may move them all.
        for (ObjectHeader* curve : curves)
            hostFlattenObject(curve, tolerance / 10, add, add, &edges.emplace_back());

        // Each search starts at the edge where the last one ended, as both follow the order of the file.
        std::size_t last = 0;
        // Tries every edge once, wrapping round at the end, and returns as soon as one is close
        // enough. The position is kept between calls, so a miss costs a full round but a hit is
        // usually quick.
        const auto liesOnAnEdge = [&](const Vec3& point) {
            for (std::size_t tried = 0; tried < edges.size(); ++tried, last = (last + 1) % edges.size())
                for (std::size_t i = 1; i < edges[last].size(); ++i)
                    if (distanceToSegment(point, edges[last][i - 1], edges[last][i]) <= tolerance)
                        return true;
            return false;
        };

        const Objects surfaces = importFile(path);
        EXPECT_EQ(surfaces.size(), modelCurves.size()) << name;
        // Outer loops are sampled away from the ends of their curves, and each parameter point is
        // carried through the surface into model space before it is compared.
        for (ObjectHeader* surface : surfaces)
            for (const SkeldaLoop& loop : surfaceOf(surface).trimLoops())
                for (ObjectHeader* curve : loop.isOuter() ? curvesOf(loop) : Objects())
                    for (const double t : {0.3, 0.7})
                        EXPECT_TRUE(liesOnAnEdge(pointOn(surfaceOf(surface), pointAt(curve, t)))) << name;
    }
}

} // namespace
