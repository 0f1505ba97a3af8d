// Object ids: a change spends none, and once they run out they start again, passing over the ids that objects
// hold, so that no two objects ever share one. The next id is set near the last for these tests.
#include "standin/orvane/document.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "tests/dimensions/fixture.h"

#include <algorithm>
#include <set>

namespace {

const ModuleSetUp setUp([] { ASSERT_TRUE(standin::loadModule("launch")); }); // aGetObjectByID

class ObjectIds : public DimensionTest {
protected:
    void TearDown() override {
        standin::reset();
        DimensionTest::TearDown();
    }
};

std::uint32_t idOf(const ObjectHeader* object) { return object->objectId & kObjectIdMask; }

// The ids of the drawing's objects and of their dimensions' texts, each once; a shared id fails the test.
std::set<std::uint32_t> heldIds() {
    std::set<std::uint32_t> ids;
    const auto add = [&](const ObjectHeader* object) {
        EXPECT_TRUE(ids.insert(idOf(object)).second) << "two objects have the id " << idOf(object);
    };
    for (ObjectHeader* object : standin::drawingObjects()) {
        add(object);
        if (hostIsObjectOfClass(object, "meztor"))
            add(reinterpret_cast<const ObjectHeader*>(static_cast<MeztorRec*>(object)->textObject));
    }
    return ids;
}

Bytes drawingBytes() { return standin::storeDrawing({}).value(); }

// Four dimensions, named, outside the drawing. Made when asked for, since the makers' scripts are.
std::string dimensions() {
    return "/Ls " + linear("/pt0 [0 0] /pt1 [3 4] /dimoffset 1 /dimtype 1") + " def /R " +
           radial("[1 3]", "") + " 0 get def /As " + angular("") + " def /B " +
           arcLength("[3 1] [1 1] [1 3] aArc") + " 0 get def /L Ls 0 get def /A As 0 get def ";
}
std::string inserted() { return dimensions() + "[L R A B] aInsert "; }

// Kept and refused changes of each class, each a word of its own.
const char* const kChanges[] = {"[L R A B] [0.5 0.25] aTranslate",
                                "L /dimoffset 0.7 aSet",
                                "R /textsize 0.3 aSet",
                                "{L [1e308 0] aTranslate} stopped pop",
                                "{A /textsize 1e300 aSet} stopped pop",
                                "B [0 1] aTranslate"};
void change() {
    for (const char* step : kChanges) outputOf(step);
}

// A dimension of any class that is made and let go spends no id: it is given one, and so is its text, and
// both go back. One that was in the drawing is kept by undo.
TEST_F(ObjectIds, AreNotSpentByADimensionMadeAndLetGo) {
    for (const Sample& sample : samples()) {
        if (sample.script.find("aInsert") != std::string::npos) continue;
        SCOPED_TRACE(sample.name);
        const std::uint32_t next = standin::nextObjectId();
        outputOf(sample.script + " clear");
        EXPECT_EQ(standin::nextObjectId(), next);
    }
}

// A change that keeps nothing new, kept or refused, of dimensions outside the drawing, which keep no undo,
// spends no id: not for the copies that it is tried on, nor for what its layout makes and lets go.
TEST_F(ObjectIds, AreNotSpentByChangesThatKeepNothingNew) {
    outputOf(dimensions());
    const std::uint32_t next = standin::nextObjectId();
    for (int round = 0; round < 10; ++round)
        for (const char* step :
             {"[L R A B] [0.5 0.25] aTranslate", "L /dimoffset 0.7 aSet", "R /textsize 0.3 aSet",
              "{A /textsize 1e300 aSet} stopped pop", "B [0 1] aTranslate"})
            outputOf(step);
    EXPECT_EQ(standin::nextObjectId(), next);
}

// Kept and refused changes of dimensions of the drawing, each a step of undo, spend no id, and neither do
// undo and redo: a copy kept for undo, and the copy of a text that takes back a refused change, take the ids
// of what they copy. Each dimension is found by its id all along, and keeps the id of its text; loaded, the
// drawing's objects get ids anew, and changing them again spends none.
TEST_F(ObjectIds, AreNotSpentByChangesOfTheDrawingNorByTheirUndo) {
    outputOf(inserted() + "aStore");
    const std::string names = "[L R A B]";
    const auto foundByTheirIds = [&] {
        return resultOf(names + " { dup /id aGet aAll exch aGetObjectByID eq } forall");
    };
    const auto idsOfNames = [&] { return resultOf(names + " { /id aGet } forall"); };
    const std::uint32_t next = standin::nextObjectId();
    const std::set<std::uint32_t> held = heldIds();
    const std::string ids = idsOfNames();
    for (int round = 0; round < 3; ++round)
        for (const char* step : kChanges) outputOf(std::string(step) + " aStore");
    EXPECT_EQ(standin::nextObjectId(), next);
    EXPECT_EQ(heldIds(), held);
    outputOf("aUndo aUndo aUndo aRedo");
    EXPECT_EQ(standin::nextObjectId(), next);
    EXPECT_EQ(heldIds(), held);
    EXPECT_EQ(idsOfNames(), ids);
    EXPECT_EQ(foundByTheirIds(), "true true true true");

    const Bytes saved = drawingBytes();
    standin::reset();
    ASSERT_EQ(standin::restoreDrawing(saved), std::nullopt);
    const std::uint32_t loaded = standin::nextObjectId();
    const std::set<std::uint32_t> heldOnceLoaded = heldIds();
    outputOf("/L aAll 0 get def /R aAll 1 get def /A aAll 2 get def /B aAll 3 get def");
    for (const char* step : kChanges) outputOf(std::string(step) + " aStore");
    outputOf("aUndo aRedo");
    EXPECT_EQ(standin::nextObjectId(), loaded);
    EXPECT_EQ(heldIds(), heldOnceLoaded);
    EXPECT_EQ(foundByTheirIds(), "true true true true");
}

// The ids run out while a drawing is made, and again while more is made, changed, undone and redone, and as
// it is loaded: each time the new objects pass over the ids held, and a name still names its object after
// undo.
TEST_F(ObjectIds, StartAgainPassingOverTheIdsThatObjectsHold) {
    const auto nearTheEnd = [](std::uint32_t left) { standin::setNextObjectId(kObjectIdMask - left); };
    // Each script is a step of its own for undo.
    const auto step = [](const std::string& script) { outputOf(script + " aUndo aRedo"); };
    const std::string lines = "40 { [0 0] [1 1] aLine aInsert } repeat ";
    nearTheEnd(6);
    step(inserted() + lines);
    const std::size_t once = heldIds().size();
    ASSERT_LT(standin::nextObjectId(), kObjectIdMask - 6) << "the ids did not run out";

    nearTheEnd(40);
    step(inserted() + lines + "L 2 aSelectHandle L dup aHandles 2 get [4 0.5 0] aDrag pop");
    EXPECT_EQ(heldIds().size(), 2 * once);
    const Bytes made = drawingBytes();
    const std::string placed = resultOf("L aBounds");

    nearTheEnd(20);
    change();
    outputOf("aUndo");
    EXPECT_TRUE(drawingBytes() == made);
    outputOf("aUndo");
    EXPECT_EQ(heldIds().size(), once);
    nearTheEnd(20);
    outputOf("aRedo L [1 0] aTranslate aUndo");
    EXPECT_EQ(heldIds().size(), 2 * once);
    EXPECT_EQ(resultOf("L aBounds"), placed);
    EXPECT_TRUE(drawingBytes() == made);

    nearTheEnd(20);
    standin::reset();
    ASSERT_EQ(standin::restoreDrawing(made), std::nullopt);
    EXPECT_EQ(heldIds().size(), 2 * once);
    EXPECT_TRUE(drawingBytes() == made);
}

} // namespace
