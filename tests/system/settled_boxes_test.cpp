// Every object's box is right as soon as it is made or changed, and as it is loaded again: drawing it does
// not move it. The preview of a saved drawing is fitted to the boxes as they stand, so a box that drawing
// moved would give a drawing just made and the same drawing loaded two previews.
#include "common/files.h"
#include "common/objects.h"
#include "host/drawing.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/recorder.h"
#include "tests/system/chains.h"
#include "tests/system/system_test.h"

#include <cstring>
#include <vector>

namespace {

using standin::formatText;

std::vector<Bounds> boxesOfDrawing() {
    std::vector<Bounds> boxes;
    for (ObjectHeader* object : standin::drawingObjects()) hostGetObjectBox(object, boxes.emplace_back());
    return boxes;
}

bool isSameBox(const Bounds& a, const Bounds& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string boxText(const Bounds& box) {
    return formatText("[[%.17g %.17g %.17g] [%.17g %.17g %.17g]]", box.min.x, box.min.y, box.min.z, box.max.x,
                      box.max.y, box.max.z);
}

// The first object whose box is not the one that `boxes` holds for it, with both boxes; empty when there is
// none.
std::string movedBox(const std::vector<Bounds>& boxes, const char* when) {
    const std::vector<ObjectHeader*> objects = standin::drawingObjects();
    const std::vector<Bounds> now = boxesOfDrawing();
    if (now.size() != boxes.size()) return formatText("%s, the drawing holds other objects", when);
    for (std::size_t at = 0; at < now.size(); ++at)
        if (!isSameBox(now[at], boxes[at]))
            return formatText("%s, the box of the \"%s\" at %zu moves from %s to %s", when,
                              standin::className(objects[at]->classId), at, boxText(boxes[at]).c_str(),
                              boxText(now[at]).c_str());
    return {};
}

// In the window's view, as the user sees the drawing.
void drawEveryObject() {
    const standin::Recorder window;
    for (ObjectHeader* object : standin::drawingObjects()) hostDrawObject(object);
}

// What is wrong with the boxes of the drawing as it stands: drawing every object moves one, or the drawing
// loaded again has other boxes, or drawing those moves one. Empty when nothing is.
std::string faultOfBoxes() {
    const std::vector<Bounds> before = boxesOfDrawing();
    drawEveryObject();
    if (std::string fault = movedBox(before, "drawn"); !fault.empty()) return fault;
    // What cannot be stored is the chains' own fault.
    const std::optional<Bytes> saved = standin::storeDrawing({});
    if (!saved) return {};
    standin::reset();
    if (standin::restoreDrawing(*saved)) return {};
    if (std::string fault = movedBox(before, "loaded"); !fault.empty()) return fault;
    drawEveryObject();
    return movedBox(before, "loaded and drawn");
}

class SettledBoxes : public SystemTest {
protected:
    // Runs the chain of the seed, and answers the first fault of the boxes after a step, with the steps.
    static std::string faultOfChain(unsigned seed, bool extreme) {
        standin::reset();
        chains::Chain chain(seed, extreme);
        std::string steps;
        const int length = 4 + static_cast<int>(seed % 7);
        for (int index = 0; index < length; ++index) {
            const std::string step = chain.step(standin::drawingObjects().size());
            steps += step + "\n";
            standin::runScript(step, [](std::string_view) {});
            standin::runScript("clear", [](std::string_view) {});
            if (std::string fault = faultOfBoxes(); !fault.empty())
                return formatText("seed %u:\n", seed) + steps + "-> " + fault;
        }
        return {};
    }
};

// Texts made and imported; then the text (first) and the angle (second) in the states that their changes
// leave: made, restyled, resized by a handle and by an attribute, turned over, and given a text mode that
// drops the side it is seen from.
TEST_F(SettledBoxes, AfterEachChangeThatMovedThemWhenDrawn) {
    constexpr const char* kText = "[/origin [1 1] /width 6 /string (Type in place) /height 5] aText aInsert ";
    constexpr const char* kAngle =
        "[[1 1] [3 1] aLine [1 1] [2 3] aLine] [/dimoffset 0.8 /rottext 2] aAMeztor aInsert ";
    const char* const drawings[] = {
        kText,
        "[/origin [1 1] /string (one\ntwo)] aText aInsert",
        "[[/origin [1 1] /width 2 /string (in a clump)] aText] aClump aInsert",
        "(" PROJECT_ROOT "/examples/bracket.igs) aImport",
        "(" PROJECT_ROOT "/tests/fuzz/seeds/illustrator/drawing.ai) aImport",
    };
    const char* const changes[] = {
        "aAll 0 get /size 0.6 aTextPutCharStyle",
        "aAll 0 get /width 1.5 aSet",
        "aAll 0 get /height 9 aSet",
        "aAll 0 get dup 3 aSelectHandle dup aHandles 3 get [4 -6 0] aDrag pop",
        "aAll 0 get aDuplicate aInsert",
        "aAll 1 get [1 0 0 0  0 -1 0 0  0 0 1 0  0 0 0 1] aTransform",
        "aAll 1 get [1 0 0 0  0 -1 0 0  0 0 1 0  0 0 0 1] aTransform aAll 1 get /rottext 2 aSet",
    };
    for (const char* drawing : drawings) {
        SCOPED_TRACE(drawing);
        standin::reset();
        outputOf(drawing);
        EXPECT_EQ(faultOfBoxes(), "");
    }
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        standin::reset();
        outputOf(std::string(kText) + kAngle);
        EXPECT_EQ(faultOfBoxes(), "");
        outputOf(change);
        EXPECT_EQ(faultOfBoxes(), "");
    }
}

// The preview draws once, unseen, each object that says a drawing may change it. Drawn, in the window's top
// view as in the preview's, it says so no longer, and the next save does not draw it again. A text of two
// paragraphs says so once read, whose height a drawing fits, on its own and in a clump; placed through an
// instance, straight or turned, or a clump of one, its copies are laid out as they are placed.
TEST_F(SettledBoxes, WhatSaysADrawingMayChangeItSaysSoNoLongerOnceDrawn) {
    constexpr const char* kText = "[/origin [1 1] /width 6 /string (one\ntwo)] aText ";
    constexpr const char* kPlaced =
        "/I [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] def /T [0 1 0 0  -1 0 0 0  0 0 1 0  2 3 0 1] def ";
    const struct {
        std::string drawing;
        int saySo; // once loaded
    } cases[] = {
        {std::string(kText) + "aInsert", 1},
        {std::string("[") + kText + "] aClump aInsert", 1},
        {std::string(kPlaced) + "[" + kText + "] (s) I aSymbol I aInstance aInsert", 0},
        {std::string(kPlaced) + "[" + kText + "] (s) I aSymbol T aInstance aInsert", 0},
        {std::string(kPlaced) + "[[" + kText + "] (s) I aSymbol T aInstance] aClump aInsert", 0},
        {"(" PROJECT_ROOT "/tests/system/every_class.orv) aLoad", 3}, // a text, a balloon, a label
    };
    for (const auto& [drawing, saySo] : cases) {
        SCOPED_TRACE(drawing);
        standin::reset();
        outputOf(drawing);
        const std::optional<Bytes> saved = standin::storeDrawing({});
        ASSERT_TRUE(saved);
        standin::reset();
        ASSERT_FALSE(standin::restoreDrawing(*saved));
        const standin::Recorder window;
        std::vector<ObjectHeader*> sayingSo;
        for (ObjectHeader* object : standin::drawingObjects())
            if (sendMessage(object, CM_NOT_AS_DRAWN) == 1) sayingSo.push_back(object);
        EXPECT_EQ(sayingSo.size(), std::size_t(saySo));
        for (ObjectHeader* object : sayingSo) {
            hostDrawObject(object);
            EXPECT_EQ(sendMessage(object, CM_NOT_AS_DRAWN), 0) << standin::className(object->classId);
        }
    }
}

// A plug-in that writes a text's characters itself, as txtInsert does, leaves the text fitted once it is
// brought up to date, so that the same drawing gives one preview, drawn or not.
TEST_F(SettledBoxes, ATextThatAPlugInEditedInPlaceGivesOnePreviewDrawnOrNot) {
    outputOf("[/origin [1 1] /width 1.5 /string (Type in place)] aText aInsert "
             "aAll 0 get (and more words than its lines hold ) 5 5 txtInsert pop");
    const std::vector<std::uint8_t> undrawn = standin::previewMetafile();
    drawEveryObject();
    EXPECT_EQ(standin::previewMetafile(), undrawn);
}

// An instance shows copies of its symbol's members, placed and laid out for each drawing, so the preview of a
// drawing that places one is the same drawn or not, and the drawing stored again once loaded gives the same
// bytes, even where a member of the symbol was changed after the symbol was made and is not yet as drawn.
TEST_F(SettledBoxes, AnInstanceOfAChangedSymbolIsStoredAgainAsItWasStored) {
    constexpr const char* kMatrices =
        "/I [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] def /T [0 1 0 0  -1 0 0 0  0 0 1 0  2 3 0 1] def "
        "/F [1 0 0 0  0 -1 0 0  0 0 -1 0  0 0 0 1] def ";
    constexpr const char* kText = "/t [/origin [1 1] /width 1.5 /string (Type in place)] aText def ";
    constexpr const char* kAngle =
        "/a [[1 1] [3 1] aLine [1 1] [2 3] aLine] [/dimoffset 0.8 /rottext 2] aAMeztor def ";
    constexpr const char* kTyped = "t 0 get (and more words than its lines hold ) 5 5 txtInsert pop ";
    const std::string drawings[] = {
        std::string(kText) + "/s t (s) I aSymbol def " + kTyped + "s I aInstance aInsert",
        std::string(kText) + "/s t (s) I aSymbol def " + kTyped + "s T aInstance aInsert",
        std::string(kText) + "/s t (s) I aSymbol def t 0 get /width 0.7 aSet s T aInstance aInsert",
        std::string(kText) + "/s [t aClump] (s) I aSymbol def " + kTyped + "[s F aInstance] aClump aInsert",
        std::string(kAngle) + "/s a (s) I aSymbol def s F aInstance aInsert s I aInstance aInsert",
        std::string(kAngle) + "/s a (s) I aSymbol def a 0 get /dimoffset 1.3 aSet s F aInstance aInsert",
        std::string(kAngle) +
            "/iso aSetView /s a (s) I aSymbol def s F aInstance aInsert s T aInstance aInsert",
        std::string(kText) + "/s t (s) I aSymbol def /iso aSetView " + kTyped + "s F aInstance aInsert",
    };
    for (const std::string& drawing : drawings) {
        SCOPED_TRACE(drawing);
        standin::reset();
        outputOf(kMatrices + drawing);
        const std::vector<std::uint8_t> undrawn = standin::previewMetafile();
        const std::optional<Bytes> saved = standin::storeDrawing({});
        ASSERT_TRUE(saved);
        drawEveryObject();
        EXPECT_EQ(standin::previewMetafile(), undrawn);
        standin::reset();
        ASSERT_FALSE(standin::restoreDrawing(*saved));
        EXPECT_EQ(standin::storeDrawing({}), saved);
        drawEveryObject();
        EXPECT_EQ(standin::storeDrawing({}), saved);
    }
}

TEST_F(SettledBoxes, AfterEveryStepOfTheChains) {
    for (const bool extreme : {false, true})
        for (unsigned seed = extreme ? 100001 : 1, end = seed + 250; seed < end; ++seed)
            ASSERT_EQ(faultOfChain(seed, extreme), "");
}

} // namespace
