// Whatever a chain of words does, the drawing that it leaves can be saved, and loads as the same bytes: a
// word that would break that is refused, by its module or by the net under every word, and the chain can go
// on.
#include "common/guards.h"
#include "host/drawing.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/view/recorder.h"
#include "tests/system/object_checks.h"
#include "tests/system/system_test.h"

#include <gmock/gmock.h>

namespace {

using testing::IsEmpty;

class StorableDrawing : public SystemTest {
protected:
    // The file that a save writes, but for the time of saving.
    Bytes savedBytes(const std::string& name) {
        outputOf("(" + scratchFile(name) + ") aSave");
        return savedFile(scratchFile(name));
    }

    // What the drawing that the words make saves as, and what it saves as again once loaded afresh.
    std::pair<Bytes, Bytes> savedAndSavedAgain(const std::string& words) {
        standin::reset();
        outputOf(words);
        Bytes first = savedBytes("first.orv");
        standin::reset();
        outputOf("(" + scratchFile("first.orv") + ") aLoad");
        return {std::move(first), savedBytes("again.orv")};
    }
};

constexpr const char* kRadiusOfACircle = "/c [0 0] 1 aCircle def c aInsert "
                                         "/d [0.7 0.7] aToPixel c [/dimtype 1] aRMeztor def d aInsert ";
// A jogged radius linked to its circle, whose text is as small as a float holds: under a tiny drawing scale
// no dimension can be made, yet this one is read back and copied.
constexpr const char* kLinkedJoggedRadius =
    "/s 2.7609140632780909 def /c [s s] s aCircle def c aInsert aFitView "
    "[s 2 mul s] aToPixel c [/dimtype 1] aRMeztorex dup aInsert c aLinkPoints pop "
    "aAll 1 get /size 9.9999999999999993e-41 aTextPutCharStyle ";

// Each chain has a word at numbers where a refusal or a sound result is due: refused, it leaves the drawing
// as it was, with a message; either way the drawing saves and loads as the same bytes, and the chain goes on.
TEST_F(StorableDrawing, AWordThatWouldLeaveItUnsoundIsRefusedOrSoundAndTheChainGoesOn) {
    const struct {
        const char* before;
        const char* extreme;
        const char* after;
    } chains[] = {
        {"[0 0] [1 1] aLine aInsert", "1e-310 aSetDrawingScale", "2 aSetDrawingScale"},
        {"[0 0] 1e-300 aZoom", "(" PROJECT_ROOT "/examples/trace.bmp) 0 aBmpImport aInsert",
         "aFitView [0 0] [1 1] aLine aInsert"},
        {kRadiusOfACircle, "d 1 aSelectHandle d d aHandles 1 get [0 -2e154] aDrag pop",
         "aAll 0 get [1 0] aTranslate"},
        // A change of settings brings what shows numbers up to date, or is refused whole.
        {"[/dimtype 1 /pt0 [0 0] /pt1 [0.5 0]] false 0 aLMeztor aInsert", "true aSetMetric",
         "aAll 0 get [1 0] aTranslate"},
        {"[[/dimtype 1 /pt0 [0 0] /pt1 [0.5 0]] false 0 aLMeztor] aClump aClump aInsert", "true aSetMetric",
         "aAll 0 get [1 0] aTranslate"},
        {kLinkedJoggedRadius, "1e-300 aSetDrawingScale", "aAll 1 get aDuplicate aInsert"},
    };
    for (const auto& [before, extreme, after] : chains) {
        SCOPED_TRACE(extreme);
        standin::reset();
        outputOf(before);
        const std::string drawing(textOf(storedDrawing()));
        if (const standin::Outcome outcome = outcomeOf(extreme); !outcome) {
            EXPECT_FALSE(outcome.message.empty());
            EXPECT_EQ(textOf(storedDrawing()), drawing);
        }
        EXPECT_THAT(faultOfDocument(), IsEmpty());
        outputOf(after);
        EXPECT_THAT(faultOfDocument(), IsEmpty());
    }
}

// A save fits the preview to the boxes as a drawing leaves them, whether the drawing was drawn since it was
// loaded or not. The label of every_class.orv holds a text stored with a height that does not fit its lines:
// alone, it sets the drawing's extent.
TEST_F(StorableDrawing, ADrawingLoadedGivesTheSamePreviewDrawnOrNot) {
    outputOf("(" + kEveryClass + ") aLoad");
    std::string others;
    const std::vector<ObjectHeader*> objects = standin::drawingObjects();
    for (std::size_t at = 0; at < objects.size(); ++at)
        if (standin::className(objects[at]->classId) != std::string_view("label"))
            others += " aAll " + std::to_string(at) + " get";
    outputOf("[" + others + "] aDelete");
    ASSERT_EQ(resultOf("aAll aCount"), "1");
    const Bytes label = storedDrawing();
    Bytes saved[2];
    for (const bool isDrawn : {false, true}) {
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(label), std::nullopt);
        if (isDrawn)
            for (ObjectHeader* object : standin::drawingObjects()) hostDrawObject(object);
        // What the save draws to fit its preview is not seen in the window.
        const standin::Recorder window;
        saved[isDrawn] = savedBytes("saved.orv");
        EXPECT_THAT(window.marks(), IsEmpty());
    }
    EXPECT_TRUE(saved[0] == saved[1])
        << "they differ from byte " << std::ranges::mismatch(saved[0], saved[1]).in1 - saved[0].begin();
}

