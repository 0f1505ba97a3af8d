// Where the lines and the text of each class go. A text has 0.12 for each character and is 0.24 high; lines
// keep 0.1 away from it.
#include "host/shapes.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/dimensions/fixture.h"
#include "text/text.h"

#include <gmock/gmock.h>

namespace {

class Layout : public DimensionTest {};

constexpr int kLine = ITEM_LINE, kArrow = ITEM_LINE_ARROW_AT_START;

std::string horizontal(double span, const std::string& more = "") {
    return linear("/dimtype 1 /pt0 [0 0] /pt1 [" + std::to_string(span) + " 0] /dimoffset 1 " + more);
}

Vec3 onCircle(double radius, double degrees) {
    const double angle = degrees * std::numbers::pi / 180;
    return {1 + radius * std::cos(angle), 1 + radius * std::sin(angle), 0};
}

TEST_F(Layout, LinearHalvesGoWhereThereIsRoom) {
    // These come before the table, whose last case leaves a threshold that would move their texts outside.
    // Stubs that leave a text over or under the line are bridged.
    EXPECT_TRUE(runs(itemsOf(make(horizontal(4, "/autostyle 1"))).at(4), kLine, {0, 1, 0}, {4, 1, 0}));
    EXPECT_EQ(itemsOf(make(horizontal(4, "/autostyle 1 /dimtextpos 0"))).size(), 4u);
    // Under a text over the line beyond the second point, the first half runs to the text's far end.
    const Dimension beyond = make(horizontal(4, "/rottext 2"));
    dragHandle(beyond, 0, {3, 0, 0});
    EXPECT_TRUE(runs(itemsOf(beyond).at(0), kArrow, {4, 1, 0}, {0, 1, 0}));
    EXPECT_TRUE(runs(itemsOf(beyond).at(1), kArrow, {0, 1, 0}, {5.16, 1, 0}));
    // An underlined text has a line along the bottom of its box.
    EXPECT_TRUE(
        runs(itemsOf(make(horizontal(4, "/dimstyle 6"))).back(), kLine, {2.16, 0.78, 0}, {1.84, 0.78, 0}));

    struct Case {
        std::string script;
        double secondFrom, secondTo, firstFrom, firstTo; // x of the two halves
        double text;
    };
    const Case cases[] = {
        {horizontal(4), 4, 2.16, 0, 1.84, 2},
        {horizontal(4, "/rottext 2"), 4, 2, 0, 2, 2},
        {horizontal(4, "/arrowtype 9 /arrowdatumsize 0.5"), 3.75, 2.16, 0.25, 1.84, 2},
        {horizontal(4, "/autostyle 1"), 4, 4.4, 0, -0.4, 2},
        {horizontal(0.7), 0.7, 1.1, 0, -0.4, 0.35}, // no room for the arrows beside the text
        {horizontal(0.7, "/arrow-leader 1"), 0.7, 1.7, 0, -1, 0.35},
        {horizontal(0.3), 0.3, 0.7, 0, -0.4, 0.92},              // nor for the text
        {horizontal(0.5, "/text (wide)"), 0.5, 0, 0, 0.7, 1.04}, // for the arrows alone
        {horizontal(5, "/autooutside 10"), 5, 0, 0, 5.34, 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Dimension dimension = make(c.script);
        const std::vector<LineItem> items = itemsOf(dimension);
        EXPECT_TRUE(runs(items.at(0), kArrow, {c.secondFrom, 1, 0}, {c.secondTo, 1, 0}));
        EXPECT_TRUE(runs(items.at(1), kArrow, {c.firstFrom, 1, 0}, {c.firstTo, 1, 0}));
        EXPECT_TRUE(runs(items.at(2), kLine, {0, 0.08, 0}, {0, 1.08, 0}));
        EXPECT_NEAR(textCentreOf(dimension).x, c.text, kFloatRounding);
    }
}

// A positive offset puts the line on the left of the way from the first point to the second; a dimension
// square to a reference line starts from the nearer end of it, and is offset away from the farther.
TEST_F(Layout, TheOffsetLeadsToTheLeftOfTheMeasure) {
    const double diagonal = 1 / std::sqrt(2.0);
    const std::string reference = "[-1 -1] [-3 -3] aLine aPMeztorRef ";
    const std::pair<std::string, Vec3> cases[] = {
        {"/dimtype 1 /pt1 [4 0]", {2, 1, 0}},
        {"/dimtype 1 /pt1 [-4 0]", {-2, -1, 0}},
        {"/dimtype 0 /pt1 [0 4]", {-1, 2, 0}},
        {"/dimtype 0 /pt1 [0 -4]", {1, -2, 0}},
        {"/dimtype 2 /pt1 [4 0]", {2, 1, 0}},
        {"/dimtype 2 /pt1 [-3 4]", {-2.3, 1.4, 0}},
        {"/dimtype 3 /pt1 [3 0]", {2.25 + diagonal, 0.75 + diagonal, 0}},
    };
    for (const auto& [attributes, text] : cases) {
        const Dimension dimension = make(reference + linear(attributes + " /dimoffset 1"));
        EXPECT_TRUE(isNear(pointOf(dimension, "textpt"), text, kFloatRounding))
            << attributes << ": " << pointOf(dimension, "textpt");
    }
    EXPECT_TRUE(isNear(pointOf(make(reference + linear("/dimtype 3 /pt1 [3 0]")), "pt0"), {-1, -1, 0}));
    // An ordinate measures, with its sign, from (-1, -1) along the reference turned a quarter clockwise.
    for (const double x : {3.0, -3.0}) {
        const Dimension ordinate =
            make(reference + linear("/dimtype 3 /pt1 [" + std::to_string(x) + " 0]", "true 3"));
        EXPECT_NEAR(valueOf(ordinate), dot(Vec3{x + 1, 1, 0}, {diagonal, -diagonal, 0}), 1e-9) << x;
    }
}

// A datum arrowhead sits on its line, which starts half the datum size in from the tip, but for the base
// point of a running dimension.
TEST_F(Layout, DatumArrowsSetTheirLinesBack) {
    const std::string datum = "/arrowtype 9 /arrowdatumsize 0.5 ";
    const Vec3 tip = onCircle(2, 45),
               sixty{std::cos(std::numbers::pi / 3), std::sin(std::numbers::pi / 3), 0};
    const struct {
        std::string script;
        std::size_t item;
        Vec3 start;
    } cases[] = {
        {linear(datum + "/dimtype 1 /pt1 [4 0] /dimoffset 1", "true 4"), 0, {3.75, 1, 0}},
        {linear(datum + "/dimtype 1 /pt1 [4 0] /dimoffset 1", "true 4"), 1, {0, 1, 0}},
        {radial("[3.85 3.81]", datum + "/offset [2 1]"), 0, tip + unit(Vec3{1, 1, 0}) * 0.25},
        {radial("[1 4]", datum, "aRMeztorex") +
             " dup aInsert dup 1 aSelectHandle dup [0 0] [0.6 0.8] aDrag pop dup false aSelect dup aDelete",
         0,
         {1, 2.75, 0}},
        {angular(datum + "/dimoffset 1"), 2, {5, 1.25, 0}},
        {angular(datum + "/dimoffset 1"), 3, Vec3{1, 1, 0} + sixty * 4 + Vec3{sixty.y, -sixty.x, 0} * 0.25},
    };
    for (const auto& c : cases) {
        const Vec3 start = itemsOf(make(c.script)).at(c.item).start;
        EXPECT_TRUE(isNear(start, c.start, kFloatRounding))
            << c.script << " item " << c.item << " at " << start;
    }
    const LineItem across = itemsOf(make(radial("[1 4]", datum + "/dimtype 3"))).at(0);
    EXPECT_TRUE(runs(across, ITEM_LINE_BOTH_ARROWS, {1, 2.75, 0}, {1, -0.75, 0}));
}

TEST_F(Layout, WitnessLinesTakeTheirGapTiltAndEnds) {
    const std::string own = horizontal(4, "/gap 0.25 /extension 0.5 /witline 2 /arrow 1");
    EXPECT_TRUE(runs(itemsOf(make(own)).at(2), kLine, {4, 0.08, 0}, {4, 1.08, 0}));
    const std::vector<LineItem> items = itemsOf(make("true aDimPrefActivate " + own));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, kLine);
    EXPECT_TRUE(runs(items[2], kLine, {4, 0.25, 0}, {4, 1.5, 0}));

    const Dimension tilted = make(horizontal(4, "/gap 0 /extension 0.5 /dimsublineangle 0.125"));
    EXPECT_TRUE(runs(itemsOf(tilted).at(2), kLine, {0, 0, 0}, {-1.5, 1.5, 0}));
    EXPECT_TRUE(isNear(itemsOf(tilted).at(0).start, {3, 1, 0}, kFloatRounding));
    setAttribute(tilted.get(), "dimsublineangle", 0.25);
    EXPECT_EQ(realAttribute(tilted.get(), "dimsublineangle"), 0);

    // Tilted witness lines turn anticlockwise about their points, and the text keeps clear of where they
    // meet the line.
    const Dimension gapped = make(horizontal(4, "/gap 0.25 /extension 0.5 /dimsublineangle 0.125"));
    EXPECT_TRUE(isNear(itemsOf(gapped).at(2).start, Vec3{-1, 1, 0} * 0.25 / std::sqrt(2.0), kFloatRounding));
    dragHandle(gapped, 0, {1.1, 0, 0});
    EXPECT_TRUE(runs(itemsOf(gapped).at(0), kArrow, {3, 1, 0}, {-1, 1, 0}));

    // The line, and then the text, turn anticlockwise.
    const Dimension turned = make(horizontal(4, "/dimlineangle 1 6 div"));
    EXPECT_NEAR(valueOf(turned), 2, kFloatRounding);
    EXPECT_NEAR(length(cross(unit(pointOf(turned, "dimvect")), {0.5, std::sqrt(0.75), 0})), 0,
                kFloatRounding);
    const TextBox box = textBoxOf(make(horizontal(4, "/dimtextangle 0.125")));
    EXPECT_TRUE(isNear(unit(box[1] - box[0]), unit(Vec3{1, 1, 0}), kFloatRounding));
}

TEST_F(Layout, TurnedTextReadsRightwardsOrUpwardsOnItsSideOfTheLine) {
    const std::pair<const char*, Vec3> cases[] = {{"[4 0]", {1, 0, 0}},
                                                  {"[-4 0]", {1, 0, 0}},
                                                  {"[0 4]", {0, 1, 0}},
                                                  {"[0 -4]", {0, 1, 0}},
                                                  {"[-3 4]", {0.6, -0.8, 0}}};
    for (const auto& [end, reading] : cases)
        for (const int mode : {1, 2, 3}) {
            const Dimension dimension = make(linear(std::string("/dimtype 2 /dimoffset 1 /pt1 ") + end +
                                                    " /rottext " + std::to_string(mode)));
            const TextBox box = textBoxOf(dimension);
            const Vec3 up = cross({0, 0, 1}, reading);
            EXPECT_TRUE(isNear(unit(box[1] - box[0]), reading)) << end;
            EXPECT_TRUE(isNear(unit(box[0] - box[3]), up)) << end;
            const double lift = mode == 1 ? 0 : (mode == 2 ? 1 : -1) * 0.24 * (0.7 + 0.5);
            EXPECT_TRUE(
                isNear(textCentreOf(dimension), pointOf(dimension, "textpt") + up * lift, kFloatRounding))
                << end << mode;
        }
}

TEST_F(Layout, ChainsPlaceEachTextFromTheLast) {
    const std::pair<int, Vec3> cases[] = {{1, {3, 1.4, 0}}, {2, {3, 1, 0}}, {3, {5, 1, 0}}, {4, {4.2, 1, 0}}};
    for (const auto& [mode, text] : cases) {
        make(linear("/dimtype 1 /pt1 [2 0] /dimoffset 1", "true " + std::to_string(mode)));
        const Dimension next =
            make(linear("/dimtype 1 /pt0 [1 -1] /pt1 [5 -1]", "false " + std::to_string(mode)));
        EXPECT_TRUE(isNear(pointOf(next, "textpt"), text, kFloatRounding)) << mode;
    }
    // A running dimension always has room for its line, which runs from the text's side to the base point.
    const Dimension running = make(linear("/dimtype 1 /pt1 [0.3 0] /dimoffset 1", "true 4"));
    EXPECT_TRUE(runs(itemsOf(running).at(0), kArrow, {0.3, 1, 0}, {0, 1, 0}));
    // A running chain has arrowheads at its base point only on its first dimension.
    EXPECT_EQ(intAttribute(make(linear("/dimtype 1 /pt1 [2 0]", "true 4")).get(), "arrow"), 3);
    EXPECT_EQ(intAttribute(make(linear("/dimtype 1 /pt1 [4 0]", "false 4")).get(), "arrow"), 2);
    dragHandle(make(linear("/dimtype 1 /pt1 [2 0] /dimoffset 1", "true 2")), 0, {0, 2, 0});
    EXPECT_TRUE(
        isNear(pointOf(make(linear("/dimtype 1 /pt0 [2 0] /pt1 [4 0]", "false 2")), "textpt"), {3, 3, 0}));
}

TEST_F(Layout, AnOrdinateLeaderStepsAsideToItsText) {
    const Dimension dimension = make(linear("/dimtype 1 /pt1 [2 0] /dimoffset 3.08", "true 3"));
    dragHandle(dimension, 0, {1, 0, 0});
    const std::vector<LineItem> items = itemsOf(dimension);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(runs(items[2], kLine, {2, 0.08, 0}, {2, 1.08, 0}));
    EXPECT_TRUE(runs(items[1], kLine, {2, 1.08, 0}, {3, 2.08, 0}));
    EXPECT_TRUE(runs(items[0], kLine, {3, 2.08, 0}, {3, 2.86, 0}));

    // A leader square to the text ends at its middle; one along it, at its near end.
    EXPECT_TRUE(isNear(textCentreOf(dimension), {3, 3.08, 0}, kFloatRounding));
    const Dimension level = make(linear("/dimtype 0 /pt1 [0 2] /dimoffset 3.08", "true 3"));
    EXPECT_TRUE(isNear(textCentreOf(level), {-3.08 - 0.06, 2, 0}, kFloatRounding));
    dragHandle(level, 0, {6, 0, 0});
    EXPECT_TRUE(isNear(textCentreOf(level), {2.92 + 0.06, 2, 0}, kFloatRounding));
    // The leader belongs to the measured end.
    EXPECT_TRUE(itemsOf(make(linear("/dimtype 1 /pt1 [2 0] /witline 1", "true 3"))).empty());
}

TEST_F(Layout, TheTextKeepsItsRatioAndOffsetWhenLinkedPointsMove) {
    const Dimension dimension =
        make("/edge [0 0] [4 0] aLine def " + horizontal(4) + " dup edge aLinkPoints pop");
    dragHandle(dimension, 0, {-1, 1, 0});
    outputOf("edge /pt1 [8 1] aSet");
    EXPECT_EQ(shownText(dimension), "8");
    EXPECT_TRUE(isNear(textCentreOf(dimension), {2, 3, 0}, kFloatRounding));
    dragHandle(dimension, 2, {-4, -1, 0});
    EXPECT_TRUE(isNear(textCentreOf(dimension), {1, 2, 0}, kFloatRounding));

    // Beyond either point, the text keeps its distance from it.
    for (const auto& [x, after] : {std::pair(5.0, 9.0), std::pair(-1.0, -1.0)}) {
        const Dimension beyond =
            make("/edge [0 0] [4 0] aLine def " + horizontal(4) + " dup edge aLinkPoints pop");
        dragHandle(beyond, 0, Vec3{x, 2, 0} - pointOf(beyond, "textpt"));
        outputOf("edge /pt1 [8 1] aSet");
        EXPECT_TRUE(isNear(pointOf(beyond, "textpt"), {after, 3, 0}, kFloatRounding)) << x;
    }
}

TEST_F(Layout, LinesSurviveAViewThatSeesThemEdgeOn) {
    const Dimension dimension = make(horizontal(4));
    const Look expected(dimension);
    standin::setStandardView(standin::StandardView::Front);
    hostUpdateObject(dimension.get(), 0);
    EXPECT_TRUE(lookAlike(Look(dimension), expected));
}

TEST_F(Layout, AnExplodedDimensionIsItsLinesArrowheadsAndText) {
    const std::string script = horizontal(4, "/arrowtype 1 /colorno 3");
    const std::vector<Held<>> parts = objectsFrom(script + " aExplode");
    ASSERT_EQ(parts.size(), 2u + 2 + 4 + 1);
    const TextBox box = textBoxOf(make(script));
    const Bounds text = boundsOf(parts.back().get());
    EXPECT_TRUE(boundsAreNear(text, {box[3], box[1]}, 0.001));
    EXPECT_EQ(textAttribute(parts.back().get(), "string"), "4");

    int barbsAtTips = 0;
    for (const Held<>& part : parts) {
        EXPECT_EQ(part->color, 3);
        const auto* line = objectAs<LineObject>(part.get(), "line");
        if (!line) continue;
        const Vec3 from = *line->start, to = *line->end;
        EXPECT_TRUE(std::max(from.x, to.x) < text.min.x || std::min(from.x, to.x) > text.max.x);
        if (from.x == to.x || from.y == to.y) continue;
        for (const Vec3& tip : {Vec3{0, 1, 0}, Vec3{4, 1, 0}})
            barbsAtTips += isNear(from, tip) || isNear(to, tip);
    }
    EXPECT_EQ(barbsAtTips, 4);
}

TEST_F(Layout, AnExplodedTextStaysOneRunOnlyOnRequest) {
    for (const int simple : {1, 0}) {
        EXPECT_EQ(SetFlattenToSimpleText(simple), simple);
        const Held<> text = objectsFrom(horizontal(4) + " aExplode").back();
        EXPECT_EQ(static_cast<TextObject&>(*text).has(TEXT_ONE_RUN), simple != 0);
    }
}

TEST_F(Layout, ARadialLeaderStartsAtAWholeDegreeAndLandsAtItsText) {
    const Dimension dimension = make(radial("[3.85 3.81]", "/offset [2 1]")); // at 44.6 degrees
    const Vec3 tip = onCircle(2, 45);
    EXPECT_EQ(textAttribute(dimension.get(), "class"), "radmeztor");
    EXPECT_TRUE(runs(itemsOf(dimension).at(0), kArrow, tip, tip + Vec3{1, 1, 0}));
    EXPECT_TRUE(runs(itemsOf(dimension).at(1), kLine, tip + Vec3{1, 1, 0}, tip + Vec3{1.9, 1, 0}));

    dragHandle(dimension, 2, onCircle(2, 225) - tip);
    EXPECT_TRUE(isNear(pointOf(dimension, "textpt"), onCircle(2, 225) - Vec3{2, 1, 0}, kFloatRounding));

    // By default the text lies 3 text sizes out from the circle point, and 6 more times the cosine of its
    // angle.
    EXPECT_TRUE(isNear(pointOf(make(radial("[4 1]", "")), "textpt"), {3 + 9 * 0.2, 1, 0}, kFloatRounding));

    const std::vector<LineItem> level = itemsOf(make(radial("[4 1]", "/offset [2 0]")));
    ASSERT_EQ(level.size(), 1u);
    EXPECT_TRUE(runs(level[0], kArrow, {3, 1, 0}, {4.9, 1, 0}));
}

// A text level with a horizontal radius sits above or below its point, on the far side from the line; a text
// on a radius that runs to the centre breaks it.
TEST_F(Layout, ARadiusTextSitsBesideOrOnItsLine) {
    const Dimension below = make(radial("[4 1]", "/offset [2 1]")); // the offset leads away from the centre
    EXPECT_TRUE(isNear(pointOf(below, "textpt"), {5, 0, 0}));
    EXPECT_TRUE(isNear(textCentreOf(below), {5, -0.12, 0}, kFloatRounding));
    EXPECT_TRUE(runs(itemsOf(below).at(1), kLine, {5, 1, 0}, {5, 0.1, 0})); // to its box

    const Dimension on = make(radial("[0 2]", "/dimtype 1")); // picked inside the circle
    const Vec3 tip = onCircle(2, 135), half = (tip + Vec3{1, 1, 0}) / 2, corner{0.16, -0.16, 0};
    EXPECT_TRUE(isNear(textCentreOf(on), half, kFloatRounding));
    EXPECT_TRUE(runs(itemsOf(on).at(0), kArrow, tip, half - corner));
    EXPECT_TRUE(runs(itemsOf(on).at(1), kLine, {1, 1, 0}, half + corner));

    // A landing that would start inside the box round the text is not drawn.
    const Dimension close = make(radial("[3.85 3.81]", "/offset [0.35 0.3]"));
    const Vec3 knee = onCircle(2, 45) + Vec3{0.3, 0.3, 0};
    EXPECT_TRUE(runs(itemsOf(close).at(1), kLine, knee, knee));
}

TEST_F(Layout, ADiameterIsBrokenOnlyByATextOnIt) {
    const Dimension inside = make(radial("[1 2]", "/dimtype 3"));
    EXPECT_EQ(textAttribute(inside.get(), "class"), "diameztor");
    EXPECT_TRUE(runs(itemsOf(inside).at(0), kArrow, {1, 3, 0}, {1, 1.22, 0}));
    EXPECT_TRUE(runs(itemsOf(inside).at(1), kArrow, {1, -1, 0}, {1, 0.78, 0}));
    setAttribute(inside.get(), "rottext", 2);
    EXPECT_TRUE(runs(itemsOf(inside).at(0), kArrow, {1, 3, 0}, {1, 1, 0}));

    for (int degrees = 10; degrees < 360; degrees += 20) {
        const Vec3 pick = onCircle(3, degrees);
        const Dimension outside = make(radial(
            '[' + std::to_string(pick.x) + ' ' + std::to_string(pick.y) + ']', "/dimtype 3 /rottext 1"));
        const Vec3 nearEdge = textCentreOf(outside) - withLength(pick - Vec3{1, 1, 0}, 0.16);
        EXPECT_TRUE(
            runs(itemsOf(outside).at(0), ITEM_LINE_BOTH_ARROWS, onCircle(2, degrees), onCircle(-2, degrees)));
        EXPECT_TRUE(runs(itemsOf(outside).at(1), kLine, onCircle(2, degrees), nearEdge)) << degrees;
        // Along the line, reading rightwards, seen from the front.
        const Vec3 outwards = unit(pointOf(outside, "cirpt") - Vec3{1, 1, 0}),
                   reading = outwards.x > 0 ? outwards : -outwards;
        const TextBox box = textBoxOf(outside);
        EXPECT_TRUE(isNear(unit(box[1] - box[0]), reading) &&
                    isNear(unit(box[0] - box[3]), cross({0, 0, 1}, reading)))
            << degrees;
    }
}

TEST_F(Layout, AJoggedRadiusBendsTowardsItsJogPoint) {
    const Dimension dimension = make(radial("[1 4]", "", "aRMeztorex"));
    EXPECT_EQ(itemsOf(dimension).size(), 1u); // a plain radius at first
    dragHandle(dimension, 1, {0.6, 0.8, 0});
    const std::vector<LineItem> items = itemsOf(dimension);
    EXPECT_TRUE(runs(items.at(0), kArrow, {1, 3, 0}, {1, 2.2, 0}));
    EXPECT_TRUE(runs(items.at(1), kLine, {1, 2.2, 0}, {1.84, 2.12, 0}));
    EXPECT_TRUE(runs(items.at(2), kLine, {1.84, 2.12, 0}, {1.6, 1.8, 0}));
    EXPECT_EQ(textAttribute(dimension.get(), "class"), "rmeztorex");
    // The text reads rightwards or upwards along the piece that it is nearer to.
    const auto reading = [&] {
        const TextBox box = textBoxOf(dimension);
        return std::pair(unit(box[1] - box[0]), unit(box[0] - box[3]));
    };
    EXPECT_TRUE(isNear(reading().first, {0, 1, 0}) && isNear(reading().second, {-1, 0, 0}));
    dragHandle(dimension, 0, Vec3{2.2, 2.6, 0} - pointOf(dimension, "textpt"));
    EXPECT_TRUE(isNear(reading().first, {0.6, 0.8, 0}) && isNear(reading().second, {-0.8, 0.6, 0}));
    EXPECT_EQ(resultOf("[0 0] [1 1] 2 aCircle 5 aRMeztor aCount"), "0");
}

TEST_F(Layout, AngularArcsRunFromTheLinesToTheText) {
    const auto arcsOf = [](const Dimension& dimension) {
        return std::pair(itemsOf(dimension).at(2), itemsOf(dimension).at(3));
    };
    const Dimension dimension = make(angular("/dimoffset 1"));
    EXPECT_TRUE(isNear(textCentreOf(dimension), onCircle(4, 30), kFloatRounding));
    EXPECT_TRUE(runs(itemsOf(dimension).at(1), kLine, onCircle(2.1, 60), onCircle(4.1, 60)));
    const auto [first, second] = arcsOf(dimension);
    EXPECT_TRUE(isNear(first.start, onCircle(4, 0)) && isNear(second.start, onCircle(4, 60)));
    EXPECT_NEAR(first.end.y, 3 - 0.22, kFloatRounding);
    EXPECT_NEAR(second.end.y, 3 + 0.22, kFloatRounding);

    dragHandle(dimension, 0, onCircle(4, -30) - onCircle(4, 30));
    EXPECT_TRUE(runs(arcsOf(dimension).first, ITEM_ARC_ARROW_AT_START, onCircle(4, 0), onCircle(4, 60)));
    EXPECT_NEAR(arcsOf(dimension).second.end.y, -1 + 0.22, kFloatRounding);

    const Dimension outer = make(withShift(angular("/dimoffset 1"))), narrow = make(angular("", "[4 1.2]"));
    EXPECT_TRUE(isNear(textCentreOf(outer), onCircle(4, 210), kFloatRounding));
    for (const Dimension& outwards : {outer, narrow}) {
        EXPECT_TRUE(isNear(arcsOf(outwards).first.normal, {0, 0, -1}));
        EXPECT_TRUE(isNear(arcsOf(outwards).second.normal, {0, 0, 1}));
    }
}

// Each piece of the arc of an angle or an arc length: where it starts and ends, in degrees about the centre
// (1, 1), and which way it turns. A piece that meets a text ends where it enters the text's box (0.1 round
// the text); under a text over the arc, it runs on to the far end of the text; with no room, it turns
// outwards.
TEST_F(Layout, ArcPiecesRunFromTheirEndsToTheText) {
    struct Piece {
        double from, to, turn;
    };
    struct Case {
        const char* name;
        std::string script;
        std::optional<double> textAt; // where the text is dragged to along its arc, in degrees
        Piece first, second;
    };
    const auto degrees = [](double radians) { return radians * 180 / std::numbers::pi; };
    // Beside a text of n characters centred `lift` off the arc, the corners of its box nearer to the arc.
    const auto besideText = [&](double radius, double lift, double margin, int characters) {
        const double level = radius + lift + (lift > 0 ? -1 : 1) * (0.12 + margin);
        return degrees(std::atan2(0.06 * characters + margin, level));
    };
    const double over = 0.8 * 0.24; // a text over the arc is lifted by 0.8 of its height
    // Turned outwards, a piece is 2 pi / 3.5 as long as the arrowhead: so many turns against the radius.
    const auto stub = [](double radius) { return 360 * 0.2 / (3.5 * radius); };
    const double narrowRadius = 0.75 + std::hypot(3, 0.2), narrowAngle = degrees(std::atan2(0.2, 3));
    const std::string angle = angular("/dimoffset 1"), outer = withShift(angle),
                      overAngle = angular("/dimoffset 1 /rottext 2"), halfTurn = "[3 1] [1 1] [-1 1] aArc";
    const Case cases[] = {
        {"over the arc",
         overAngle,
         {},
         {0, 30 + besideText(4, -over, 0.1, 3), 1},
         {60, 30 - besideText(4, -over, 0.1, 3), -1}},
        {"beyond the second line", angle, 90, {0, degrees(std::acos(0.28 / 4)), 1}, {60, 0, -1}},
        {"outer, over the arc",
         withShift(overAngle),
         {},
         {0, 210 - besideText(4, over, 0.1, 4), -1},
         {60, 210 + besideText(4, over, 0.1, 4), 1}},
        {"outer, in the inner angle",
         outer,
         30,
         {0, 60, -1},
         {60, degrees(std::asin(1.78 / 4)), 1}}, // meets the bottom of the text from the first line
        {"narrow",
         angular("", "[4 1.2]"),
         {},
         {0, -stub(narrowRadius), -1},
         {narrowAngle, narrowAngle + stub(narrowRadius), 1}},
        {"near the first line", angle, 5, {0, -stub(4), -1}, {60, 60 + stub(4), 1}},
        {"arc length",
         arcLength(halfTurn),
         {},
         {0, degrees(std::acos(0.4 / 2.75)), 1},
         {180, 180 - degrees(std::acos(0.4 / 2.75)), -1}},
        {"arc length, over",
         arcLength(halfTurn, "/rottext 2"),
         {},
         {0, 90 + besideText(2.75, over, 0, 5), 1},
         {180, 90 - besideText(2.75, over, 0, 5), -1}},
        {"arc length, beyond its end",
         arcLength(halfTurn),
         200,
         {0, 180 + degrees(std::asin(std::sin(std::numbers::pi / 9) - 0.22 / 2.75)), 1}, // the top of its box
         {180, 0, -1}},
    };
    const auto near = [](double actual, double expected) {
        return std::abs(std::remainder(actual - expected, 360)) < 1e-4;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Dimension dimension = make(c.script);
        if (c.textAt) {
            const Vec3 text = pointOf(dimension, "textpt");
            dragHandle(dimension, 0, onCircle(distance(text, {1, 1, 0}), *c.textAt) - text);
        }
        std::vector<LineItem> arcs;
        std::ranges::copy_if(itemsOf(dimension), std::back_inserter(arcs),
                             [](const LineItem& item) { return item.kind == ITEM_ARC_ARROW_AT_START; });
        ASSERT_EQ(arcs.size(), 2u);
        for (const auto& [arc, piece] : {std::pair(arcs[0], c.first), std::pair(arcs[1], c.second)}) {
            const auto at = [](const Vec3& point) {
                return std::atan2(point.y - 1, point.x - 1) * 180 / std::numbers::pi;
            };
            EXPECT_TRUE(near(at(arc.start), piece.from) && near(at(arc.end), piece.to) &&
                        arc.normal.z == piece.turn)
                << "from " << at(arc.start) << " to " << at(arc.end) << " turning " << arc.normal.z;
        }
    }
}

// A change made in a view lays the text out for that view's side too, before any drawing, and the side that
// it was last laid out for stays until it is changed again: a draw from behind turns over only what it draws.
TEST_F(Layout, AnAngleSeenFromBehindTurnsItsTextOver) {
    for (const char* mode : {"", "/rottext 2"}) {
        const Dimension dimension = make(angular(mode));
        const auto facing = [&] {
            const TextBox box = textBoxOf(dimension);
            return unit(cross(box[1] - box[0], box[0] - box[3]));
        };
        const auto drawnFacing = [&] {
            hostDrawObject(dimension.get());
            return facing();
        };
        standin::setViewDirection({0, 0, 1}, {0, 1, 0});
        EXPECT_TRUE(isNear(drawnFacing(), {0, 0, 1})) << mode;
        standin::setViewDirection({0, 0, -1}, {0, 1, 0});
        EXPECT_TRUE(isNear(drawnFacing(), {0, 0, 1})) << mode;
        transform(dimension, translationMatrix({0.5, 0, 0}));
        EXPECT_TRUE(isNear(facing(), {0, 0, -1})) << mode;
        standin::setViewDirection({0, 0, 1}, {0, 1, 0});
        EXPECT_TRUE(isNear(drawnFacing(), {0, 0, -1})) << mode;
        transform(dimension, translationMatrix({0.5, 0, 0}));
        EXPECT_TRUE(isNear(facing(), {0, 0, 1})) << mode;
    }
}

// Drawn from behind, an angle shows pixel for pixel what its twin made from behind, and so laid out for that
// side, shows; and the draw leaves its layout as it was. Texts level, broken in and over the arc, of an outer
// angle, of one whose plane faces away and of one in a tilted plane.
TEST_F(Layout, AnAngleDrawnFromBehindShowsWhatItsTwinLaidOutThereShows) {
    const std::string tilted = "[[4 1 0] [1 1 0] aLine [1 3 2] [1 1 0] aLine] [/textsize 0.2] aAMeztor";
    const std::string made[] = {angular(""),
                                angular("/rottext 1"),
                                angular("/rottext 2"),
                                withShift(angular("/dimoffset 1")),
                                "[[1 4] [1 1] aLine [4 1] [1 1] aLine] [/textsize 0.2] aAMeztor",
                                tilted};
    const auto drawnFromBehind = [](const Dimension& dimension) {
        standin::setViewDirection({0, 0, -1}, {0, 1, 0});
        standin::setViewCentre({2.5, 2.5, 0}, 60);
        const standin::Recorder drawn;
        hostDrawObject(dimension.get());
        return drawn.image();
    };
    for (const std::string& script : made) {
        SCOPED_TRACE(script);
        standin::setViewDirection({0, 0, 1}, {0, 1, 0});
        const Dimension dimension = make(script);
        standin::setViewDirection({0, 0, -1}, {0, 1, 0});
        const Dimension twin = make(script);
        const Look stored(dimension);
        const standin::Image image = drawnFromBehind(dimension);
        EXPECT_GT(image.ink(), 100);
        EXPECT_TRUE(image == drawnFromBehind(twin));
        EXPECT_TRUE(lookAlike(Look(dimension), stored));
    }
}

TEST_F(Layout, PickedLinesGiveTheAngleBetweenTheEndsPicked) {
    outputOf("[-2 0] [2 0] aLine aInsert [-1 -1] [1 1] aLine aInsert [0 -2] 0.5 aCircle aInsert");
    const auto pick = [](const char* second) {
        return std::string(second) + " aMouseClick [1.5 0] aToPixel [] aAMeztorAddPt";
    };
    EXPECT_EQ(resultOf(pick("[0.8 0.8]") + ' ' + pick("[-0.8 -0.8]")), "true true");
    const std::vector<ObjectHeader*> all = standin::drawingObjects();
    EXPECT_NEAR(*getCazmerValueP(all.at(3)), 45, 1e-9);
    EXPECT_NEAR(*getCazmerValueP(all.at(4)), 135, 1e-9);
    // The text is on the bisector of the sides through the ends picked.
    const auto towardsText = [&](int index) { return unit(pointAttribute(all.at(index), "textpt").value()); };
    EXPECT_TRUE(isNear(towardsText(3), {std::cos(std::numbers::pi / 8), std::sin(std::numbers::pi / 8), 0}));
    EXPECT_TRUE(isNear(towardsText(4),
                       {std::cos(-3 * std::numbers::pi / 8), std::sin(-3 * std::numbers::pi / 8), 0}));

    EXPECT_EQ(outcomeOf(pick("[0.5 -2]")).status, ERR_NOT_LINE);
    EXPECT_EQ(outcomeOf("[1.5 0] aToPixel [] aAMeztorAddPt").status, OP_FAILED);
    EXPECT_EQ(outcomeOf("[0 0] [1 1] aLine [] aAMeztor").status, OP_FAILED);
}

TEST_F(Layout, ArcLengthWitnessLinesAreParallelBelowAHalfTurn) {
    const std::vector<LineItem> half = itemsOf(make(arcLength("[3 1] [1 1] [-1 1] aArc", "/dimoffset 1")));
    EXPECT_TRUE(runs(half.at(0), kLine, {3.1, 1, 0}, {4.1, 1, 0}));
    const std::vector<LineItem> less =
        itemsOf(make(arcLength("[2.2 2.6] [1 1] [-0.2 2.6] aArc", "/dimoffset 1")));
    const double top = 1 + std::sqrt(9 - 1.44);
    EXPECT_TRUE(runs(less.at(0), kLine, {2.2, 2.7, 0}, {2.2, top + 0.1, 0}));
    EXPECT_TRUE(runs(less.at(1), kLine, {-0.2, 2.7, 0}, {-0.2, top + 0.1, 0}));
    EXPECT_EQ(less.back().kind, ITEM_ARC_SYMBOL);

    // Over its value the symbol spans the top of the text's box, or of the box 0.1 round a text over the arc.
    for (const char* mode : {"", "/rottext 2"}) {
        const Dimension dimension = make(arcLength("[3 1] [1 1] [-1 1] aArc", mode));
        const bool over = *mode != 0;
        const TextBox box = textBoxOf(dimension, over ? 0 : 0.1);
        const LineItem symbol = itemsOf(dimension).back();
        const Vec3 start = over ? lerp(box[1], box[0], 0.1) : lerp(box[1], box[3], 0.15),
                   end = over ? lerp(box[0], box[1], 0.1) : lerp(box[0], box[2], 0.15);
        EXPECT_TRUE(isNear(symbol.start, start, kFloatRounding) && isNear(symbol.end, end, kFloatRounding))
            << mode;
        // The box reaches no farther round than the arc.
        EXPECT_NEAR(boundsOf(dimension.get()).min.y, 1, kFloatRounding) << mode;
    }
}

// Seen from above the arc runs anticlockwise, whichever way it was drawn.
TEST_F(Layout, AClockwiseArcIsMeasuredFromAbove) {
    const std::string clockwise = "[1 3] [2 sqrt 1 add dup] [3 1] aArc3";
    const Dimension length = make(arcLength(clockwise));
    EXPECT_NEAR(valueOf(length), std::numbers::pi, 1e-9);
    EXPECT_TRUE(isNear(pointOf(length, "pt0"), {3, 1, 0}));
    const Dimension radius = make("[3 3] aToPixel " + clockwise + " [] aRMeztor");
    EXPECT_TRUE(isNear(pointOf(radius, "normal"), {0, 0, 1}));
}

// The text keeps its share of the arc, before the start or along it, when a linked end moves.
TEST_F(Layout, AnArcLengthTextKeepsItsShareOfTheArc) {
    for (const double degrees : {30.0, -30.0}) {
        const Dimension dimension = make("/edge [1 3] [5 5] aLine def " +
                                         arcLength("[3 1] [1 1] [1 3] aArc") + " dup edge aLinkPoints pop");
        dragHandle(dimension, 0, onCircle(2.75, degrees) - pointOf(dimension, "textpt"));
        const Vec3 end = onCircle(2, 135);
        outputOf("edge /pt0 [" + std::to_string(end.x) + ' ' + std::to_string(end.y) + "] aSet");
        EXPECT_NEAR(valueOf(dimension), 1.5 * std::numbers::pi, 1e-5);
        EXPECT_TRUE(isNear(pointOf(dimension, "textpt"), onCircle(2.75, 1.5 * degrees), kFloatRounding))
            << degrees << ": " << pointOf(dimension, "textpt");
    }
}

TEST_F(Layout, AThreePointArcKeepsItsMiddleWhenAnEndMoves) {
    const Dimension dimension = hold(duplicate(make(arcLength("[1 0] [0 1] [-1 0] aArc3")).get()));
    transform(dimension, translationMatrix({5, 0, 0}));
    dragHandle(dimension, 2, {1, -1, 0});
    EXPECT_NEAR(valueOf(dimension), 1.5 * std::numbers::pi, 1e-9);

    const Look before(dimension);
    const Vec3 intoLine{-1, 3, 0};
    standin::selectHandle(dimension.get(), 2);
    sendMessage(dimension.get(), CM_MOVE_HANDLES, &intoLine);
    EXPECT_TRUE(lookAlike(Look(dimension), before));
    EXPECT_THAT(standin::reports().alerts, testing::ElementsAre(testing::HasSubstr("Not Colinear")));

    const Dimension centred = hold(duplicate(make(arcLength("[3 1] [1 1] [1 3] aArc")).get()));
    dragHandle(centred, 2, {-2, -2, 0});
    EXPECT_TRUE(isNear(pointOf(centred, "ctrpt"), {1, 1, 0}));
}

TEST_F(Layout, AnArcLengthReplacesAnArcAndNothingElse) {
    EXPECT_EQ(resultOf("[1 0] [0 0] [0 1] aArc dup aInsert [] aArclenMeztor exch pop aAll aCount"), "0 0");
    EXPECT_EQ(resultOf("[0 0] 1 aCircle dup aInsert [] aArclenMeztor aAll aCount"), "null 1 1");
    EXPECT_EQ(resultOf("[0 0] [1 1] aLine dup aInsert [] aArclenMeztor aAll aCount"), "null 1 2");
    EXPECT_EQ(standin::reports().alerts.size(), 2u);
}

} // namespace
