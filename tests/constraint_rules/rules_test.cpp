// Every rule, on figures that are built backwards from their solution.
#include "constraints/cons_types.h"
#include "constraints/network.h"
#include "constraints/solver.h"
#include "tests/support/host_test.h"

#include <random>

namespace cazmer {
namespace {

// Builds figures from a known solution, displaces the node under test and has evalNode() find it
// again from its partners. Figure holds the tools: the node is made first, tie() links it to
// partners or bare values, place() moves things and solves, and error() compares the result with
// the drawn answer. RandomFigure fills such a figure to suit one entry of ruleTable(), while
// kCases lists hand-drawn figures for degenerate and impossible arrangements. The network is
// global state shared by the figures, so one figure is made, used and dropped before the next.
const ModuleSetUp setUp([] { cazmerInit(); });

// A node to place, and its placed partners.
class Figure {
public:
    Figure() { parInit(); }

    // Has to be set before the first tie(), which passes it to mkCons() as the constrained end.
    PNode* node = nullptr;

    PPoint* point(Vec2 p) { return &mkPoint(p, 0); }
    PLine* line(Vec2 p, Vec2 direction) { return mkLine(p, p, direction, LineUse::Auxiliary); }
    PCircle* circle(Vec2 centre, double radius) { return &mkCircle({centre, radius}, 0, 0); }

    // A status other than Made fails the test, because a figure that lacks one of its constraints
    // would exercise a different rule.
    void tie(ConsType type, PNode* partner, ConsValues values = {}) {
        EXPECT_EQ(mkCons(node, partner, type, values).status, ConsStatus::Made);
    }
    // The flag fills the second value. In addAngle() it says that the angle belongs to the
    // reversed direction, and with CONS_CIRCLE_RADIUS that the value is a diameter.
    void tie(ConsType type, PNode* partner, double value, bool flag = false) {
        tie(type, partner, ConsValues{*mkValue(value), flag});
    }

    // Moves the partners, spoils the node's solved geometry, and has a rule find it again.
    Message place(Vec2 shift = {}) {
        for (PNode* partner : geometryNodes()) {
            // The node goes somewhere that has nothing to do with the shift, so a rule that left
            // the old solved geometry in place would show up in error(). A circle keeps its radius
            // here, since move() alters the centre alone.
            move(*partner, partner == node ? Vec2{77, 55} : shift);
            if (partner == node) continue;
            // The first partner starts a group if none is current. A figure tied to bare values
            // has no partner, so nothing is started for it.
            if (solution.groups.current() < 0) solution.groups.start(*partner);
            partner->group = 0;
        }
        return evalNode(*node);
    }

    // How far the node is from where it was drawn, shifted.
    double error(Vec2 shift = {}) const {
        if (const PPoint* p = recordAs<PPoint>(node)) return distance(p->solved, p->initial + shift);
        // Comparing the normals catches a line that lies in the right place but runs the other
        // way: opposite unit normals are 2 apart.
        if (const PLine* l = recordAs<PLine>(node))
            return distance(l->solved.normal, l->initial.normal) + std::abs(lnEval(l->solved, l->p0 + shift));
        const PCircle& c = node->as<PCircle>();
        return distance(c.solved.centre, c.initial.centre + shift) +
               std::abs(c.solved.radius - c.initial.radius);
    }

private:
    static void move(PNode& moved, Vec2 shift) {
        if (PPoint* p = recordAs<PPoint>(&moved)) p->solved += shift;
        // The points of a line satisfy normal · p + c = 0, so a shift lowers c by normal · shift.
        // For y = 2, normal (0, 1) and c = -2, a shift of (0, 3) gives c = -5, which is y = 5.
        if (PLine* l = recordAs<PLine>(&moved)) l->solved.c -= vDot2(l->solved.normal, shift);
        if (PCircle* c = recordAs<PCircle>(&moved)) c->solved.centre += shift;
    }
};

// Surrounds a random node with partners that fit it exactly, in any direction and on any side.
class RandomFigure : public Figure {
public:
    // The member initialisers have already drawn place0, direction and radius when the body runs,
    // so the solution exists before the partners that are fitted to it.
    RandomFigure(Kind kind, const Rule& rule, std::mt19937& random) : random(random) {
        const std::span types(rule.types.data(), rule.typeCount);
        // These two types dictate the direction, so the random one has to be replaced before the
        // node and partners are made from it. Looking at the last type alone relies on the rules
        // listing these types last.
        if (types.back() == CONS_LINE_HORIZ) direction = {sign(), 0};
        if (types.back() == CONS_LINE_VERT) direction = {0, sign()};
        if (kind == Kind::Point) node = point(place0);
        if (kind == Kind::Line) node = line(place0, direction);
        if (kind == Kind::Circle) node = circle(place0, radius);
        for (const ConsType type : types) add(type);
    }

private:
    double between(double low, double high) { return low + (high - low) * (random() / 4294967296.0); }
    double sign() { return random() % 2 ? 1 : -1; }
    double size() { return between(2, 12); }