// The file keeps no view: a drawing saved from any view, or just made, is saved again with the same bytes
// once loaded, preview and all, but for the time of saving.
TEST_F(StorableDrawing, ADrawingSavedFromAnyViewIsSavedAgainWithTheSameBytes) {
    const std::string loaded = "(" + kEveryClass + ") aLoad ";
    // A new text has the height of its lines before it is drawn; an angle made in the front view sees its
    // plane from the other side in the preview's view, which the fit must not miss.
    for (const std::string& drawing :
         {loaded + "/iso aSetView", loaded + "/front aSetView [3 4] 1e-3 aZoom",
          std::string("[/origin [0 0] /width 3 /string (Type in place)] aText aInsert"),
          std::string("[[1 1] [3 1] aLine [1 1] [2 3] aLine] [/dimoffset 0.8 /rottext 2] aAMeztor aInsert "
                      "/front aSetView aAll 0 get [1 0 0 0  0 -1 0 0  0 0 1 0  0 0 0 1] aTransform")}) {
        SCOPED_TRACE(drawing);
        const auto [first, again] = savedAndSavedAgain(drawing);
        EXPECT_EQ(again, first);
    }
}

// What a dimension stores depends on no view: a dimension changed in any view, and changed again, undone and
// redone, is saved, loads in a fresh drawing seen from the top and is saved again with the same bytes.
TEST_F(StorableDrawing, ADimensionChangedInAnyViewIsSavedAgainWithTheSameBytes) {
    const std::string angle = "[[1 1] [2 1] aLine [1 1] [2 2] aLine] [/dimoffset 0.5] aAMeztor aInsert ";
    const std::string horizontal = "[/dimtype 1 /pt0 [5 5] /pt1 [15 5] /dimoffset 2] false 0 aLMeztor "
                                   "aInsert aAll 0 get /dimtype 0 aSet ";
    const std::string pointToPoint =
        "[/dimtype 2 /pt0 [5 5] /pt1 [15 5] /dimoffset 2] false 0 aLMeztor aInsert ";
    for (const std::string& drawing : {
             // Seen edge on, then from below, where the loading view sees it from above.
             angle + "/front aSetView aAll 0 get [-1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
             // Stood up and seen from behind.
             angle + "aAll 0 get [1 0 0 0  0 0 1 0  0 -1 0 0  0 0 0 1] aTransform /front aSetView "
                     "aAll 0 get [1 1] aTranslate",
             // The top view set again, in the top view.
             std::string("[/dimtype 1 /pt0 [5 5] /pt1 [10 2.5] /dimoffset 1.5] false 0 aLMeztor aInsert "
                         "/top aSetView aAll 0 get /rottext 3 aSet aAll 0 get /dimtype 0 aSet"),
             // Its text dragged in the front view's plane.
             horizontal + "/front aSetView aAll 0 get dup aHandles 2 get [2 9 0] aDrag pop",
             // Set to horizontal, and its text turned, in the front view; set to vertical in the right view
             // after its text was turned in the top view.
             pointToPoint + "/front aSetView aAll 0 get /dimtype 1 aSet aAll 0 get /rottext 2 aSet",
             pointToPoint + "aAll 0 get /rottext 2 aSet /right aSetView aAll 0 get /dimtype 0 aSet",
         }) {
        SCOPED_TRACE(drawing);
        const auto expectAlike = [](const Bytes& again, const Bytes& first) {
            EXPECT_TRUE(again == first)
                << "they differ from byte " << std::ranges::mismatch(again, first).in1 - again.begin();
        };
        // A save draws its preview from the top; the drawing is stored alike without one.
        const auto expectStoredAgainAlike = [&](const std::string& words) {
            standin::reset();
            outputOf(words);
            const Bytes stored = storedDrawing();
            standin::reset();
            ASSERT_EQ(standin::restoreDrawing(stored), std::nullopt);
            expectAlike(storedDrawing(), stored);

            const auto [first, again] = savedAndSavedAgain(words);
            expectAlike(again, first);
        };
        expectStoredAgainAlike(drawing);
        expectStoredAgainAlike(drawing + " aStore aAll 0 get [0.5 0.25] aTranslate aStore aUndo aRedo");
    }
}

