// Curves against their equations, under matrices and in subfigures.
#include "tests/iges/fixture.h"

namespace {

// Checks that imported curves lie on the equations and at the places their entities give. A test
// builds a Model, imports it and compares points along the resulting objects with points or conics
// worked out by hand; the verdict then tells how many independent entities counted as read and
// which errors were logged. Objects and verdict belong to the last import, so they are looked at
// before the next one.
class Curves : public IgesTest {};

struct Conic {
    // Coefficients of ax² + bxy + cy² + dx + ey + f = 0, in the order in which entity 104 takes
    // them.
    double a, b, c, d, e, f;

    double at(const Vec3& p) const {
        return a * p.x * p.x + b * p.x * p.y + c * p.y * p.y + d * p.x + e * p.y + f;
    }
    Fields arc(const Vec3& start, const Vec3& end) const {
        return Fields{a, b, c, d, e, f, start.z} + xy(start) + xy(end);
    }
};

// Points along a curve, or the ends of a group's segments.
std::vector<Vec3> samplesOf(ObjectHeader* object) {
    // A curve gives 17 samples, from 0 to 1 in sixteenths, and a group two for each segment. The
    // callers take front and back as the ends, so segments must come in order.
    std::vector<Vec3> points;
    if (hostIsObjectOfClass(object, "curve")) {
        for (int i = 0; i <= 16; ++i) points.push_back(pointAt(object, i / 16.0));
    } else {
        for (ObjectHeader* segment : childrenOf(object))
            points.insert(points.end(), {pointAt(segment, 0), pointAt(segment, 1)});
    }
    return points;
}

TEST_F(Curves, KeepTheirEquationsUnderChainedMatricesAndNestedInstances) {
    const Matrix4 first = concatenate(rotationMatrix({1, 2, 3}, 0.1), translationMatrix({1, -2, 3}));
    const Matrix4 second = concatenate(rotationMatrix({0, 1, 0}, 0.3), translationMatrix({0, 5, 0}));
    const Matrix4 turn = rotationMatrix({1, 0, 1}, 0.2);
    // The steps stand in the order in which they act: the two chained matrices, the inner
    // instance's scale, matrix and shift, then the outer instance's scale and shift. Turns and
    // shifts do not commute, so the order matters.
    Matrix4 placed = concatenate(first, second);
    for (const Matrix4& step : {scalingMatrix({2, 2, 2}), turn, translationMatrix({10, 0, 0}),
                                scalingMatrix({1.5, 1.5, 1.5}), translationMatrix({0, 0, -4})})
        placed = concatenate(placed, step);

    Model model;
    const Entry chained{.matrix = model.matrix(first, model.matrix(second)), .dependent = true};
    const double w = std::sqrt(0.5);
    const Conic circle{1, 0, 1, 0, 0, -4}, turned{5, -6, 5, 0, 0, -8}, hyperbola{1, 0, -1, 0, 0, -9},
        parabola{1, 0, 0, 0, -1, 0};
    // The arc's end is given as (0, -7) but expected at (0, -2), since only its direction from the
    // centre counts. The parametric spline has two pieces, (t, t²) up to t = 1 and (1 + s, (1 +
    // s)²) up to s = 2, so it ends at (3, 9).
    const struct {
        int pointer;
        const char* className;
        Conic equation;
        Vec3 start, end;
    } cases[] = {
        {model.arc({0, 0, 1}, {2, 0, 1}, {0, -7, 1}, chained), "arc", circle, {2, 0, 1}, {0, -2, 1}},
        {model.add(104, turned.arc({2 * w, 2 * w, 2}, {-w, w, 2}), chained),
         "ellipse",
         turned,
         {2 * w, 2 * w, 2},
         {-w, w, 2}},
        {model.add(104, hyperbola.arc({-5, 4, 0}, {-5, -4, 0}), chained),
         "clump",
         hyperbola,
         {-5, 4, 0},
         {-5, -4, 0}},
        {model.add(112, {3, 2, 3, 2, 0, 1, 3, 0, 1, 0, 0, 0, 0, 1, 0, 0,
                         0, 0, 0, 1, 1, 0, 0, 1, 2, 1, 0, 0, 0, 0, 0, 3},
                   chained),
         "spline",
         parabola,
         {},
         {3, 9, 0}},
        {model.spline(2, {0, 0, 0, 1, 1, 2, 2, 2}, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-2, 2, 0}, {-2, 0, 0}},
                      {1, w, 1, w, 1}, chained),
         "spline",
         circle,
         {2, 0, 0},
         {-2, 0, 0}},
    };
    Fields members;
    for (const auto& c : cases) members.push_back(c.pointer);
    const int inner = model.instance(model.subfigure(members), {10, 0, 0}, 2,
                                     {.matrix = model.matrix(turn), .dependent = true});
    model.instance(model.subfigure({inner}), {0, 0, -4}, 1.5);

    const Objects objects = import(model);
    ASSERT_EQ(objects.size(), std::size(cases));
    // Only the outer instance is independent; what it reaches is marked dependent and does not add
    // to the count.
    EXPECT_EQ(verdict(), "1/1");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(hostIsObjectOfClass(objects[i], cases[i].className));
        const std::vector<Vec3> samples = samplesOf(objects[i]);
        EXPECT_TRUE(isNear(samples.front(), transformPoint(placed, cases[i].start)));
        EXPECT_TRUE(isNear(samples.back(), transformPoint(placed, cases[i].end)));
        for (const Vec3& sample : samples) {
            // Taken back through the inverse, a sample must satisfy the equation as the file gave
            // it and keep the plane's height.
            const Vec3 local = transformPoint(*inverse(placed), sample);
            EXPECT_NEAR(cases[i].equation.at(local), 0, 1e-7);
            EXPECT_NEAR(local.z, cases[i].start.z, 1e-9);
        }
    }
}

