// What paths, styles, groups and layers become, in both formats.
#include "common/attributes.h"
#include "host/fill.h"
#include "spline/spline.h"
#include "tests/illustrator_import/fixture.h"
#include "tests/support/scripts.h"

namespace {

using Drawing = ImportTest;
using Cases = std::vector<std::pair<std::string, std::string>>;

// The corner is left unpainted and ends in a space, so that a case can append the operator that
// closes, strokes or fills it.
const std::string kCorner = "0 0 m 9 0 l 9 9 l ";
const std::string kOpen = "line(0 0, 9 0) line(9 0, 9 9)";
// Closing a path shows as one more line from its last point back to its first, which is how the
// cases tell a closing operator from one that leaves the path open.
const std::string kClosed = kOpen + " line(9 9, 0 0)";
const std::string kStroke = " 0 0 m 1 0 l S ";
const std::string kLine = "line(0 0, 1 0)";

// A filled path becomes two objects in a fixed order: the fill with its boundary curves, then a
// clump of outline curves drawn from the same points. The tests below that take object 0 as the
// fill and object 1 as the clump rely on this.
std::string filled(const std::string& outline) { return "fill[" + outline + "] clump[" + outline + "]"; }

// The same operators are wrapped once as a page and once as an Illustrator file, so only operators
// that mean the same in both formats belong here. Those that differ, such as f and F, have tests
// of their own.
TEST_F(Drawing, PathsOfBothFormats) {
    const std::string quarter = "arc(100 0, 0 100 about 0 0 by 90)";
    const std::string circle = "arc(100 0, 100 0 about 0 0 by 360)";
    // An unknown operator leaves its operands: after "9 0 unknown 0 0", m takes 0 0 and l takes
    // the 9 0 beneath. A curve becomes an arc only if its handles fit a circle closely: on radius
    // 100 the handle 55.228 does and 56.33 does not. Arcs that follow on round one centre in one
    // direction join, so three quarters give 270 degrees. A quarter that turns back, follows a new
    // move or would pass 360 starts another arc. Points without length give nothing, and s adds no
    // line where the path already ends at its start.
    const Cases cases = {
        {kCorner + "S", kOpen},
        {kCorner + "h S", kClosed},
        {kCorner + "0 0 l s", kClosed},
        {"5 5 m 6 5 l " + kCorner + "s", "line(5 5, 6 5) " + kClosed},
        {kCorner + "B", filled(kOpen)},
        {kCorner + "b", filled(kClosed)},
        {kCorner + "n S", ""},
        {"1 1 m 1 1 l S 1 1 m B", ""},
        {"9 0 unknown 0 0 m l S", "line(0 0, 9 0)"},
        {"100 0 m" + kQuarters[0] + " 0 0 l S", quarter + " line(0 100, 0 0)"},
        {"100 0 m 100 56.33 56.33 100 0 100 c S", "spline(100 0, 0 100)"},
        {"100 0 m 100 -55.228 55.228 100 0 100 c S", "spline(100 0, 0 100)"},
        {"100 0 m 100 55.228 -55.228 100 0 100 c S", "spline(100 0, 0 100)"},
        {"0 0 m 1 0 2 0 3 0 c 3 0 3 0 3 0 c S", "spline(0 0, 3 0) spline(3 0, 3 0)"},
        {"100 0 m 100 55.4 55.4 100.4 0 100.4 c S", "arc(100 0, 0 100.4 about -0.2 0.2 by 90)"},
        {"100 0 m" + kQuarters[0] + kQuarters[1] + kQuarters[2] + " S",
         "arc(100 0, 0 -100 about 0 0 by 270)"},
        {"0 100 m 55.228 100 100 55.228 100 0 c 100 -55.228 55.228 -100 0 -100 c S",
         "arc(0 100, 0 -100 about 0 0 by 180)"},
        {kCircle + " s", circle},
        {kCircle + kQuarters[0] + " S", circle + " " + quarter},
        {"100 0 m" + kQuarters[0] + " 0 100 m" + kQuarters[1] + " S",
         quarter + " arc(0 100, -100 0 about 0 0 by 90)"},
        {"100 0 m" + kQuarters[0] + " 55.228475 100 100 55.228475 100 0 c S",
         quarter + " arc(0 100, 100 0 about 0 0 by 90)"},
        // Three quarters and a third are more than a turn.
        {"100 0 m" + kQuarters[0] + kQuarters[1] + kQuarters[2] +
             " 76.980036 -100 125.092558 -16.666667 86.602540 50 c S",
         "arc(100 0, 0 -100 about 0 0 by 270) arc(0 -100, 86.6 50 about 0 0 by 120)"},
    };
    for (const auto& [operators, drawing] : cases) {
        EXPECT_EQ(drawingOf(pdfPage(operators)), drawing) << operators;
        EXPECT_EQ(drawingOf(illustratorFile(operators)), drawing) << operators;
    }
}

// V takes the current point as its first handle, Y takes the end point as its second, and C is
// given both. The curves run on from each other, so each starts where the one before ended.
TEST_F(Drawing, CurvesWithOneHandle) {
    const auto curves = objectsOf(illustratorFile("0 0 m 0 72 72 72 V 144 72 144 0 Y 0 0 0 0 0 72 C S"));
    // The loop indexes three curves and casts them unchecked, so a wrong count has to end the test
    // here.
    ASSERT_EQ(curves.size(), 3u);
    // At its middle a cubic is (P0 + 3 P1 + 3 P2 + P3) / 8, here in inches. The Y curve has 1, 2,
    // 2, 2 as its x values, so x = (1 + 6 + 6 + 2) / 8 = 1.875. The V curve has 0, 0, 1, 1 as its
    // y values, so y = (3 + 1) / 8 = 0.5.
    const Vec3 middles[] = {{0.125, 0.5, 0}, {1.875, 0.5, 0}, {0.25, 0.125, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        Vec3 middle;
        EvalSpline(static_cast<SplineRec*>(curves[i]), 0.5, 0, 1, middle.data());
        EXPECT_TRUE(isNear(middle, middles[i]));
    }
}

// On a page f fills the path as it stands and F closes it first. The f* leaves the path for the S
// after it, re adds nothing to the path, and cm takes its six numbers without moving or scaling
// what is drawn.
TEST_F(Drawing, OperatorsOfPdfPages) {
    // In the two long cases 1 0 0 0 lies at the bottom of the operands. If all between is used up
    // exactly, m takes the upper 0 0 and l the lower 1 0, which gives kLine. One operand too many
    // or too few taken shifts the points or refuses the file.
    const Cases cases = {
        {kCorner + "f", filled(kOpen)},
        {kCorner + "F", filled(kClosed)},
        {kCorner + "f* S", kOpen},
        {"0 0 9 9 re S", ""},
        // The move and the line find their operands only if each operator between takes just its own.
        {"1 0 0 0 q 2 0 0 2 5 5 cm [3] 0 d /G gs /X Do /M MP /I ri 1 J 1 j 4 M 1 i 1 2 Td 1 TL 1 Tc 1 Tw 0 "
         "Tr "
         "T* W Q /P /Q DP /Span BMC 7 7 /P scn /Spot CS 7 SC 8 EMC m l S",
         kLine},
        {"1 0 0 0 /Other 0.5 /P SCN ri m l S", kLine},
    };
    for (const auto& [operators, drawing] : cases)
        EXPECT_EQ(drawingOf(pdfPage(operators)), drawing) << operators;
}

// Here f closes the path and F leaves it open, the reverse of a page. BB closes with 2 and not
// with 0.
TEST_F(Drawing, OperatorsOfIllustratorFiles) {
    // The hole is a second path whose last side is left to the closing operator, hence two lines
    // drawn but three expected.
    const std::string hole = "6 2 m 8 2 L 8 4 L ",
                      holeLines = " line(6 2, 8 2) line(8 2, 8 4) line(8 4, 6 2)";
    // Paths between *u and *U share one fill and one clump. Groups nest as clumps, an empty one
    // leaves nothing, a stray end is passed over, and one still open at the end is finished there.
    // Of 5000 nested groups only 32 become clumps, yet the deeper ones are still counted: the
    // stroke after the 5000 ends must lie outside them all. Reading stops at %%Trailer, so the
    // second stroke of that case is missing from the result.
    const Cases cases = {
        {"", ""},
        {"h f s\n%.not read\n" + kStroke + "\n%%Trailer\n" + kStroke, kLine},
        {kCorner + "F", filled(kOpen)},
        {kCorner + "f", filled(kClosed)},
        {kCorner + "(N) * S " + kCorner + "N S", ""},
        {kCorner + "0 BB", filled(kOpen)},
        {kCorner + "2 BB", filled(kClosed)},
        {"*u " + kCorner + "f " + hole + "f *U", filled(kClosed + holeLines)},
        {"*u " + kCorner + "b " + hole + "b *U", filled(kClosed + holeLines)},
        {"*U " + kCorner + "f", filled(kClosed)},
        {"*u " + kCorner + "f", filled(kClosed)},
        {"u" + kStroke + "u" + kStroke + "U u U U", "clump[" + kLine + " clump[" + kLine + "]]"},
        {kStroke + "U" + kStroke + "u" + kStroke, kLine + " " + kLine + " clump[" + kLine + "]"},
        {repeated("u ", 5000) + kStroke + repeated("U ", 5000) + kStroke,
         repeated("clump[", 32) + kLine + repeated("]", 32) + " " + kLine},
        {"1 0 0 0 1 J 1 j 4 M 0 A 1 Ap 800 Ar 0 O 0 R 0 D 0 XR q Q W H gsave 1 TG 1 TV 1 Tc 1 Ts 1 Tt 1 Tw "
         "1 2 Td 1 2 Tk 1 2 Tl 1 2 Tz 1 2 3 TC 1 2 3 TW 1 2 3 Ti 1 TA 1 TY 1 Tg 1 Tq 1 Tr 1 Ty 1 2 3 4 5 Th "
         "(a) TX T* TP Bb 1 2 3 4 5 6 Bc 1 2 3 4 5 6 Bm 1 2 3 4 5 6 Xm 1 (g) 1 2 3 4 5 6 7 8 9 10 Bg 1 2 3 4 "
         "Bh "
         "(p) 1 2 3 4 5 6 7 8 9 [] p [] 1 2 3 4 5 6 7 8 9 10 11 12 XI [] 1 2 3 Xh XH () 0 XG /t (v) XT "
         "1.5 1 Xb XB 1 2 3 4 XP /x X! m l S",
         kLine},
    };
    // The message is cut because the case of 5000 groups is over 20000 characters long.
    for (const auto& [operators, drawing] : cases)
        EXPECT_EQ(drawingOf(illustratorFile(operators)), drawing) << operators.substr(0, 200);
}

TEST_F(Drawing, Colours) {
    // Both colours are 0xRRGGBB as the host's palette gives them, so an expected value is the
    // palette's entry and not always the exact colour in the file: 0.98 0.03 0 arrives as pure
    // red.
    struct Case {
        std::string file;
        unsigned fill, outline;
    };
    const std::string path = " " + kCorner;
    // A path that is only filled has its outline in the fill colour, so after blue RG and red rg
    // an f gives red for both. For 1 0 0.2 0.2 k, taking 1 - min(1, ink + black) for each channel
    // gives 0, 0.8 and 0.6, which is 0x00cc99. SCN, and SC in the /Spot space, leave the earlier
    // red stroke as it was. The number after the name in x and X does not lighten the colour: cyan
    // with 0.5 stays full cyan.
    const Case cases[] = {
        {pdfPage(path + "B"), 0x000000, 0x000000},
        {pdfPage("1 0 0 rg 0 0 1 RG" + path + "f"), 0xff0000, 0xff0000},
        {pdfPage("0.98 0.03 0 rg 0 0 1 RG" + path + "B"), 0xff0000, 0x0000ff},
        {pdfPage("0.4 g 1 G" + path + "B"), 0x666666, 0xffffff},
        {pdfPage("1 0 0.2 0.2 k 0 1 0 0 K" + path + "B"), 0x00cc99, 0xff00ff},
        {pdfPage("/CalRGB cs 0 1 0 sc /DeviceCMYK CS 0 0 1 0 SC" + path + "B"), 0x00ff00, 0xffff00},
        {pdfPage("0 g 1 sc 1 0 0 RG 0 1 0 SCN /Spot CS 1 SC" + path + "B"), 0xffffff, 0xff0000},
        {illustratorFile("1 0 0 Xa 0 1 0 XA" + path + "1 BB"), 0xff0000, 0x00ff00},
        {illustratorFile("1 0 0 0 (a) 0.5 x 0 0 1 0 (b) 0 X *u" + path + "b *U"), 0x00ffff, 0xffff00},
        {illustratorFile("1 0 0 Xa 1 1 m b" + path + "f"), 0xff0000, 0xff0000},
    };
    for (const auto& [file, fill, outline] : cases) {
        const auto objects = objectsOf(file);
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(rgbOf(objects[0]), fill);
        // The colour is looked for on each curve of the clump, since the curves carry it
        // themselves.
        for (ObjectHeader* line : childrenOf(objects[1])) EXPECT_EQ(rgbOf(line), outline);
    }
}

TEST_F(Drawing, WidthsDashesAndHatchingAreInDrawingUnits) {
    standin::documentRecord().metric = 1;
    const auto objects = objectsOf(illustratorFile("7.2 w 0 0 m 72 0 l 72 144 l 1 2 3 4 0 0 c f"));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NEAR(boundsOf(objects[0]).max.y, 50.8, 1e-9);
    EXPECT_EQ(static_cast<FillObject*>(objects[0])->hatchSpacing, 0.5);
    for (ObjectHeader* curve : childrenOf(objects[1]))
        EXPECT_NEAR(realAttribute(curve, "lineweight").value(), 2.54, 1e-6);

    standin::documentRecord().metric = 0;
    EXPECT_EQ(static_cast<FillObject*>(objectsOf(pdfPage("0 0 m 72 144 l f")).at(0))->hatchSpacing, 2.0 / 64);
    // The host's pattern 2 is 9 and 4.5 points, but those below 4 are not searched.
    const std::pair<std::string, int> dashes[] = {{"[18 9] 0 d", 10},   {"[9 4.5] 0 d", 9},
                                                  {"[9 4 1 4] 1 d", 8}, {"[18 9] 0 d 1 0 d", 10},
                                                  {"[9] 0 d", 0},       {"[18 9] 0 d [] 0 d", 0}};
    // Pattern 0 is the result both for lengths that match no pattern and for an empty array, which
    // ends an earlier dash. A d whose operand is no array keeps the dash set before it.
    for (const auto& [dash, pattern] : dashes)
        for (ObjectHeader* line : objectsOf(illustratorFile(dash + " " + kCorner + "S")))
            EXPECT_EQ(line->dashPattern(), pattern) << dash;
}

TEST_F(Drawing, LayersLastUntilTheNextOne) {
    // The style's layer is set before the import, so that a stroke ahead of any layer in the file
    // shows that it takes the current one.
    standin::currentStyle().layer = static_cast<std::uint8_t>(hostFindLayer("current", 1));
    const std::string fill = kCorner + "f ", layer = "1 1 1 1 0 0 0 79 128 255 Lb ";
    const std::string files[] = {pdfPage(kStroke + "/Layer <</Title (A)>> BDC " + fill +
                                         "EMC /Other <</Title (no)>> BDC" + kStroke +
                                         "EMC /Layer <</Title /B>> BDC /Layer /Named BDC" + kStroke),
                                 illustratorFile(kStroke + layer + "(A) Ln " + fill + "7 LB () Ln" + kStroke +
                                                 layer + "(B) Ln u" + kStroke)};
    // Both files must give the same five objects: a stroke, the fill and its clump, a stroke and a
    // last object on B. EMC and LB do not bring back the earlier layer, and a title under /Other,
    // an empty name in Ln or a BDC without a dictionary does not change it. In the second file the
    // last object is the clump of an unfinished group.
    for (const std::string& file : files) {
        std::vector<std::string> layers;
        for (ObjectHeader* object : objectsOf(file)) {
            layers.push_back(layerOf(object));
            for (ObjectHeader* child : childrenOf(object)) EXPECT_EQ(child->layer, object->layer);
        }
        EXPECT_THAT(layers, testing::ElementsAre("current", "A", "A", "A", "B"));
    }
}

// The layers that an import makes are part of its step: undo takes them out with what it made, redo puts them
// back, through a move of what it made, and the drawing is stored and loaded as the same bytes.
TEST_F(Drawing, AnImportsLayersGoWithItsStep) {
    const std::string layer = "1 1 1 1 0 0 0 79 128 255 Lb ";
    // The stroke lies on One and the two lines of the corner on Two, so the last object drawn must
    // be on Two.
    const std::string path =
        fileWith(illustratorFile(layer + "(One) Ln" + kStroke + layer + "(Two) Ln " + kCorner + "S"));
    outputOf("[0 0] 2 aCircle aInsert");
    expectTheLayersGoWithTheStep("(" + path + ") aImport pop", 3,
                                 [] { EXPECT_EQ(layerOf(standin::drawingObjects().back()), "Two"); });
}

// Objects that a script kept while their import was undone bring their layers back, by the names they had, as
// they enter; a name that another layer has taken since is not given twice.
TEST_F(Drawing, KeptObjectsBringTheirLayersBackByName) {
    const std::string layer = "1 1 1 1 0 0 0 79 128 255 Lb ";
    const std::string path =
        fileWith(illustratorFile(layer + "(One) Ln" + kStroke + layer + "(Two) Ln " + kCorner + "S"));
    // The names are looked up through the layers that exist at the time of the call, so the same
    // lambda serves before and after an undo.
    const auto layerNames = [] {
        std::vector<std::string> names;
        for (ObjectHeader* object : standin::drawingObjects()) names.push_back(layerOf(object));
        return names;
    };
    // The circle is stored as a step of its own, so the undo takes back the import alone. The name
    // o is what keeps the imported objects for the later insert.
    outputOf("[0 0] 2 aCircle aInsert aStore /o (" + path + ") aImport def aStore aUndo");
    ASSERT_EQ(standin::layers().size(), 1U);
    outputOf("o aInsert aStore");
    EXPECT_THAT(layerNames(), testing::ElementsAre("0", "One", "Two", "Two"));
    // These bytes are kept before the undo and redo, so the later load starts from the drawing as
    // it first took the objects in.
    const Bytes entered = storedDrawing();
    outputOf("aUndo");
    EXPECT_EQ(standin::layers().size(), 1U);
    outputOf("aRedo");
    EXPECT_THAT(layerNames(), testing::ElementsAre("0", "One", "Two", "Two"));
    restoreAnew(entered);
    EXPECT_TRUE(storedDrawing() == entered) << "stored again otherwise";

    // Here Two is made again as the current layer before the kept objects enter. The first of them
    // lands on it, and the pair that was on the old Two goes to a layer called 2.
    standin::reset();
    outputOf("/o (" + path + ") aImport def aStore aUndo (Two) aSetLayer o aInsert aStore");
    EXPECT_THAT(layerNames(), testing::ElementsAre("Two", "2", "2"));

    // A clump of them made outside the drawing brings its members' layers too, though it stands on the first.
    standin::reset();
    // The clump is made after the undo, while the layers of its members are gone from the drawing,
    // so only the insert can bring them back.
    outputOf("[0 0] 2 aCircle aInsert aStore /o (" + path + ") aImport def aStore aUndo /c o aClump def");
    outputOf("c aInsert aStore");
    // The clump is the last object entered, and its members are asked one by one because
    // layerNames sees only the clump's own layer.
    const auto memberLayers = [] {
        std::vector<std::string> names;
        for (ObjectHeader* member : childrenOf(standin::drawingObjects().back()))
            names.push_back(layerOf(member));
        return names;
    };
    EXPECT_THAT(layerNames(), testing::ElementsAre("0", "One"));
    EXPECT_THAT(memberLayers(), testing::ElementsAre("One", "Two", "Two"));
    const Bytes clumped = storedDrawing();
    outputOf("aUndo aRedo");
    EXPECT_THAT(memberLayers(), testing::ElementsAre("One", "Two", "Two"));
    restoreAnew(clumped);
    EXPECT_TRUE(storedDrawing() == clumped) << "the clump stored again otherwise";
    EXPECT_THAT(memberLayers(), testing::ElementsAre("One", "Two", "Two"));
}

// A fill owns the curves of the boundary that the import gave it, as one made in the host does: a curve moved
// by a name of it changes the fill, which undo takes back, and redo and a store and load give again. A curve
// of each kind moves: a line, and a spline, which moves on its own even in a move of its clump.
TEST_F(Drawing, AnImportedFillOwnsItsBoundary) {
    // The path is two lines and a spline that ends at the start, so b adds no closing line and
    // member 2 of the boundary is the spline. The group puts the fill inside a clump, which the
    // last of the moves shifts as a whole.
    const std::string path = fileWith(illustratorFile("u " + kCorner + "5 12 2 9 0 0 c b U"));
    for (const std::string move : {"F aMembers 0 get [1 2] aTranslate", "F aMembers 2 get [1 2] aTranslate",
                                   "aAll 0 get [1 2] aTranslate"}) {
        SCOPED_TRACE(move);
        standin::reset();
        // Object 0 is the group and its member 0 the fill, which gets the name F before the step
        // is stored. Undo then goes back to a state in which the name already stands.
        outputOf("(" + path + ") aImport pop /F aAll 0 get aMembers 0 get def aStore");
        const Bytes made = storedDrawing();
        outputOf(move + " aStore");
        const Bytes moved = storedDrawing();
        // If the move changed nothing, the comparisons after it would hold without testing
        // anything.
        ASSERT_FALSE(moved == made);
        outputOf("aUndo");
        EXPECT_TRUE(storedDrawing() == made) << "undone otherwise";
        outputOf("aRedo");
        EXPECT_TRUE(storedDrawing() == moved) << "redone otherwise";
        restoreAnew(moved);
        EXPECT_TRUE(storedDrawing() == moved) << "stored again otherwise";
    }
}

} // namespace