// A dimension's lines keep out of its text as the plan shows it, whichever view it is laid out in: what a
// view changed would differ from what a load lays out again in another. A drawing changed in any view, with
// or without metric units, is saved again with the same bytes once loaded from the top, and as its twin
// changed in the top view.
TEST_F(StorableDrawing, WhatIsLaidOutInAnyViewIsStoredAsItsTwinLaidOutFromTheTop) {
    const std::string iges = "(" PROJECT_ROOT "/tests/fuzz/seeds/iges/drawing.igs) aImport pop ";
    const std::string circle = "/c [3 1.75] 1 aCircle def c aInsert ";
    const std::string moved = "d [0.5 0.25] aTranslate";
    const struct {
        std::string made, inView;
    } drawings[] = {
        {"", iges},
        {circle + "[3 1.75] aToPixel c [/dimtype 3] aRMeztor 0 get /d exch def d aInsert", moved},
        {circle + "[3 1.75] aToPixel c [/dimtype 2 /offset [0.6 0.4]] aRMeztor 0 get /d exch def d aInsert",
         moved},
        {"/d [/dimtype 2 /pt0 [0 0] /pt1 [1 0.5] /dimoffset 0.3 /rottext 2] false 0 aLMeztor def d aInsert",
         moved},
        {circle + "[3.9 1.75] aToPixel c [/dimtype 1] aRMeztorex 0 get /d exch def d aInsert", moved},
        {"/a [2 0] [0 0] [0 2] aArc def a aInsert /d a [/dimoffset 0.45] aArclenMeztor pop def d aInsert",
         moved},
        {"/d [[0 0] [4 0] aLine [0 0] [0 4] aLine] [/rottext 2] aAMeztor def d aInsert", moved},
        {"/d [/origin [0 0] /width 3 /string (Type in place)] aText def d aInsert", moved},
        {circle + "/d [0.7 0.7] aToPixel c [/dimtype 1] aRMeztor def d aInsert",
         "d 0 aSelectHandle d d aHandles 0 get [2 1.5 0] aDrag pop"},
    };
    const auto expectAlike = [](const Bytes& again, const Bytes& first) {
        EXPECT_TRUE(again == first) << "they differ from byte "
                                    << std::ranges::mismatch(again, first).in1 - again.begin();
    };
    for (const char* units : {"", "true aSetMetric "})
        for (const auto& [made, inView] : drawings) {
            const Bytes twin = savedAndSavedAgain(units + made + " " + inView).first;
            for (const char* view : {"front", "right", "iso"}) {
                SCOPED_TRACE(units + made + " /" + view + " aSetView " + inView);
                const auto [first, again] =
                    savedAndSavedAgain(units + made + " /" + view + " aSetView " + inView);
                expectAlike(again, first);
                // An angle that an import makes takes the side from which the view sees its plane, which the
                // front and right views see edge on.
                if (!made.empty() || view == std::string_view("iso")) expectAlike(first, twin);
            }
        }

    // Made in the front view, saved in another, and loaded into itself there.
    const std::string file = "(" + scratchFile("made.orv") + ")";
    const auto [first, again] = savedAndSavedAgain(
        "/front aSetView /s 7.775 def [/dimtype 2 /pt0 [s s] /pt1 [s 2 mul s 0.5 mul] /dimoffset s 0.3 mul] "
        "true 3 aLMeztor aInsert /iso aSetView " +
        file + " aSave " + file + " aLoad");
    expectAlike(again, first);
}

