// The operators of launch through scripts: coordinate systems, intersections, measures, erasing, the clock,
// translations, styled texts, RegData and math errors.
#include "launch/launch.h"

#include "common/matrix4.h"
#include "common/script_values.h"
#include "launch/reg_data.h"
#include "spline/spline.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/view/recorder.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"
#include "text/text.h"

#include <cstdio>
#include <functional>
#include <gmock/gmock.h>
#include <random>

namespace {

using testing::HasSubstr;

const ModuleSetUp setUp([] {
    for (const char* module : {"spline", "text", "launch", "Meztor", "Nebrix"})
        ASSERT_TRUE(standin::loadModule(module));
});

class Launch : public HostTest {
protected:
    // The points that the script leaves on the stack.
    static std::vector<Vec3> pointsOf(const std::string& script) {
        outputOf("[" + script + "]");
        const OwnedValue all = OwnedValue::pop();
        std::vector<Vec3> points(hostGetArrayLength(*all));
        for (int i = 0; i < std::ssize(points); ++i)
            for (int axis = 0; axis < 3; ++axis)
                points[i][axis] = realOf(elementOf(elementOf(*all, i), axis)).value();
        return points;
    }

    static constexpr double kPrinted = 1e-12; // points are pushed with every digit, as found
};

TEST_F(Launch, ACoordinateSystemIsRigidAndFacesItsDirection) {
    std::vector<Vec3> directions{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::mt19937 random(1);
    std::uniform_real_distribution<double> any(-5, 5);
    for (int i = 0; i < 50; ++i) directions.push_back({any(random), any(random), any(random)});

    const Vec3 origin{1, 2, 3};
    Matrix4 toSystem, toWorld;
    for (const Vec3& direction : directions) {
        ASSERT_EQ(aCreateUCS(origin, direction, toSystem, toWorld), OP_OK);
        const Vec3 x = columnOf(toWorld, 0), y = columnOf(toWorld, 1);
        EXPECT_TRUE(isNear({length(x), length(y), dot(x, y)}, {1, 1, 0}));
        EXPECT_TRUE(isNear(cross(x, y), unit(direction)));
        EXPECT_TRUE(isNear(transformPoint(toSystem, origin + direction), {0, 0, length(direction)}));
        EXPECT_TRUE(isNear(transformPoint(toSystem, transformPoint(toWorld, {4, 5, 6})), {4, 5, 6}));
    }

    // The x axis is square to world z, or to world y for a direction without x or y of 1/64 or more (signed,
    // so a direction leaning to -x or -y counts as vertical).
    const std::pair<Vec3, Vec3> xAxes[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {-1, 0, 0}},
        {{-1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}},
        {{0, 0, -1}, {-1, 0, 0}},
        {{0.02, 0, 1}, {0, 1, 0}},
        {{0.01, 0, 1}, unit({1, 0, -0.01})},
        {{-0.5, 0, 1}, unit({1, 0, 0.5})},
        {{0, 0.02, -1}, {-1, 0, 0}},
    };
    for (const auto& [direction, x] : xAxes) {
        aCreateUCS(origin, direction, toSystem, toWorld);
        EXPECT_TRUE(isNear(columnOf(toWorld, 0), x)) << direction;
    }
    EXPECT_EQ(resultOf("[0 0 0] [1 0 0] vCreateUCS exch pop dup 0 get exch 4 get"), "0 1");
    EXPECT_EQ(outcomeOf("[0 0 0] [0 0 0] vCreateUCS").status, ERR_RANGE);
}

TEST_F(Launch, IntersectionsAreDrawnOrOnlyLookedFor) {
    outputOf("/aDrawPoint {} def /a [0 0] 5 aCircle def /b [6 0] 5 aCircle def");
    auto points = pointsOf("a b 1 aCreateIsectsPoints pop");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(isNear(points[0], {3, 4, 0}, kPrinted));
    EXPECT_TRUE(isNear(points[1], {3, -4, 0}, kPrinted));

    points = pointsOf(
        "a aToSpline aClump (ring) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol"
        " [1 0 0 100 0 1 0 0 0 0 1 0 0 0 0 1] aInstance [100 3] [110 3] aLine 1 aCreateIsectsPoints pop");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(isNear(points[0], {104, 3, 0}, kPrinted));

    EXPECT_EQ(resultOf("a b 0 aCreateIsectsPoints a [0 0] 4 aCircle 0 aCreateIsectsPoints"), "1 0");

    // Points are drawn where they were found, to the last digit.
    for (const char* size : {"2", "0.25", "1e9"}) {
        outputOf(std::string("/s ") + size + " def /a [0 0] s aCircle def /b [s 1.5 mul 0] s aCircle def");
        points = pointsOf("a b 1 aCreateIsectsPoints pop");
        ASSERT_EQ(points.size(), 2u) << size;
        const double r = std::stod(size), y = r * std::sqrt(1 - 0.75 * 0.75);
        for (const Vec3& point : points)
            EXPECT_TRUE(isNear(point, {0.75 * r, point.y > 0 ? y : -y, 0}, 1e-9 * r)) << size << " " << point;
    }
}

TEST_F(Launch, AnEllipseIsFlattenedAndMeasuredOnTheScreen) {
    // One pixel to the unit, with the origin in the top left corner; screen y runs downwards.
    outputOf("[400 -300] 1 aZoom /e [0 0] [40 0] [0 20] 0 1 aEllipse def");
    const auto points = pointsOf("e 0.01 vLinearize pop");
    ASSERT_GT(points.size(), 20u);
    Bounds box = boundsOf(points[0]);
    for (const Vec3& point : points) {
        EXPECT_NEAR(std::hypot(point.x / 40, point.y / 20), 1, kPrinted);
        extend(box, point);
    }
    Bounds envelope;
    outputOf("e aClump");
    vEnvelope(static_cast<ObjectList*>(OwnedValue::pop()->object), 0.01, envelope);
    EXPECT_TRUE(boundsAreNear(envelope, box, kPrinted));

    EXPECT_EQ(resultOf("[e e] 1 vLinearize [0 0] 1 aCircle 1 vLinearize"), "false false");
    EXPECT_EQ(resultOf("aAll 1 vEnvelope dup 0 get 1e300 eq exch 5 get -1e300 eq"), "true true");
}

TEST_F(Launch, ThePlaneOfACurveNeedsABend) {
    const auto info = pointsOf("[0 0 1] [2 0 0] [0 0 1] 0 0.5 aEllipse vGeoInfo pop aload pop");
    EXPECT_THAT(info, testing::ElementsAre(Vec3{2, 0, 1}, Vec3{-2, 0, 1}, Vec3{0, 1, 0}));
    EXPECT_EQ(outcomeOf("[0 0] [1 1] aLine aToSpline vGeoInfo").status, ERR_UNDEFINED_RESULT);
    EXPECT_EQ(outcomeOf("[0 0] 1 aCircle vGeoInfo").status, ERR_TYPE);
}

TEST_F(Launch, SmallOperatorsAnswerScripts) {
    outputOf(
        "/a [0 0] [2 2] aLine def /b [1 1] [3 0] aLine def /c [-3 -3] [-2 -2] aLine def [a b c] aInsert");
    const std::pair<const char*, const char*> cases[] = {
        {"[(b) (\\351) (ab) (a) (B)] vSortNames pop", "(B) (a) (ab) (b)"},
        {"a aGrpCrossObj dup aCount exch /id aGet b /id aGet eq", "1 true"},
        {"aAll b /id aGet aGetObjectByID aObjEnvelope aAll -5 aGetObjectByID", "[1 0 0 3 1 0] null"},
        {"c [1 0 0 3 0 1 0 3 0 0 1 0 0 0 0 1] aTransformOnly aObjEnvelope", "[0 0 0 1 1 0]"},
        {"2 [1 2 3 4 12 {0} repeat] [0 1 1 0 12 {0} repeat] vMatMult aload 13 {pop} repeat", "3 4 1 2"},
        {"4 [2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 2] [1 1 16 {} for] vMatMult dup 0 get exch 15 get", "2 32"},
        {"[1 2 3] [0 0 2] vCreateUCS 11 get exch 11 get", "3 -3"},
        {"a aGetRefCnt -1 acos pi eq", "1 true"},
        {"a [1 1 0] vWorldToScreen [0 0 0 1 1 0] vZoomRectangle a vObjDrawDefered", "[0 0 0]"},
        {"(NO_SUCH_VARIABLE) (none) vGetEnvironmentVariable (PATH) () vGetEnvironmentVariable type",
         "(none) /string"},
    };
    for (const auto& [script, result] : cases) EXPECT_EQ(resultOf(script), result) << script;
    EXPECT_THAT(standin::reports().debugLog, HasSubstr("Res1: [496 204]\n"));

    EXPECT_EQ(outcomeOf("[(a) 1] vSortNames").status, ERR_TYPE);
    EXPECT_EQ(outcomeOf("5 aGetRefCnt").status, ERR_TYPE);
    EXPECT_EQ(outcomeOf("5 [16 {0} repeat] dup vMatMult").status, ERR_RANGE);
    standin::closeDocument();
    EXPECT_EQ(outcomeOf("a aGrpCrossObj").status, ERR_NO_DOCUMENT);
}

// A list moved by the plug-in's word moves as one, as the host's own move of a list does: what follows an
// object of the list is where its links put it after each move, undo and redo, and a move that cannot be
// taken is refused whole and said to be.
TEST_F(Launch, TransformOnlyMovesAListAsTheHostMovesIt) {
    outputOf("/e [0 0] [8 0] aLine def /f [0 0] [8 0] aLine def "
             "/d [/dimtype 1 /pt0 [0 0] /pt1 [8 0] /dimoffset 2] false 0 aLMeztor def "
             "/g [/dimtype 1 /pt0 [0 0] /pt1 [8 0] /dimoffset 2] false 0 aLMeztor def "
             "[e d f g] aInsert d e aLinkPoints pop g f aLinkPoints pop aStore");
    // The first pair is moved by the plug-in's word, the second, its twin, by the host's.
    const auto pairsAgree = [](const std::string& step) {
        const std::string first = resultOf("aAll 0 get aBounds aAll 1 get /pt0 aGet aAll 1 get /pt1 aGet");
        const std::string twin = resultOf("aAll 2 get aBounds aAll 3 get /pt0 aGet aAll 3 get /pt1 aGet");
        EXPECT_EQ(first, twin) << step;
    };
    const std::pair<const char*, const char*> moves[] = {
        {"[1 0 0 3 0 1 0 4 0 0 1 0 0 0 0 1]", "shift"},
        {"[0 -1 0 0 1 0 0 0 0 0 1 0 0 0 0 1]", "quarter turn"},
        {"[2 0 0 1 0 2 0 0 0 0 2 0 0 0 0 1]", "scale"},
    };
    for (const auto& [matrix, step] : moves) {
        outputOf(std::string("[aAll 0 get aAll 1 get] ") + matrix +
                 " aTransformOnly pop [aAll 2 get aAll 3 get] " + matrix + " aTransform aStore");
        pairsAgree(step);
    }
    EXPECT_EQ(resultOf("aAll 1 get /pt0 aGet"), "[-7 6 0]");
    for (const char* step : {"aUndo", "aUndo", "aRedo", "aUndo", "aUndo", "aRedo", "aRedo", "aRedo"}) {
        outputOf(step);
        pairsAgree(step);
    }

    // A scale that takes the line beyond the doubles fails the word, and nothing of the list moves.
    const std::string before = resultOf("aAll 0 get aBounds aAll 1 get /pt0 aGet");
    const standin::Outcome refused =
        outcomeOf("[aAll 0 get aAll 1 get] [1e308 0 0 0 0 1e308 0 0 0 0 1 0 0 0 0 1] aTransformOnly");
    EXPECT_NE(refused.status, 0);
    EXPECT_FALSE(refused.message.empty());
    EXPECT_EQ(resultOf("aAll 0 get aBounds aAll 1 get /pt0 aGet"), before);
    pairsAgree("refused");
}

// A refused move of a list leaves the drawing byte for byte as it was, whatever moved or followed before the
// refusal: clumps of the whole drawing, one of them at the smallest sizes; a box's side that the drawing
// holds too; a follower that undo left off its source, put back in the drawing with it; a dimension in a
// clump that follows a line of the clump moved before another refused, and one in the drawing that follows
// the clump. The plug-in's word is undone whole as the host's move of a list is; a plug-in's own move outside
// any word puts back what moved and what followed it. Either way the history is left as it was: undo, redo, a
// move that is taken, and a store and load of what it left, give what they give in a twin without the
// refusal.
TEST_F(Launch, ARefusedTransformOnlyLeavesTheDrawingAsItWas) {
    const struct {
        const char* chain;
        const char* list;
        Matrix4 matrix;
    } cases[] = {
        {"/s 4.9999999999999998e+36 def /e [0 0] [s 4 mul 0] aLine def e aInsert "
         "[/dimtype 1 /pt0 [0 0] /pt1 [s 4 mul 0] /dimoffset s] false 0 aLMeztor dup aInsert e aLinkPoints "
         "pop aAll aClump aInsert aAll 0 get [1.0000000000000001e-152 9.9999999999999994e+38] aTranslate "
         "/s 1e-300 def [[s s] [s 2 mul s] aLine [s s] s aCircle] aClump aInsert",
         "aAll",
         {1, 0, 0, 3.88, 0, 1, 0, 5.62, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"/s 3.9566520125833056 def [/center [s s 0] /length s /width s 2 div] aNebrixCreate aInsert "
         "aAll 0 get aMembers aInsert "
         "/front aSetView aAll 0 get dup aHandles 1 get [9.9999999999999997e+199 3.13 0] aDrag pop",
         "[aAll 3 get]",
         {9.9999999999999994e+193, 0, 0, 1.0000000000000001e+300, 0, 0.14, 0, 9.9999999999999994e+38, 0, 0, 1,
          0, 0, 0, 0, 1}},
        {"/e [0 0] [25 0] aLine def e aInsert "
         "[/dimtype 1 /pt0 [0 0] /pt1 [25 0] /dimoffset 6] false 0 aLMeztor aInsert "
         "aAll 1 get e aLinkPoints pop e aDelete aStore e [5 5] aTranslate aStore aUndo e aInsert",
         "[e]",
         {1e200, 0, 0, -4.38, 0, -1.7976931348623157e+308, 0, 8.34, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"/e [0 0] [4 0] aLine def /d [/dimtype 1 /pt0 [0 0] /pt1 [4 0] /dimoffset 1] false 0 aLMeztor def "
         "[e d] aInsert d e aLinkPoints pop [e [1e290 0] [1.1e290 0] aLine d] aClump aInsert",
         "[aAll 2 get]",
         {1e20, 0, 0, 0, 0, 1e20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"/e [0 0] [4 0] aLine def /D [/dimtype 1 /pt0 [0 0] /pt1 [4 0] /dimoffset 1] false 0 aLMeztor def "
         "/K [e [1e290 0] [1.1e290 0] aLine] aClump def K aInsert D aInsert D K aLinkPoints pop",
         "[K]",
         {1e20, 0, 0, 0, 0, 1e20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    // Moves the list by the plug-in's word, or by a plug-in outside any word, and answers whether it moved.
    const auto moves = [](const char* list, const Matrix4& matrix, bool byWord) {
        if (!byWord) {
            outputOf(std::string(list) + " aList");
            const OwnedValue objects = OwnedValue::pop();
            ObjectHeader* moved = objects->object;
            return hostTransformObject(objects->object, matrix, &moved, kNoFeedback) == 0;
        }
        std::string word = std::string(list) + " [";
        for (const double element : matrix.elements) {
            char number[32];
            std::snprintf(number, sizeof number, "%.17g ", element);
            word += number;
        }
        return outcomeOf(word + "] aTransformOnly").status == 0;
    };
    const char* const steps[] = {"aUndo", "aRedo", "a move", "a load"};
    // The drawing as stored after each of the steps.
    const auto storedAfterSteps = [&](const char* list, bool byWord) {
        std::vector<std::optional<Bytes>> stored;
        for (const char* step : {"aUndo", "aRedo"}) {
            outputOf(step);
            stored.push_back(standin::storeDrawing({}));
        }
        EXPECT_TRUE(moves(list, scalingMatrix({2, 2, 1}), byWord));
        outputOf("aStore");
        stored.push_back(standin::storeDrawing({}));
        standin::reset();
        EXPECT_EQ(standin::restoreDrawing(stored.back().value()), std::nullopt);
        stored.push_back(standin::storeDrawing({}));
        return stored;
    };
    for (const auto& [chain, list, matrix] : cases) {
        for (const bool byWord : {true, false}) {
            SCOPED_TRACE(std::string(chain) + (byWord ? " (word)" : " (plug-in)"));
            standin::reset();
            outputOf(chain + std::string(" aStore"));
            const std::vector<std::optional<Bytes>> twin = storedAfterSteps(list, byWord);
            standin::reset();
            outputOf(chain + std::string(" aStore"));
            const std::optional<Bytes> before = standin::storeDrawing({});
            ASSERT_TRUE(before);
            EXPECT_FALSE(moves(list, matrix, byWord));
            EXPECT_TRUE(standin::storeDrawing({}) == before);
            outputOf("aStore");
            const std::vector<std::optional<Bytes>> stored = storedAfterSteps(list, byWord);
            for (std::size_t step = 0; step < std::size(steps); ++step)
                EXPECT_TRUE(stored[step] && stored[step] == twin[step]) << "after " << steps[step];
            EXPECT_TRUE(stored[2] == stored[3]) << "stored otherwise once loaded";
        }
    }
}

// A refused move of a clump whose member moved first, linked to by a follower out of the drawing that the
// user had moved off it: the follower owes the clump nothing for the move, and comes back where it left.
TEST_F(Launch, ARefusedTransformOnlyLeavesAFollowerOutOfTheDrawingOwingNothing) {
    const Matrix4 beyond = scalingMatrix({1e20, 1e20, 1});
    for (const bool byWord : {true, false}) {
        SCOPED_TRACE(byWord ? "word" : "plug-in");
        standin::reset();
        outputOf(
            "/e [0 0] [4 0] aLine def /D [/dimtype 1 /pt0 [0 0] /pt1 [4 0] /dimoffset 1] false 0 aLMeztor "
            "def "
            "/K [e [1e290 0] [1.1e290 0] aLine] aClump def K aInsert D aInsert D K aLinkPoints pop aStore "
            "D [0 3] aTranslate aStore D aDelete aStore");
        const std::string off = resultOf("D aHandles");
        if (byWord) {
            EXPECT_NE(outcomeOf("[K] [1e20 0 0 0  0 1e20 0 0  0 0 1 0  0 0 0 1] aTransformOnly").status, 0);
        } else {
            ObjectHeader* clump = standin::drawingObjects().at(0);
            EXPECT_NE(hostTransformObject(clump, beyond, &clump, kNoFeedback), 0);
        }
        outputOf("clear aStore D aInsert aStore");
        EXPECT_EQ(resultOf("D aHandles"), off);
        outputOf("K [1 0] aTranslate");
        EXPECT_EQ(resultOf("D aHandles"), "[[3 1 0] [1 0 0] [5 0 0]]");
    }
}

// A clump whose members move before it does, as a spline does, moved by the plug-in's word or by a plug-in's
// own transform of it, is put back whole by undo.
TEST_F(Launch, AClumpOfASplineMovedByAPlugInIsUndoneWhole) {
    const Matrix4 shift = translationMatrix({5, 5, 0});
    const std::function<void()> moves[] = {
        [&] { outputOf("aAll [1 0 0 5  0 1 0 5  0 0 1 0  0 0 0 1] aTransformOnly pop"); },
        [&] {
            ObjectHeader* clump = standin::drawingObjects().at(0);
            ASSERT_EQ(hostTransformObject(clump, shift, nullptr, kNoFeedback), 0);
        },
    };
    for (const auto& move : moves) {
        standin::reset();
        outputOf("[[0 0] [2 1] aLine aToSpline 0 get [0 1] [2 3] aLine] aClump aInsert aStore");
        const std::optional<Bytes> before = standin::storeDrawing({});
        move();
        outputOf("aStore");
        const std::optional<Bytes> moved = standin::storeDrawing({});
        EXPECT_EQ(resultOf("aAll 0 get aMembers 0 get aBounds"), "[[5 5 0] [7 6 0]]");
        outputOf("aUndo");
        EXPECT_EQ(resultOf("aAll 0 get aMembers 0 get aBounds aAll 0 get aBounds"),
                  "[[0 0 0] [2 1 0]] [[0 0 0] [2 3 0]]");
        EXPECT_TRUE(standin::storeDrawing({}) == before);
        outputOf("aRedo");
        EXPECT_TRUE(standin::storeDrawing({}) == moved);
    }
}

TEST_F(Launch, ErasingClearsWhatWasDrawn) {
    const standin::Recorder recorder;
    const standin::Image blank = recorder.image();
    outputOf("[0 0] 1 aCircle aInsert");
    ASSERT_FALSE(recorder.image() == blank);
    outputOf("aAll aErase");
    EXPECT_TRUE(recorder.image() == blank);
}

TEST_F(Launch, TheClockCountsYearsFrom1900) {
    const std::time_t before = std::time(nullptr);
    outputOf("aLocalTime");
    const OwnedValue time = OwnedValue::pop();
    const auto field = [&](int i) { return elementOf(*time, i).integer; };
    std::tm local{field(5), field(4), field(3), field(2), field(1) - 1, field(0), 0, 0, -1};
    EXPECT_THAT(std::mktime(&local), testing::AllOf(testing::Ge(before), testing::Le(std::time(nullptr))));
}

TEST_F(Launch, TranslationsAreListedInTheCurrentFolder) {
    const std::string input = scratchFile("texts.txt");
    ASSERT_TRUE(writeFile(input.c_str(), bytesOf("yes\nunknown\nno")));
    const std::filesystem::path earlier = std::filesystem::current_path();
    const ScopeExit goBack([&] { std::filesystem::current_path(earlier); });
    std::filesystem::current_path(scratchFile(""));

    outputOf("(yes) (ja) aAddTranslation (no) (nein) aAddTranslation (absent.txt) aDoTranslate");
    EXPECT_FALSE(std::filesystem::exists("out.txt"));
    outputOf("(texts.txt) aDoTranslate");
    Bytes written = readFile("out.txt").value();
    std::erase(written, '\r');
    EXPECT_EQ(textOf(written), "(yes) (ja)\n(no) (nein)\n");
    EXPECT_EQ(resultOf("(out.txt) aDelFile (out.txt) aDelFile"), "true false");
}

TEST_F(Launch, EditsOfAStyledTextMatchThoseOfAString) {
    ObjectList* list = nullptr;
    TextObject* text = txMakeTextBox("second\nthird", 12, 7, 1, {}, &list);
    const Held<> held(list);
    std::string expected = "one two three";
    StyleRecord* plain = text->paraHead->runs.items[0].style;
    const StyleRun runs[] = {{plain, 0}, {plain, 4}, {plain, 8}};
    ParaRec* first = text->paraHead = txCreatePara(text, nullptr, nullptr, expected.data(), 13, runs, 3);

    int whole = 0;
    txtInsert(text, "-", 1, 2, 6, whole);
    expected.replace(2, 4, "-");
    EXPECT_EQ(first->runs.items[1].start, 3u);
    EXPECT_EQ(first->runs.items[2].start, 5u);

    std::mt19937 random(2);
    for (int i = 0; i < 300; ++i) {
        const int size = static_cast<int>(expected.size());
        const int start = static_cast<int>(random() % (size + 3)) - 1,
                  end = start + static_cast<int>(random() % 7) - 1;
        const std::string chars(random() % 6, static_cast<char>('a' + i % 26));
        txtInsert(text, chars.data(), static_cast<int>(chars.size()), start, end, whole);
        const bool edits = start >= 0 && start <= std::min(end, size);
        if (edits) expected.replace(start, end - start, chars);
        ASSERT_EQ(first->text(), expected);
        ASSERT_EQ(whole, edits && end <= size);
        ASSERT_TRUE(std::ranges::is_sorted(first->runs.all(), {}, &StyleRun::start));
        ASSERT_LE(first->runs.all().back().start, first->length);
    }
    EXPECT_THAT(standin::reports().debugLog, HasSubstr("Variable over two lines\n"));
    EXPECT_EQ(text->after(first)->text(), "second");
    EXPECT_EQ(text->after(text->after(first))->text(), "third");
    txtInsert(text, std::string(32767, 'x').data(), 32767, 0, 0, whole);
    EXPECT_FALSE(whole);
    hostDrawObject(text);
    EXPECT_TRUE(objectFromBytes(storedBytes(text)));

    pushObjects(text);
    EXPECT_EQ(resultOf("/t exch def t (abc) 0 9999 txtInsert t (d) 0 txtSrchChar t (d) 9 txtSrchChar t (a) 1 "
                       "txtSrchChar"),
              "false 8 13 -1");
}

// A text whose characters txtInsert wrote in place is fitted to its lines by the change itself: drawing it,
// storing the drawing and loading it, and drawing that, each leave its box and its bytes as the change did,
// whether the edit added lines or took them away.
TEST_F(Launch, ATextThatTxtInsertEditedKeepsItsBoxThroughDrawingSavingAndLoading) {
    const auto theText = [] { return standin::drawingObjects().at(0); };
    const auto boxOf = [](ObjectHeader* object) {
        Bounds box;
        hostGetObjectBox(object, box);
        return box;
    };
    const auto draw = [](ObjectHeader* object) {
        const standin::Recorder window;
        hostDrawObject(object);
    };
    outputOf("[/origin [1 1] /width 1.5 /string (Type in place)] aText aInsert");
    const Bounds typed = boxOf(theText());
    const struct {
        const char* script;
        bool grows;
    } edits[] = {
        {"aAll 0 get (and more words than its lines hold ) 5 5 txtInsert pop", true},
        {"aAll 0 get (x) 0 40 txtInsert pop", false},
    };
    for (const auto& [script, grows] : edits) {
        SCOPED_TRACE(script);
        outputOf(script);
        const Bounds edited = boxOf(theText());
        EXPECT_EQ(edited.max.y - edited.min.y > typed.max.y - typed.min.y, grows);
        const Bytes bytes = storedBytes(theText());
        draw(theText());
        EXPECT_EQ(boxOf(theText()), edited);
        EXPECT_EQ(storedBytes(theText()), bytes);

        const std::optional<Bytes> saved = standin::storeDrawing({});
        ASSERT_TRUE(saved);
        standin::reset();
        ASSERT_FALSE(standin::restoreDrawing(*saved));
        EXPECT_EQ(boxOf(theText()), edited);
        draw(theText());
        EXPECT_EQ(boxOf(theText()), edited);
        EXPECT_EQ(storedBytes(theText()), bytes);
        EXPECT_EQ(standin::storeDrawing({}), saved);
    }
}

// An edit by txtInsert is a step of its own: undo takes back the edit, not what came before it, and the
// drawing stored after each undo and redo is the one stored before it.
TEST_F(Launch, ATextThatTxtInsertEditedIsPutBackByUndo) {
    const standin::Recorder window;
    outputOf("[/origin [1 1] /width 4 /string (Type in place)] aText aInsert aStore");
    const std::optional<Bytes> typed = standin::storeDrawing({});
    EXPECT_EQ(resultOf("aAll 0 get (xy) 0 2 txtInsert aStore"), "true");
    {
        const standin::Recorder painted;
        hostDrawObject(standin::drawingObjects().at(0));
        EXPECT_TRUE(window.image() == painted.image());
    }
    const std::optional<Bytes> edited = standin::storeDrawing({});
    ASSERT_TRUE(typed && edited);
    ASSERT_NE(typed, edited);
    EXPECT_EQ(resultOf("aAll 0 get (ab) 2 4 txtInsert aStore"), "true");
    const std::optional<Bytes> twice = standin::storeDrawing({});
    for (const auto& [step, expected] : {std::pair{"aUndo", edited},
                                         {"aUndo", typed},
                                         {"aRedo", edited},
                                         {"aRedo", twice},
                                         {"aUndo", edited}}) {
        outputOf(step);
        EXPECT_EQ(standin::storeDrawing({}), expected) << step;
    }
    EXPECT_EQ(resultOf("aAll aCount"), "1");
}

TEST_F(Launch, RegDataIsStoredAndCopied) {
    Owned<launch::RegData> data(static_cast<launch::RegData*>(hostNewObject(hostClassIdByName("RegData"))));
    data->texts[1] = hostDupString("owner");
    data->lastText = hostDupString("");
    data->bytes[4] = 7;
    const Bytes bytes = storedBytes(data.get());

    const Owned<> copy = objectFromBytes(bytes);
    EXPECT_STREQ(static_cast<launch::RegData*>(copy.get())->texts[1], "owner");
    ObjectHeader* slot = copy.get();
    ASSERT_EQ(sendMessage(data.get(), CM_COPY, &slot), 0);
    data.reset();
    EXPECT_EQ(storedBytes(duplicate(copy.get()).get()), bytes);
}

TEST_F(Launch, AMathErrorIsShownAndTheScriptGoesOn) {
    EXPECT_EQ(resultOf("1e300 acos pop 1"), "1");
    ASSERT_EQ(standin::reports().alerts.size(), 1u);
    EXPECT_THAT(standin::reports().alerts[0], HasSubstr(", 1, acos, 1000000"));
}

} // namespace

namespace {

// A spline whose class runs out of memory part way along its flattening, once it has told the host.
ClassId brittleSplineClassId = 0;

int brittleSplineProc(ObjectHeader* curve, int message, MessageArg a, MessageArg b, MessageArg c) {
    if (message != CM_FLATTEN) return sendToParent(brittleSplineClassId, message, curve, a, b, c);
    const FlattenRequest& request = *a.as<FlattenRequest>();
    request.firstPoint(pointAt(curve, 0), request.context);
    hostOutOfMemory();
    return -1;
}

} // namespace

// The envelope of a curve that cannot be flattened is not the box of some of its points.
TEST_F(Launch, AnEnvelopeFailsWhereACurveCannotBeFlattened) {
    if (!brittleSplineClassId)
        brittleSplineClassId = registerClass<brittleSplineProc>("brittleSpline", hostClassIdByName("spline"));
    outputOf("[400 -300] 1 aZoom /a [0 0] [40 0] [0 20] 0 1 aEllipse aToSpline def "
             "/b [0 0] [40 0] [0 20] 0 1 aEllipse aToSpline def");
    outputOf("b");
    membersOf(static_cast<ObjectList*>(OwnedValue::pop()->object)).front()->classId = brittleSplineClassId;
    EXPECT_EQ(resultOf("a 1 vEnvelope length"), "6");
    const standin::Outcome outcome = outcomeOf("b 1 vEnvelope");
    EXPECT_EQ(outcome.status, ERR_FAILED) << outcome.message;
    EXPECT_EQ(outcomeOf("[a b] 1 vEnvelope").status, ERR_FAILED);
    EXPECT_THAT(standin::reports().alerts, testing::Each(testing::Eq("There is not enough memory.")));
}

// A spline that is a NURB form alone, as another module may send, flattens through a Bezier form that needs
// memory: with each of the host's allocations refused in turn, its polyline is pushed whole, or the operator
// fails after the alert and pushes none of it. Its box reports, each time it is asked, that a Bezier form was
// expected.
TEST_F(Launch, APolylineIsPushedWholeOrNotAtAll) {
    outputOf("[400 -300] 10 aZoom");
    auto* nurb = static_cast<SplineRec*>(hostNewObject(hostClassIdByName("spline")));
    ASSERT_TRUE(nurb && nurb->maxPts >= 5 && nurb->order == 4 && !nurb->isBezierForm());
    const Held<ObjectList> list(hostMakeObjectList(nurb));
    const double x[] = {0, 1, 2, 3, 4}, y[] = {0, 2, -1, 2, 0}, knots[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    std::copy(std::begin(x), std::end(x), nurb->x);
    std::copy(std::begin(y), std::end(y), nurb->y);
    std::copy(std::begin(knots), std::end(knots), nurb->knots);
    nurb->nPts = 5;

    int done = 0;
    ASSERT_EQ(vLinearize(list.get(), 0.001, done), OP_OK);
    ASSERT_EQ(done, 1);
    const std::string whole = standin::operandStackText();
    outputOf("clear");
    ASSERT_GT(std::ranges::count(whole, '['), 10);

    int status = OP_OK;
    long alertsBefore = 0;
    withEachAllocationFailing({.restore = [&] { alertsBefore = standin::memoryAlertCount(); },
                               .operation = [&] { status = vLinearize(list.get(), 0.001, done); },
                               .check =
                                   [&] {
                                       const std::string stack = standin::operandStackText();
                                       outputOf("clear");
                                       if (status == OP_OK) {
                                           EXPECT_EQ(done, 1);
                                           EXPECT_EQ(stack, whole);
                                       } else {
                                           EXPECT_EQ(status, ERR_FAILED);
                                           EXPECT_EQ(done, 0);
                                           EXPECT_EQ(stack, "");
                                           EXPECT_EQ(standin::memoryAlertCount() - alertsBefore, 1);
                                       }
                                   }});
    EXPECT_THAT(takeInternalErrors(), testing::Each(HasSubstr("Expected Bezier")));
}

// The first allocation is the list of the clump's members: without it, an intersection or an envelope fails
// rather than leave them out.
TEST_F(Launch, WithoutMemoryForAClumpsMembersTheOperatorFails) {
    outputOf("/a [0 0] 5 aCircle def /c [6 0] 5 aCircle def /b [c] aClump def");
    const std::string envelope = resultOf("c 1 vEnvelope");
    for (const auto& [script, expected] :
         {std::pair<std::string, std::string>{"a b 0 aCreateIsectsPoints", "1"},
          {"b 1 vEnvelope", envelope}}) {
        const long before = standin::failedAllocationCount();
        standin::failAllocationAfter(0);
        const standin::Outcome outcome = outcomeOf(script);
        standin::failAllocationAfter(-1);
        EXPECT_EQ(standin::failedAllocationCount(), before + 1) << script;
        EXPECT_FALSE(outcome) << script;
        EXPECT_EQ(resultOf(script), expected);
    }
}

// With each of their allocations refused in turn (the members of a clump or an instance, the points found and
// drawn), an intersection or an envelope answers as it does with all memory, or fails after the host's alert:
// it never answers that curves do not meet, draws some of the points where they do, or gives an envelope of
// some of them.
TEST_F(Launch, WithoutMemoryAnIntersectionOrAnEnvelopeIsWholeOrFails) {
    const std::string curves = "/a [0 0] 5 aCircle def /c [6 0] 5 aCircle def /b [c] aClump def "
                               "/i [c] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol "
                               "[1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aInstance def "
                               "/s c aToSpline def /t [1e-200 0] 3e-200 aCircle def ";
    outputOf(curves);
    const std::string envelope = resultOf("c 1 vEnvelope");
    for (const auto& [script, whole] : {std::pair<std::string, std::string>{"a c 0 aCreateIsectsPoints", "1"},
                                        {"a c 1 aCreateIsectsPoints aAll aCount", "0 2"},
                                        {"a b 0 aCreateIsectsPoints", "1"},
                                        {"i a 0 aCreateIsectsPoints", "1"},
                                        {"i 1 vEnvelope", envelope},
                                        {"b 1 vEnvelope", envelope},
                                        {"[a b i] 1 vEnvelope", resultOf("[a c] 1 vEnvelope")},
                                        {"s 1 vEnvelope", resultOf("s 1 vEnvelope")},
                                        {"t 1e-202 vEnvelope", resultOf("t 1e-202 vEnvelope")}}) {
        SCOPED_TRACE(script);
        standin::Outcome outcome;
        withEachAllocationFailing(
            {.restore =
                 [&] {
                     standin::reset();
                     outputOf(curves);
                     standin::reports().alerts.clear();
                 },
             .operation = [&] { outcome = standin::runScript(script, [](std::string_view) {}); },
             .check =
                 [&] {
                     const std::string stack = standin::operandStackText();
                     outputOf("clear");
                     if (outcome) {
                         EXPECT_EQ(stack, whole);
                     } else {
                         EXPECT_THAT(standin::reports().alerts,
                                     testing::ElementsAre("There is not enough memory."));
                     }
                 }});
    }
}
