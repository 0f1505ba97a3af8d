// The heap, lists, undo, streams and the drawing file.
#include "common/matrix4.h"
#include "host/shapes.h"
#include "standin/orvane/console.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/view/controls.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class DocumentTest : public HostTest {
protected:
    static ObjectHeader* lineAt(double y) { return hostMakeLineObject({0, y, 0}, {1, y, 0}); }

    static std::vector<double> heights() {
        std::vector<double> all;
        for (ObjectHeader* object : standin::drawingObjects()) all.push_back(boundsOf(object).min.y);
        return all;
    }

    static std::string layerOf(const ObjectHeader* object) {
        char name[kLayerNameCapacity];
        hostGetLayerName(name, object->layer);
        return name;
    }

    // A metric drawing of a line on the layer "walls" and a list of two more.
    static Bytes sampleFile() {
        standin::documentRecord().metric = 1;
        ObjectHeader* line = lineAt(1);
        hostSetObjectLayerByName(line, "walls", 5, 0);
        hostAddObjectToDrawing(line, 0);
        hostAddObjectToDrawing(standin::makeList(std::array{lineAt(2), lineAt(3)}), 0);
        const Bytes file = standin::storeDrawing({1234567890123, "Plan\nAda", {1, 2, 3}}).value();
        standin::reset();
        return file;
    }
};

TEST_F(DocumentTest, BlocksGrowWithZerosAndRefuseAbsurdSizes) {
    int* block = allocateBlock<int>(2);
    block[1] = 7;
    ASSERT_TRUE(resizeBlock(block, 5000));
    EXPECT_FALSE(resizeBlock(block, 1 << 30));
    EXPECT_FALSE(resizeBlock(block, -1));
    EXPECT_EQ(block[1], 7);
    EXPECT_EQ(std::count(block, block + 5000, 0), 4999);

    // What a shrink drops comes back as zeros, not as the old contents.
    std::fill_n(block, 5000, 9);
    ASSERT_TRUE(resizeBlock(block, 1));
    ASSERT_TRUE(resizeBlock(block, 3000));
    EXPECT_EQ(block[0], 9);
    EXPECT_EQ(std::count(block, block + 3000, 0), 2999);
    freeBlock(block);

    // The buffer services reach the same heap through the buffer's pointer; the test's count of blocks shows
    // that the last one frees it.
    char* buffer = allocateBlock<char>(4);
    ASSERT_EQ(hostResizeBuffer(&buffer, 100), 0);
    EXPECT_NE(hostResizeBuffer(&buffer, -1), 0);
    EXPECT_EQ(buffer[99], 0);
    hostFreeBuffer(&buffer);
}

// Answers each message with the message's number, so that a message shows which class it reached.
int answerTheMessage(ObjectHeader*, int message, MessageArg, MessageArg, MessageArg) { return message; }