// The file holds the units and the drawing scale, and a step that changes them is undone and redone with
// them: each state that undo and redo give is one that was stored, with the numbers that dimensions show. A
// load into an empty drawing takes the file's units, a load into any the layers it lacks, and undo gives back
// what they replaced.
TEST_F(StorableDrawing, UndoAndRedoTakeAChangeOfUnitsOrScaleWithTheirStep) {
    const std::string file = "(" + scratchFile("units.orv") + ")";
    outputOf("true aSetMetric 3 aSetDrawingScale (walls) aSetLayer [0 0] [1 1] aLine aInsert " + file +
             " aSave");
    const std::string dimension = "[/dimtype 1 /pt0 [0 0] /pt1 [6 0] /dimoffset 1] false 0 aLMeztor aInsert ";
    const struct {
        std::string before, step;
    } steps[] = {
        {dimension, "2 aSetDrawingScale aAll 0 get [1 0] aTranslate"},
        {dimension, "true aSetMetric aAll 0 get [1 0] aTranslate"},
        {dimension, "true aSetMetric 0.5 aSetDrawingScale aAll 0 get [1 0] aTranslate"},
        {"", file + " aLoad"},
        {"[2 2] [3 3] aLine aInsert ", file + " aLoad"},
    };
    for (const auto& [before, step] : steps) {
        SCOPED_TRACE(step);
        standin::reset();
        outputOf(before + "aStore");
        const Bytes earlier = storedDrawing();
        outputOf(step + " aStore");
        const Bytes later = storedDrawing();
        EXPECT_FALSE(later == earlier);
        for (const Bytes* expected : {&earlier, &later, &earlier}) {
            outputOf(expected == &later ? "aRedo" : "aUndo");
            EXPECT_TRUE(storedDrawing() == *expected);
        }
        // Stored, loaded afresh and stored again alike.
        EXPECT_THAT(faultOfDocument(), IsEmpty());
    }
}