    // Directions that are neither alike nor opposite keep the two solutions of a rule apart.
    Vec2 spoke() { return sign() * unitAt(spokeAngle += between(0.4, 1.1)); }
    // Successive places along the line.
    Vec2 onLine() { return place0 + (along += stride * between(2, 8)) * direction; }

    // Measures the drawn line against the reference and ties it with that value. With the line at
    // 30 degrees and the reference at 10, the anticlockwise value is 20 and the clockwise one -20.
    // Reversed, the anticlockwise value is 200 or -160, which are the same angle a full turn
    // apart.
    void addAngle(ConsType type, bool clockwise, bool toLine) {
        const Vec2 reference = toLine ? spoke() : Vec2{1, 0};
        const bool reverse = sign() < 0;
        const double degrees =
            (angleOf(reverse ? -direction : direction) - angleOf(reference)) * kDegreesPerRadian;
        tie(type, toLine ? line(onLine(), reference) : nullptr, clockwise ? -degrees : degrees, reverse);
    }

    // Outside the node, inside it or around it.
    PCircle* touchingCircle() {
        // Positive values put the centre inwards from the touching point, negative ones outwards.
        // For a node of radius 5, -3 gives a circle of radius 3 at distance 8, outside; 2 gives
        // radius 2 at distance 3, inside; 9 gives radius 9 at distance 4 on the far side, around
        // the node.
        const double choices[] = {-size(), radius * between(0.2, 0.8), radius + size()};
        const double inwards = choices[random() % 3];
        return circle(place0 + (radius - inwards) * spoke(), std::abs(inwards));
    }

    void add(ConsType type) {
        // Serves both as a distance from the node and as the partner's radius or the value passed,
        // which is what makes the constraint hold by construction.
        const double d = size();
        const Vec2 aside = sign() * d * vPerp2(direction);
        switch (type) {
        // The line runs across a spoke, so two such lines cross at 0.4 radians or more and their
        // meeting point is well defined.
        case CONS_PT_ON_LINE:       return tie(type, line(place0, vPerp2(spoke())));
        case CONS_PT_ON_CIRCLE:     return tie(type, circle(place0 + d * spoke(), d));
        case CONS_PT_AT_CENTRE:     return tie(type, circle(place0, d));
        case CONS_PT_DIST_PT:       return tie(type, point(place0 + d * spoke()), d);
        case CONS_LINE_THRU_PT:     return tie(type, point(onLine()));
        case CONS_LINE_TAN_CIRCLE:  return tie(type, circle(onLine() + aside, d));
        case CONS_LINE_CW_HORIZ:    return addAngle(type, true, false);
        case CONS_LINE_CCW_HORIZ:   return addAngle(type, false, false);
        case CONS_LINE_CW_LINE:     return addAngle(type, true, true);
        case CONS_LINE_CCW_LINE:    return addAngle(type, false, true);
        case CONS_LINE_PARALLEL:    return tie(type, line(place0 + aside, sign() * direction));
        case CONS_LINE_DIST_LINE:   return tie(type, line(onLine() + aside, sign() * direction), d);
        case CONS_CIRCLE_CENTRE_PT: return tie(type, point(place0));
        case CONS_CIRCLE_RADIUS:
            // About half the figures give the radius, the others the diameter with the flag set.
            return sign() < 0 ? tie(type, nullptr, radius) : tie(type, nullptr, 2 * radius, true);
        case CONS_CIRCLE_THRU_PT:    return tie(type, point(place0 + radius * spoke()));
        case CONS_CIRCLE_TAN_CIRCLE: return tie(type, touchingCircle());
        case CONS_CIRCLE_TAN_LINE:   {
            const Vec2 outwards = spoke();
            return tie(type, line(place0 + radius * outwards, sign() * vPerp2(outwards)));
        }
        // Horizontal and vertical need neither partner nor value, as the constructor has already
        // set a direction that fits.
        default: return tie(type, nullptr);
        }
    }