TEST_F(Curves, ConicsOfEveryKindRunThroughTheirMiddles) {
    const double w = std::sqrt(0.5), big = 1e4;
    // By row: a quarter turn; negated coefficients with equal ends, which mean a full turn; a
    // centre at (1, 2), as the equation is (x - 1)² + 4(y - 2)² = 4; and tiny coefficients for a
    // very large ellipse. The middle tells the counterclockwise way round from the other one.
    const struct {
        Conic conic;
        Vec3 start, middle, end;
    } ellipses[] = {
        {{1, 0, 4, 0, 0, -4}, {2, 0, 0}, {2 * w, w, 0}, {0, 1, 0}},
        {{-4, 0, -1, 0, 0, 4}, {1, 0, 5}, {-1, 0, 5}, {1, 0, 5}},
        {{1, 0, 4, -2, -16, 13}, {1, 3, 0}, {-1, 2, 0}, {1, 1, 0}},
        {{5 / (big * big), 6 / (big * big), 5 / (big * big), 0, 0, -8},
         Vec3{w, w, 0} * big,
         Vec3{-2 * w, 2 * w, 0} * big,
         Vec3{-w, -w, 0} * big},
    };
    for (const auto& c : ellipses) {
        Model model;
        model.add(104, c.conic.arc(c.start, c.end));
        ObjectHeader* const ellipse = import(model).at(0);
        // Relative to the size: 2e-4 for the last ellipse, whose middle is 2e4 from the origin.
        const double tolerance = 1e-8 * length(c.middle);
        EXPECT_TRUE(runs(ellipse, c.start, c.end, tolerance));
        EXPECT_TRUE(isNear(pointAt(ellipse, 0.5), c.middle, tolerance));
    }

    const struct {
        Conic conic;
        Vec3 start, end;
    } open[] = {{{0, 0, 1, -1, 0, 0}, {}, {1, 1, 0}},
                {{2, 0, 0, 0, 1, -3}, {-1, 1, 0}, {2, -5, 0}},
                {{1, 0, -1, 0, 0, 9}, {4, -5, 0}, {0, -3, 0}}};
    for (const auto& c : open) {
        Model model;
        model.add(104, c.conic.arc(c.start, c.end));
        const Objects segments = childrenOf(import(model).at(0));
        ASSERT_EQ(segments.size(), 15u);
        for (ObjectHeader* segment : segments) {
            EXPECT_NEAR(c.conic.at(pointAt(segment, 1)), 0, 1e-9);
            // Keeps the pieces spread along the arc: one long piece beside many tiny ones would
            // also end on the conic.
            EXPECT_LT(distance(pointAt(segment, 0), pointAt(segment, 1)), distance(c.start, c.end) / 4);
        }
    }
}

TEST_F(Curves, DegenerateOnesMakeNothingAndAreNoError) {
    Model model;
    // In turn: an end at the centre, which has no direction; no radius; x² + y² = -1, which has no
    // real points; and x² = y², two crossing lines.
    model.arc({}, {1, 0, 0}, {});
    model.arc({}, {}, {});
    model.add(104, Conic{1, 0, 1, 0, 0, 1}.arc({}, {}));
    model.add(104, Conic{1, 0, -1, 0, 0, 0}.arc({}, {1, 1, 0}));
    EXPECT_THAT(import(model), IsEmpty());
    EXPECT_EQ(verdict(), "4/4");
}

