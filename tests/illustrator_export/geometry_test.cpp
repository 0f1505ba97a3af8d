// Pens, curves, arrowheads and composite objects.
#include "dimensions/meztor.h"
#include "host/curves.h"
#include "host/shapes.h"
#include "tests/illustrator_export/annotated.h"

#include <set>

namespace {

// Checks the operators that an export writes for lines, arcs, splines, fills, instances and
// composite objects. A test builds its objects from scripts or factories, exports them, and
// compares either literal stretches of the body, which pin order and style, or the segments that
// paintedSegments reads back, where shape or count matters. Setting up makes one drawing unit one
// point before these definitions run, so scripts and expected output mostly share the same
// numbers.
constexpr std::string_view kSamples = R"(
    /identity [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] def
    /red { dup /colorno 1 aSet } def
    /dashed { dup /linefontno 2 aSet } def
    /square [[0 0] [9 0] aLine [9 9] [0 9] aLine [9 9] [9 0] aLine red [0 9] [0 0] aLine] def
    /placed { (s) identity aSymbol [1 0 0 100 0 1 0 0 0 0 1 0 0 0 0 1] aInstance } def
)";

class ExportGeometry : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        drawInPoints();
        outputOf(kSamples);
    }

    // The body of a drawing of what the script makes, alone.
    std::string bodyOf(const std::string& script, std::string_view options = kUnchained) {
        // Deleting everything first makes the body that of this script alone. The script has to
        // leave its result on the stack for aInsert.
        outputOf("aAll aDelete " + script + " aInsert");
        return exportedBody(options);
    }
};

std::set<std::string> paintsOf(const std::string& body) {
    std::set<std::string> paints;
    for (const PaintedSegment& segment : paintedSegments(body)) paints.insert(segment.paint);
    return paints;
}

// Each scan is finer than the last, around the nearest place so far.
double distanceFrom(ObjectHeader* curve, const Vec3& point) {
    std::pair nearest{HUGE_VAL, 0.5};
    // The first pass takes 201 samples over the whole of 0 to 1. A later one goes five new steps
    // either way, which is one old step, so it reaches both neighbours of the best sample.
    for (double step = 0.005, reach = 100; step > 1e-7; step /= 5, reach = 5) {
        const double middle = nearest.second;
        for (double i = -reach; i <= reach; ++i) {
            const double t = std::clamp(middle + i * step, 0.0, 1.0);
            Vec3 place{};
            hostEvalCurvePoint(curve, t, place);
            nearest = std::min(nearest, {distance(place, point), t});
        }
    }
    return nearest.first;
}

TEST_F(ExportGeometry, WidthsAreOnPaperAndDashesToScale) {
    // An inch of 25.4 mm at scale 0.5 is 36 points. The dashes shrink with the scale, while the
    // pen keeps its width on paper. The two dashed lines share one setting of the style, written
    // again only when the red line needs another.
    outputOf("true aSetMetric 0.5 aSetDrawingScale /line { [0 0] [25.4 0] aLine } def");
    standin::currentStyle().pen = 4 << kPenWeightShift;
    EXPECT_THAT(bodyOf("[line dashed line dashed line red dup /linefontno 31 aSet]"),
                HasSubstr("0 J 0 j 1.8 w 4 M [4.5  2.25 ]0 d\n0 XR\n0 0 m\n36 0 L\nS\n0 0 m\n36 0 L\nS\n"
                          "0 R\n1 0 0 XA\n0 J 0 j 1.8 w 4 M [1 3]0 d\n0 XR\n0 0 m\n"));
}

TEST_F(ExportGeometry, ArcsAreCubicsOfAtMost45Degrees) {
    // The third point of an arc gives only a direction: 17.632698 over 100 is the tangent of 10
    // degrees. Sweeps of 10, 90, 180 and 360 degrees need 1, 2, 4 and 8 cubics. The ellipse's
    // second axis points down, so its quarter runs from bottom to left.
    const std::tuple<const char*, std::size_t, Vec3> cases[] = {
        {"[50 0] [0 0] [100 17.632698] aArc", 1, {49.2404, 8.68241}},
        {"[50 0] [0 0] [0 1] aArc", 2, {0, 50}},
        {"[50 0] [0 0] [-1 0] aArc", 4, {-50, 0}},
        {"[0 0] 50 aCircle", 8, {50, 0}},
        {"[0 0] [50 0] [0 -50] 0.25 0.5 aEllipse", 2, {-50, 0}},
    };
    for (const auto& [script, count, end] : cases) {
        const std::vector<PaintedSegment> segments = paintedSegments(bodyOf(script));
        ASSERT_EQ(segments.size(), count) << script;
        EXPECT_TRUE(isNear(segments.back().pointAt(1), end, 1e-4)) << script;
        // A cubic over 45 degrees strays from this circle by about 0.0002, one over 90 degrees by
        // about 0.013, so the tolerance also catches arcs cut too coarsely.
        for (const PaintedSegment& segment : segments)
            for (const double t : {0.2, 0.5}) EXPECT_NEAR(length(segment.pointAt(t)), 50, 4e-4) << script;
    }
}