// A dimension makes its text at once, in the current character style, also when it is about to be read; a
// text takes its styles from the file. At any drawing scale, and with the current character size at either
// end of its range, what could be made is stored, loads under that style and scale, and is stored again as it
// was.
TEST_F(StorableDrawing, WhatIsMadeAtAnyDrawingScaleAndCharacterSizeLoadsAgainAsTheSameBytes) {
    const std::string seeds = PROJECT_ROOT "/tests/fuzz/seeds/";
    const std::string makings[] = {
        "[/dimtype 1 /pt0 [1 1] /pt1 [3 1] /dimoffset 0.5] false 0 aLMeztor aInsert",
        "/c [1 1] 1 aCircle def c aInsert [1.7 1.7] aToPixel c [/dimtype 1] aRMeztor aInsert",
        "/c [1 1] 1 aCircle def c aInsert [2 1] aToPixel c [/dimtype 1] aRMeztorex aInsert",
        "[2 1] [1 1] [1 2] aArc [/dimoffset 0.45] aArclenMeztor pop aInsert",
        "[[0 0] [4 0] aLine [0 0] [0 4] aLine] [/dimoffset 0.4] aAMeztor aInsert",
        "[/origin [1 1] /width 1 /string (Type in place)] aText aInsert",
        "(" + seeds + "iges/dimension_notes.igs) aImport",
        "(" + seeds + "illustrator/drawing.ai) aImport",
    };
    const auto styleOf = [](const std::string& size) { return "[] /size " + size + " aTextPutCharStyle "; };
    // The current style outlives the drawing, and the tests after this one.
    const std::string asItWas = resultOf("[] aTextGetCharStyle /size aGet");
    ScopeExit putBack([&] { outputOf(styleOf(asItWas)); });
    const char* const sizes[] = {"1e-300", "0.2", "1e12"};
    for (const char* scale : {"1e-152", "1e-30", "1", "1e30", "1e150"}) {
        const std::string atScale = std::string(scale) + " aSetDrawingScale ";
        std::vector<std::string> drawings;
        for (const std::string& making : makings) drawings.push_back(atScale + making);
        // Every class, labels, balloons and boxes among them, loaded and then given the scale.
        drawings.push_back("(" + kEveryClass + ") aLoad " + atScale);
        for (const std::string& drawing : drawings)
            for (const char* madeAt : sizes)
                for (const char* loadedAt : sizes) {
                    SCOPED_TRACE(std::string(madeAt) + " then " + loadedAt + ": " + drawing);
                    standin::reset();
                    outputOf(styleOf(madeAt));
                    outcomeOf(drawing);
                    const Bytes saved = storedDrawing();
                    ASSERT_FALSE(saved.empty());
                    standin::reset();
                    outputOf(styleOf(loadedAt));
                    EXPECT_EQ(standin::restoreDrawing(saved), std::nullopt);
                    EXPECT_TRUE(storedDrawing() == saved);
                }
    }
}

// A drawing scale at which the current character size would be beyond a float: a text in the current style
// is refused for range, and an import, whose texts have sizes of their own, takes them.
TEST_F(StorableDrawing, WhereTheCurrentCharacterSizeCannotBeDrawnTextsAreRefusedForRangeOrTakeTheirOwn) {
    const std::string atScale = "1e-152 aSetDrawingScale ";
    const auto expectToldOfNoMemory = [] {
        EXPECT_THAT(standin::reports().alerts,
                    testing::Not(testing::Contains("There is not enough memory.")));
    };
    for (const char* refused : {"[/origin [1 1] /width 1 /string (Type in place)] aText",
                                "[/dimtype 1 /pt0 [1 1] /pt1 [3 1] /dimoffset 0.5] false 0 aLMeztor"}) {
        SCOPED_TRACE(refused);
        standin::reset();
        outputOf(atScale);
        const standin::Outcome outcome = outcomeOf(std::string(refused) + " aInsert");
        EXPECT_FALSE(outcome);
        EXPECT_THAT(standin::drawingObjects(), IsEmpty());
        expectToldOfNoMemory();
    }
    for (const char* file : {"illustrator/drawing.ai", "iges/drawing.igs"}) {
        SCOPED_TRACE(file);
        standin::reset();
        outputOf(atScale + "(" PROJECT_ROOT "/tests/fuzz/seeds/" + file + ") aImport aInsert");
        EXPECT_THAT(faultOfDocument(), IsEmpty());
        expectToldOfNoMemory();
        EXPECT_THAT(textOf(storedDrawing()), testing::HasSubstr("textEd"));
    }
}

} // namespace