// Every class id but 0 is given, up to the last that 16 bits hold, and a class beyond it is refused, since
// its id would be that of another. The registry is filled in a process of its own, which the other tests
// never see.
TEST_F(DocumentTest, EveryClassIdIsGivenOnceAndNoClassBeyondTheLast) {
    const std::string first = standin::className(1);
    EXPECT_EXIT(
        {
            ClassId last = 0;
            std::string lastName;
            for (int count = 0; last != UINT16_MAX && count <= UINT16_MAX; ++count) {
                lastName = "filler" + std::to_string(count);
                last = hostRegisterClass(lastName.c_str(), 0, answerTheMessage, 0);
            }
            // The second would have taken the first id.
            const bool refused =
                hostRegisterClass("beyond", 0, answerTheMessage, 0) == 0 &&
                hostRegisterClass("further", 0, answerTheMessage, 0) == 0 &&
                std::ranges::count(standin::reports().internalErrors,
                                   "The class beyond cannot be registered: every class id is "
                                   "taken") == 1;
            const bool lastKept = last == UINT16_MAX && hostClassIdByName(lastName.c_str()) == last &&
                                  hostSendClassMessage(last, CM_DESCRIBE, nullptr, {}, {}, {}) == CM_DESCRIBE;
            const bool firstKept = hostClassIdByName(first.c_str()) == 1 && standin::className(1) == first;
            std::exit(refused && lastKept && firstKept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(DocumentTest, GroupListsNestAndShareMembers) {
    std::vector<ObjectHeader*> lines;
    GroupList outer;
    for (int i = 0; i < 100; ++i) hostAddToGroupList(lines.emplace_back(lineAt(i)));
    {
        const GroupList abandoned;
        hostAddToGroupList(lines[0]);
        hostAddToGroupList(lineAt(-1));
        EXPECT_THAT(standin::unfinishedWork(), HasSubstr("group lists left open: 2"));
    }
    const Owned<ObjectList> list(outer.release());
    EXPECT_TRUE(std::ranges::equal(membersOf(list.get()), lines));

    const Owned<ObjectList> same(hostDuplicateObjectList(list.get(), 0)),
        copies(hostDuplicateObjectList(list.get(), 1));
    EXPECT_EQ(hostCompareObjectLists(list.get(), same.get()), 0);
    EXPECT_NE(hostCompareObjectLists(list.get(), copies.get()), 0);
    EXPECT_EQ(boundsOf(copies.get()), (Bounds{{0, 0, 0}, {1, 99, 0}}));
}

// A member that cannot be transformed fails the list, and holds back the members that could.
TEST_F(DocumentTest, AListReportsAMemberThatCannotBeTransformed) {
    const Owned<ObjectList> list(
        standin::makeList(std::array{hostMakeCircle({}, {9, 0, 0}, {0, 0, 1}), lineAt(1)}));
    EXPECT_EQ(hostTransformObject(list.get(), translationMatrix({1, 0, 0}), nullptr, kNoFeedback), 0);
    const std::vector<ObjectHeader*> members(membersOf(list.get()).begin(), membersOf(list.get()).end());
    const Bounds line = boundsOf(members[1]);
    EXPECT_NE(hostTransformObject(list.get(), scalingMatrix({2e307, 1, 1}), nullptr, kNoFeedback), 0);
    EXPECT_EQ(boundsOf(members[1]), line);
}

// A word moves each object once: a list that names one twice, or one and what holds it at any depth, is
// refused whole. Two instances hold one symbol, which neither moves.
TEST_F(DocumentTest, AWordRefusesAListThatWouldMoveAnObjectTwice) {
    outputOf("/I [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] def"
             "/a [0 0] [1 0] aLine def /k a aClump def /k2 k aClump def"
             "/b [0 1] [1 1] aLine def /m b (s) I aSymbol def /i m I aInstance def /j m I aInstance def"
             "/c [0 2] [1 2] aLine def /d [0 3] [1 3] aLine def");
    const struct {
        const char* list;
        bool isRefused;
    } cases[] = {
        {"[c c]", true},         {"[c d c]", true},        {"[c d]", false},      {"[k2 a]", true},
        {"[a k2]", true},        {"[k k2]", true},         {"[k2 c]", false},     {"[i m]", true},
        {"[m i]", true},         {"[i j]", false},         {"[i j b]", true},     {"[b i j]", true},
        {"[i j k2 c d]", false}, {"[i j k2 c d a]", true}, {"[d i a j k]", true},
    };
    for (const auto& [list, isRefused] : cases) {
        const std::string bounds = std::string(list) + " aBounds";
        const std::string before = resultOf(bounds);
        const standin::Outcome outcome = outcomeOf(std::string(list) + " [0 0 1] aTranslate");
        EXPECT_EQ(!outcome, isRefused) << list;
        if (!isRefused) {
            EXPECT_NE(resultOf(bounds), before) << list;
            outputOf(std::string(list) + " [0 0 -1] aTranslate");
            EXPECT_EQ(resultOf(bounds), before) << list;
            continue;
        }
        EXPECT_THAT(outcome.message, HasSubstr("an object is listed twice, or within another of the list"));
        EXPECT_EQ(resultOf(bounds), before) << list;
    }
}

TEST_F(DocumentTest, UndoAndRedoWalkThroughAdditionsEditsAndDeletions) {
    ObjectHeader* first = lineAt(1);
    hostAddObjectToDrawing(first, 1);
    hostAddObjectToDrawing(lineAt(2), 1);
    standin::closeUndoStep();
    for (int i = 0; i < 2; ++i)
        hostTransformObject(first, translationMatrix({0, 5, 0}), nullptr, kNoFeedback);
    standin::closeUndoStep();
    hostDeleteObject(first, 1);

    const std::vector<std::vector<double>> states{{}, {1, 2}, {11, 2}, {2}};
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        EXPECT_EQ(heights(), states[i]);
        EXPECT_TRUE(standin::undo());
    }
    EXPECT_FALSE(standin::undo());
    for (std::size_t i = 0; i + 2 < states.size(); ++i) {
        EXPECT_EQ(heights(), states[i]);
        EXPECT_TRUE(standin::redo());
    }
    hostAddObjectToDrawing(lineAt(3), 1);
    EXPECT_FALSE(standin::redo()) << "a new change ends the way forward";
    EXPECT_THAT(heights(), ElementsAre(11, 2, 3));
}

void stepCounter(MessageArg counter, MessageArg step, MessageArg) {
    *counter.as<int>() += step.asInt();
    hostRegisterUndo(stepCounter, counter, -step.asInt(), 0);
}

TEST_F(DocumentTest, AnUndoProcedureRegistersItsOwnRedo) {
    int counter = 0;
    stepCounter(&counter, 5, 0);
    standin::undo();
    EXPECT_EQ(counter, 0);
    standin::redo();
    EXPECT_EQ(counter, 5);
}

TEST_F(DocumentTest, FieldsAreStoredLittleEndianWithoutPadding) {
    std::int16_t shorts[] = {1, -2};
    int wide = -3;
    char letters[] = "abc";
    char* text = letters + 1;
    const auto bytes = standin::writeStream([&](ObjectStream* stream) {
        return hostStreamFields(stream, "2s i *c S", shorts, &wide, 2, letters, &text);
    });
    EXPECT_THAT(bytes.value(), ElementsAre(1, 0, 0xfe, 0xff, 0xfd, 0xff, 'a', 'b', 2, 0, 0, 0, 'b', 'c'));

    wide = 0;
    text = nullptr;
    EXPECT_FALSE(standin::readStream(*bytes, [&](ObjectStream* stream) {
        return hostStreamFields(stream, "2s i *c S", shorts, &wide, 2, letters, &text);
    }));
    EXPECT_EQ(wide, -3);
    EXPECT_STREQ(text, "bc");
    hostFreeString(&text);
}

// A repeat count of several digits moves that many items; one beyond an int fails the stream and moves
// nothing.
TEST_F(DocumentTest, ARepeatCountIsReadWhole) {
    std::uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto written = standin::writeStream(
        [&](ObjectStream* stream) { return hostStreamFields(stream, "10b 2b", bytes, bytes + 10); });
    EXPECT_THAT(written.value(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
    EXPECT_FALSE(standin::writeStream(
        [&](ObjectStream* stream) { return hostStreamFields(stream, "4294967297b", bytes); }));
}

TEST_F(DocumentTest, AFileBringsItsUnitsOnlyToAnEmptyDocument) {
    const Bytes file = sampleFile();
    EXPECT_EQ(standin::readDrawingInfo(file)->savedAt, 1234567890123);
    ASSERT_FALSE(standin::restoreDrawing(file));
    EXPECT_TRUE(hostGetMetricFlag());
    EXPECT_EQ(standin::storeDrawing(*standin::readDrawingInfo(file)), file);

    standin::reset();
    hostFindLayer("doors", 1);
    hostAddObjectToDrawing(lineAt(0), 0);
    ASSERT_FALSE(standin::restoreDrawing(file));
    EXPECT_FALSE(hostGetMetricFlag());
    EXPECT_THAT(heights(), ElementsAre(0, 1, 2));
    EXPECT_EQ(layerOf(standin::drawingObjects()[1]), "walls");
}

// A layer that a step makes by naming it is part of the step, however the step reaches it: undo takes it out
// with the rest of the step, redo gives it back with what stands on it, the step done again makes it again,
// and the drawing is stored and loaded as the same bytes. An operation undone whole for a refusal takes its
// layer out at once.
TEST_F(DocumentTest, ALayerThatAStepMadeGoesWithTheStep) {
    const struct {
        const char* step;
        const char* made;
    } cases[] = {
        {"l /layer (New) aSet", "[(0) (New)] (New) (0)"},
        {"l /layer (New) aSet m /layer (New) aSet", "[(0) (New)] (New) (New)"},
        {"l /layer (New) aSet m /layer (Top) aSet l /layer (Top) aSet", "[(0) (New) (Top)] (Top) (Top)"},
        {"[l m] [/layer (New) /colorno 5] aApply", "[(0) (New)] (New) (New)"},
        {"c /layer (New) aSet", "[(0) (New)] (0) (0)"},
        {"c aMembers 0 get /layer (New) aSet", "[(0) (New)] (0) (0)"},
    };
    const std::string seen = "aLayers l /layer aGet m /layer aGet";
    const std::string drawn =
        "[0 0] [1 1] aLine aInsert /l aAll 0 get def /m [0 2] [1 3] aLine def m aInsert "
        "/c [[0 4] [1 5] aLine] aClump def c aInsert aStore ";
    for (const auto& [step, made] : cases) {
        SCOPED_TRACE(step);
        standin::reset();
        outputOf(drawn);
        const auto stored = [] { return standin::storeDrawing({}).value_or(Bytes{}); };
        const Bytes before = stored();
        Bytes after;
        for (int time = 0; time < 2; ++time) {
            outputOf(std::string(step) + " aStore");
            EXPECT_EQ(resultOf(seen), made);
            after = stored();
            outputOf("aUndo");
            EXPECT_EQ(resultOf(seen), "[(0)] (0) (0)");
            EXPECT_TRUE(stored() == before) << "undone otherwise";
            outputOf("aRedo");
            EXPECT_EQ(resultOf(seen), made);
            EXPECT_TRUE(stored() == after) << "redone otherwise";
            outputOf("aUndo");
        }
        outputOf("aRedo");
        restoreAnew(after);
        EXPECT_TRUE(stored() == after) << "stored again otherwise";
    }

    // Refused after it made the layer, the operation is undone whole, layer and all.
    standin::reset();
    outputOf(drawn);
    EXPECT_FALSE(outcomeOf("l [/layer (New) /colorno 99999] aApply"));
    EXPECT_EQ(resultOf(seen), "[(0)] (0) (0)");
}

// A layer that a later step uses too stays until that step is undone; one that only an object outside the
// drawing names goes, and comes back by its name as the object enters.
TEST_F(DocumentTest, ALayerGoesOnlyOnceNothingInTheDrawingUsesIt) {
    outputOf("/l [0 0] [1 1] aLine def l aInsert /m [0 2] [1 3] aLine def m aInsert aStore");
    outputOf("l /layer (New) aSet aStore m /layer (New) aSet aStore aUndo");
    const std::string seen = "aLayers l /layer aGet m /layer aGet";
    EXPECT_EQ(resultOf(seen), "[(0) (New)] (New) (0)");
    outputOf("aUndo");
    EXPECT_EQ(resultOf(seen), "[(0)] (0) (0)");
    outputOf("aRedo aRedo");
    EXPECT_EQ(resultOf(seen), "[(0) (New)] (New) (New)");

    standin::reset();
    outputOf("/l [0 0] [1 1] aLine def l aInsert aStore l /layer (New) aSet aStore");
    outputOf("/k [5 5] [6 6] aLine def k /layer (New) aSet aUndo");
    EXPECT_EQ(resultOf("aLayers l /layer aGet"), "[(0)] (0)");
    outputOf("k aInsert aStore");
    EXPECT_EQ(resultOf("aLayers k /layer aGet"), "[(0) (New)] (New)");
}

// The setter refuses what the writer and the reader would refuse, so that every save goes on working.
TEST_F(DocumentTest, TheDrawingScaleIsOneThatCanBeStored) {
    const struct {
        const char* scale;
        bool sound;
    } scales[] = {{"2.5", true}, {"1e-300", true}, {"1e300", true},        {"1e-310", false},
                  {"0", false},  {"-1", false},    {"1e308 10 mul", false}};
    for (const auto& [scale, sound] : scales) {
        outputOf("0.5 aSetDrawingScale");
        EXPECT_EQ(static_cast<bool>(outcomeOf(std::string(scale) + " aSetDrawingScale")), sound) << scale;
        const double expected = sound ? std::strtod(scale, nullptr) : 0.5;
        EXPECT_EQ(standin::documentRecord().drawingScale, expected) << scale;

        const std::optional<Bytes> file = standin::storeDrawing({});
        ASSERT_TRUE(file) << scale;
        standin::reset();
        EXPECT_FALSE(standin::restoreDrawing(*file)) << scale;
        EXPECT_EQ(standin::documentRecord().drawingScale, expected) << scale;
    }

    // What a module writes into the record straight away is refused by the writer, and is damage to the
    // reader.
    hostGetCurrentDocument()->drawingScale = 1e-310;
    standin::Failure failure;
    EXPECT_FALSE(standin::storeDrawing({}, kCurrentFileFormat, nullptr, &failure));
    EXPECT_THAT(failure.value_or(""), HasSubstr("the document's settings are damaged"));
}

// The file keeps no view, so the preview shows the drawing alone: as it is saved from any view, and again
// once it is loaded.
TEST_F(DocumentTest, ThePreviewIsTheSameFromEveryViewAndAfterLoading) {
    outputOf("[0 0 0] [4 0 0] aLine aInsert [0 0 0] [0 0 3] aLine aInsert [4 0 0] [4 3 2] aLine aInsert");
    const auto stored = [] { return standin::storeDrawing({7, "Plan", standin::previewMetafile()}).value(); };
    const Bytes plain = stored();
    ASSERT_GT(standin::previewMetafile().size(), 200u); // more than the records of an empty picture
    for (const char* view : {"/iso aSetView", "/front aSetView", "[9 9] 1000 aZoom", "200 100 aViewSize"}) {
        outputOf(view);
        EXPECT_EQ(stored(), plain) << view;
    }
    standin::reset();
    ASSERT_FALSE(standin::restoreDrawing(plain));
    EXPECT_EQ(stored(), plain);
}

TEST_F(DocumentTest, AFailedLoadSaysWhyAndChangesNothing) {
    Bytes file = sampleFile();
    for (std::size_t size = 0; size < file.size(); ++size)
        EXPECT_TRUE(standin::restoreDrawing({file.data(), size}));
    EXPECT_THAT(*standin::restoreDrawing({file.data(), file.size() - 1}),
                HasSubstr("ends too early, at byte"));
    withEachAllocationFailing([&] {
        if (!standin::restoreDrawing(file)) standin::reset();
        EXPECT_THAT(heights(), IsEmpty());
    });

    file[textOf(file).rfind("line")] = 'm';
    EXPECT_THAT(*standin::restoreDrawing(file), HasSubstr("the class \"mine\" is unknown"));
    EXPECT_THAT(*standin::loadDrawing(scratchFile("absent.orv")), HasSubstr("absent.orv"));
    EXPECT_THAT(heights(), IsEmpty());
    EXPECT_EQ(standin::layers().size(), 1u);
    EXPECT_FALSE(hostGetMetricFlag());
}

TEST_F(DocumentTest, AFailedSaveLeavesTheEarlierFile) {
    const std::string path = scratchFile("plan.orv");
    ASSERT_FALSE(standin::saveDrawing(path));
    hostAddObjectToDrawing(lineAt(1), 0);
    ASSERT_FALSE(standin::saveDrawing(path));

    hostAddObjectToDrawing(lineAt(2), 0);
    std::filesystem::create_directories(path + ".part/in the way");
    EXPECT_THAT(standin::saveDrawing(path).value_or(""), HasSubstr("cannot write"));
    standin::reset();
    ASSERT_FALSE(standin::loadDrawing(path));
    EXPECT_THAT(heights(), ElementsAre(1));
}

} // namespace