TEST_F(ExportGeometry, SplinesOfEveryOrderKeepTheirShape) {
    const std::vector<Vec3> points{{0, 0},   {90, 300},   {200, -100}, {400, 250},
                                   {450, 0}, {300, -200}, {100, -90}};
    // The number of segments, where they are exact.
    const std::pair<SplineRec*, std::size_t> cases[] = {
        {makeSpline(2, points), 6}, {makeSpline(3, points), 5}, {makeSpline(4, points), 4},
        {makeSpline(5, points), 0}, {makeSpline(7, points), 0}, {makeRationalCircle(300), 0}};
    for (const auto& [spline, exactCount] : cases) {
        SCOPED_TRACE(spline->order);
        outputOf("aAll aDelete");
        insert(spline, 1);
        const std::vector<PaintedSegment> segments = paintedSegments(exportedBody());
        EXPECT_TRUE(exactCount ? segments.size() == exactCount : segments.size() < 100) << segments.size();
        EXPECT_EQ(segments.front().paint, "stroke 1 0 0 0.45 []0 ");
        EXPECT_TRUE(isNear(segments.front().pointAt(0), *pointAttribute(spline, "startpt"), 1e-3));
        EXPECT_TRUE(isNear(segments.back().pointAt(1), *pointAttribute(spline, "endpt"), 1e-3));
        // The nearest distance is measured, not that to the point of equal parameter, since the
        // pieces need not run at the spline's own pace.
        for (const PaintedSegment& segment : segments)
            for (const double t : {0.3, 0.5, 0.8}) EXPECT_LT(distanceFrom(spline, segment.pointAt(t)), 0.01);
    }
}