    // Declared first because the initialisers below draw from it, in order of declaration.
    // Reordering them changes the figures that a seed yields.
    std::mt19937& random;
    Vec2 place0{between(-50, 50), between(-50, 50)};
    Vec2 direction = unitAt(between(0, kFullTurn));
    double radius = size();
    double spokeAngle = between(0, kFullTurn);
    // The stride keeps its sign for the whole figure, so onLine() walks one way and its places are
    // at least 2 apart.
    double along = 0, stride = sign();
};

using RulesTest = HostTest;

TEST_F(RulesTest, ExactFiguresStayAndFollowTheirPartners) {
    std::mt19937 random(7);
    for (const Kind kind : {Kind::Point, Kind::Line, Kind::Circle}) {
        for (const Rule& rule : ruleTable(kind)) {
            const ConsType first = rule.types[0];
            // add() has no values for a fixed point or line and nothing to offer CONS_PT_IN_RIGID.
            // The first two are covered by kCases.
            if (first == CONS_PT_AT || first == CONS_LINE_IS || first == CONS_PT_IN_RIGID) continue;
            SCOPED_TRACE(testing::PrintToString(rule.types));
            for (int i = 0; i < 300; ++i) {
                const Vec2 shift = i % 2 ? Vec2{31, -17} : Vec2{};
                RandomFigure figure(kind, rule, random);
                // A null message means that a rule placed the node.
                ASSERT_STREQ(figure.place(shift), nullptr) << i;
                ASSERT_LT(figure.error(shift), 1e-6) << i;
                for (const ConsEnd* end : figure.node->constraints) {
                    ASSERT_FALSE(checkCons(*end)) << end->type;
                    // A constraint on a bare value has no other end, so other() is tested before
                    // opposite() is used.
                    ASSERT_FALSE(end->other() && checkCons(end->opposite())) << end->type;
                }
            }
        }
    }
}

TEST_F(RulesTest, EveryCheckNoticesADisplacedNode) {
    std::mt19937 random(8);
    for (const Kind kind : {Kind::Point, Kind::Line, Kind::Circle}) {
        for (const Rule& rule : ruleTable(kind).subspan(kind == Kind::Circle ? 0 : 1)) {
            if (rule.types[0] == CONS_PT_IN_RIGID) continue;
            // place() is not called here, so the displacement below is the sole difference from a
            // figure that fits.
            RandomFigure figure(kind, rule, random);
            if (auto* p = recordAs<PPoint>(figure.node)) p->solved += {0.3, 0.7};
            // Constraints on direction notice the turn, those on place the change of c. They
            // cannot cancel: 100 from the origin, a turn of 0.01 contributes about 1 at most,
            // against 3.
            if (auto* l = recordAs<PLine>(figure.node))
                l->solved = {turned(l->solved.normal, 0.01), l->solved.c + 3};
            // The centre moves by far less than the radius grows, so the two changes cannot cancel
            // out in a tangency.
            if (auto* c = recordAs<PCircle>(figure.node))
                c->solved = {c->solved.centre + Vec2{0.1, 0}, c->solved.radius + 1};
            for (const ConsEnd* end : figure.node->constraints) EXPECT_TRUE(checkCons(*end)) << end->type;
        }
    }
}

struct Case {
    const char* name;
    Message outcome;
    void (*draw)(Figure& f);
};

// Radius 5 touches both lines but leaves the centre free along y = 0, so no rule can settle it.
// Radius 4 cannot reach both lines, which is a conflict.
void betweenOpposedLines(Figure& f, double radius) {
    f.node = f.circle({0, 0}, 5);
    f.tie(CONS_CIRCLE_RADIUS, nullptr, radius);
    f.tie(CONS_CIRCLE_TAN_LINE, f.line({0, 5}, {1, 0}));
    f.tie(CONS_CIRCLE_TAN_LINE, f.line({0, -5}, {-1, 0}));
}

// The ring is 6 wide. Radius 3 fills it with the centre free on a circle of radius 5, while radius
// 2 cannot touch both edges.
void betweenConcentricCircles(Figure& f, double radius) {
    f.node = f.circle({5, 0}, 3);
    f.tie(CONS_CIRCLE_RADIUS, nullptr, radius);
    for (const double r : {2, 8}) f.tie(CONS_CIRCLE_TAN_CIRCLE, f.circle({0, 0}, r));
}

const Case kCases[] = {
    {"given coordinates", nullptr,
     [](Figure& f) {
         f.node = f.point({3, 4});
         f.tie(CONS_PT_AT, nullptr, ConsValues{*mkValue(3), *mkValue(4)});
     }},
    {"given equation", nullptr,
     [](Figure& f) {
         f.node = f.line({0, 2}, {1, 0});
         // The equation 5y - 10 = 0 is y = 2 with a normal of length 5, so it also covers
         // coefficients that are not normalised.
         f.tie(CONS_LINE_IS, nullptr, ConsValues{*mkValue(0), *mkValue(5), *mkValue(-10)});
     }},
    {"tangent at a point of the circle", nullptr,
     [](Figure& f) {
         // The direction is square to the radius (3, 4), and both tangents from a point on the
         // circle fall together.
         f.node = f.line({3, 4}, {-4, 3});
         f.tie(CONS_LINE_THRU_PT, f.point({3, 4}));
         f.tie(CONS_LINE_TAN_CIRCLE, f.circle({0, 0}, 5));
     }},
    {"tangent where two circles touch", nullptr,
     [](Figure& f) {
         f.node = f.line({2, 0}, {0, 1});
         f.tie(CONS_LINE_TAN_CIRCLE, f.circle({0, 0}, 2));
         // The centres are 2 + 3 = 5 apart, so the two inner tangents merge into x = 2.
         f.tie(CONS_LINE_TAN_CIRCLE, f.circle({5, 0}, 3));
     }},
    {"tangent to equal circles", nullptr,
     [](Figure& f) {
         f.node = f.line({0, -2}, {-1, 0});
         for (const double x : {0, 9}) f.tie(CONS_LINE_TAN_CIRCLE, f.circle({x, 0}, 2));
     }},
    {"both centres on one side", nullptr,
     [](Figure& f) {
         f.node = f.circle({5, 5}, 5);
         // The point is 4 across and 3 down-up from the centre, which is 5 away, so it lies on the
         // circle.
         f.tie(CONS_CIRCLE_THRU_PT, f.point({1, 8}));
         f.tie(CONS_CIRCLE_TAN_LINE, f.line({0, 0}, {1, 0}));
         f.tie(CONS_CIRCLE_TAN_LINE, f.line({0, 0}, {0, 1}));
     }},
    {"half circle on a tangent", nullptr,
     [](Figure& f) {
         f.node = f.circle({0, 0}, 5);
         for (const double s : {1, -1}) f.tie(CONS_CIRCLE_THRU_PT, f.point({4 * s, 3 * s}));
         f.tie(CONS_CIRCLE_TAN_LINE, f.line({0, -5}, {1, 0}));
     }},
    {"through the touching point", nullptr,
     [](Figure& f) {
         f.node = f.circle({0, -2}, 2);
         f.tie(CONS_CIRCLE_RADIUS, nullptr, 2.0);
         f.tie(CONS_CIRCLE_THRU_PT, f.point({0, 0}));
         // Centres (0, 2) and (0, -2) both fit, and the drawn one below the line has to be kept.
         f.tie(CONS_CIRCLE_TAN_LINE, f.line({0, 0}, {1, 0}));
     }},
    {"one distance", kNoRuleWorked,
     [](Figure& f) {
         f.node = f.point({1, 0});
         f.tie(CONS_PT_DIST_PT, f.point({0, 0}), 1.0);
     }},
    {"on a circle at its radius from its centre", kNoRuleWorked,
     [](Figure& f) {
         f.node = f.point({3, 4});
         f.tie(CONS_PT_ON_CIRCLE, f.circle({0, 0}, 5));
         // The two distances differ by 0.0004 and are taken as equal, so the point is undetermined
         // rather than in conflict.
         f.tie(CONS_PT_DIST_PT, f.point({0, 0}), 5.0004);
     }},
    {"parallels", "lines do not intersect\r",
     [](Figure& f) {
         f.node = f.point({0, 0});
         for (const double y : {0, 1}) f.tie(CONS_PT_ON_LINE, f.line({0, y}, {1, 0}));
     }},
    {"nested circles", "line cannot be tangent to the two circles\r",
     [](Figure& f) {
         f.node = f.line({0, 3}, {1, 0});
         f.tie(CONS_LINE_TAN_CIRCLE, f.circle({0, 0}, 2));
         // The centres are 0.5 apart and the radii differ by 1, so one circle lies inside the
         // other without touching it.
         f.tie(CONS_LINE_TAN_CIRCLE, f.circle({0.5, 0}, 3));
     }},
    {"points in a row", "Cannot generate circle - 3 points colinear\r",
     [](Figure& f) {
         f.node = f.circle({0, 5}, 5);
         for (const double x : {0, 1, 3}) f.tie(CONS_CIRCLE_THRU_PT, f.point({x, x}));
     }},
    {"one tangent twice", "Cannot generate circle\r",
     [](Figure& f) {
         f.node = f.circle({0, 5}, 5);
         f.tie(CONS_CIRCLE_THRU_PT, f.point({0, 10}));
         for (const double x : {0, 1}) f.tie(CONS_CIRCLE_TAN_LINE, f.line({x, 0}, {1, 0}));
     }},
    {"slot that fits", kNoRuleWorked, [](Figure& f) { betweenOpposedLines(f, 5); }},
    {"slot too wide", "Cannot generate circle - 2 defining lines parallel\r",
     [](Figure& f) { betweenOpposedLines(f, 4); }},
    {"ring that fits", kNoRuleWorked, [](Figure& f) { betweenConcentricCircles(f, 3); }},
    {"ring too wide", "Cannot generate circle - 2 defining circles concentric\r",
     [](Figure& f) { betweenConcentricCircles(f, 2); }},
};

TEST_F(RulesTest, SpecialFiguresStayOrSayWhyNot) {
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.name);
        Figure figure;
        test.draw(figure);
        EXPECT_STREQ(figure.place(), test.outcome);
        EXPECT_TRUE(test.outcome || figure.error() < 1e-9);
        // An undetermined node is not a contradiction: kNoRuleWorked records no conflict, the
        // other messages one.
        EXPECT_EQ(solution.conflicts.size(), test.outcome && test.outcome != kNoRuleWorked ? 1u : 0u);
    }
}

} // namespace
} // namespace cazmer