TEST_F(Curves, CopiousDataAndCompositesBecomeTheirPieces) {
    Model model;
    // Form 12 joins its three points into two lines, while form 31 takes its four points by pairs,
    // also two lines. The point in the composite becomes a line of no length.
    model.add(106, {2, 3, 0, 0, 1, 1, 0, 2, 1, 1, 3}, {.form = 12});
    model.add(106, {1, 4, 5, 0, 0, 1, 1, 2, 0, 3, 1}, {.form = 31});
    model.composite({model.add(116, {1, 2, 3}, kMember)},
                    {.matrix = model.matrix(translationMatrix({1, 0, 0}))});
    const std::pair<Vec3, Vec3> expected[] = {{{0, 0, 1}, {1, 0, 2}},
                                              {{1, 0, 2}, {1, 1, 3}},
                                              {{0, 0, 5}, {1, 1, 5}},
                                              {{2, 0, 5}, {3, 1, 5}},
                                              {{2, 2, 3}, {2, 2, 3}}};
    const Objects lines = import(model);
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(runs(lines[i], expected[i].first, expected[i].second));
}

TEST_F(Curves, ACircleStaysRoundUnderUnequalScaleAndTurnsBackInAMirror) {
    Model model;
    model.arc({}, {1, 0, 0}, {1, 0, 0}, {.matrix = model.matrix(scalingMatrix({2, 5, 1}))});
    model.arc({}, {1, 0, 0}, {0, 1, 0}, {.matrix = model.matrix(scalingMatrix({1, -1, 1}))});
    const Objects arcs = import(model);
    EXPECT_TRUE(hostIsObjectOfClass(arcs.at(0), "circle"));
    // A quarter of the way round lies at 2, not 5: the radius takes the scale along x, where the
    // circle starts.
    EXPECT_TRUE(isNear(pointAt(arcs[0], 0.25), {0, 2, 0}));
    // The mirrored arc runs clockwise from (1, 0) to (0, -1); kept counterclockwise, it would pass
    // through the opposite side.
    EXPECT_TRUE(isNear(pointAt(arcs.at(1), 0.5), unit({1, -1, 0})));
}

TEST_F(Curves, ANoteInAnInstanceLandsBesideItsLine) {
    Model model;
    const int line = model.line({}, {1, 0, 0}, kMember),
              note = model.note(Model::string("end", {1, 0, 0}, 0.5));
    model.add(408, {model.subfigure({line, note}), 10, 0, 0, 2});
    model.add(408, {model.subfigure({line}), 0, 5, 0});
    const Objects objects = import(model);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_TRUE(runs(objects[0], {10, 0, 0}, {12, 0, 0}));
    EXPECT_TRUE(isNear(baselineStartOf(objects[1]), {12, 0, 0}, 1e-6));
    EXPECT_TRUE(runs(objects[2], {0, 5, 0}, {1, 5, 0}));
}

TEST_F(Curves, SubfiguresNestFiveDeepAndNeverInThemselves) {
    Model deep;
    int instance = 0;
    // Built from the inside out, since an instance needs the pointer of its subfigure. Each level
    // adds 1 to y, so the fifth line lies at y = 5; the line at depth 6 is left out and an error
    // logged.
    for (int depth = 6; depth >= 1; --depth) {
        Fields members{deep.line({}, {1, 0, 0}, kMember)};
        if (instance) members.push_back(instance);
        instance = deep.instance(deep.subfigure(members), {0, 1, 0}, 1, {.dependent = depth > 1});
    }
    const Objects lines = import(deep);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(runs(lines.back(), {0, 5, 0}, {1, 5, 0}));
    EXPECT_EQ(verdict(), "error 408, 0/1");

    Model circular;
    const int line = circular.line({}, {1, 0, 0}, kMember), surface = circular.plane(1);
    // The subfigure does not exist yet: this instance gets pointer 5 and names 7, which the next
    // entity receives, the subfigure that lists it fifty times.
    const int itself = circular.instance(circular.next() + 2, {}, 1, kMember);
    circular.instance(circular.subfigure(Fields(50, itself) + Fields{surface, line}), {});
    EXPECT_EQ(import(circular).size(), 1u);
    EXPECT_EQ(verdict(), "error 408, 0/1");
}

TEST_F(Curves, AChainOfMatricesHasTenLinksAtMost) {
    Model model;
    int chain = 0;
    for (int links = 1; links <= 11; ++links) {
        chain = model.matrix(translationMatrix({1, 0, 0}), chain);
        // Lines hang on chains of 10 and 11 links: the first moves by 10, the second is imported
        // unmoved and logged.
        if (links >= 10) model.line({}, {0, 1, 0}, {.matrix = chain});
    }
    const Objects lines = import(model);
    EXPECT_TRUE(runs(lines.at(0), {10, 0, 0}, {10, 1, 0}));
    EXPECT_TRUE(runs(lines.at(1), {}, {0, 1, 0}));
    EXPECT_EQ(verdict(), "error 110, 1/2");
}

} // namespace