TEST_F(ExportGeometry, ArrowheadsOfALineComeBeforeIt) {
    // The line keeps its full run from 100 to 200. Type 0 is a filled head 8 long with a notch at
    // 6, type 4 a slash through the end, and type 10 a triangle standing outside the line, from
    // 100 back to 92.
    const std::pair<int, const char*> cases[] = {
        {0, "1 0 0 Xa\n108 -2 m\n100 0 L\n108 2 L\n106 0 L\n108 -2 L\nB\n"
            "192 2 m\n200 0 L\n192 -2 L\n194 0 L\n192 2 L\nB\n100 0 m\n200 0 L\nS\n"},
        {4, "0 XR\n102 -2 m\n98 2 L\nS\n198 2 m\n202 -2 L\nS\n100 0 m\n"},
        {10, "0 XR\n100 0 m\n92 -8 L\n92 8 L\n100 0 L\nS\n200 0 m\n"},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_THAT(bodyOf("[100 0] [200 0] aLine red dup [/arrows 3 /arrowsize 8 /arrowtype " +
                           std::to_string(type) + "] aApply"),
                    HasSubstr(expected));
}

TEST_F(ExportGeometry, ArrowheadsOfAnArcLieAlongItsChordOrElseItsTangent) {
    // The directions in which the two open arrowheads lie from their tips.
    const auto directions = [&](const std::string& size) {
        // The arc sweeps about 37 degrees, so it is one cubic at index 0, and the heads take
        // indices 1 and 2, then 3 and 4.
        const auto segments = paintedSegments(
            bodyOf("[10 0] [0 0] [8 6] aArc dup [/arrows 3 /arrowtype 1 /arrowsize " + size + "] aApply"));
        // A head is two strokes, into the tip and out of it, so the middle of their outer ends
        // lies on its axis.
        const auto ofBarbs = [&](std::size_t at) {
            return unit(midpoint(segments.at(at).points[0], segments.at(at + 1).points[1]) -
                        segments[at].points[1]);
        };
        return std::pair(ofBarbs(1), ofBarbs(3));
    };
    // A chord leaves the tangent by half the angle that it spans, which for size 2 on radius 10 is
    // half of about 11.3 degrees. Size 20 is longer than the whole arc, and there the heads follow
    // the tangents.
    const double half = std::atan2(2, 10) / 2, end = std::atan2(6, 8);
    EXPECT_TRUE(isNear(directions("2").first, {-std::sin(half), std::cos(half)}, 1e-4));
    EXPECT_TRUE(isNear(directions("2").second, {std::sin(end - half), -std::cos(end - half)}, 1e-4));
    EXPECT_TRUE(isNear(directions("20").first, {0, 1}, 1e-4));
    EXPECT_TRUE(isNear(directions("20").second, {0.6, -0.8}, 1e-4));
}

TEST_F(ExportGeometry, AFillIsOnePathHoweverItsBoundaryIsGrouped) {
    outputOf("/hole [[2 2] [4 2] aLine [4 2] [2 4] aLine [2 4] [2 2] aLine] def");
    for (const std::string_view options : {kUnchained, kChained}) {
        for (const std::string boundary : {"[square aList hole aList]", "[square aClump hole aClump]"}) {
            const std::string body = bodyOf(boundary + " aFill dup /colorno 5 aSet", options);
            EXPECT_THAT(body, HasSubstr("0 0 0 XA\n1 XR\n0 0 1 Xa\n"));
            // The hole is entered from 0 0 and left back to it. The two connecting lines coincide
            // and enclose nothing, so one path can hold both boundaries.
            EXPECT_THAT(body, HasSubstr(" L\n0 0 L\n2 2 L\n4 2 L\n2 4 L\n2 2 L\n0 0 L\nF\n\nLB\n"));
            EXPECT_EQ(countOf(body, " m\n"), 1);
        }
    }
}

TEST_F(ExportGeometry, AnInstanceOverridesThePensOfItsMembersUnlessItHasNoColour) {
    outputOf("/parts [square aList square aFill red] def");
    for (const std::string_view options : {kUnchained, kChained}) {
        // The instance has colour 0 here, so the members keep their own colours and its dashes are
        // ignored as well. Once it has colour 5, both its colour and its dashes replace theirs.
        EXPECT_THAT(paintsOf(bodyOf("parts placed dashed", options)),
                    ElementsAre("fill 1 0 0 ", "stroke 0 0 0 0.45 []0 ", "stroke 1 0 0 0.45 []0 "));
        const std::string body = bodyOf("parts placed dashed dup /colorno 5 aSet", options);
        EXPECT_THAT(paintsOf(body), ElementsAre("fill 0 0 1 ", "stroke 0 0 1 0.45 [0.125 0.0625 ]0 "));
        EXPECT_THAT(body, HasSubstr("109 9 L\n"));
    }
}

TEST_F(ExportGeometry, HatchesBalloonsAndLabelsAreWrittenInTheirParts) {
    insert(makeHatch(), 1);
    insert(makeBalloon(5), 46);
    insert(makeLabel(), 5);
    const std::string body = exportedBody();
    EXPECT_THAT(body, HasSubstr("\n% hatch\nu\n0 R\n1 0 0 XA\n0 J 0 j 0.45 w 4 M []0 d\n0 XR\n"
                                "0 0 m\n9 9 L\nB\n3 0 m\n9 6 L\nB\n0 9 m\n9 0 L\nB\nU\n"));
    EXPECT_THAT(body, HasSubstr("0 1 0 XA\n60 70 m\n40 50 L\n0 50 L\nS\n8 48 m\n0 50 L\n8 52 L\nS\n"));
    EXPECT_THAT(body, HasSubstr("0 0 1 XA\n0 0 1 Xa\n100 20 m\n140 20 L\nS\n"
                                "108 28 m\n100 30 L\n108 32 L\n108 28 L\nB\n100 30 m\n140 30 L\nS\n"
                                "132 42 m\n140 40 L\n132 38 L\n132 42 L\nB\n"
                                "108 38 m\n100 40 L\n108 42 L\n108 38 L\nB\n100 40 m\n140 40 L\nS\n"
                                "100 0 m\n140 0 L\nS\n1 To\n"));
    EXPECT_THAT(body, testing::AllOf(HasSubstr("(item)"), HasSubstr("(0.05)"), Not(HasSubstr("(count)"))));
    insert(makeBalloon(6));
    EXPECT_THAT(exportedBody(), HasSubstr("(count)"));
}

TEST_F(ExportGeometry, ADimensionIsItsLinesArcsAndArrowheads) {
    Vec3 points[] = {{0, 0}, {9, 0}, {5, 5}};
    auto* dimension = static_cast<MeztorRec*>(insert(
        dimDXFIn(DXF_ALIGNED, "#", 1, 3, points, points + 1, points + 2, nullptr, nullptr, nullptr, 0), 1));
    const Vec3 start{100, 0}, end{0, -100}, centre{}, up{0, 0, 1};
    const auto segmentsOf = [&](LineItemKind kind, std::uint8_t arrowType) {
        // The lines already in the dimension go first, so that the segments counted are those of
        // the one item added.
        dimDeleteLines(dimension);
        dimAddLine(dimension, kind, &start, &end, &centre, &up, 0);
        dimension->arrowtype = arrowType;
        dimension->arrowprefwidth = 8;
        dimension->arrowprefdtsize = 6;
        return paintedSegments(exportedBody());
    };
    // The arc runs anticlockwise through 270 degrees, which makes six cubics, and an open
    // arrowhead adds two strokes: 6, 8 and 10. ITEM_ARC_SYMBOL adds no segment to the six.
    const std::pair<LineItemKind, std::size_t> cases[] = {
        {ITEM_LINE, 1},      {ITEM_LINE_ARROW_AT_START, 3}, {ITEM_LINE_BOTH_ARROWS, 5},
        {ITEM_ARC, 6},       {ITEM_ARC_ARROW_AT_START, 8},  {ITEM_ARC_BOTH_ARROWS, 10},
        {ITEM_ARC_SYMBOL, 6}};
    for (const auto& [kind, count] : cases) EXPECT_EQ(segmentsOf(kind, 1).size(), count) << kind;

    const auto arc = segmentsOf(ITEM_ARC_ARROW_AT_END, 1);
    EXPECT_TRUE(isNear(arc.at(1).pointAt(1), {0, 100}, 1e-3));
    // The head of length 8 lies along a chord of radius 100, turned from the tangent by about half
    // of 8/100, which is 0.04.
    EXPECT_TRUE(isNear(midpoint(arc.at(6).points[0], arc.at(7).points[1]),
                       end + Vec3{-std::cos(0.04), std::sin(0.04)} * 8, 1e-3));
    const auto datum = segmentsOf(ITEM_LINE_ARROW_AT_START, 8);
    EXPECT_NEAR(distance(datum.at(2).points[0], datum.at(2).points[1]), 6, 1e-3);
    EXPECT_THAT(exportedBody(), HasSubstr("\n% Meztor\nu\n0 R\n1 0 0 XA\n"));
}

TEST_F(ExportGeometry, ChainingChangesOnlyOrderAndDirection) {
    define("wall", makeWall({made("[20 0] [30 0] aLine red").get(), made("[30 0] [30 9] aLine red").get()}));
    define("label", makeLabel());
    define("hatch", makeHatch());
    define("balloon", makeBalloon(6));
    outputOf(R"([square aList [9 0] [9 -5] [14 -5] aArc dashed dup /arrows 3 aSet label red wall square aClump
                 [square aClump label] placed dashed dup /colorno 2 aSet hatch square placed balloon
                 square aFill [0 0] [-5 0] aLine] aInsert)");
    const auto undirected = [](const std::string& body) {
        std::multiset<std::string> segments;
        for (PaintedSegment& segment : paintedSegments(body)) {
            const std::string forwards = testing::PrintToString(segment.points);
            // Whichever way a segment was drawn, the lesser of its two printed forms is the same,
            // so equal multisets mean the same segments in the same paints, each as often.
            std::ranges::reverse(segment.points);
            segments.insert(segment.paint + std::min(forwards, testing::PrintToString(segment.points)));
        }
        return segments;
    };
    const std::string unchained = exportedBody(), chained = exportedBody(kChained);
    EXPECT_EQ(undirected(chained), undirected(unchained));
    EXPECT_LT(countOf(chained, " m\n"), countOf(unchained, " m\n"));
    EXPECT_THAT(chained, HasSubstr("20 0 m\n30 0 L\n30 9 L\nS\n"));
    // The red line touches its black neighbours but cannot share their path. It stands third in
    // the square, so coming last, just before the group closes, shows that it was moved behind the
    // black ones.
    EXPECT_THAT(chained, HasSubstr("9 9 m\n9 0 L\nS\nU\n"));
}

TEST_F(ExportGeometry, AnnotationsOutlastMovingCopyingAndStoring) {
    const Held<> member = made("[0 0] [9 0] aLine");
    for (ObjectHeader* object :
         {makeHatch(), makeWall({member.get()}), makeBalloon(6), makeFrame(), makeLabel()}) {
        define("it", object);
        const Bounds box = boundsOf(object);
        const std::string before = bodyOf("it");
        outputOf("it [64 0] aTranslate");
        EXPECT_TRUE(boundsAreNear(boundsOf(object), {box.min + Vec3{64}, box.max + Vec3{64}}));
        define("again", objectFromBytes(storedBytes(duplicate(object).get())).release());
        // The copy has been through its stored bytes and is moved back by the same 64, so its body
        // must match to the character.
        EXPECT_EQ(bodyOf("again dup [-64 0] aTranslate"), before);
    }
}

} // namespace
