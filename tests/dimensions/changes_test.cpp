// Chains of changes on the same dimensions: each change is kept only when the dimension stays sound, and
// leaves the dimension as reading it back gives it, so that a drawing is stored again as it was loaded.
#include "common/attributes.h"
#include "common/files.h"
#include "common/operators.h"
#include "host/translators.h"
#include "standin/orvane/console.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/recorder.h"
#include "tests/dimensions/fixture.h"
#include "tests/standin/follower.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

namespace {

bool isFinite(const Bounds& box) { return isFinite(box.min) && isFinite(box.max); }

class Changes : public DimensionTest {
protected:
    // The drawing that the chain leaves is stored, loaded into an empty document and stored again: the two
    // must be the same bytes, and every object within the range of doubles.
    static void expectStoredAgainAsLoaded(const std::string& chain) {
        SCOPED_TRACE(chain);
        const standin::Outcome outcome = outcomeOf(chain);
        if (!outcome) {
            EXPECT_FALSE(outcome.message.empty());
        }
        const std::optional<Bytes> stored = standin::storeDrawing({});
        ASSERT_TRUE(stored) << "the drawing cannot be stored";
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(*stored), std::nullopt) << "the drawing cannot be loaded";
        for (ObjectHeader* object : standin::drawingObjects()) EXPECT_TRUE(isFinite(boundsOf(object)));
        const std::optional<Bytes> again = standin::storeDrawing({});
        ASSERT_TRUE(again);
        const auto difference = std::ranges::mismatch(*stored, *again).in1 - stored->begin();
        EXPECT_EQ(difference, static_cast<std::ptrdiff_t>(stored->size())) << "stored otherwise at this byte";
        standin::reset();
    }

    // Runs `made`, then each step in turn, calling `expect` after each; the whole chain, with `stored` after
    // each step, is then stored and loaded again.
    template <typename Expect>
    static void expectEachStepAlike(const std::string& made, const std::vector<std::string>& steps,
                                    const char* stored, Expect expect) {
        ASSERT_TRUE(outcomeOf(made));
        std::string chain = made;
        for (const std::string& step : steps) {
            SCOPED_TRACE(step);
            const standin::Outcome outcome = outcomeOf(step);
            ASSERT_TRUE(outcome) << outcome.message;
            chain += step + stored;
            expect();
            if (testing::Test::HasFatalFailure()) return;
        }
        standin::reset();
        expectStoredAgainAsLoaded(chain);
    }

    static std::string boundsAfter(const std::string& script) { return resultOf(script + " aBounds"); }
};

const char* const kCircle = "/c [0 0] 1 aCircle def c aInsert ";
const char* const kJogged = "[0.8 0.6] c [] aRMeztorex /D exch def D aInsert ";

const char* const kSlanted = "/s 7.3565975132892776 def [/dimtype 2 /pt0 [s s] /pt1 [s 2 mul s 0.5 mul] "
                             "/dimoffset s 0.3 mul] true 3 aLMeztor 0 get /O exch def O aInsert ";
const char* const kMirror = "[-9.49 0 0 0  0 6.64 0 0  0 0 1 0  0 0 0 1] aTransform";
const char* const kFarCircle = "/s 4.5410994921956007 def /c [s s] s aCircle def c aInsert aFitView "
                               "[s 2 mul s] aToPixel c [/dimtype 1] aRMeztorex /D exch def D aInsert "
                               "D c aLinkPoints pop ";

std::string dragged(int handle, const char* to) {
    return std::string("D 0 get ") + std::to_string(handle) + " aSelectHandle D 0 get dup aHandles " +
           std::to_string(handle) + " get " + to + " aDrag pop ";
}

TEST_F(Changes, LeaveWhatReadingTheDrawingBackGives) {
    const std::string chains[] = {
        // The text stays where it was, and its ratio follows it.
        "/d [/dimtype 1 /pt0 [0 0] /pt1 [6 0]] false 0 aLMeztor def d aInsert d /pt1 [1 0] aSet",
        "/d [/dimtype 2 /pt0 [0 0] /pt1 [6 1] /rottext 2] false 0 aLMeztor def d aInsert d /pt0 [-2 3] aSet "
        "d /dimoffset 0.7 aSet d [0.5 0.25] aTranslate",
        // A jogged radius has its text at its text point whichever handle moved.
        std::string(kCircle) + kJogged + dragged(1, "[0.6 0.8 0]"),
        std::string(kCircle) + kJogged + dragged(1, "[-3 2 0]") + dragged(2, "[0 1 0]"),
        std::string(kCircle) + kJogged + "D c aLinkPoints pop c [0 1e200] aTranslate",
        std::string(kCircle) + kJogged + "D c aLinkPoints pop c [0.5 -0.25] aTranslate",
        // The last step of the drag would take the radius beyond the range of doubles.
        std::string(kCircle) + "[0.8 0.6] c [] aRMeztor /D exch def D aInsert " + dragged(1, "[0 -2e154 0]"),
        // The arc would have a radius beyond those that the host draws, and the dimension is not made.
        "/A [[-1e154 0] [0 0] aLine [1e194 1] [0 0] aLine] [] aAMeztor def A aInsert A /rottext 2 aSet",
        "/a [3 1] [1 1] [1 3] aArc def a [] aArclenMeztor pop /D exch def D aInsert D /offset 2 aSet "
        "D /rottext 2 aSet D 1 aSelectHandle D dup aHandles 1 get [4 0.5 0] aDrag pop",
        // Laid out in one view and loaded in another: the view is not stored.
        std::string(kSlanted) + "O /rottext 2 aSet /iso aSetView O " + kMirror,
        std::string(kSlanted) + "O /rottext 1 aSet /iso aSetView O " + kMirror,
        std::string(kSlanted) + "/iso aSetView O /dimlineangle 0.1 aSet",
        // Divided by the drawing scale, the size is a zero with its sign set.
        std::string(kFarCircle) +
            "9.9999999999999994e+193 aSetDrawingScale D /size -1e-300 aTextPutCharStyle",
    };
    for (const std::string& chain : chains) expectStoredAgainAsLoaded(chain);
}

// Undo and redo leave a dimension's handle selected as they find it, though what undo puts back is a copy
// kept before the change: after the undo of a move, its redo and the undo again, the next drag moves the
// selected handle alone, as it does where no undo came between. The drawing stored after the undo is the one
// stored before the move.
TEST_F(Changes, UndoAndRedoLeaveTheSelectedHandle) {
    const std::string dimensions[] = {
        "/D [/dimtype 1 /pt0 [0 0] /pt1 [6 0]] false 0 aLMeztor def D aInsert ",
        std::string(kCircle) + kJogged,
    };
    for (const std::string& dimension : dimensions) {
        SCOPED_TRACE(dimension);
        const std::string made = dimension + "aStore D 1 aSelectHandle ";
        const std::string drag = "D D aHandles 1 get [0.5 2 0] aDrag pop ";
        standin::reset();
        outputOf(made + drag);
        const std::string dragged = resultOf("D aHandles");

        standin::reset();
        outputOf(made);
        const std::optional<Bytes> before = standin::storeDrawing({});
        outputOf("D [1 0] aTranslate aStore aUndo aRedo aUndo");
        EXPECT_TRUE(standin::storeDrawing({}) == before) << "undone otherwise";
        outputOf(drag);
        EXPECT_EQ(resultOf("D aHandles"), dragged) << "the drag moved the dimension otherwise";
    }
}

// A clump refused a move keeps the links of its members, whichever end of a link lies in it: the dimension in
// it, or linked to a circle in it, follows the circle afterwards as though nothing had been tried.
TEST_F(Changes, RefusedToAClumpKeepTheLinksOfItsMembers) {
    const std::string refused = "{ g [1e308 0] aTranslate } stopped pop ";
    const struct {
        const char* name;
        std::string made, moved;
    } cases[] = {
        {"dimension in the clump",
         "/c [0 0] 1 aCircle def c aInsert [0.8 0.6] c [] aRMeztorex /D exch def D c aLinkPoints pop "
         "/g [D 0 get [1.5e308 0] [1.6e308 0] aLine] aClump def g aInsert ",
         "c [0 5] aTranslate g aBounds"},
        {"circle in the clump",
         "/c [0 0] 1 aCircle def /g [c [1.5e308 0] [1.6e308 0] aLine] aClump def g aInsert "
         "[0.8 0.6] c [] aRMeztorex /D exch def D aInsert D c aLinkPoints pop ",
         "g [0 5] aTranslate D aBounds"},
    };
    for (const auto& [name, made, moved] : cases) {
        SCOPED_TRACE(name);
        const std::string followed = resultOf(made + moved);
        standin::reset();
        EXPECT_EQ(resultOf(made + refused + moved), followed);
        standin::reset();
    }
}

// Every change of a dimension is all or nothing when memory runs out, wherever it runs out: in the text, in a
// layout, in the host's layout after a change is kept. Each step of a chain, from the maker on, is made with
// each allocation in turn refused: it either fails, with the memory alert, and leaves the drawing as it was,
// or gives the bytes of a twin that had all the memory it asked for. A failure may also come once the change
// is whole.
class WithoutMemory : public Changes {
protected:
    // Runs the steps one after another from `start`, each with every allocation in turn refused.
    static void expectEachStepAllOrNothing(std::string start, std::span<const std::string> steps) {
        for (const std::string& step : steps) {
            SCOPED_TRACE(step);
            outputOf(start);
            const bool twinTakesIt = bool(outcomeOf(step));
            const Bytes twin = stored();
            Bytes before;
            standin::Outcome outcome;
            withEachAllocationFailing({
                .restore =
                    [&] {
                        standin::reset();
                        outputOf(start);
                        before = stored();
                        standin::reports() = {};
                    },
                .operation = [&] { outcome = standin::runScript(step, [](std::string_view) {}); },
                .check =
                    [&] {
                        outputOf("clear");
                        const Bytes now = stored();
                        if (outcome) {
                            EXPECT_TRUE(now == twin);
                            return;
                        }
                        EXPECT_TRUE(now == before || now == twin);
                        if (twinTakesIt) expectToldOfMemory(outcome);
                    },
            });
            standin::reset();
            if (HasFailure()) return;
            start += step + " clear ";
        }
    }

private:
    static Bytes stored() { return standin::storeDrawing({}).value(); }

    // The host's shape makers tell of no memory as of a shape too large.
    static void expectToldOfMemory(const standin::Outcome& outcome) {
        if (outcome.message.ends_with("the shape is too large or too far out")) return;
        EXPECT_TRUE(std::ranges::count(standin::reports().alerts, "There is not enough memory.") > 0 ||
                    outcome.message.ends_with("out of memory"))
            << outcome.message;
    }
};

TEST_F(WithoutMemory, EveryChangeOfEveryClassIsAllOrNothing) {
    // One maker's list has an attribute that is refused, which takes the dimension back to a new one.
    std::vector<Sample> makers = samples();
    makers.push_back({"refused in the list",
                      linear("/dimtype 1 /pt0 [0 0] /pt1 [6 1] /textsize 1e300 /dimoffset 0.5"), 6});
    for (const Sample& sample : makers) {
        SCOPED_TRACE(sample.name);
        // A chain of dimensions starts before the step that makes the last of them, since a maker that fails
        // leaves the script going on. A jogged radius that is dragged as it is made is made before the steps.
        const bool isChained = sample.script.find(" true ") != std::string::npos;
        const bool madeInSteps = sample.script.find("aDrag") != std::string::npos;
        const std::size_t lastMaker = isChained ? sample.script.find(" pop ") + 5 : 0;
        const std::string steps[] = {
            "/D " + sample.script.substr(lastMaker) + " def D aInsert",
            "D /textsize 0.3 aSet",
            "D /rottext 2 aSet",
            "D [0.5 0.25] aTranslate",
            "D [0 1 0 0  -1 0 0 0  0 0 1 0  0 0 0 1] aTransform",
            "D 0 get 1 aSelectHandle D 0 get dup aHandles 1 get [1.5 2.5 0] aDrag pop D false aSelect",
        };
        // The layer and the styles, which stay; then what the tool remembers, as every test starts with it.
        std::string start = sample.script +
                            " clear [/dimoffset 0 /autooutside 0 /arrow-edit 0] false 0 aLMeztor " +
                            "clear " + sample.script.substr(0, lastMaker);
        if (madeInSteps) start += steps[0] + " clear ";
        expectEachStepAllOrNothing(start, std::span(steps).subspan(madeInSteps));
    }
}

// A change sent to a dimension itself, which answers 0 or its refusal.
using Change = std::function<int(MeztorRec&)>;

Change transformed(const Matrix4& matrix) {
    return [matrix](MeztorRec& dimension) {
        return hostTransformObject(&dimension, matrix, nullptr, kNoFeedback);
    };
}

// The same, without the host's net under a script word, which would undo what a dimension left half changed:
// each change is sent to the dimension itself, and its own answer, its bytes and what it shows are judged. A
// change that is given up tells of the lack of memory once, wherever it ran out.
TEST_F(WithoutMemory, EachChangeSentToADimensionIsAllOrNothing) {
    const Change steps[] = {
        [](MeztorRec& dimension) { return setAttribute(&dimension, "textsize", 0.3); },
        [](MeztorRec& dimension) { return setAttribute(&dimension, "rottext", 2); },
        transformed(translationMatrix({0.5, 0.25, 0})),
        transformed(rotationMatrix({0, 0, 1}, 0.25)),
        [](MeztorRec& dimension) { // the second handle dragged, and the host's layout at the end of the drag
            dimension.selectedHandles = 2;
            const Matrix4 step = translationMatrix({0.25, 0.5, 0});
            const int status = sendMessage(&dimension, CM_TRANSFORM_HANDLES, &step);
            dimension.selectedHandles = 0;
            hostUpdateObject(&dimension, 0);
            return status;
        },
    };
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        const auto madeTo = [&](std::size_t step) {
            Dimension dimension = make(sample.script);
            for (std::size_t i = 0; i < step; ++i) steps[i](*dimension);
            return dimension;
        };
        for (std::size_t step = 0; step < std::size(steps); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const Dimension twin = madeTo(step);
            const int twinStatus = steps[step](*twin);
            const Bytes whole = storedBytes(twin.get());
            const Look wholeLook(twin);
            Dimension dimension;
            Bytes before;
            std::optional<Look> beforeLook;
            int status = 0;
            withEachAllocationFailing({
                .restore =
                    [&] {
                        dimension = madeTo(step);
                        before = storedBytes(dimension.get());
                        beforeLook.emplace(dimension);
                        standin::reports() = {};
                    },
                .operation = [&] { status = steps[step](*dimension); },
                .check =
                    [&] {
                        if (status == twinStatus) {
                            EXPECT_TRUE(storedBytes(dimension.get()) == whole);
                            EXPECT_TRUE(lookAlike(Look(dimension), wholeLook));
                            return;
                        }
                        EXPECT_TRUE(storedBytes(dimension.get()) == before);
                        EXPECT_TRUE(lookAlike(Look(dimension), *beforeLook));
                        EXPECT_THAT(standin::reports().alerts,
                                    testing::Contains("There is not enough memory.").Times(1));
                    },
            });
        }
    }
}

// A change that is refused is taken back, and taking it back needs no memory: with each allocation in turn
// refused, wherever it falls (in the change or in taking it back), the dimension is as it was, shows what it
// showed and goes on as a twin that was never asked: undone, redone, moved, stored and read back.
TEST_F(WithoutMemory, ARefusedChangeIsTakenBackWithoutMemory) {
    const std::pair<const char*, Change> refused[] = {
        {"a shift beyond the doubles", transformed(translationMatrix({1e308, 0, 0}))},
        {"a turn and a scale beyond them",
         transformed(concatenate(rotationMatrix({0, 0, 1}, 0.25), scalingMatrix({1e300, 1e300, 1})))},
        {"a text size beyond a float",
         [](MeztorRec& dimension) { return setAttribute(&dimension, "textsize", 1e300); }},
        {"a drag beyond the doubles",
         [](MeztorRec& dimension) {
             dimension.selectedHandles = 2;
             const Vec3 step{0, -1.7e308, 0};
             const int status = sendMessage(&dimension, CM_MOVE_HANDLES, &step);
             dimension.selectedHandles = 0;
             return status;
         }},
    };
    const std::string after = "aUndo aRedo D [0.25 0.5] aTranslate";
    std::map<std::string, int> refusals;
    // A shift is refused only where a point passes the largest double.
    std::vector<Sample> dimensions = samples();
    dimensions.push_back({"far", linear("/pt0 [0 0] /pt1 [1.5e308 0] /dimoffset 1 /dimtype 1"), 1.5e308});
    for (const Sample& sample : dimensions) {
        // A chain of dimensions starts before the one that is changed.
        const bool isChained = sample.script.find(" true ") != std::string::npos;
        const std::size_t lastMaker = isChained ? sample.script.find(" pop ") + 5 : 0;
        const std::string start = sample.script.substr(0, lastMaker) + " clear /D " +
                                  sample.script.substr(lastMaker) + " def D aInsert D [0.5 0.25] aTranslate";
        for (const auto& [name, change] : refused) {
            SCOPED_TRACE(std::string(sample.name) + ", " + name);
            const auto held = [] { return Dimension(static_cast<MeztorRec*>(objectsFrom("D").at(0).get())); };
            outputOf(start);
            // Some classes take some of these changes.
            if (change(*held()) == 0) {
                standin::reset();
                continue;
            }
            ++refusals[name];
            outputOf(after);
            const Bytes twin = standin::storeDrawing({}).value();
            standin::reset();
            Dimension dimension;
            Bytes before;
            std::optional<Look> beforeLook;
            withEachAllocationFailing({
                .restore =
                    [&] {
                        standin::reset();
                        outputOf(start);
                        dimension = held();
                        before = storedBytes(dimension.get());
                        beforeLook.emplace(dimension);
                    },
                .operation = [&] { EXPECT_NE(change(*dimension), 0); },
                .check =
                    [&] {
                        EXPECT_TRUE(storedBytes(dimension.get()) == before);
                        EXPECT_TRUE(lookAlike(Look(dimension), *beforeLook));
                        outputOf(after);
                        EXPECT_TRUE(standin::storeDrawing({}) == std::optional(twin));
                        EXPECT_TRUE(storesAndLoadsAlike(dimension.get()));
                    },
            });
            dimension = {};
            standin::reset();
            if (HasFailure()) return;
        }
    }
    for (const auto& [name, change] : refused) EXPECT_GT(refusals[name], 0) << name;
}

// Objects outside the drawing, some of which a dimension of the drawing follows, moved or given a colour in
// lists of each order, with each allocation in turn refused: the word changes every object, or fails with the
// memory alert, told once, and leaves every object and the drawing as they were. Either way a sound move of
// the same list, undo and redo then give what a twin gives, and the drawing is stored again as it is loaded.
// A word that fails for memory says so, and not that an object refused.
class OutsideTheDrawing : public WithoutMemory {
protected:
    static constexpr const char* kWords[] = {"[1 0] aTranslate", "/colorno 3 aSet"};

    // `made` makes the objects, `looked` lists those whose boxes and colours are compared.
    static void expectEachChangedWithTheWordOrNotAtAll(const std::string& made, const std::string& looked,
                                                       std::span<const char* const> lists,
                                                       std::span<const char* const> words = kWords) {
        const std::string looking = looked + " {dup aBounds exch /colorno aGet} forall";
        struct State {
            std::string looks;
            Bytes bytes;
        };
        const auto state = [&] { return State{resultOf(looking), standin::storeDrawing({}).value()}; };
        for (const char* word : words) {
            for (const char* list : lists) {
                SCOPED_TRACE(std::string(list) + " " + word);
                const std::string changed = std::string(list) + " " + word;
                const std::string chain = std::string(list) + " [0 -2] aTranslate aUndo aRedo";
                // The twins: as made, and changed, each before and after the chain.
                std::array<State, 2> twin, twinChained;
                for (const bool changes : {false, true}) {
                    outputOf(made + (changes ? changed : ""));
                    twin[changes] = state();
                    outputOf(chain);
                    twinChained[changes] = state();
                    standin::reset();
                }
                ASSERT_NE(twin[0].looks, twin[1].looks);
                standin::Outcome outcome;
                withEachAllocationFailing({
                    .restore =
                        [&] {
                            standin::reset();
                            outputOf(made);
                            standin::reports() = {};
                        },
                    .operation = [&] { outcome = standin::runScript(changed, [](std::string_view) {}); },
                    .check =
                        [&] {
                            outputOf("clear");
                            const bool changes = bool(outcome);
                            // A lack of memory is told once, as such, and as no refusal.
                            if (!changes) {
                                EXPECT_THAT(outcome.message, testing::HasSubstr("not enough memory"));
                                EXPECT_THAT(standin::reports().alerts,
                                            testing::ElementsAre("There is not enough memory."));
                            }
                            const State now = state();
                            EXPECT_EQ(now.looks, twin[changes].looks);
                            EXPECT_TRUE(now.bytes == twin[changes].bytes);
                            outputOf(chain);
                            const State chained = state();
                            EXPECT_EQ(chained.looks, twinChained[changes].looks);
                            EXPECT_TRUE(chained.bytes == twinChained[changes].bytes);
                            expectStoredAgainAsLoaded("");
                        },
                });
                standin::reset();
                if (HasFailure()) return;
            }
        }
    }
};

const char* const kFollowedLine =
    "/p [0 7] [3 7] aLine def "
    "/d [/dimtype 1 /pt0 [0 7] /pt1 [3 7] /dimoffset 0.5] false 0 aLMeztor def d aInsert d p aLinkPoints "
    "pop /t [/origin [0 3] /width 3 /string (A note)] aText def t aInsert ";

TEST_F(OutsideTheDrawing, ALineThatADimensionFollowsChangesWithTheWordOrNotAtAll) {
    const char* const lists[] = {"[p]", "[t p]", "[p t]", "[d p]", "[p d t]"};
    expectEachChangedWithTheWordOrNotAtAll(kFollowedLine, "[p d t]", lists);
}

// A spline and a clump's line that dimensions of the drawing follow, and a text and a dimension that nothing
// follows, all outside the drawing: their state lies beyond their own records, in points, members and
// paragraphs.
TEST_F(OutsideTheDrawing, ObjectsOfEveryKindChangeWithTheWordOrNotAtAll) {
    const std::string made =
        std::string(kFollowedLine) +
        "/s [3 9] [1.5 9] [0 9] aArc aToSpline def "
        "/e [/dimtype 1 /pt0 [0 9] /pt1 [3 9] /dimoffset 0.5] false 0 aLMeztor def e aInsert e s aLinkPoints "
        "pop "
        "/q [0 11] [3 11] aLine def /c [q [[5 11] 1 aCircle] aClump] aClump def "
        "/f [/dimtype 1 /pt0 [0 11] /pt1 [3 11] /dimoffset 0.5] false 0 aLMeztor def f aInsert "
        "f q aLinkPoints pop "
        "/u [/origin [0 14] /width 3 /string (Outside)] aText def "
        "/g [/dimtype 1 /pt0 [0 16] /pt1 [3 16] /dimoffset 0.5] false 0 aLMeztor def ";
    const char* const lists[] = {"[s]",   "[c]",   "[c p]", "[t c]",          "[u p]",
                                 "[g p]", "[u g]", "[s c]", "[u g s c p d t]"};
    expectEachChangedWithTheWordOrNotAtAll(made, "[p d t s e c f u g]", lists);
    // A scale that turns the clump's circle into an ellipse, which takes the circle's place in the clump.
    const char* const stretched[] = {"[c]", "[c p]", "[u g s c p d t]"};
    const char* const stretch[] = {"[2 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform"};
    expectEachChangedWithTheWordOrNotAtAll(made, "[p d t s e c f u g]", stretched, stretch);
}

// A dimension outside the drawing that follows the line: it follows within the word, and goes back with the
// line where the word is undone whole.
TEST_F(OutsideTheDrawing, AFollowerOutsideTheDrawingChangesWithTheWordOrNotAtAll) {
    const std::string made =
        std::string(kFollowedLine) +
        "/h [/dimtype 1 /pt0 [0 7] /pt1 [3 7] /dimoffset 1.5] false 0 aLMeztor def h p aLinkPoints pop ";
    const char* const lists[] = {"[p]", "[p d t]"};
    expectEachChangedWithTheWordOrNotAtAll(made, "[p d t h]", lists);
}

// A drag ends with the host's layout of what it dragged. Wherever memory runs out, the word's answer says
// what happened: where it fails, after one alert, the drag is undone whole; where it succeeds, the dimension
// shows what a twin that had all the memory it asked for shows, and its bytes are the twin's.
TEST_F(WithoutMemory, ADragIsUndoneWholeWhereItsLastLayoutRunsOut) {
    for (const Sample& sample : samples()) {
        if (sample.script.find(" true ") != std::string::npos ||
            sample.script.find("aDrag") != std::string::npos)
            continue;
        SCOPED_TRACE(sample.name);
        const std::string start = "/D " + sample.script + " def D aInsert";
        const std::string drag = "D 0 get 1 aSelectHandle D 0 get dup aHandles 1 get [1.5 2.5 0] aDrag pop";
        // The dimension in the drawing, which an undo puts back in the place of the one that the list holds.
        const auto held = [] {
            return Dimension(static_cast<MeztorRec*>(standin::inPlaceOf(make("D").get())));
        };
        outputOf(start + " " + drag);
        const Look twin(held());
        const Bytes twinBytes = standin::storeDrawing({}).value();
        standin::reset();
        std::optional<Look> before;
        Bytes beforeBytes;
        standin::Outcome outcome;
        withEachAllocationFailing({
            .restore =
                [&] {
                    standin::reset();
                    outputOf(start);
                    before.emplace(held());
                    beforeBytes = standin::storeDrawing({}).value();
                    standin::reports() = {};
                },
            .operation = [&] { outcome = standin::runScript(drag, [](std::string_view) {}); },
            .check =
                [&] {
                    outputOf("clear");
                    const Look now(held());
                    const Bytes bytes = standin::storeDrawing({}).value();
                    if (outcome) {
                        EXPECT_TRUE(bytes == twinBytes);
                        EXPECT_TRUE(lookAlike(now, twin));
                        EXPECT_THAT(standin::reports().alerts,
                                    testing::Not(testing::Contains("There is not enough memory.")));
                        return;
                    }
                    EXPECT_TRUE(bytes == beforeBytes) << outcome.message;
                    EXPECT_TRUE(lookAlike(now, *before));
                    EXPECT_THAT(standin::reports().alerts,
                                testing::Contains("There is not enough memory.").Times(1));
                },
        });
        standin::reset();
        if (HasFailure()) return;
    }
}

// A chain goes on from where its last text was dragged, and only when the drag was kept: a drag that runs out
// of memory leaves the next dimension of the chain where it would have been without it.
TEST_F(WithoutMemory, AChainGoesOnFromItsLastTextOnlyWhenItsDragIsKept) {
    const std::string first =
        "/A " + linear("/pt0 [0 0] /pt1 [3 4] /dimoffset 1 /dimtype 1", "true 1") + " def";
    const std::string next = linear("/pt0 [1 0] /pt1 [6 2] /dimtype 1", "false 1") + " 0 get /textpt aGet";
    const auto dragText = [](MeztorRec& dimension) {
        dimension.selectedHandles = 1; // the text point
        const Vec3 step{0, 0.75, 0};
        const int status = sendMessage(&dimension, CM_MOVE_HANDLES, &step);
        dimension.selectedHandles = 0;
        return status;
    };
    const auto firstOne = [] { return Dimension(static_cast<MeztorRec*>(objectsFrom("A").at(0).get())); };
    outputOf(first);
    const std::string undragged = resultOf(next);
    standin::reset();
    outputOf(first);
    ASSERT_EQ(dragText(*firstOne()), 0);
    const std::string dragged = resultOf(next);
    ASSERT_NE(dragged, undragged);
    standin::reset();
    Dimension dimension;
    int status = 0;
    withEachAllocationFailing({
        .restore =
            [&] {
                standin::reset();
                outputOf(first);
                dimension = firstOne();
            },
        .operation = [&] { status = dragText(*dimension); },
        .check = [&] { EXPECT_EQ(resultOf(next), status == 0 ? dragged : undragged) << status; },
    });
    dimension = {};
}

// A dimension read back while memory runs out is not taken at all, or is taken whole: its layout is the one
// that reading it with all the memory it asks for gives, and a change of it afterwards gives the same too.
TEST_F(WithoutMemory, ADimensionIsReadWholeOrNotAtAll) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        const Dimension made = make(sample.script);
        dragHandle(made, 1, {0.25, 0.5, 0});
        const Bytes stored = storedBytes(made.get());
        const Dimension twin = hold(objectFromBytes(stored));
        const Look read(twin);
        ASSERT_EQ(setAttribute(twin.get(), "textsize", 0.3), OP_OK);
        const Look changed(twin);
        Owned<> object;
        withEachAllocationFailing({
            .operation = [&] { object = objectFromBytes(stored); },
            .check =
                [&] {
                    if (!object) return;
                    const Dimension dimension = hold(std::move(object));
                    EXPECT_TRUE(lookAlike(Look(dimension), read));
                    EXPECT_EQ(setAttribute(dimension.get(), "textsize", 0.3), OP_OK);
                    EXPECT_TRUE(lookAlike(Look(dimension), changed));
                },
        });
    }
}

// Random chains of makers and changes on the same dimensions, at ordinary numbers and at extreme ones.
class Chain {
public:
    Chain(unsigned seed, bool extreme) : random(seed), extreme(extreme) {}

    std::string script() {
        std::string chain = "/C [0 0] 1 aCircle def C aInsert ";
        for (int i = 0; i < kDimensions; ++i)
            chain += "{ " + maker() + " } stopped { clear /O" + std::to_string(i) +
                     " [] def } { dup aInsert /O" + std::to_string(i) + " exch def } ifelse\n";
        for (int i = pick(4, 16); i > 0; --i) chain += "{ " + change() + " } stopped pop clear\n";
        return chain;
    }

private:
    static constexpr int kDimensions = 3;

    int pick(int low, int high) { return std::uniform_int_distribution(low, high)(random); }
    std::string number() {
        static const char* const far[] = {"1e12",  "-1e30",  "3e38",  "1e39",
                                          "1e100", "-2e154", "1e200", "1e-300"};
        if (extreme && pick(0, 1)) return far[pick(0, std::size(far) - 1)];
        return testing::PrintToString(pick(-500, 500) / 100.0);
    }
    std::string point() { return "[" + number() + " " + number() + "]"; }
    std::string mode() { return std::to_string(pick(0, 3)); }

    std::string maker() {
        switch (pick(0, 4)) {
        case 0:
            return "[/dimtype " + std::to_string(pick(0, 5)) + " /pt0 " + point() + " /pt1 " + point() +
                   " /dimoffset " + number() + " /rottext " + mode() + "] " +
                   (pick(0, 1) ? "true " : "false ") + std::to_string(pick(0, 4)) + " aLMeztor";
        case 1:
        case 2:
            return "[0 0] aToPixel " + point() + " 2 aCircle dup aInsert [/dimtype " + mode() + " /rottext " +
                   mode() + "] " + (pick(0, 1) ? "aRMeztor" : "aRMeztorex");
        case 3:
            return "[" + point() + " [0 0] aLine " + point() + " [0 0] aLine] [/rottext " + mode() +
                   "] aAMeztor";
        default: return point() + " [0 0] " + point() + " aArc [/rottext " + mode() + "] aArclenMeztor pop";
        }
    }

    std::string change() {
        static const char* const keys[] = {"textsize", "dimoffset",    "arrow-length",
                                           "gap",      "dimtextangle", "dimlineangle",
                                           "offset",   "witoffset",    "autooutside"};
        const std::string object = "O" + std::to_string(pick(0, kDimensions - 1));
        const std::string handle = std::to_string(pick(0, 2));
        switch (pick(0, 8)) {
        case 0: return object + " /" + keys[pick(0, std::size(keys) - 1)] + " " + number() + " aSet";
        case 1: return object + " /" + (pick(0, 1) ? "pt0 " : "pt1 ") + point() + " aSet";
        case 2: return object + " /rottext " + mode() + " aSet";
        case 3: return object + " " + point() + " aTranslate";
        case 4: return object + " [" + number() + " 0 0 0 0 -1 0 0 0 0 1 0 0 0 0 1] aTransform";
        case 5:
            return object + " 0 get " + handle + " aSelectHandle " + object + " 0 get dup aHandles " +
                   handle + " get " + point() + " aDrag pop " + object + " false aSelect";
        case 6:  return object + " C aLinkPoints pop";
        case 7:  return "C " + point() + " aTranslate";
        default: return "aStore aUndo aRedo";
        }
    }

    std::mt19937 random;
    bool extreme;
};

TEST_F(Changes, InRandomChainsLeaveWhatReadingTheDrawingBackGives) {
    for (unsigned seed = 0; seed < 60; ++seed) expectStoredAgainAsLoaded(Chain(seed, seed % 2).script());
}

TEST_F(Changes, ThatWouldMakeADimensionUnsoundAreRefusedWhole) {
    // The drag fails and is undone whole, with the dimension as it was before it, and a dimension that could
    // not be stored is not made: the drawing stays as it was.
    outputOf(std::string(kCircle) + "[0.8 0.6] c [] aRMeztor /D exch def D aInsert ");
    const Bytes drawn = standin::storeDrawing({}).value();
    EXPECT_FALSE(outcomeOf(dragged(1, "[0 -2e154 0]")));
    EXPECT_EQ(standin::storeDrawing({}).value(), drawn);
    EXPECT_EQ(resultOf("aAll 1 get /ctrpt aGet"), "[0 0 0]");
    // Lines that meet at a hair's angle, the second 1e194 long, put the arc as far out, with a radius whose
    // square no double holds.
    for (const std::string list : {"[]", "[/rottext 2]"}) {
        const standin::Outcome made =
            outcomeOf("[[-1e154 0] [0 0] aLine [1e194 1] [0 0] aLine] " + list + " aAMeztor aInsert");
        EXPECT_FALSE(made) << list;
        EXPECT_FALSE(made.message.empty());
    }
    EXPECT_EQ(standin::storeDrawing({}).value(), drawn);
    // A size that the text would take only as a zero with its sign set.
    standin::reset();
    outputOf(std::string(kFarCircle) + "9.9999999999999994e+193 aSetDrawingScale");
    const Bytes far = standin::storeDrawing({}).value();
    EXPECT_FALSE(outcomeOf("D /size -1e-300 aTextPutCharStyle"));
    EXPECT_EQ(standin::storeDrawing({}).value(), far);
}

// Each attribute in a maker's list is decided as it is set, as it is on a dimension already made: one that
// the dimension cannot keep is refused, with a message, and the dimension is made with all the others,
// those after it in the list as well as those before.
TEST_F(Changes, OfAMakersAttributesAreDecidedOneByOne) {
    const std::pair<std::string, std::string> makers[] = {
        {"linear", linear("/dimtype 1 /pt0 [0 0] /pt1 [6 0]")},
        {"radius", radial("[3 1]", "")},
        {"angle", angular("")},
        {"arc length", arcLength("[3 1] [1 1] [1 3] aArc")},
    };
    const std::pair<const char*, double> refused[] = {
        {"arrowprefsize", 1e39}, {"arrowprefwidth", -1e39}, {"witoffset", 1e39}, {"leadoffset", 1e300},
        {"dimoffset", 1e300},    {"textoffset", 1e300},     {"textsize", 1e300}};
    // The maker's script ends with its list of attributes and the word.
    const auto listOf = [](const std::string& script) {
        const std::size_t end = script.rfind(']');
        std::size_t start = end;
        for (int depth = 0; !(script[start] == '[' && depth == 1); --start)
            depth += script[start] == ']' ? 1 : script[start] == '[' ? -1 : 0;
        return std::pair(start + 1, end);
    };
    std::vector<std::string>& alerts = standin::reports().alerts;
    const std::string told = "A dimension is made without the attributes of its list that it cannot take";
    for (const auto& [name, script] : makers) {
        const Look plain(make(script));
        for (const auto& [key, value] : refused) {
            // A key that the class does not know is passed over without a word.
            const int status = setAttribute(make(script).get(), key, value);
            ASSERT_NE(status, OP_OK) << name << ' ' << key;
            const auto [first, last] = listOf(script);
            for (const std::size_t at : {first, last}) {
                SCOPED_TRACE(name + " /" + key + (at == first ? " first" : " last"));
                std::string withAttribute = script;
                withAttribute.insert(at, " /" + std::string(key) + ' ' + testing::PrintToString(value) + ' ');
                alerts.clear();
                EXPECT_TRUE(lookAlike(Look(make(withAttribute)), plain));
                EXPECT_EQ(std::ranges::count(alerts, told), status == ERR_UNDEFINED ? 0 : 1);
                EXPECT_TRUE(lookAlike(Look(make(script)), plain)) << "the refused set stays in the tool";
            }
        }
    }
    // The points that follow a refused size are those of the dimension.
    EXPECT_EQ(resultOf("[/textsize 1e300 /dimtype 1 /pt0 [0 0] /pt1 [6 0]] false 0 aLMeztor 0 get /pt1 aGet"),
              "[6 0 0]");
}

// Several refusals in one list, among sets that build on one another: each leaves the dimension as the sets
// kept before it made it, so the dimension is the one made with the kept sets alone, and so is what the tool
// remembers from them.
// A refused set of a maker's list is taken back from what the dimension kept before it: it asks the host for
// no more memory than the same set kept would, so that taking it back cannot run out.
TEST_F(Changes, OfAMakersAttributesAreTakenBackWithoutAskingForMemory) {
    const struct {
        const char *key, *kept, *refused;
    } sets[] = {{"dimoffset", "0.5", "1e300"},
                {"textsize", "0.3", "1e300"},
                {"arrowprefwidth", "0.1", "-1e39"},
                {"tolupper", "(0.1)", "(1e300)"}};
    for (const auto& [key, kept, refused] : sets) {
        SCOPED_TRACE(key);
        const auto allocationsOf = [&](const char* value) {
            const std::string script = linear(std::string("/dimtype 1 /pt0 [0 0] /pt1 [6 0] /") + key + ' ' +
                                              value + " /witoffset 0.1");
            const long before = standin::allocationCount();
            make(script);
            return standin::allocationCount() - before;
        };
        allocationsOf(kept); // what the tool makes once
        standin::reports().alerts.clear();
        const long whenRefused = allocationsOf(refused);
        EXPECT_THAT(
            standin::reports().alerts,
            testing::ElementsAre("A dimension is made without the attributes of its list that it cannot "
                                 "take"));
        EXPECT_LE(whenRefused, allocationsOf(kept));
    }
}

TEST_F(Changes, OfAMakersAttributesKeepAllButTheRefusedWhereverTheyFall) {
    const char* const kept[] = {"/dimtype 1",       "/pt0 [0 0]",     "/pt1 [6 1]",    "/dimoffset 0.75",
                                "/textoffset 0.05", "/autooutside 2", "/textsize 0.3", "/pt1 [5 2]"};
    const char* const refused[] = {"/textsize 1e300", "/witoffset 1e39", "/dimoffset 1e300"};
    std::string plain;
    for (const char* set : kept) plain += std::string(set) + ' ';
    const Look expected(make(linear(plain)));
    std::vector<std::string>& alerts = standin::reports().alerts;
    const std::string told = "A dimension is made without the attributes of its list that it cannot take";
    for (std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{7}}) {
        std::string list;
        for (std::size_t i = 0; i < std::size(kept); ++i) {
            if (i == at || i == at + 1) list += std::string(refused[i - at]) + ' ';
            list += std::string(kept[i]) + ' ';
        }
        list += std::string(refused[2]);
        SCOPED_TRACE(list);
        alerts.clear();
        const Dimension made = make(linear(list));
        EXPECT_TRUE(lookAlike(Look(made), expected));
        EXPECT_EQ(std::ranges::count(alerts, told), 1);
        EXPECT_EQ(resultOf(linear(list) + " 0 get dup /pt1 aGet exch /dimoffset aGet"), "[5 2 0] 0.75");
        EXPECT_TRUE(lookAlike(Look(make(linear(plain))), expected)) << "the tool keeps what was kept";
    }
}

// An ordinate made as the first of a chain has no axis; wherever its points go, it is laid out as the same
// dimension made there.
TEST_F(Changes, OfAnOrdinateWithoutAnAxisLayItOutAsMadeThere) {
    for (const char* type : {"2", "3"}) {
        SCOPED_TRACE(type);
        const auto ordinate = [&](const char* pt1, const char* more = "/dimoffset -0.11") {
            return std::string("[/dimtype ") + type + " /pt0 [-0.24 0.55] /pt1 " + pt1 + " " + more +
                   "] true 3 aLMeztor";
        };
        const std::string madeThere = boundsAfter(ordinate("[0.39 -0.63]"));
        EXPECT_EQ(boundsAfter("/D " + ordinate("[0.22 -0.33]") + " def D aInsert " +
                              dragged(2, "[0.39 -0.63 0]") + "D"),
                  madeThere);
        EXPECT_EQ(boundsAfter("/D " + ordinate("[0.39 -0.63]", "") + " def D /dimoffset -0.11 aSet D"),
                  madeThere);
    }
}

TEST_F(Changes, ThatTheTextRefusesAreRefused) {
    const Dimension dimension = make(linear("/dimtype 1 /pt0 [0 0] /pt1 [6 0]"));
    const Look before(dimension);
    const Bytes stored = storedBytes(dimension.get());
    EXPECT_EQ(setAttribute(dimension.get(), "textsize", 2e12), ERR_RANGE);
    EXPECT_NE(hostTransformObject(dimension.get(), scalingMatrix({1e13, 1e13, 1}), nullptr, kNoFeedback), 0);
    // Faces beyond the range of a style.
    for (const int face : {-1, 0x10000})
        EXPECT_EQ(setAttribute(dimension.get(), "fontStyle", face), ERR_RANGE);
    EXPECT_TRUE(lookAlike(Look(dimension), before));
    EXPECT_EQ(storedBytes(dimension.get()), stored);

    EXPECT_EQ(setAttribute(dimension.get(), "textsize", 0.5), OP_OK);
    EXPECT_NEAR(*realAttribute(dimension.get(), "textsize"), 0.5, kFloatRounding);
    EXPECT_EQ(setAttribute(dimension.get(), "fontStyle", 1), OP_OK);
    EXPECT_NE(storedBytes(dimension.get()), stored);
}

// A text size that the current character style refuses fails the word, though at the drawing's scale the
// dimension itself would take it, and leaves the dimension as it was: undone and redone, the drawing gives
// back the same bytes, and a size taken afterwards is undone to them.
TEST_F(Changes, ASizeThatTheCurrentStyleRefusesLeavesTheDimensionAsItWas) {
    for (const char* made : {"[/dimtype 1 /pt0 [0 0] /pt1 [6 0]] false 0 aLMeztor aInsert",
                             "[[0 0] [4 0] aLine [0 0] [0 4] aLine] [] aAMeztor aInsert"}) {
        SCOPED_TRACE(made);
        standin::reset();
        ASSERT_TRUE(outcomeOf(std::string(made) + " 10000000000000 aSetDrawingScale aStore"));
        const Bytes before = standin::storeDrawing({}).value();
        const std::string current = resultOf("[] aTextGetCharStyle /size aGet");
        const standin::Outcome word = outcomeOf("aAll 0 get /size 1e+20 aTextPutCharStyle");
        EXPECT_EQ(word.status, ERR_RANGE) << word.message;
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        EXPECT_EQ(resultOf("[] aTextGetCharStyle /size aGet"), current);
        outputOf("aUndo aRedo");
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        EXPECT_TRUE(outcomeOf("aAll 0 get /size 2 aTextPutCharStyle aStore aUndo"));
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
    }
}

TEST_F(Changes, OfAHugeArcKeepItsCentreAndItsLength) {
    for (const double radius : {1e19, 3e20, 1e21, 1e25}) {
        const std::string s = testing::PrintToString(radius);
        const Dimension dimension = make(
            arcLength("[" + s + " 2 mul " + s + "] [" + s + " " + s + "] [" + s + " " + s + " 2 mul] aArc",
                      "/dimoffset " + s + " 0.45 mul"));
        EXPECT_NEAR(valueOf(dimension) / radius, std::numbers::pi / 2, 1e-12) << s;
        EXPECT_EQ(pointOf(dimension, "ctrpt"), (Vec3{radius, radius, 0})) << s;
    }
    // Ends as close, the long way round, are an arc of almost a whole turn, which keeps its far centre.
    const Dimension round = make(arcLength("[0 -1e16] [1e25 0] [0 1e16] aArc", ""));
    EXPECT_NEAR(valueOf(round) / 1e25, 2 * std::numbers::pi, 1e-6);
    EXPECT_EQ(pointOf(round, "ctrpt"), (Vec3{1e25, 0, 0}));
    // An end dragged next to the other makes the arc straight: it measures its chord.
    const Dimension straight = make("/s 1e21 def [s 2 mul s] [s s] [s s 2 mul] aArc [/dimoffset s 0.45 mul] "
                                    "aArclenMeztor pop dup aInsert");
    dragHandle(straight, 2, Vec3{2e21, 1.000000000000001e21, 0} - pointOf(straight, "pt1"));
    const double chord = distance(pointOf(straight, "pt0"), pointOf(straight, "pt1"));
    ASSERT_GT(chord, 0);
    EXPECT_NEAR(valueOf(straight) / chord, 1, 1e-9);
    const Bytes stored = storedBytes(straight.get());
    EXPECT_EQ(storedBytes(objectFromBytes(stored).get()), stored);
}

// An angle that a transform took to the end of the doubles follows its lines there too: the vertex, halfway
// between them, is found without their coordinates' sum overflowing. Linked to a copy of itself, it follows
// a change of the copy that moves nothing, and a move, undone and redone.
TEST_F(Changes, AnAngleAtTheEndOfTheDoublesFollowsWhereItsTransformTookIt) {
    for (const std::string shift : {"0 0 -1.7976931348623157e+308", "1.7976931348623157e+308 0 0"}) {
        SCOPED_TRACE(shift);
        std::istringstream by(shift);
        std::string x, y, z;
        by >> x >> y >> z;
        const std::string made = "[[1 1] [2 1] aLine [1 1] [2 2] aLine] [/dimoffset 0.5] aAMeztor aInsert "
                                 "aAll 0 get [1 0 0 " +
                                 x + "  0 1 0 " + y + "  0 0 1 " + z +
                                 "  0 0 0 1] aTransform "
                                 "aAll 0 get aDuplicate 0 get dup aInsert aAll 0 get aLinkPoints pop aStore ";
        const std::string changes = "aAll 0 get /colorno 2 aSet aStore aAll 0 get [1 1] aTranslate aStore ";
        standin::reset();
        outputOf(made);
        for (const std::string& change : {changes, std::string("aUndo aUndo aRedo aRedo")}) {
            EXPECT_TRUE(outcomeOf(change)) << change;
            EXPECT_EQ(resultOf("aAll 1 get /pt0 aGet"), resultOf("aAll 0 get /pt0 aGet"));
        }
        standin::reset();
        expectStoredAgainAsLoaded(made + changes + "aUndo aRedo");
    }
}

// A copy of an angle that follows it, stood up out of the plane of the lines that it follows, starts an arm
// of its arc along its normal, where the host makes no arc: that is no lack of memory, and the copy follows
// when its source changes.
TEST_F(Changes, AnAngleTurnedOutOfThePlaneOfWhatItFollowsFollowsWithoutAMemoryAlert) {
    const std::string made =
        "/s 5.6153771047035823 def [[s s] [s 2 mul s] aLine [s s] [s 2 mul s 2 mul] aLine] "
        "[/dimoffset s 0.4 mul] aAMeztor aInsert aAll 0 get aDuplicate 0 get dup aInsert aAll 0 get "
        "aLinkPoints pop aAll 0 get [0 -1 0 1.46  1 0 0 -6.28  0 0 1 0  0 0 0 1] aTransform "
        "aAll 1 get [1 0 0 0  0 0 1 0  0 -1 0 0  0 0 0 1] aTransform aStore ";
    const char* const changes[] = {"false aSetMetric", "aStore aAll 0 get [0.5 0.25] aTranslate", "aUndo",
                                   "aRedo"};
    outputOf(made);
    const long alerts = standin::memoryAlertCount();
    std::string chain = made;
    for (const char* change : changes) {
        EXPECT_TRUE(outcomeOf(change)) << change;
        chain += std::string(change) + " ";
    }
    EXPECT_EQ(standin::memoryAlertCount(), alerts);
    EXPECT_EQ(resultOf("aAll 1 get /pt0 aGet"), resultOf("aAll 0 get /pt0 aGet"));
    standin::reset();
    expectStoredAgainAsLoaded(chain);
}

// A jogged radius and an angle gathered at one far point, the angle following the radius. A drag of the
// radius back towards the origin cannot land where the mouse points, since its move rounds to minus the far
// point, and is refused whole, by a handle or bodily; a drag that lands there counts, and the angle follows
// it, its text too. Each object draws only finite points in a view of its box, and the angle, which shows
// nothing but its text, has the box of the point where it is gathered.
TEST_F(Changes, AGatheredJoggedRadiusIsDraggedWhereTheMousePointsOrNotAtAll) {
    const std::string made =
        std::string(kCircle) + kJogged +
        "/A [[1 1] [2 1] aLine [1 1] [2 2] aLine] [/dimoffset 0.5] aAMeztor def A aInsert "
        "[D A] [0 0 0 2e154  0 0 0 1.7976931348623157e308  0 0 0 0  0 0 0 1] aTransform "
        "A D aLinkPoints pop aStore ";
    // Centred on the box, as close as a mapping of finite numbers lets a view come to a box so far out.
    const auto expectDrawnInViewOfItsBox = [] {
        for (ObjectHeader* object : standin::drawingObjects()) {
            const Bounds box = boundsOf(object);
            const double reach = std::max({maxNorm(box.min), maxNorm(box.max), 1.0});
            ASSERT_TRUE(
                standin::setViewCentre(box.min * 0.5 + box.max * 0.5,
                                       std::min(96.0, std::numeric_limits<double>::max() / 4 / reach)));
            const standin::Recorder recorder;
            hostDrawObject(object);
            for (const standin::Mark& mark : recorder.marks())
                for (const Vec3& point : mark.screen)
                    EXPECT_TRUE(isFinite(point))
                        << point << " drawn by a " << standin::className(object->classId);
        }
    };
    ASSERT_TRUE(outcomeOf(made));
    for (const char* gathered : {"A", "D"})
        EXPECT_EQ(boundsAfter(gathered), "[[2e+154 1.79769313486e+308 0] [2e+154 1.79769313486e+308 0]]")
            << gathered;
    expectDrawnInViewOfItsBox();
    const std::optional<Bytes> gathered = standin::storeDrawing({});
    for (const char* grip : {"", "D 1 aSelectHandle "}) {
        SCOPED_TRACE(grip);
        const standin::Outcome refused =
            outcomeOf(std::string(grip) + "D dup aHandles 1 get [-4.77 0 0] aDrag");
        EXPECT_THAT(refused.message,
                    testing::HasSubstr(
                        "aDrag: it was undone, since the drag cannot be made this far from the origin"));
        EXPECT_TRUE(standin::storeDrawing({}) == gathered) << "the drawing changed";
    }
    const std::string sound = "D false aSelect D dup aHandles 1 get [2e154 0 0] aDrag pop aStore ";
    ASSERT_TRUE(outcomeOf(sound));
    EXPECT_EQ(resultOf("A /textpt aGet"), "[2e+154 0 0]");
    expectDrawnInViewOfItsBox();
    expectStoredAgainAsLoaded(made + sound + "aUndo aRedo");
}

// A copy of an angle that follows it follows it into the plane that a turn about y takes it to, and lays out
// as the angle does there, through undo, redo, a second turn and storing; so does a copy that was turned on
// its own, once the angle moves.
TEST_F(Changes, AnAngleFollowsWhatItFollowsIntoAnotherPlane) {
    const std::string made = "[[1 1] [2 1] aLine [1 1] [2 2] aLine] [/dimoffset 0.5] aAMeztor aInsert "
                             "aAll 0 get aDuplicate 0 get dup aInsert aAll 0 get aLinkPoints pop aStore ";
    const char* const aboutY = "[0.8 0 0.6 1.5  0 1 0 0  -0.6 0 0.8 -2  0 0 0 1] aTransform aStore ";
    const std::vector<std::string> steps = {
        std::string("aAll 0 get ") + aboutY, "aUndo aRedo", std::string("aAll 0 get ") + aboutY,
        std::string("aAll 1 get ") + aboutY + "aAll 0 get [0.5 0.25] aTranslate aStore "};
    const auto expectAlike = [] {
        for (const char* key : {"textpt", "pt0", "pt1", "endpt0", "endpt1", "ctrpt", "normal"}) {
            const std::vector<ObjectHeader*> objects = standin::drawingObjects();
            const Vec3 angle = pointAttribute(objects.at(0), key).value();
            const Vec3 copy = pointAttribute(objects.at(1), key).value();
            EXPECT_LE(distance(copy, angle), 1e-12) << key << ": " << copy << " for " << angle;
        }
        const std::vector<ObjectHeader*> objects = standin::drawingObjects();
        const TextBox angle = textBoxOf(Dimension(static_cast<MeztorRec*>(objects.at(0))));
        const TextBox copy = textBoxOf(Dimension(static_cast<MeztorRec*>(objects.at(1))));
        for (std::size_t corner = 0; corner < angle.size(); ++corner)
            EXPECT_LE(distance(copy[corner], angle[corner]), 1e-12) << "the text's corner " << corner;
    };
    expectEachStepAlike(made, steps, " ", expectAlike);
}

// An arc-length dimension that follows an arc, a copy of it that follows it, and a copy that follows it from
// far along z, where its move took it: whatever moves the arc, each measures the arc's own length, since its
// centre and its plane go with the ends as a move of the dimension itself takes them. The copy that follows
// with its text point takes the plane of a turn out of it too, as its source has it.
TEST_F(Changes, AnArcLengthFollowsWithItsCentre) {
    const double length = 5 * std::numbers::pi; // a quarter of a circle of radius 10
    const std::string made =
        "/a [10 0] [0 0] [0 10] aArc def a aDuplicate 0 get /b exch def b aInsert a aInsert "
        "a [/dimoffset 2] aArclenMeztor pop /d exch def d aInsert d b aLinkPoints pop "
        "d aDuplicate 0 get /c exch def c aInsert c d aLinkPoints pop "
        "d aDuplicate 0 get /f exch def f aInsert f d aLinkPoints pop "
        "f [1 0 0 0  0 1 0 0  0 0 1 1e194  0 0 0 1] aTransform aStore ";
    const std::vector<std::string> steps = {"b [3 4] aTranslate",
                                            "b [30 40] aTranslate",
                                            "aUndo aRedo",
                                            "b [0 -1 0 1  1 0 0 2  0 0 1 0  0 0 0 1] aTransform",
                                            "d [1 0 0 0  0 0 -1 0  0 1 0 0  0 0 0 1] aTransform",
                                            "b [-5 2] aTranslate"};
    expectEachStepAlike(made, steps, " ", [&] {
        const std::vector<ObjectHeader*> objects = standin::drawingObjects();
        ASSERT_EQ(objects.size(), 4u);
        for (ObjectHeader* object : std::span(objects).subspan(1)) {
            const std::string shown = textAttribute(object, "dimtext").value();
            EXPECT_NEAR(std::stod(shown.substr(shown.find_first_of("0123456789"))), length, 5e-4) << shown;
            for (const char* key : {"textpt", "pt0", "pt1", "ctrpt", "normal"}) {
                const Vec3 source = pointAttribute(objects[1], key).value();
                EXPECT_LE(distance(pointAttribute(object, key).value(), source), 1e-12)
                    << key << " of " << source;
            }
        }
    });
}

// A copy that follows an arc-length dimension, with its text point, through moves of the dimension itself
// that change its size or its hand: it takes the same arc, scaled or mirrored as the dimension was, and shows
// the same length.
TEST_F(Changes, AnArcLengthCopyFollowsItsSourceScaledAndMirrored) {
    const std::string made =
        "/a [10 0] [0 0] [0 10] aArc def a [/dimoffset 2] aArclenMeztor pop /d exch def d aInsert "
        "d aDuplicate 0 get /c exch def c aInsert c d aLinkPoints pop aStore ";
    const std::vector<std::string> steps = {"d [2 0 0 5  0 2 0 0  0 0 2 0  0 0 0 1] aTransform",
                                            "d [-1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
                                            "d [0 -0.25 0 1  0.25 0 0 3  0 0 0.25 0  0 0 0 1] aTransform",
                                            "aUndo aRedo",
                                            "d [1.5 0 0 0  0 0 -1.5 0  0 1.5 0 0  0 0 0 1] aTransform",
                                            "d [1 0 0 2  0 -1 0 0  0 0 -1 7  0 0 0 1] aTransform"};
    expectEachStepAlike(made, steps, " ", [&] {
        const std::vector<ObjectHeader*> objects = standin::drawingObjects();
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(textAttribute(objects[1], "dimtext"), textAttribute(objects[0], "dimtext"));
        for (const char* key : {"textpt", "pt0", "pt1", "ctrpt", "normal"}) {
            const Vec3 source = pointAttribute(objects[0], key).value();
            EXPECT_LE(distance(pointAttribute(objects[1], key).value(), source),
                      1e-12 * (1 + maxNorm(source)))
                << key << " of " << source;
        }
    });
}

// Followers of sources transformed as one body, against twins transformed themselves: an arc-length
// dimension that follows its arc by the ends alone, one that also moves with it in the same word, after it,
// and copies of angles that follow them, one of lines 1e-9 from parallel, which tell no plane of their own.
// A mirror, a half turn about a line of the plane or about its normal, a turn out of it and a scale about
// another point than the centre take the centre, the plane, the length and the text where the twin's own
// transform takes them, through undo, redo and storing. A scale grows the twin's sizes, and the angle's
// offset, while a follower keeps its own (but for the one moved itself): then an angle's lines' starts, its
// vertex and its plane agree, and so does the whole of an arc-length dimension but its text.
TEST_F(Changes, FollowersOfATransformedBodyGoWhereTheirTwinsGo) {
    const std::string made =
        "/a [10 0] [0 0] [0 10] aArc def a aDuplicate 0 get /b exch def b aInsert a aInsert "
        "a [/dimoffset 2] aArclenMeztor pop /d exch def d aInsert d b aLinkPoints pop "
        "/t [10 0] [0 0] [0 10] aArc def t aInsert t [/dimoffset 2] aArclenMeztor pop /T exch def T aInsert "
        "/A [[1 1] [2 1] aLine [1 1] [2 2] aLine] [/dimoffset 0.5] aAMeztor def A aInsert "
        "A aDuplicate 0 get /C exch def C aInsert C A aLinkPoints pop "
        "/P [[0 0] [10 0] aLine [0 0] [10 1e-8] aLine] [] aAMeztor def P aInsert "
        "P aDuplicate 0 get /Q exch def Q aInsert Q P aLinkPoints pop "
        "/f [10 0] [0 0] [0 10] aArc def f aInsert f [/dimoffset 2] aArclenMeztor pop /e exch def e aInsert "
        "e b aLinkPoints pop aStore ";
    const auto moved = [](const char* matrix) {
        return "[b e T A P] " + std::string(matrix) + " aTransform aStore";
    };
    const struct {
        std::string step;
        bool scaled;
    } steps[] = {
        {moved("[-1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1]"), false},            // a mirror x to -x
        {moved("[1 0 0 0  0 -1 0 2  0 0 -1 0  0 0 0 1]"), false},           // a half turn about y = 1
        {moved("[-1 0 0 3  0 -1 0 1  0 0 1 0  0 0 0 1]"), false},           // a half turn about z
        {moved("[0.8 0 0.6 1.5  0 1 0 0  -0.6 0 0.8 -2  0 0 0 1]"), false}, // a turn about y
        {moved("[2 0 0 -5  0 2 0 0  0 0 2 0  0 0 0 1]"), true},             // a scale about (5, 0)
        {"aUndo", false},
        {"aRedo", true},
    };
    ASSERT_TRUE(outcomeOf(made));
    std::string chain = made;
    enum Place : std::size_t {
        kArc,
        kFollowingArc,
        kArcTwin,
        kAngle,
        kCopy,
        kParallel,
        kItsCopy,
        kMovedAlong
    };
    using Keys = std::vector<const char*>;
    const Keys ofArc = {"textpt", "pt0", "pt1", "ctrpt", "normal"};
    const Keys ofAngle = {"textpt", "pt0", "pt1", "endpt0", "endpt1", "ctrpt", "normal"};
    const struct {
        Place follower, twin;
        Keys keys, keptByScales;
    } pairs[] = {
        {kFollowingArc, kArcTwin, ofArc, ofArc},
        {kCopy, kAngle, ofAngle, {"pt0", "pt1", "ctrpt", "normal"}},
        {kItsCopy, kParallel, ofAngle, {"pt0", "pt1", "normal"}},
        {kMovedAlong, kArcTwin, ofArc, ofArc},
    };
    for (const auto& [step, scaled] : steps) {
        SCOPED_TRACE(step);
        const standin::Outcome outcome = outcomeOf(step);
        ASSERT_TRUE(outcome) << outcome.message;
        chain += step + " ";
        const std::vector<ObjectHeader*> objects = standin::drawingObjects();
        ASSERT_EQ(objects.size(), 8u);
        for (const auto& [follower, twin, keys, keptByScales] : pairs) {
            SCOPED_TRACE(follower);
            EXPECT_EQ(textAttribute(objects[follower], "dimtext"), textAttribute(objects[twin], "dimtext"));
            for (const char* key : scaled ? keptByScales : keys) {
                const Vec3 expected = pointAttribute(objects[twin], key).value();
                const Vec3 found = pointAttribute(objects[follower], key).value();
                EXPECT_LE(distance(found, expected), 1e-12 * (1 + maxNorm(expected)))
                    << key << ": " << found << " for " << expected;
            }
            if (scaled) continue;
            const TextBox expected = textBoxOf(Dimension(static_cast<MeztorRec*>(objects[twin])));
            const TextBox found = textBoxOf(Dimension(static_cast<MeztorRec*>(objects[follower])));
            for (std::size_t corner = 0; corner < expected.size(); ++corner)
                EXPECT_LE(distance(found[corner], expected[corner]), 1e-12 * (1 + maxNorm(expected[corner])))
                    << "the text's corner " << corner;
        }
    }
    standin::reset();
    expectStoredAgainAsLoaded(chain);
}

// An arc-length dimension that follows an arc, against a twin of both transformed itself, where what moves
// is held in clumps or follows in turn: the arc within a clump within a clump; the follower within one, moved
// in the same word before the arc or after it; a copy that follows the follower. Also a turn about the arc's
// chord, which leaves the ends where they were, and a projection along the arc's normal, which the follower
// moved with the arc has no inverse to follow back by.
TEST_F(Changes, FollowersInClumpsAndChainsGoWhereTheirTwinsGo) {
    const std::string arc = "/a [10 0] [0 0] [0 10] aArc def a aDuplicate 0 get /b exch def ";
    const std::string follower =
        "a aInsert a [/dimoffset 2] aArclenMeztor pop /d exch def d b aLinkPoints pop ";
    const std::string twin =
        "/t [10 0] [0 0] [0 10] aArc def t aInsert t [/dimoffset 2] aArclenMeztor pop /T exch def T aInsert ";
    const std::string inClumps =
        arc + "b aInsert " + follower + "/g [[d] aClump] aClump def g aInsert " + twin;
    const std::string plain = arc + "b aInsert " + follower + "d aInsert " + twin;
    const char* const mirror = " [-1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform";
    const char* const aboutChord =
        " [0.5 -0.5 0.7071067811865476 5  -0.5 0.5 0.7071067811865476 5  "
        "-0.7071067811865476 -0.7071067811865476 0 7.0710678118654755  0 0 0 1] aTransform";
    const char* const projection = " [1 0 0 0  0 1 0 0  0 0 0 0  0 0 0 1] aTransform";
    const int kInClumps = -1; // the follower is the member of the member of the drawing's object 1
    const struct {
        const char* name;
        std::string script;
        int follower;
    } cases[] = {
        {"the arc in a clump in a clump",
         arc + "/c [[b] aClump] aClump def c aInsert " + follower + "d aInsert " + twin + "[c T]" + mirror,
         1},
        {"the follower in clumps, after the arc", inClumps + "[b g T]" + mirror, kInClumps},
        {"the follower in clumps, before the arc", inClumps + "[g b T]" + mirror, kInClumps},
        {"a follower of the follower",
         plain + "d aDuplicate 0 get /D exch def D aInsert D d aLinkPoints pop [b T]" + mirror, 3},
        {"a turn about the chord", plain + "[b T]" + aboutChord, 1},
        {"a projection, the follower after the arc",
         plain +
             "/f [10 0] [0 0] [0 10] aArc def f aInsert f [/dimoffset 2] aArclenMeztor pop /e exch def "
             "e aInsert e b aLinkPoints pop [b e T]" +
             projection,
         3},
    };
    for (const auto& [name, script, place] : cases) {
        SCOPED_TRACE(name);
        standin::reset();
        const standin::Outcome outcome = outcomeOf(script);
        ASSERT_TRUE(outcome) << outcome.message;
        const std::vector<ObjectHeader*> objects = standin::drawingObjects();
        ObjectHeader* const followed =
            place == kInClumps ? standin::childrenOf(standin::childrenOf(objects.at(1)).at(0)).at(0)
                               : objects.at(place);
        for (const char* key : {"textpt", "pt0", "pt1", "ctrpt", "normal"}) {
            const Vec3 expected = pointAttribute(objects.at(2), key).value();
            const Vec3 found = pointAttribute(followed, key).value();
            EXPECT_LE(distance(found, expected), 1e-12 * (1 + maxNorm(expected)))
                << key << ": " << found << " for " << expected;
        }
    }
}

// Whether a follower's points lie where its source's transform takes them is judged against the size of the
// dimension, not of one unit: an angle that follows two lines at their starts, and holds its own ends, is
// not one body with them, and faces the side it faces at any size, once scaled down with its lines.
TEST_F(Changes, AFollowerIsOneBodyWithItsSourceOnlyWhereItIsAtAnySize) {
    const auto normalAfterMirror = [](const std::string& size) {
        standin::reset();
        const std::string script =
            "/l [1 1] [2 1] aLine def /m [1 1] [2 2] aLine def l aDuplicate 0 get /L exch def L aInsert "
            "m aDuplicate 0 get /M exch def M aInsert /A [l m] [/dimoffset 0.5] aAMeztor def A aInsert "
            "A L aLinkPoints pop A M aLinkPoints pop "
            "[L M A] [" +
            size + " 0 0 0  0 " + size + " 0 0  0 0 " + size +
            " 0  0 0 0 1] aTransform aStore "
            "[L M] [-1 0 0 3 " +
            size + " mul  0 1 0 0  0 0 1 0  0 0 0 1] aTransform";
        const standin::Outcome outcome = outcomeOf(script);
        EXPECT_TRUE(outcome) << outcome.message;
        return pointAttribute(standin::drawingObjects().back(), "normal").value();
    };
    const Vec3 atOne = normalAfterMirror("1");
    for (const char* size : {"4e-10", "1e-30"}) EXPECT_EQ(normalAfterMirror(size), atOne) << size;
}

// An angle picked at the shared start of its two lines holds only the vertex on them: the ends of its legs
// stand off the lines. Moved, turned, mirrored or scaled as one body with its lines, or with one line turned
// about its far end, it measures what the same angle made afresh on the lines where they end up measures,
// through undo and redo.
TEST_F(Changes, AnAngleOnTheSharedStartOfItsLinesMeasuresThemWhereverTheyAreMoved) {
    const std::string made =
        "/L [1 1] [2 1] aLine def L aInsert /M [1 1] [2 2] aLine def M aInsert "
        "/A [L M] [/dimoffset 0.5] aAMeztor def A aInsert [A L aLinkPoints A M aLinkPoints] pop aStore ";
    const char* const moves[] = {
        "[L M] [0 2] aTranslate",
        "[L M] [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform",
        "[L M] [-1 0 0 3  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
        "[L M] [2 0 0 0  0 2 0 0  0 0 1 0  0 0 0 1] aTransform",
        "L [0 -1 0 3  1 0 0 -1  0 0 1 0  0 0 0 1] aTransform",
    };
    const auto measured = [] { return resultOf("aAll 2 get /dimtext aGet"); };
    const auto afresh = [] {
        return resultOf("[aAll 0 get aAll 1 get] [/dimoffset 0.5] aAMeztor /dimtext aGet");
    };
    for (const char* move : moves) {
        SCOPED_TRACE(move);
        standin::reset();
        outputOf(made);
        const std::string asMade = measured();
        outputOf(std::string(move) + " aStore");
        const std::string moved = measured();
        EXPECT_EQ(moved, afresh());
        outputOf("aUndo");
        EXPECT_EQ(measured(), asMade);
        outputOf("aRedo");
        EXPECT_EQ(measured(), moved);
    }
}

// An angle transformed with the lines it follows, in one list, stands as a copy of it that follows nothing
// transformed alone, through undo and redo: the angle moves before its lines, and then its handles, already
// where the lines put them, follow with no further move of its legs. Picked at the shared start of its lines,
// or at their far ends.
TEST_F(Changes, AnAngleTransformedWithItsLinesStandsAsItsCopyTransformedAlone) {
    const struct {
        const char* lines;
        const char* matrix;
    } rows[] = {
        {"[1 1] [2 1] aLine [1 1] [2 2] aLine", "[1 0 0 0  0 1 0 2  0 0 1 0  0 0 0 1]"},
        {"[1 1] [2 1] aLine [1 1] [2 2] aLine", "[0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1]"},
        {"[1 1] [2 1] aLine [1 1] [2 2] aLine", "[0 -1 0 2  1 0 0 0  0 0 1 0  0 0 0 1]"}, // about the vertex
        {"[1 1] [2 1] aLine [1 1] [2 2] aLine", "[-1 0 0 3  0 1 0 0  0 0 1 0  0 0 0 1]"},
        {"[1 1] [2 1] aLine [1 1] [2 2] aLine", "[2 0 0 0  0 2 0 0  0 0 1 0  0 0 0 1]"},
        {"[3 1] [1 1] aLine [3 3] [1 1] aLine", "[1 0 0 0  0 1 0 2  0 0 1 0  0 0 0 1]"},
        {"[3 1] [1 1] aLine [3 3] [1 1] aLine", "[2 0 0 0  0 2 0 0  0 0 1 0  0 0 0 1]"},
    };
    const auto placeOf = [](const char* name) {
        return resultOf(std::string("[/endpt0 /endpt1 /ctrpt /textpt /dimtext] {") + name +
                        " exch aGet} forall");
    };
    for (const auto& [lines, matrix] : rows) {
        SCOPED_TRACE(std::string(lines) + " by " + matrix);
        const std::string made =
            std::string(lines) +
            " /M exch def /L exch def L aInsert M aInsert "
            "/A [L M] [/dimoffset 0.5] aAMeztor def A aInsert [A L aLinkPoints A M aLinkPoints] pop "
            "/B A aDuplicate 0 get def aStore ";
        const std::string move = std::string("[L M A] ") + matrix + " aTransform aStore ";
        standin::reset();
        outputOf(made);
        const std::string asMade = placeOf("A");
        outputOf(move + "B " + matrix + " aTransform");
        const std::string moved = placeOf("B");
        EXPECT_EQ(placeOf("A"), moved);
        outputOf("aUndo");
        EXPECT_EQ(placeOf("A"), asMade);
        outputOf("aRedo");
        EXPECT_EQ(placeOf("A"), moved);
        standin::reset();
        expectStoredAgainAsLoaded(made + move + "aUndo aRedo");
    }
}

// An angle picked at the starts of two lines that lie apart follows each line at its own start. Lines turned,
// mirrored or scaled as one body about the first start, which stays where it was, turn, mirror or scale the
// first leg with them too: the angle measures what one made afresh on the moved lines measures, alone or
// transformed with them in either order, by a word or as a list that a plug-in moves, through undo and redo
// and back from the stored bytes.
TEST_F(Changes, AnAngleWhosePointStaysAsItsLineTurnsAboutItTurnsItsLeg) {
    ASSERT_TRUE(standin::loadModule("launch")); // for aTransformOnly
    const std::string made =
        "/L [2 1] [4 1] aLine 0 get def L aInsert /M [1 2] [2 4] aLine 0 get def M aInsert "
        "/A [L M] [/dimoffset 0.5] aAMeztor 0 get def A aInsert "
        "[A L aLinkPoints A M aLinkPoints] pop aStore ";
    const char* const aboutFirstStart[] = {"[0 -1 0 3  1 0 0 -1  0 0 1 0  0 0 0 1]",
                                           "[-1 0 0 4  0 1 0 0  0 0 1 0  0 0 0 1]",
                                           "[2 0 0 -2  0 2 0 -1  0 0 1 0  0 0 0 1]"};
    const auto measured = [] { return resultOf("A /dimtext aGet"); };
    const auto afresh = [] { return resultOf("[L M] [/dimoffset 0.5] aAMeztor 0 get /dimtext aGet"); };
    for (const char* matrix : aboutFirstStart) {
        for (const char* list : {"[L M] ", "[L M A] ", "[A L M] "}) {
            for (const char* word : {" aTransform", " aTransformOnly pop"}) {
                SCOPED_TRACE(std::string(list) + matrix + word);
                standin::reset();
                outputOf(made);
                const std::string asMade = measured();
                const std::string move = std::string(list) + matrix + word + " aStore ";
                ASSERT_TRUE(outcomeOf(move));
                const std::string moved = measured();
                EXPECT_EQ(moved, afresh());
                outputOf("aUndo");
                EXPECT_EQ(measured(), asMade);
                outputOf("aRedo");
                EXPECT_EQ(measured(), moved);
                standin::reset();
                expectStoredAgainAsLoaded(made + move + "aUndo aRedo");
            }
        }
    }
}

// What follows two sources that one word moves follows once both have moved: an angle linked to two lines
// that a word moves, in either order or as the members of a clump, stands where a copy of it that follows
// nothing stands transformed alone, with the same arc, where a follow between the two moves, with one line
// moved and the other not, would lay it out anew on another arc; scaled, the angle keeps its own sizes, and
// only its vertex and value are the copy's. A dimension linked to one of the lines follows it as where the
// word moves that line alone.
TEST_F(Changes, WhatFollowsTwoSourcesMovedInOneWordFollowsOnceBothHaveMoved) {
    const std::string lines =
        "[3 1] [1 1] aLine [3 2.1547005383792515] [1 1] aLine /M exch def /L exch def L aInsert M aInsert "
        "/A [L M] [/dimoffset 0.5] aAMeztor 0 get def A aInsert /B A aDuplicate 0 get def "
        "/d [/dimtype 1 /pt0 [3 1] /pt1 [1 1] /dimoffset 0.5] false 0 aLMeztor def d aInsert ";
    const std::string linked = lines + "[A L aLinkPoints A M aLinkPoints d L aLinkPoints] pop aStore ";
    const std::string clumped = lines + "/C [L M] aClump def C aInsert A C aLinkPoints pop aStore ";
    const struct {
        const char* matrix;
        const char* keys; // those of the angle that its copy transformed alone has too
    } matrices[] = {
        {"[1 0 0 10  0 1 0 10  0 0 1 0  0 0 0 1]", "[/endpt0 /endpt1 /ctrpt /textpt /dimtext]"}, // a move
        {"[0 -1 0 2  1 0 0 0  0 0 1 0  0 0 0 1]", "[/endpt0 /endpt1 /ctrpt /textpt /dimtext]"},  // a turn
        {"[-1 0 0 6  0 1 0 0  0 0 1 0  0 0 0 1]", "[/endpt0 /endpt1 /ctrpt /textpt /dimtext]"},  // a mirror
        {"[3 0 0 -2  0 3 0 -2  0 0 1 0  0 0 0 1]", "[/ctrpt /dimtext]"}, // a scale about the vertex
    };
    const struct {
        const std::string& made;
        const char* list;
    } rows[] = {{linked, "[L M]"}, {linked, "[M L]"}, {clumped, "[C]"}};
    const auto linearPlace = [] {
        return resultOf("[/pt0 /pt1 /textpt /dimtext] {d exch aGet} forall d aBounds");
    };
    for (const auto& [matrix, keys] : matrices) {
        const auto placeOf = [&keys](const char* name) {
            return resultOf(std::string(keys) + " {" + name + " exch aGet} forall");
        };
        outputOf(linked + "L " + matrix + " aTransform");
        const std::string lineAlone = linearPlace();
        for (const auto& [made, list] : rows) {
            SCOPED_TRACE(std::string(list) + " by " + matrix);
            standin::reset();
            outputOf(made);
            const std::string move = std::string(list) + " " + matrix + " aTransform aStore ";
            const standin::Outcome outcome = outcomeOf(move);
            ASSERT_TRUE(outcome) << outcome.message;
            const std::string angle = placeOf("A");
            if (&made == &linked) {
                EXPECT_EQ(linearPlace(), lineAlone);
            }
            outputOf(std::string("B ") + matrix + " aTransform");
            EXPECT_EQ(angle, placeOf("B"));
            outputOf("aUndo aRedo");
            EXPECT_EQ(placeOf("A"), angle);
            standin::reset();
            expectStoredAgainAsLoaded(made + move + "aUndo aRedo");
        }
        standin::reset();
    }
}

// Lines moved so far out that the rounding of their points swallows the legs of an angle on them leave the
// angle with no direction to measure: the move is refused, and all stays as it was; nearer, where the legs
// keep their length, the angle measures what it did. It never shows an angle its lines do not make.
TEST_F(Changes, AnAngleWhoseLinesMoveTooFarOutForItsLegsRefusesToFollow) {
    const struct {
        const char* shift;
        bool isTaken;
    } rows[] = {{"1e12", true}, {"1e15", true}, {"1e16", false}, {"1e20", false}, {"1e150", false}};
    for (const char* lines : {"[1 1] [2 1] aLine [1 1] [2 2] aLine", "[3 1] [1 1] aLine [3 3] [1 1] aLine"}) {
        for (const auto& [shift, isTaken] : rows) {
            SCOPED_TRACE(std::string(lines) + " moved by " + shift);
            standin::reset();
            outputOf(std::string(lines) +
                     " /M exch def /L exch def L aInsert M aInsert "
                     "/A [L M] [/dimoffset 0.5] aAMeztor def A aInsert [A L aLinkPoints A M aLinkPoints] pop "
                     "aStore");
            const std::string asMade = resultOf("A /dimtext aGet");
            const Bytes before = standin::storeDrawing({}).value();
            const standin::Outcome moved =
                outcomeOf(std::string("[L M] [") + shift + " " + shift + "] aTranslate");
            EXPECT_EQ(bool(moved), isTaken) << moved.message;
            EXPECT_EQ(resultOf("A /dimtext aGet"), asMade);
            if (!moved) {
                EXPECT_EQ(standin::storeDrawing({}).value(), before);
            }
        }
    }
}

// A handle follows a source only where it lies on one of the source's points, to the rounding of the sizes
// involved, whatever they are: an angle made on its lines at each size links its vertex to the line it lies
// on, and nothing to a line that lies a millionth of its size away. Moving its lines then takes it as the
// same chain takes the angle at a unit size, scaled, through undo and redo and back from the stored bytes.
TEST_F(Changes, LinkOnlyHandlesThatLieOnTheSourceAtAnySize) {
    const auto chainAt = [](const char* size, bool offTheFirst) {
        return std::string("/s ") + size +
               " def /l [s s] [s 2 mul s] aLine def /m [s s] [s 2 mul s 2 mul] aLine def "
               "l aDuplicate 0 get /L exch def L aInsert m aDuplicate 0 get /M exch def M aInsert "
               "/A [l m] [/dimoffset s 0.5 mul] aAMeztor def A aInsert " +
               (offTheFirst ? "L [0 s 1e-6 mul] aTranslate " : "") +
               "[A L aLinkPoints A M aLinkPoints] aStore";
    };
    const std::vector<std::string> steps = {
        "[L M] [-1 0 0 s 3 mul  0 1 0 0  0 0 1 0  0 0 0 1] aTransform aStore", "aUndo", "aRedo",
        "[M] [1 0 0 0  0 1 0 s  0 0 1 0  0 0 0 1] aTransform aStore"};
    const char* const keys[] = {"textpt", "pt0", "pt1", "endpt0", "endpt1", "ctrpt", "normal"};
    const auto pointsOfAngle = [&] {
        std::vector<Vec3> points;
        for (const char* key : keys)
            points.push_back(pointAttribute(standin::drawingObjects().back(), key).value());
        return points;
    };
    for (const bool offTheFirst : {false, true}) {
        // The oracle: the same chain at a unit size, where no tolerance is in doubt.
        standin::reset();
        EXPECT_EQ(resultOf(chainAt("1", offTheFirst)), offTheFirst ? "[0 3]" : "[3 3]");
        std::vector<std::vector<Vec3>> atOne;
        for (const std::string& step : steps) {
            ASSERT_TRUE(outcomeOf(step));
            atOne.push_back(pointsOfAngle());
        }
        for (const char* size : {"1e-5", "1e-10", "1e-15", "1e-20", "1e-30", "1e30"}) {
            SCOPED_TRACE(std::string(size) + (offTheFirst ? ", a line off the vertex" : ""));
            const double scale = std::stod(size);
            standin::reset();
            const std::string made = chainAt(size, offTheFirst);
            EXPECT_EQ(resultOf(made), offTheFirst ? "[0 3]" : "[3 3]");
            std::string chain = made + " pop";
            for (std::size_t step = 0; step < steps.size(); ++step) {
                SCOPED_TRACE(steps[step]);
                const standin::Outcome outcome = outcomeOf(steps[step]);
                ASSERT_TRUE(outcome) << outcome.message;
                chain += " " + steps[step];
                const std::vector<Vec3> points = pointsOfAngle();
                for (std::size_t key = 0; key < points.size(); ++key) {
                    const bool isDirection = std::string_view(keys[key]) == "normal";
                    const Vec3 expected = isDirection ? atOne[step][key] : atOne[step][key] * scale;
                    EXPECT_LE(distance(points[key], expected), kFloatRounding * (isDirection ? 1 : scale))
                        << keys[key] << ": " << points[key] << " for " << expected;
                }
                EXPECT_NE(points[0], points[5]) << "the text point stands on the vertex";
            }
            standin::reset();
            expectStoredAgainAsLoaded(chain);
        }
    }
}

// The tolerance is that of the handle and of the key point alone: a long line does not take in a handle that
// stands a visible distance off its near end, which then stays where it is when the line moves.
TEST_F(Changes, ALongSourceLinksNoHandleOffItsNearEnd) {
    for (const char* length : {"1e6", "1e12", "1e15"}) {
        SCOPED_TRACE(length);
        const double far = std::stod(length);
        standin::reset();
        const std::string made =
            std::string("/e [0 0] [") + length + " 0] aLine 0 get def e aInsert " +
            "/d [/dimtype 1 /pt0 [500 300] /pt1 [" + length +
            " 0] /dimoffset 1] false 0 aLMeztor 0 get def d aInsert d e aLinkPoints pop aStore ";
        const std::vector<std::string> steps = {"e [0 1] aTranslate aStore", "aUndo", "aRedo",
                                                "e [0 1] aTranslate aStore"};
        const Vec3 pt1After[] = {{far, 1, 0}, {far, 0, 0}, {far, 1, 0}, {far, 2, 0}};
        std::size_t step = 0;
        expectEachStepAlike(made, steps, " ", [&] {
            const Dimension dimension(static_cast<MeztorRec*>(standin::drawingObjects().back()));
            EXPECT_EQ(pointOf(dimension, "pt0"), (Vec3{500, 300, 0}));
            EXPECT_EQ(pointOf(dimension, "pt1"), pt1After[step++]);
        });
    }
}

// An arc that runs through the point picked on a line, as with no offset beyond the farther one, or round a
// vertex where both lines start, leaves the leg its direction: the angle shows what its lines make, made so,
// offset so and then followed, moved, undone and redone, and stored.
TEST_F(Changes, AnArcThroughALinesPointKeepsTheAngle) {
    const struct {
        const char *first, *second;
        double degrees;
    } angles[] = {
        {"[4 1] [1 1]", "[0 2] [1 1]", 135},  // through the first line's point
        {"[4 1] [1 1]", "[-2 4] [1 1]", 135}, // through the second's
        {"[0 0] [1 0]", "[0 0] [-1 1]", 135}, // both start at the vertex, the origin
        {"[0 0] [1 0]", "[0 0] [1 -1]", 45},
    };
    for (const auto& [first, second, degrees] : angles) {
        for (const bool outer : {false, true}) {
            SCOPED_TRACE(std::string(first) + " | " + second + (outer ? " outer" : ""));
            standin::reset();
            const std::string lines = std::string("/l ") + first + " aLine 0 get def l aInsert /m " + second +
                                      " aLine 0 get def m aInsert ";
            std::string made = "/A [l m] [/dimoffset 0] aAMeztor 0 get def A aInsert ";
            if (outer) made = withShift(made);
            const double shown = outer ? 360 - degrees : degrees;
            const auto expectShown = [&] {
                const Dimension dimension(static_cast<MeztorRec*>(standin::drawingObjects().back()));
                EXPECT_NEAR(valueOf(dimension), shown, 1e-9);
            };
            ASSERT_TRUE(outcomeOf(lines + made));
            expectShown();
            const std::vector<std::string> steps = {
                "A /dimoffset 0.5 aSet A l aLinkPoints pop A m aLinkPoints pop aStore",
                "A /dimoffset 0 aSet l [0 0] aTranslate aStore",
                "[l m] [2 3] aTranslate aStore",
                "aUndo",
                "aRedo",
                "A [1 0] aTranslate l [0 0] aTranslate aStore"};
            standin::reset();
            expectEachStepAlike(lines + made, steps, " ", expectShown);
        }
    }
}

// At any size, a handle a ten-billionth of its coordinates off a key point, as 1e10 off a line's start at
// 1e20, is not linked to it, while one within the rounding of the point is, and follows it.
TEST_F(Changes, AHandleLinksOnlyWithinTheRoundingOfAKeyPoint) {
    for (const char* size : {"1e-30", "1", "1e20", "1e30"}) {
        SCOPED_TRACE(size);
        standin::reset();
        const double s = std::stod(size);
        const auto linked = [&](double offStart) {
            std::ostringstream made;
            made.precision(17);
            made << "/l [" << s << " 0] [" << 2 * s << " 0] aLine 0 get def l aInsert /d [/dimtype 1 /pt0 ["
                 << s * (1 + offStart) << " 0] /pt1 [" << 3 * s << " " << s
                 << "]] false 0 aLMeztor 0 get def "
                 << "d aInsert d l aLinkPoints";
            return resultOf(made.str());
        };
        EXPECT_EQ(linked(1e-10), "0");
        EXPECT_EQ(linked(1e-15), "1");
        outputOf("l [" + std::string(size) + " " + size + "] aTranslate");
        const Dimension dimension(static_cast<MeztorRec*>(standin::drawingObjects().back()));
        EXPECT_EQ(pointOf(dimension, "pt0"), (Vec3{2 * s, s, 0}));
    }
}

// Far out, where a fixed offset falls within what links take for one point, the arc's ends stay clear of the
// lines' points: linked, the angle follows its lines with its own arc rather than gather at its vertex. At a
// unit size, the same chain shows what to expect.
TEST_F(Changes, AnAngleFarOutLinksNoArcEndToItsLines) {
    for (const char* far : {"1", "1e9", "1e12"}) {
        SCOPED_TRACE(far);
        standin::reset();
        const std::string made =
            std::string("/s ") + far +
            " def /l [s s] [s 4 add s] aLine def l aInsert /m [s s] [s 3 add s 3 add] aLine "
            "def m aInsert /A [l m] [/dimoffset 0.5] aAMeztor def A aInsert ";
        EXPECT_EQ(resultOf(made + "[A l aLinkPoints A m aLinkPoints] aStore"), "[3 3]");
        // Each follow fits the angle to its lines again, even where they stay put.
        const std::vector<std::string> steps = {"l [0 0] aTranslate aStore", "m [0 0] aTranslate aStore",
                                                "aUndo", "aRedo", "[l m] [0 0] aTranslate aStore"};
        std::string chain = made + "A l aLinkPoints pop A m aLinkPoints pop aStore ";
        for (const std::string& step : steps) {
            SCOPED_TRACE(step);
            const standin::Outcome outcome = outcomeOf(step);
            ASSERT_TRUE(outcome) << outcome.message;
            chain += step + " ";
            const Dimension angle(static_cast<MeztorRec*>(standin::drawingObjects().back()));
            const Vec3 vertex = pointOf(angle, "ctrpt");
            for (const char* key : {"textpt", "endpt0", "endpt1"})
                EXPECT_GT(distance(pointOf(angle, key), vertex), 1e-9 * maxNorm(vertex)) << key;
            EXPECT_EQ(shownText(angle), "45\xF8");
        }
        standin::reset();
        expectStoredAgainAsLoaded(chain);
    }
}

// Each coordinate of a line beyond 1e10 is told once for each layout that is kept, however many are tried:
// the one that makes the dimension, the one of each step of a drag, the one that keeps a transform, and those
// that the host makes after a set or at the end of a drag; a change that is refused tells nothing.
TEST_F(Changes, TellOfFarPointsOnceForEachLayoutKept) {
    const auto farCoordinates = [](const Dimension& dimension) {
        int count = 0;
        for (const LineItem& item : itemsOf(dimension))
            if (item.kind >= ITEM_LINE && item.kind <= ITEM_LINE_BOTH_ARROWS)
                for (const Vec3& point : {item.start, item.end})
                    for (int axis = 0; axis < 3; ++axis) count += std::abs(point[axis]) > 1e10;
        return count;
    };
    std::vector<std::string>& alerts = standin::reports().alerts;
    const auto told = [&] { return std::ranges::count(alerts, "Bad vect"); };
    alerts.clear();
    const Dimension dimension = make(linear("/dimtype 1 /pt0 [1e12 1e12] /pt1 [2e12 1e12] /dimoffset 1e12"));
    const auto toldOfMaking = told();
    const int far = farCoordinates(dimension);
    ASSERT_GT(far, 8);
    EXPECT_EQ(toldOfMaking, far);

    // The drag moves the end in three steps or more, each laid out and kept, and the host lays it out at the
    // end.
    alerts.clear();
    dragHandle(dimension, 2, {1e12, 0, 0});
    EXPECT_EQ(pointOf(dimension, "pt1"), (Vec3{3e12, 1e12, 0}));
    ASSERT_EQ(farCoordinates(dimension), far);
    EXPECT_EQ(told() % far, 0);
    EXPECT_GE(told(), 4 * far);

    const Bytes stored = storedBytes(dimension.get());
    alerts.clear();
    dragHandle(dimension, 2, {std::numeric_limits<double>::infinity(), 0, 0});
    EXPECT_EQ(told(), far); // the host's layout at the end, of the dimension as it was
    EXPECT_EQ(storedBytes(dimension.get()), stored);

    alerts.clear();
    EXPECT_EQ(setAttribute(dimension.get(), "witoffset", 0.5), OP_OK); // which the host lays out again
    EXPECT_EQ(told(), far);

    // A transform is laid out once, by the trial that keeps it, which stands for the host's layout after it:
    // laying it out again changes nothing. A refused one tells nothing of its own.
    alerts.clear();
    ASSERT_EQ(hostTransformObject(dimension.get(), translationMatrix({1e11, 0, 0}), nullptr, kNoFeedback), 0);
    ASSERT_EQ(farCoordinates(dimension), far);
    EXPECT_EQ(told(), far);
    const Bytes moved = storedBytes(dimension.get());
    hostUpdateObject(dimension.get(), 0);
    EXPECT_EQ(storedBytes(dimension.get()), moved);
    alerts.clear();
    EXPECT_NE(hostTransformObject(dimension.get(), scalingMatrix({1e300, 1e300, 1}), nullptr, kNoFeedback),
              0);
    EXPECT_EQ(told(), far); // the host's layout after it, of the dimension as it was
    EXPECT_EQ(storedBytes(dimension.get()), moved);
}

// The landing runs from the knee of the leader to the text point and stops where it enters the margin of the
// text's box; a knee that lies on the margin, to the rounding of the float sizes that make it, leaves
// nothing of it.
TEST_F(Changes, CutTheLandingAtTheTextsMargin) {
    const double size = 0.1377952765, margin = size / 2;
    const Vec3 centre{5.354330744, 8.26771659, 0}, onCircle{4.881889796, 8.26771659, 0};
    for (const double rise : {margin, 2 * margin, 5 * margin}) {
        SCOPED_TRACE(rise);
        Vec3 points[] = {centre, onCircle, {5.51181106, centre.y + rise, 0}};
        const Dimension dimension = hold(Owned<>(dimDXFIn(DXF_DIAMETER, "#", 1, 3, &points[0], &points[1],
                                                          &points[2], nullptr, nullptr, nullptr, 0)));
        ASSERT_EQ(setAttribute(dimension.get(), "textsize", size), OP_OK);
        hostUpdateObject(dimension.get(), 0);
        const std::vector<LineItem> items = itemsOf(dimension);
        ASSERT_EQ(items.size(), 3u);
        const Vec3 knee{points[2].x, centre.y, 0};
        EXPECT_TRUE(runs(items[2], ITEM_LINE, knee, knee + Vec3{0, rise - margin, 0}));
    }
}

// A shift that a dimension refuses leaves nothing behind for what follows on the same objects: sound shifts,
// undo and redo, and storing and loading give the bytes of a twin chain that was never refused.
TEST_F(Changes, RefusedShiftsLeaveTheChainAsThoughNoneWasTried) {
    const std::string out = "D [1e308 0] aTranslate ", refused = "D [1e308 0] aTranslate ";
    const std::string back =
        "D [-1e308 0] aTranslate D [0.5 -0.25] aTranslate aUndo aRedo D [0.25 0.5] aTranslate "
        "c [0.1 0.2] aTranslate ";
    const std::string made[] = {
        std::string(kCircle) + kJogged + "D c aLinkPoints pop ",
        std::string(kCircle) + kJogged + dragged(1, "[-3 2 0]") + dragged(2, "[0 1 0]"),
        std::string(kCircle) + "[0.8 0.6] c [] aRMeztor /D exch def D aInsert " + dragged(1, "[2 2 0]"),
        std::string(kCircle) + "/D [/dimtype 2 /pt0 [-0.24 0.55] /pt1 [0.22 -0.33] /dimoffset -0.11] true 3 "
                               "aLMeztor def D aInsert ",
        std::string(kCircle) +
            "/D [/dimtype 1 /pt0 [0 0] /pt1 [6 0] /rottext 2] false 0 aLMeztor def D aInsert " +
            dragged(2, "[3 2 0]"),
        std::string(kCircle) +
            "/D [[0 0] [4 0] aLine [0 0] [0 4] aLine] [/rottext 2] aAMeztor def D aInsert ",
    };
    for (const std::string& start : made) {
        SCOPED_TRACE(start);
        outputOf(start + out + back);
        const Bytes twin = standin::storeDrawing({}).value();
        standin::reset();
        outputOf(start + out);
        const standin::Outcome refusal = outcomeOf(refused);
        EXPECT_FALSE(refusal);
        EXPECT_FALSE(refusal.message.empty());
        outputOf(back);
        const Bytes tried = standin::storeDrawing({}).value();
        EXPECT_EQ(std::ranges::mismatch(tried, twin).in1 - tried.begin(),
                  static_cast<std::ptrdiff_t>(tried.size()));
        EXPECT_EQ(tried.size(), twin.size());
        standin::reset();
        expectStoredAgainAsLoaded(start + out + "{ " + refused + "} stopped pop " + back);
    }
}

// A line that many dimensions follow, their handles and those of their copies kept for undo more than a
// thousand, moved in steps that are undone, redone and left for a new move: every dimension goes on following
// it, and the drawing gives the bytes of a twin that only made the moves that stand.
TEST_F(Changes, ManyDimensionsFollowTheirLineThroughUndoRedoAndAMoveThatEndsTheRedo) {
    std::string made = "/e [0 0] [3 0] aLine def e aInsert ";
    for (int i = 0; i < 200; ++i)
        made += "[/dimtype 1 /pt0 [0 0] /pt1 [3 0] /dimoffset " + std::to_string(0.25 + 0.01 * i) +
                "] false 0 aLMeztor dup aInsert e aLinkPoints pop ";
    const std::string last = "e [0.5 -2] aTranslate aStore ";
    outputOf(made + "aStore e [0 0.5] aTranslate aStore e [0 1] aTranslate aStore " + last);
    const Bytes twin = standin::storeDrawing({}).value();
    standin::reset();

    outputOf(made +
             "aStore e [0 0.5] aTranslate aStore e [0.25 0] aTranslate aStore aUndo aUndo aRedo "
             "e [0 1] aTranslate aStore aUndo aRedo " +
             last);
    EXPECT_TRUE(standin::storeDrawing({}).value() == twin);
    standin::reset();
    expectStoredAgainAsLoaded(made +
                              "e [0 0.5] aTranslate aStore e [0.25 0] aTranslate aStore aUndo aUndo "
                              "aRedo e [0 1] aTranslate aStore aUndo aRedo " +
                              last);
}

// A list of lines, each followed by a dimension, that one word moves: a scale whose text size the dimensions
// refuse, once the first line has taken it, leaves every object of the list as it was, and the sound moves,
// undo and redo after it give the bytes of a twin that was never refused, with each dimension on its line;
// the drawing is stored again as it was loaded.
TEST_F(Changes, AListOfLinesAndTheirDimensionsRefusedAMoveStaysWhole) {
    std::string made;
    for (const char* y : {"0", "2", "4"})
        made += std::string("/e [0 ") + y + "] [3 " + y + "] aLine def e aInsert [/dimtype 1 /pt0 [0 " + y +
                "] /pt1 [3 " + y + "] /dimoffset 0.5] false 0 aLMeztor dup aInsert e aLinkPoints pop ";
    const std::string refused = "aAll [1e300 0 0 0  0 1e300 0 0  0 0 1 0  0 0 0 1] aTransform ";
    const std::string after = "aAll [0.5 -0.25] aTranslate aUndo aRedo aAll 0 get [0 1] aTranslate ";
    outputOf(made);
    const std::string bounds = resultOf("[aAll {aBounds} forall]");
    outputOf(after);
    const Bytes twin = standin::storeDrawing({}).value();
    const std::string moved = resultOf("[aAll {aBounds} forall]");
    standin::reset();

    outputOf(made);
    const standin::Outcome refusal = outcomeOf(refused);
    EXPECT_FALSE(refusal);
    EXPECT_EQ(resultOf("[aAll {aBounds} forall]"), bounds);
    outputOf(after);
    EXPECT_EQ(resultOf("[aAll {aBounds} forall]"), moved);
    const Bytes tried = standin::storeDrawing({}).value();
    EXPECT_TRUE(tried == twin);
    standin::reset();
    expectStoredAgainAsLoaded(made + "{ " + refused + "} stopped pop " + after);
}

// The same held by names, with a text and with a line and a dimension outside the drawing, and a scale that
// the dimension of the drawing refuses once its line has taken it: every object, outside the drawing
// too, is as it was, each name names what the drawing holds, and the sound moves, undo and redo after it give
// the bounds and bytes of a twin that looks each object of the drawing up afresh.
TEST_F(Changes, AListHeldByNamesThatReachesOutsideTheDrawingRefusedAMoveStaysWhole) {
    const std::string made =
        "/e [0 0] [3 0] aLine def e aInsert "
        "/d [/dimtype 1 /pt0 [0 0] /pt1 [3 0] /dimoffset 0.5] false 0 aLMeztor def d aInsert d e aLinkPoints "
        "pop "
        "/t [/origin [0 3] /width 3 /string (A note)] aText def t aInsert "
        "/o [/dimtype 1 /pt0 [0 5] /pt1 [3 5] /dimoffset 0.5] false 0 aLMeztor def /p [0 7] [3 7] aLine def "
        "/L [p e t o d] def ";
    const auto after = [](const std::string& list, const std::string& line) {
        return list + " [0.5 -0.25] aTranslate aUndo aRedo " + line + " [0 1] aTranslate " + list +
               " [-1 0] aTranslate ";
    };
    const std::string afresh = "[p aAll 0 get aAll 2 get o aAll 1 get]";
    const auto bounds = [](const std::string& list) { return resultOf("[" + list + " {aBounds} forall]"); };
    outputOf(made);
    const std::string before = bounds(afresh);
    outputOf(after(afresh, "aAll 0 get"));
    const std::string moved = bounds(afresh);
    const Bytes twin = standin::storeDrawing({}).value();
    standin::reset();

    const std::string refused = "L [1e300 0 0 0  0 1e300 0 0  0 0 1 0  0 0 0 1] aTransform ";
    outputOf(made);
    const standin::Outcome refusal = outcomeOf(refused);
    EXPECT_FALSE(refusal);
    EXPECT_FALSE(refusal.message.empty());
    EXPECT_EQ(bounds("L"), before);
    EXPECT_EQ(bounds(afresh), before);
    outputOf(after("L", "e"));
    EXPECT_EQ(bounds("L"), moved);
    EXPECT_EQ(bounds(afresh), moved);
    EXPECT_TRUE(standin::storeDrawing({}).value() == twin);
    standin::reset();
    expectStoredAgainAsLoaded(made + "{ " + refused + "} stopped pop " + after("L", "e"));
}

// A clump of a line and a turned dimension, under a map that the dimension's text refuses though the line
// surely takes it: the word fails and leaves the clump, each member, what follows the clump and the drawing's
// bytes as they were, whether it names the clump or a list of the drawing; the sound moves, undo and redo
// after it give the bytes of a twin that was never refused, and the drawing is stored again as it was loaded.
TEST_F(Changes, AClumpWhoseMemberRefusesATransformStaysWhole) {
    const std::string clump =
        "[[1 1] [5 1] aLine [/dimtype 1 /pt0 [1 1] /pt1 [5 1] /dimoffset 1] false 0 "
        "aLMeztor] aClump aInsert aAll 0 get [0 -1 0 3.14  1 0 0 -1.34  0 0 1 0  0 0 0 1] "
        "aTransform ";
    const std::string followed =
        clump + "aAll 0 get aDuplicate 0 get dup aInsert aAll 0 get aLinkPoints pop ";
    // Two dimensions, and two clumps of a line and a circle, the second following the first, and one
    // dimension following the second clump.
    const std::string linked =
        "/s 7.1162766281101426 def [/dimtype 1 /pt0 [s s] /pt1 [s 3 mul s] /dimoffset s 0.5 mul] false 0 "
        "aLMeztor aInsert aAll 0 get aDuplicate aInsert "
        "/s 1.0847114961314661 def [[s s] [s 2 mul s] aLine [s s] s aCircle] aClump aInsert "
        "aAll 2 get aDuplicate 0 get dup aInsert aAll 2 get aLinkPoints pop "
        "aAll 2 get [0 -1 0 3.14  1 0 0 -0.38  0 0 1 0  0 0 0 1] aTransform aAll 0 get /textsize 1e12 aSet "
        "aAll [1e-40 0 0 7.05  0 0.72 0 -5e36  0 0 -2.29 0  0 0 0 1] aTransform "
        "aAll 1 get aAll 3 get aLinkPoints pop aAll 3 get [-4.26 -8.84] aTranslate ";
    const std::string map = " [-1e39 0 0 -1e200  0 1 0 0  0 0 1 0  0 0 0 1] aTransform ";
    const struct {
        std::string made, refused;
    } cases[] = {
        {clump, "aAll 0 get" + map},
        {clump, "aAll" + map},
        {followed, "aAll 0 get" + map},
        {linked, "aAll [-7.22 0 0 0  0 6.83 0 0  0 0 1 0  0 0 0 1] aTransform "},
    };
    const std::string after = "aAll 0 get [0.5 -0.25] aTranslate aUndo aRedo aAll 0 get [0 1] aTranslate ";
    const auto handles = [] { return resultOf("[aAll {aHandles} forall]"); };
    for (const auto& [made, refused] : cases) {
        SCOPED_TRACE(made + refused);
        outputOf(made);
        const std::string before = handles();
        const Bytes stored = standin::storeDrawing({}).value();
        outputOf(after);
        const Bytes twin = standin::storeDrawing({}).value();
        standin::reset();

        outputOf(made);
        const standin::Outcome refusal = outcomeOf(refused);
        EXPECT_FALSE(refusal);
        EXPECT_FALSE(refusal.message.empty());
        EXPECT_EQ(handles(), before);
        EXPECT_TRUE(standin::storeDrawing({}).value() == stored);
        outputOf(after);
        EXPECT_TRUE(standin::storeDrawing({}).value() == twin);
        standin::reset();
        expectStoredAgainAsLoaded(made + "{ " + refused + "} stopped pop " + after);
    }
}

// "refusingpair", a follower that refuses every linked update, as a follower that cannot follow does.
int refusingProc(Follower* follower, int message, MessageArg a, MessageArg b, MessageArg c);

ClassId refusingClass() {
    static const ClassId id = registerClass<refusingProc>("refusingpair", followerClass());
    return id;
}

int refusingProc(Follower* follower, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_CREATE:        return createRecord(refusingClass(), a.as<Follower*>()) ? 0 : -1;
    case CM_UPDATE_LINKED: return -1;
    default:               return sendToParent(refusingClass(), message, follower, a, b, c);
    }
}

int makeRefusingFollower(const Vec3& from, const Vec3& to, ObjectHeader** made) {
    auto* follower = static_cast<Follower*>(hostNewObject(refusingClass()));
    if (!follower) return OP_FAILED;
    hostSetPoint(follower->ends[0], from);
    hostSetPoint(follower->ends[1], to);
    *made = follower;
    return OP_OK;
}

// An angular dimension followed by a stick on its lines that refuses to follow it. Every change of the
// dimension is undone whole, and what the net puts back is up to date: the words after it, a fit, a save, a
// change of the stick, undo and redo, do not fail for the follower that the net undid already.
const char* const kUnfollowable =
    "[[1 1] [2 1] aLine [1 1] [2 2] aLine] [/dimoffset 0.5] aAMeztor aInsert "
    "[1 1 0] [2 1 0] testRefusingFollower dup aInsert aAll 0 get aLinkPoints pop ";

// The same two, A and F, outside the drawing, to be put into a clump.
const char* const kClumpedUnfollowable =
    "[[1 1] [2 1] aLine [1 1] [2 2] aLine] [/dimoffset 0.5] aAMeztor /A exch def "
    "[1 1 0] [2 1 0] testRefusingFollower /F exch def F A aLinkPoints pop ";

TEST_F(Changes, ThatTheNetUndidLeaveTheNextWordsAlone) {
    const std::string path = scratchFile("followed.orv");
    const std::string after = "aFitView (" + path + ") aSave aAll 1 get /colorno 3 aSet aUndo aRedo ";
    for (const char* refused : {"aAll 0 get /colorno 2 aSet ", "aAll 0 get [1 1] aTranslate "}) {
        SCOPED_TRACE(refused);
        outputOf(kUnfollowable);
        const Bytes before = standin::storeDrawing({}).value();
        const standin::Outcome refusal = outcomeOf(refused);
        EXPECT_FALSE(refusal);
        EXPECT_THAT(refusal.message, testing::HasSubstr("refused to follow its links"));
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        const standin::Outcome next = outcomeOf(after);
        EXPECT_TRUE(next) << next.message;
        standin::reset();
        expectStoredAgainAsLoaded(kUnfollowable + std::string("{ ") + refused + "} stopped pop " + after);
    }
}

// The same stick, linked only once the angle's move was stored, where the move took the angle onto it:
// undoing the move puts back the angle's copy, which is laid out anew, and the stick, which no step holds,
// stays where it was. The words after the undo, and after its redo, do not fail for the stick; the angle is
// where undo and redo put it, and the drawing is stored again as it was loaded.
TEST_F(Changes, ThatUndoAndRedoPutBackLeaveTheNextWordsAlone) {
    const std::string angle = "[[1 1] [2 1] aLine [1 1] [2 2] aLine] [/dimoffset 0.5] aAMeztor aInsert ";
    const std::string made = angle +
                             "[1.5 1.5 0] [2.5 1.5 0] testRefusingFollower aInsert aStore "
                             "aAll 0 get [0.5 0.5] aTranslate aStore aAll 1 get aAll 0 get aLinkPoints ";
    const std::string next = "aFitView aAll 0 get aBounds pop aAll 1 get aHandles ";
    outputOf(angle);
    const std::string before = resultOf("aAll 0 get aHandles");
    standin::reset();
    for (const char* revert : {"aUndo ", "aUndo aRedo "}) {
        SCOPED_TRACE(revert);
        EXPECT_EQ(resultOf(made), "1");
        const std::string moved = resultOf("aAll 0 get aHandles");
        outputOf(revert);
        const standin::Outcome words = outcomeOf(next);
        EXPECT_TRUE(words) << words.message;
        EXPECT_EQ(resultOf("aAll 0 get aHandles"), std::string_view(revert) == "aUndo " ? before : moved);
        EXPECT_EQ(resultOf("aAll 1 get aHandles"), "[[1.5 1.5 0] [2.5 1.5 0]]");
        standin::reset();
        expectStoredAgainAsLoaded(made + "pop " + revert + next);
    }
}

// Objects outside the drawing of every kind, one of them a line that a stick of the drawing follows and
// refuses to follow, and that a dimension outside the drawing follows too: each word on all of them is undone
// whole, and leaves each object as it was, the clump's circle too where a stretch would have made it an
// ellipse, and the dimension where the line was, under the names that the script gave them.
TEST_F(Changes, OutsideTheDrawingAreAsTheyWereWhereAFollowerRefuses) {
    const std::string made =
        "/p [0 7] [3 7] aLine def [0 7 0] [3 7 0] testRefusingFollower dup aInsert p aLinkPoints pop "
        "/s [3 9] [1.5 9] [0 9] aArc aToSpline def /u [/origin [0 14] /width 3 /string (Outside)] aText def "
        "/q [0 11] [3 11] aLine def /c [q [[5 11] 1 aCircle] aClump] aClump def "
        "/g [/dimtype 1 /pt0 [0 16] /pt1 [3 16] /dimoffset 0.5] false 0 aLMeztor def "
        "/h [/dimtype 1 /pt0 [0 7] /pt1 [3 7] /dimoffset 1.5] false 0 aLMeztor def h p aLinkPoints pop ";
    const std::string looks = "[p s u c q g h] {dup aBounds exch /colorno aGet} forall";
    for (const char* word : {"[s u c g p] [1 0] aTranslate", "[s u c g p] /colorno 3 aSet",
                             "[s u c g p] [2 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform"}) {
        SCOPED_TRACE(word);
        outputOf(made);
        const std::string before = resultOf(looks);
        const Bytes drawing = standin::storeDrawing({}).value();
        const standin::Outcome refusal = outcomeOf(word);
        EXPECT_FALSE(refusal);
        EXPECT_THAT(refusal.message, testing::HasSubstr("refused to follow its links"));
        EXPECT_EQ(resultOf(looks), before);
        EXPECT_TRUE(standin::storeDrawing({}).value() == drawing);
        standin::reset();
        expectStoredAgainAsLoaded(made + "{ " + word + " } stopped pop");
    }
}

// A plug-in's change that leaves its object for the host to bring up to date.
int leaveOutOfDate(ObjectHeader* object) {
    object->setFlag(OBJECT_OUT_OF_DATE);
    return OP_OK;
}

// Writes the number of objects that it is given.
int exportCount(const char* path, int length, int, ObjectList* objects) {
    const std::string count = std::to_string(std::ranges::distance(membersOf(objects)));
    return writeFile(std::string(path, length).c_str(), bytesOf(count)) ? OP_OK : OP_FAILED;
}

// The same, once it has brought each object up to date again, as a writer that asks for boxes may.
int exportUpdatedCount(const char* path, int length, int options, ObjectList* objects) {
    for (ObjectHeader* object : membersOf(objects)) {
        leaveOutOfDate(object);
        Bounds box;
        hostGetObjectBox(object, box);
    }
    return exportCount(path, length, options, objects);
}

const ModuleSetUp setUp([] {
    ASSERT_TRUE(standin::loadModule("spline")); // for aToSpline
    ASSERT_TRUE(standin::loadModule("Kolvex")); // for its export
    registerOperator<"Q", leaveOutOfDate>("testLeaveOutOfDate");
    registerOperator<"A{DDD}A{DDD}#Q", makeRefusingFollower>("testRefusingFollower");
    hostRegisterTranslator(",Counts,*.cnt,TEXT", exportCount, TRANSLATOR_EXPORT);
    hostRegisterTranslator(",Counts once updated,*.upd,TEXT", exportUpdatedCount, TRANSLATOR_EXPORT);
});

// The same dimension left out of date, on its own or as a member of a clump with the stick: a save, an
// export or the export dialog's own format brings what it writes up to date before it writes, at any depth,
// the stick refuses to follow, and the word is undone whole and writes nothing, neither a new file nor over
// one that was there. Once the dimension is up to date, the same word writes.
TEST_F(Changes, ThatTheNetUndoesWriteNoFile) {
    const struct {
        std::string made, leftOutOfDate;
    } drawings[] = {
        {kUnfollowable, "aAll 0 get"},
        {kClumpedUnfollowable + std::string("[A F] aClump aInsert "), "aAll 0 get aMembers 0 get"},
        {kClumpedUnfollowable + std::string("[[A F] aClump [0 0] [1 0] aLine] aClump aInsert "),
         "aAll 0 get aMembers 0 get aMembers 0 get"},
    };
    for (const auto& [made, leftOutOfDate] : drawings) {
        for (const char* name : {"refused.orv", "refused.cnt", "refused.ai", "dialog.orv"}) {
            SCOPED_TRACE(made + leftOutOfDate + " " + name);
            const std::string path = scratchFile(name);
            const std::string quoted = "(" + path + ") ";
            const std::string_view kind(name);
            const std::string write = kind.starts_with("dialog")
                                          ? "(Orvane drawing) " + quoted + "16 false aExportAction"
                                      : kind.ends_with(".orv") ? quoted + "aSave"
                                                               : quoted + "aExport";
            const auto content = [&]() -> std::optional<std::string> {
                const std::optional<Bytes> bytes = readFile(path.c_str());
                if (!bytes) return std::nullopt;
                return std::string(bytes->begin(), bytes->end());
            };
            std::remove(path.c_str());
            outputOf(made);
            const Bytes before = standin::storeDrawing({}).value();
            for (const bool wasThere : {false, true}) {
                if (wasThere) {
                    ASSERT_TRUE(writeFile(path.c_str(), bytesOf("there")));
                }
                outputOf(leftOutOfDate + " testLeaveOutOfDate");
                const standin::Outcome refusal = outcomeOf(write);
                EXPECT_FALSE(refusal);
                EXPECT_THAT(refusal.message, testing::HasSubstr("refused to follow its links"));
                EXPECT_TRUE(content() == (wasThere ? std::optional<std::string>("there") : std::nullopt));
                EXPECT_TRUE(standin::storeDrawing({}).value() == before);
            }
            // The net brings what it put back up to date, a clump's member with it, while what follows it
            // stays: the next write of the same drawing writes.
            const standin::Outcome again = outcomeOf(write);
            EXPECT_TRUE(again) << again.message;
            EXPECT_TRUE(content() && content() != "there");
            expectStoredAgainAsLoaded("");
            standin::reset();
        }
    }
}

// A writer that brings what it writes up to date once more, after the host did: the stick refuses all the
// same, the word is undone whole, and the target is as it was before the word, there or not. A target that is
// a link stays one, and the file that it names is as it was, there or not.
TEST_F(Changes, ThatTheNetUndoesWhileTheyWriteLeaveTheirTargetAsItWas) {
    namespace fs = std::filesystem;
    const std::string named = scratchFile("refused.upd"), link = scratchFile("link.upd");
    outputOf(kUnfollowable);
    const Bytes before = standin::storeDrawing({}).value();
#ifdef _WIN32
    const bool throughLinks[] = {false}; // a link takes rights there that a user seldom has
#else
    const bool throughLinks[] = {false, true};
#endif
    for (const bool throughLink : throughLinks) {
        for (const bool wasThere : {false, true}) {
            SCOPED_TRACE(std::string(throughLink ? "link, " : "") + (wasThere ? "there" : "not there"));
            fs::remove(named);
            fs::remove(link);
            if (throughLink) fs::create_symlink(named, link);
            if (wasThere) {
                ASSERT_TRUE(writeFile(named.c_str(), bytesOf("there")));
            }
            const standin::Outcome refusal = outcomeOf("(" + (throughLink ? link : named) + ") aExport");
            EXPECT_FALSE(refusal);
            EXPECT_THAT(refusal.message, testing::HasSubstr("refused to follow its links"));
            const std::optional<Bytes> content = readFile(named.c_str());
            EXPECT_TRUE(wasThere ? content && std::string(content->begin(), content->end()) == "there"
                                 : !content);
            EXPECT_EQ(fs::is_symlink(link), throughLink);
            EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        }
    }
    fs::remove(link);
}

// A jogged radius that follows its circle, and a map that turns the circle into an ellipse: the ellipse takes
// the circle's place as the same object, and the dimension follows it there, after the transform as after its
// undo and redo; the moves after it, and storing and loading, give the same bytes either way.
TEST_F(Changes, ThatReplaceAFollowedCircleAgreeWithTheirRedo) {
    const std::string made =
        "/c [5 5] 5 aCircle def c aInsert aFitView [10 5] aToPixel c [/dimtype 1] aRMeztorex "
        "/d exch def d aInsert d c aLinkPoints pop aStore "
        "c [8.56 0 0 0  0 2.58 0 0  0 0 1 0  0 0 0 1] aTransform ";
    const std::string after = "aAll 0 get [1 1] aTranslate ";
    outputOf(made);
    const std::string followed = resultOf("d aHandles");
    outputOf(after);
    const std::string moved = resultOf("d aHandles");
    const Bytes twin = standin::storeDrawing({}).value();
    standin::reset();

    outputOf(made + "aUndo aRedo ");
    EXPECT_EQ(resultOf("d aHandles"), followed);
    outputOf(after);
    EXPECT_EQ(resultOf("d aHandles"), moved);
    EXPECT_TRUE(standin::storeDrawing({}).value() == twin);
    standin::reset();
    expectStoredAgainAsLoaded(made + "aUndo aRedo " + after + "aUndo aRedo");
}

// A line followed by a linear dimension and an angle, and a stick that refuses to follow it: one of them is
// taken out of the drawing, the line moved and turned. What is out stays where it was, and never refuses its
// source's change; undoing the move and then its removal puts it back on the line, still linked, so that the
// next move of the line takes it along (or is refused, by the stick). Redone, the drawing gives the bytes of
// a twin that took the follower out once and for all.
const char* const kFollowed =
    "/e [0 0] [10 0] aLine def e aInsert "
    "/D [/dimtype 1 /pt0 [0 0] /pt1 [10 0] /dimoffset 1] false 0 aLMeztor 0 get def D aInsert "
    "/A [[0 0] [10 0] aLine [0 0] [10 5] aLine] [/dimoffset 2] aAMeztor 0 get def A aInsert "
    "D e aLinkPoints A e aLinkPoints pop pop ";
const char* const kStick = "/R [0 0 0] [10 0 0] testRefusingFollower def R aInsert R e aLinkPoints pop ";
const char* const kMoveAndTurn = "e [0 3] aTranslate e [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform ";

TEST_F(Changes, ThatTakeAFollowerOutOfTheDrawingLeaveItUntilItComesBackLinked) {
    const auto handles = [] { return resultOf("[aAll {aHandles} forall]"); };
    const std::string withStick = kFollowed + std::string(kStick);
    const struct {
        std::string made;
        const char* follower;
    } cases[] = {{kFollowed, "D"}, {kFollowed, "A"}, {withStick, "R"}};
    for (const auto& [made, follower] : cases) {
        SCOPED_TRACE(follower);
        const std::string out = "aStore " + std::string(follower) + " aDelete aStore ";
        const std::string again = "aStore e [1 1] aTranslate ";
        const std::string next = "e [2 0] aTranslate ";
        outputOf(made + out + kMoveAndTurn + again);
        const Bytes twin = standin::storeDrawing({}).value();
        standin::reset();
        outputOf(made);
        const standin::Outcome nextAsMade = outcomeOf(next);
        const std::string followedAsMade = handles();
        standin::reset();

        outputOf(made);
        const std::string asMade = handles();
        const std::string itsOwn = resultOf(std::string(follower) + " aHandles");
        outputOf(out + kMoveAndTurn);
        EXPECT_EQ(resultOf(std::string(follower) + " aHandles"), itsOwn);
        outputOf("aStore aUndo aUndo ");
        EXPECT_EQ(handles(), asMade);
        outputOf("aRedo aRedo " + again);
        EXPECT_TRUE(standin::storeDrawing({}).value() == twin);
        outputOf("aStore aUndo aUndo aUndo ");
        EXPECT_EQ(handles(), asMade);
        const standin::Outcome nextMove = outcomeOf(next);
        EXPECT_EQ(bool(nextMove), bool(nextAsMade)) << nextMove.message;
        EXPECT_EQ(handles(), followedAsMade);
        standin::reset();
        expectStoredAgainAsLoaded(made + out + kMoveAndTurn + "aStore aUndo aUndo aRedo aRedo " + again);
    }
}

// A follower that a script still holds, taken out of the drawing by a delete or by an undone insert, while
// its line moves on in steps that end its redo: it stays where it was, and the stick does not refuse the
// moves. Put into the drawing again, it follows the line once as it enters, and goes on following it; the
// stick, which refuses to, is not let in, and the line still moves freely.
TEST_F(Changes, ThatPutATakenOutFollowerIntoTheDrawingAgainFollowItsSourceFirst) {
    const auto handles = [](const char* object) { return resultOf(std::string(object) + " aHandles"); };
    const char* const copied = "aStore /C A aDuplicate 0 get def C aInsert C e aLinkPoints pop aStore aUndo ";
    const struct {
        std::string made, out;
        const char* follower;
        const char* twin; // what follows the line as the follower would
    } cases[] = {
        {kFollowed, "aStore D aDelete aStore ", "D", "D"},
        {kFollowed, copied, "C", "A"},
        {kFollowed + std::string(kStick), "aStore R aDelete aStore ", "R", nullptr},
    };
    // An angle moves only its linked points, so that what it follows once lands elsewhere than what it
    // follows twice: the twin follows the two moves as one.
    const std::string moves = "e [0 3] aTranslate aStore e [2 -1] aTranslate aStore ";
    const std::string once = "e [2 2] aTranslate aStore ";
    const std::string after = "e [1 1] aTranslate ";
    for (const auto& [made, out, follower, twin] : cases) {
        SCOPED_TRACE(follower);
        const std::string in = std::string(follower) + " aInsert ";
        std::string followed, followedAfter;
        if (twin) {
            outputOf(made + once);
            followed = handles(twin);
            outputOf(after);
            followedAfter = handles(twin);
        }
        standin::reset();

        outputOf(made + out);
        const std::string itsOwn = handles(follower);
        outputOf(moves);
        EXPECT_EQ(handles(follower), itsOwn);
        const std::string drawn = resultOf("aAll aCount");
        const standin::Outcome entered = outcomeOf(in);
        if (twin) {
            EXPECT_TRUE(entered) << entered.message;
            EXPECT_EQ(handles(follower), followed);
            outputOf(after);
            EXPECT_EQ(handles(follower), followedAfter);
        } else {
            EXPECT_FALSE(entered);
            EXPECT_THAT(entered.message, testing::HasSubstr("refused to follow its links"));
            EXPECT_EQ(resultOf("aAll aCount"), drawn);
            const standin::Outcome moved = outcomeOf(after);
            EXPECT_TRUE(moved) << moved.message;
        }
        standin::reset();
        expectStoredAgainAsLoaded(made + out + moves + "{ " + in + "} stopped pop " + after);
    }
}

// A line and a dimension that follows it, made outside the drawing and put into it as the members of a clump
// that is in the drawing too: the members lie in the drawing whatever becomes of the clump, so that once it
// is deleted they go on following, as in a twin that put them into the drawing without the clump, through
// undo and redo of the delete and of the moves.
TEST_F(Changes, ThatPutAClumpsMembersIntoTheDrawingGoOnFollowingOnceTheClumpIsGone) {
    const std::string made = "/e [0 0] [10 0] aLine def "
                             "/d [/dimtype 1 /pt0 [0 0] /pt1 [10 0] /dimoffset 1] false 0 aLMeztor 0 get def "
                             "d e aLinkPoints pop ";
    const std::string clumped = "[e d] aClump /c exch def c aInsert c aMembers aInsert aStore c aDelete ";
    const std::string move = "aStore e [0 3] aTranslate ";
    const std::string again = "aStore e [2 -1] aTranslate ";
    outputOf(made + "e aInsert d aInsert aStore " + move);
    const std::string moved = resultOf("d aHandles");
    outputOf(again);
    const std::string movedAgain = resultOf("d aHandles");
    standin::reset();

    outputOf(made);
    const std::string asMade = resultOf("d aHandles");
    outputOf(clumped + move);
    EXPECT_EQ(resultOf("d aHandles"), moved);
    outputOf("aUndo aUndo ");
    EXPECT_EQ(resultOf("d aHandles"), asMade);
    outputOf("aRedo aRedo " + again);
    EXPECT_EQ(resultOf("d aHandles"), movedAgain);
    standin::reset();
    expectStoredAgainAsLoaded(made + clumped + move + "aUndo aUndo aRedo aRedo " + again);
}

// A follower of the drawing clumped, or its clump exploded, leaves a copy that follows what the follower
// follows; clumped with its line, the copy follows the clump's line. Each case names its source S and its
// follower F: its chain of moves of S, undo and redo leaves F where a twin's dimension, which follows its
// line in the drawing, stands after the same moves of that line.
TEST_F(Changes, ThatClumpOrExplodeAFollowerLeaveItsCopyFollowing) {
    const std::string made =
        "/e [0 0] [10 0] aLine def e aInsert "
        "/D [/dimtype 1 /pt0 [0 0] /pt1 [10 0] /dimoffset 1] false 0 aLMeztor 0 get def D aInsert "
        "D e aLinkPoints pop aStore ";
    const char* const steps[] = {"S [0 3] aTranslate aStore",
                                 "S [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform aStore",
                                 "aUndo",
                                 "aUndo",
                                 "aRedo",
                                 "S [2 -1] aTranslate aStore",
                                 "aUndo aRedo"};
    const auto handlesAfter = [&](const std::string& named) {
        outputOf(made + named);
        std::vector<std::string> handles{resultOf("F aHandles")};
        for (const char* step : steps) {
            outputOf(step);
            handles.push_back(resultOf("F aHandles"));
        }
        standin::reset();
        return handles;
    };
    const std::vector<std::string> twin = handlesAfter("/S {e} def /F {D} def ");
    const char* const cases[] = {
        "/X [D] aClump 0 get def X aInsert aStore /S {e} def /F {X aMembers 0 get} def ",
        "/X [D] aClump 0 get def /P X aExplode 0 get def P aInsert aStore /S {e} def /F {P} def ",
        ("/X [D] aClump 0 get def X aInsert aStore /P X aExplode 0 get def P aInsert aStore X aDelete "
         "aStore /S {e} def /F {P} def "),
        "/X [e D] aClump 0 get def X aInsert aStore /S {X aMembers 0 get} def /F {X aMembers 1 get} def ",
    };
    for (const char* named : cases) {
        SCOPED_TRACE(named);
        EXPECT_EQ(handlesAfter(named), twin);
        std::string chain = made + named;
        for (const char* step : steps) chain += std::string(step) + " ";
        expectStoredAgainAsLoaded(chain);
    }
}

// A follower that is a clump's member, beside a twin where the follower stands in the drawing itself: the
// clump moved, its line moved, the clump taken out, its line moved on, the clump put in again, undone and
// redone. Each step succeeds or is refused as the twin's, and leaves the member where the twin's follower
// is; while the clump is out, its member neither moves nor refuses its line's move.
TEST_F(Changes, ThatTakeAClumpOutOfTheDrawingTreatItsMembersAsTheClump) {
    const std::string line = "/e [0 0] [10 0] aLine def e aInsert ";
    const char* const dimension =
        "/F [/dimtype 1 /pt0 [0 0] /pt1 [10 0] /dimoffset 1] false 0 aLMeztor 0 get def F e aLinkPoints pop ";
    const char* const stick = "/F [0 0 0] [10 0 0] testRefusingFollower def F e aLinkPoints pop ";
    const std::string steps[] = {
        "X [1 0] aTranslate aStore",
        "e [0 3] aTranslate aStore",
        "X aDelete aStore",
        "e [0 2] aTranslate aStore",
        "X aInsert aStore",
        "e [1 1] aTranslate aStore",
        "aUndo aUndo",
        "aRedo",
        "aRedo",
        "e [0 1] aTranslate aStore",
    };
    constexpr std::size_t kMovedWhileOut = 3;
    for (const char* follower : {dimension, stick}) {
        SCOPED_TRACE(follower);
        const auto chain = [&](const std::string& made) {
            std::vector<std::string> seen;
            outputOf(line + follower + made + "aStore ");
            for (std::size_t step = 0; step < std::size(steps); ++step) {
                const standin::Outcome outcome = outcomeOf(steps[step]);
                seen.push_back(std::string(outcome ? "done " : "refused ") + resultOf("X aHandles") + " in " +
                               resultOf("aAll aCount"));
                if (step == kMovedWhileOut) {
                    EXPECT_TRUE(outcome) << outcome.message;
                    EXPECT_EQ(seen.back(), "done" + seen[step - 1].substr(seen[step - 1].find(' ')));
                }
            }
            standin::reset();
            return seen;
        };
        const std::vector<std::string> inClump = chain("/X [F] aClump 0 get def X aInsert ");
        EXPECT_EQ(inClump, chain("/X F def X aInsert "));
    }
}

// A follower whose place an undo or the net's undo gave to a copy of it, taken out of the drawing by its
// name, its line moved, and put in again by its name: the name means what the drawing last held in its
// place, which follows the line as it enters (or, for the stick, is refused), as a twin's follower with no
// such history does. Put in at the state the undo had taken back, unlinked, it would stay off its line.
TEST_F(Changes, ThatPutAFollowerInAgainByItsNameTakeItsLastPlace) {
    const std::string withStick = kFollowed + std::string(kStick);
    const struct {
        std::string made;
        const char* follower;
        std::string history;
    } cases[] = {
        {kFollowed, "D", "D [1 0] aTranslate aStore aUndo "},
        {kFollowed, "A", "A [1 0] aTranslate aStore aUndo "},
        {withStick, "R", "e [0 3] aTranslate "},
        // Its places walked: put in again into a place of its own, and its place there given to a copy.
        {kFollowed, "D",
         "D aDelete aStore D aInsert aStore D [1 0] aTranslate aStore aUndo D aDelete aStore D aInsert "
         "aStore "
         "D [0 1] aTranslate aStore aUndo "},
    };
    for (const auto& [made, follower, history] : cases) {
        SCOPED_TRACE(history);
        const std::string name(follower);
        const std::string steps[] = {name + " aDelete aStore", "e [0 2] aTranslate aStore",
                                     name + " aInsert aStore", "e [0 1] aTranslate aStore"};
        const auto chain = [&](const std::string& before) {
            std::vector<std::string> seen;
            outputOf(made + "aStore ");
            outcomeOf(before);
            for (const std::string& step : steps) {
                const standin::Outcome outcome = outcomeOf(step);
                seen.push_back(std::string(outcome ? "done " : "refused ") + resultOf(name + " aHandles") +
                               " in " + resultOf("aAll aCount"));
            }
            standin::reset();
            return seen;
        };
        EXPECT_EQ(chain(history), chain(""));
        expectStoredAgainAsLoaded(made + "aStore { " + history + "} stopped pop " + steps[0] + " " +
                                  steps[1] + " { " + steps[2] + " } stopped pop " + steps[3]);
    }
}

// An object taken out of the drawing, by a delete or by a delete redone, and put into it again by its name,
// changed after it comes back or followed while it was out: undoing every step gives back the drawing as
// made, and redoing them the drawing of a twin that never took it out, which the next move of the line takes
// along alike. The history keeps what it took, whatever the script does with the object after.
TEST_F(Changes, ThatPutAnObjectInAgainByItsNameLeaveWhatTheHistoryTookAsItWas) {
    const std::string clumped = kFollowed + std::string("/K [[0 0] [1 0] aLine [0 0] [0 1] aLine] aClump def "
                                                        "K aInsert ");
    const struct {
        std::string made;
        const char* object;
        std::string between, after; // steps while it is out, and once it is back
    } cases[] = {
        {kFollowed, "e", "", "e [0 5] aTranslate aStore "},
        {kFollowed, "e", "",
         "e [0 5] aTranslate aStore e [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform aStore "},
        {kFollowed, "D", "e [0 2] aTranslate aStore ", ""},
        {kFollowed, "D", "e [0 2] aTranslate aStore ", "e [1 1] aTranslate aStore "},
        {kFollowed, "A", "e [0 2] aTranslate aStore ", ""},
        {clumped, "K", "", "K [0 5] aTranslate aStore "},
    };
    const std::string outs[] = {" aDelete aStore ", " aDelete aStore aUndo aRedo "};
    const std::string next = "e [1 0] aTranslate ";
    const auto seen = [](const std::string& object) {
        return resultOf("[[e D A " + object + "] {aHandles} forall]") + " in " + resultOf("aAll aCount");
    };
    for (const auto& [made, object, between, after] : cases)
        for (const std::string& out : outs) {
            const std::string name(object);
            const std::string history = name + out + between + name + " aInsert aStore " + after;
            SCOPED_TRACE(history);
            outputOf(made + between + after);
            const Bytes twin = standin::storeDrawing({}).value();
            const std::string asTwin = seen(name);
            outputOf(next);
            const std::string nextAsTwin = seen(name);
            standin::reset();

            outputOf(made);
            const std::string asMade = seen(name);
            outputOf("aStore " + history);
            std::size_t steps = 0;
            for (std::size_t at = history.find("aStore"); at != std::string::npos;
                 at = history.find("aStore", at + 1))
                ++steps;
            for (std::size_t step = 0; step < steps; ++step) outputOf("aUndo ");
            EXPECT_EQ(seen(name), asMade);
            for (std::size_t step = 0; step < steps; ++step) outputOf("aRedo ");
            EXPECT_EQ(seen(name), asTwin);
            EXPECT_TRUE(standin::storeDrawing({}).value() == twin);
            const standin::Outcome moved = outcomeOf(next);
            EXPECT_TRUE(moved) << moved.message;
            EXPECT_EQ(seen(name), nextAsTwin);
            standin::reset();
            std::string undone = "aStore " + history;
            for (std::size_t step = 0; step < steps; ++step) undone += "aUndo ";
            expectStoredAgainAsLoaded(made + undone + next);
        }
}

// A follower moved off its source by a change of its own stays where it was put when a step that took its
// source out is undone, or when a script puts the source back as it was: undo gives back the drawing as it
// was, and only a change of the source moves it.
TEST_F(Changes, ThatUndoTheRemovalOfASourceLeaveAFollowerMovedOffItWhereItWas) {
    outputOf(std::string(kFollowed) + "D [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform aStore");
    const std::string off = resultOf("D aHandles");
    const Bytes before = standin::storeDrawing({}).value();
    for (const char* step : {"e aDelete aStore aUndo", "e aDelete aStore aUndo aRedo aUndo"}) {
        SCOPED_TRACE(step);
        outputOf(step);
        EXPECT_EQ(resultOf("D aHandles"), off);
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
    }
    // Nor does a script's putting it back unchanged: only a change of the source takes the follower along.
    outputOf("e aDelete aStore e aInsert aStore");
    EXPECT_EQ(resultOf("D aHandles"), off);
    EXPECT_TRUE(standin::storeDrawing({}).value() == before);
    outputOf("e [0 2] aTranslate");
    EXPECT_NE(resultOf("D aHandles"), off);
}

// An object put back into the drawing by a script's name takes its followers along, or follows its sources,
// only where a change while it was out reached its links: a line moved while out, whose move an undo took
// back from its dimension, takes the dimension along as it comes back, as a twin that moved the line in the
// drawing, through undo and redo of its entry; a dimension moved off its line, taken out and put back, with
// nothing changed while out, stays off it, as it does where undo took back the change of the line made while
// it was out; but once it has followed the line as it came back, which undo cannot take back from it out of
// the drawing, it follows the line back again.
TEST_F(Changes, ThatPutAnObjectInAgainByItsNameTakeAlongOnlyWhatAChangeWhileOutReached) {
    const struct {
        const char *chain, *twin;
    } cases[] = {
        {"e aDelete aStore e [0 2] aTranslate aStore aUndo e aInsert aStore", "e [0 2] aTranslate aStore"},
        {"e aDelete aStore e [0 2] aTranslate aStore aUndo aRedo aUndo e aInsert aStore",
         "e [0 2] aTranslate aStore"},
        {"D [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform aStore D aDelete aStore D aInsert aStore",
         "D [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform aStore"},
        {"D [0 3] aTranslate aStore D aDelete aStore e [0 2] aTranslate aStore aUndo D aInsert aStore",
         "D [0 3] aTranslate aStore"},
        {"D [0 3] aTranslate aStore D aDelete aStore e [0 2] aTranslate aStore aUndo aRedo aUndo D aInsert "
         "aStore",
         "D [0 3] aTranslate aStore"},
        {"D [0 3] aTranslate aStore D aDelete aStore e [0 2] aTranslate aStore D aInsert aStore aUndo aUndo "
         "D aInsert aStore",
         "D [0 3] aTranslate aStore e [0 2] aTranslate aStore e [0 -2] aTranslate aStore"},
    };
    for (const auto& [chain, twin] : cases) {
        SCOPED_TRACE(chain);
        outputOf(kFollowed + std::string(twin));
        const std::string asTwin = resultOf("D aHandles");
        const Bytes twinBytes = standin::storeDrawing({}).value();
        outputOf("e [1 0] aTranslate");
        const std::string nextAsTwin = resultOf("D aHandles");
        standin::reset();

        outputOf(kFollowed + std::string("aStore "));
        const std::string asMade = resultOf("D aHandles");
        const standin::Outcome done = outcomeOf(chain);
        ASSERT_TRUE(done) << done.message;
        EXPECT_EQ(resultOf("D aHandles"), asTwin);
        EXPECT_TRUE(standin::storeDrawing({}).value() == twinBytes);
        outputOf("aUndo");
        if (std::string_view(chain).starts_with("e ")) {
            EXPECT_EQ(resultOf("D aHandles"), asMade);
        }
        outputOf("aRedo");
        EXPECT_EQ(resultOf("D aHandles"), asTwin);
        outputOf("e [1 0] aTranslate");
        EXPECT_EQ(resultOf("D aHandles"), nextAsTwin);
        standin::reset();
        expectStoredAgainAsLoaded(kFollowed + std::string(chain) + " e [1 0] aTranslate");
    }
}

// An undo that takes a follower out of the drawing as it puts back the source that it follows (the follower's
// entry, link and move undone together, with its source's move): the follower then owes its source a follow,
// which the undo notes as it brings the source up to date, so that put in again it lies on the source; redo
// gives back the drawing as the step left it.
TEST_F(Changes, ThatUndoTakeAFollowerOutAsItPutsBackItsSource) {
    const std::string made =
        "/s 6.71784585833975 def [[s s] [s 2 mul s] aLine [s s] [s 2 mul s 2 mul] aLine] "
        "[/dimoffset s 0.4 mul] aAMeztor aInsert aStore /A aAll 0 get def ";
    const std::string step =
        "/C A aDuplicate 0 get def C aInsert C A aLinkPoints pop aAll [5.5 5.62] aTranslate "
        "aStore ";
    outputOf(made + step);
    const Bytes stepped = standin::storeDrawing({}).value();
    outputOf("aUndo aRedo");
    EXPECT_TRUE(standin::storeDrawing({}).value() == stepped);
    outputOf("aUndo C aInsert");
    EXPECT_EQ(resultOf("C aHandles"), resultOf("A aHandles"));
    standin::reset();
    expectStoredAgainAsLoaded(made + step + "aUndo C aInsert");
}

// A dimension that follows a clump's member which the drawing holds too, linked before the member's move or
// only since, goes on following it through undo and redo of the move and later moves, as one that follows a
// line of its own does: the clump put back holds the drawing's record of the member, with its links.
TEST_F(Changes, ThatUndoAMoveOfAClumpsSharedMemberLeaveWhatFollowsItFollowing) {
    const std::string dimension =
        "/D [/dimtype 1 /pt0 [0 0] /pt1 [4 0] /dimoffset 1] false 0 aLMeztor 0 get def D aInsert ";
    const std::string shared = "/K [[0 0] [4 0] aLine [0 0] [0 4] aLine] aClump def K aInsert "
                               "/e K aMembers 0 get def e aInsert " +
                               dimension;
    const std::string own = "/e [0 0] [4 0] aLine def e aInsert " + dimension;
    const std::string move = "e [0 1] aTranslate aStore ", link = "D e aLinkPoints pop ";
    const std::string steps[] = {"aUndo", "e [0 5] aTranslate aStore", "aUndo", "aUndo", "aRedo",
                                 "aRedo", "e [2 0] aTranslate"};
    for (const std::string& chain : {link + "aStore " + move, "D [0 1] aTranslate aStore " + move + link}) {
        SCOPED_TRACE(chain);
        const auto seen = [&](const std::string& made) {
            std::vector<std::string> handles;
            outputOf(made + chain);
            for (const std::string& step : steps) {
                outputOf(step);
                handles.push_back(resultOf("D aHandles e aBounds"));
            }
            standin::reset();
            return handles;
        };
        EXPECT_EQ(seen(shared), seen(own));
    }
}

// A follower that lies where a step took its source, linked to it only after the step: undoing the step puts
// the source back, and the follower goes along, as it goes along with any later move of the source; redone,
// both stand where the step left them, as in a twin that linked the follower before the step. The source may
// itself follow another. A stick linked alike refuses to follow and stays where it is, and the undo does not
// fail for it.
TEST_F(Changes, ThatUndoAStepTakeAlongWhatWasLinkedToItsObjectsSince) {
    const char* const line = "/e [0 0] [10 0] aLine def e aInsert ";
    const char* const dimension =
        "/D [/dimtype 1 /pt0 [0 2] /pt1 [10 2] /dimoffset 1] false 0 aLMeztor 0 get def ";
    const struct {
        std::string made, step, linked, toTwin;
        const char *follower, *source;
        bool hasStick;
    } cases[] = {
        {line + std::string(dimension) + "D aInsert /R [0 2 0] [10 2 0] testRefusingFollower def R aInsert ",
         "e [0 2] aTranslate ", "D e aLinkPoints R e aLinkPoints pop pop ", "D [0 -2] aTranslate ", "D", "e",
         true},
        // The dimension that the line moved follows it, and a copy of the dimension that lies where the
        // dimension is moved follows that.
        {line + std::string(dimension) +
             "D [0 -2] aTranslate D aInsert D e aLinkPoints pop "
             "/C D aDuplicate 0 get def C [0 3] aTranslate C aInsert ",
         "D [0 3] aTranslate ", "C D aLinkPoints pop ", "C [0 -3] aTranslate ", "C", "D", false},
    };
    for (const auto& [made, step, linked, toTwin, follower, source, hasStick] : cases)
        for (const char* revert : {"aUndo ", "aUndo aRedo ", "aUndo aRedo aUndo "}) {
            SCOPED_TRACE(made + step + revert);
            const std::string handles = std::string(follower) + " aHandles";
            const std::string next = std::string(source) + " [1 1] aTranslate ";
            outputOf(made + "aStore " + toTwin + "aStore " + linked + step + "aStore ");
            const std::string stepAsTwin = resultOf(handles);
            outputOf("aUndo");
            const std::string undoneAsTwin = resultOf(handles);
            standin::reset();

            const std::string chain = made + "aStore " + step + "aStore " + linked;
            outputOf(chain);
            const std::string stick = hasStick ? resultOf("R aHandles") : "";
            const standin::Outcome reverted = outcomeOf(revert);
            EXPECT_TRUE(reverted) << reverted.message;
            const bool undone = std::string_view(revert) != "aUndo aRedo ";
            EXPECT_EQ(resultOf(handles), undone ? undoneAsTwin : stepAsTwin);
            if (hasStick) {
                EXPECT_EQ(resultOf("R aHandles"), stick);
                EXPECT_FALSE(outcomeOf(next));
                outputOf("clear R aDelete ");
            }
            const std::string was = resultOf(handles);
            const standin::Outcome moved = outcomeOf(next);
            EXPECT_TRUE(moved) << moved.message;
            EXPECT_NE(resultOf(handles), was);
            outputOf("aUndo");
            EXPECT_EQ(resultOf(handles), was);
            standin::reset();
            expectStoredAgainAsLoaded(chain + revert + (hasStick ? "R aDelete " : "") + next);
        }
}

// A step that changed no follower, undone and redone, gives back the bytes of the drawing as it found it and
// as it left it: a follower moved off its source stays off it, and one on it is not laid out again.
TEST_F(Changes, ThatUndoAndRedoAStepLeaveWhatItDidNotChangeAsItWas) {
    const char* const followed =
        "/e [0 0] [25 0] aLine def e aInsert "
        "[/dimtype 1 /pt0 [0 0] /pt1 [25 0] /dimoffset 6] false 0 aLMeztor dup aInsert e aLinkPoints pop ";
    const char* const turned = "aAll 1 get [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform ";
    const char* const copied = "aAll 1 get aDuplicate 0 get dup aInsert aAll 1 get aLinkPoints pop ";
    const char* const farFollowed =
        "/s 1e12 def [/dimtype 1 /pt0 [s s] /pt1 [s 3 mul s] /dimoffset s 0.5 mul] false 0 aLMeztor aInsert "
        "aAll 0 get aDuplicate 0 get dup aInsert aAll 0 get aLinkPoints pop "
        "aAll 0 get [0 -1 0 -6.37  1 0 0 7.55  0 0 1 0  0 0 0 1] aTransform ";
    const struct {
        std::string made;
        const char* step;
    } cases[] = {
        {followed + std::string(turned), "aAll 0 get aDelete"},
        {followed + std::string(turned), "aAll 0 get dup aDelete [0 5] aTranslate"},
        {followed, "aAll 0 get dup aDelete [0 5] aTranslate"},
        {"/s 1e194 def /e [0 0] [s 4 mul 0] aLine def e aInsert "
         "[/dimtype 1 /pt0 [0 0] /pt1 [s 4 mul 0] /dimoffset s] false 0 aLMeztor dup aInsert e aLinkPoints "
         "pop " +
             std::string(copied) + "aAll 1 get [0 -1 0 4.01  1 0 0 -9.84  0 0 1 0  0 0 0 1] aTransform ",
         "aAll 0 get aDelete"},
        {farFollowed, "aAll 0 get /size 1e-20 aTextPutCharStyle"},
    };
    for (const auto& [made, step] : cases) {
        SCOPED_TRACE(made + step);
        ASSERT_TRUE(outcomeOf(made + "aStore"));
        const Bytes before = standin::storeDrawing({}).value();
        const standin::Outcome stepped = outcomeOf(step);
        EXPECT_TRUE(stepped) << stepped.message;
        outputOf("aStore");
        const Bytes after = standin::storeDrawing({}).value();
        for (const auto& [revert, expected] :
             {std::pair{"aUndo", &before}, {"aRedo", &after}, {"aUndo", &before}}) {
            SCOPED_TRACE(revert);
            outputOf(revert);
            EXPECT_TRUE(standin::storeDrawing({}).value() == *expected);
        }
        standin::reset();
        expectStoredAgainAsLoaded(made + "aStore " + step + " aStore aUndo aRedo aUndo");
    }
}

// An object taken out and put back into the drawing by its name within one step, changed before, while out
// or after: undone, the step gives back the drawing as it was, and redone, as the step left it.
TEST_F(Changes, ThatTakeAnObjectOutAndPutItBackInOneStepAreUndoneWhole) {
    const char* const steps[] = {
        "e aDelete e aInsert e [0 5] aTranslate",
        "e aDelete e [0 5] aTranslate e aInsert",
        "e [0 3] aTranslate e aDelete e aInsert e [0 5] aTranslate",
        "e aDelete e aInsert",
        "D aDelete D aInsert e [0 2] aTranslate",
        "e aDelete e aInsert e [0 2] aTranslate e aDelete e [0 3] aTranslate e aInsert",
    };
    const auto seen = [] {
        return resultOf("[[e D A] {aHandles} forall]") + " in " + resultOf("aAll aCount");
    };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        standin::reset();
        outputOf(std::string(kFollowed) + "aStore");
        const std::string asMade = seen();
        const Bytes made = standin::storeDrawing({}).value();
        outputOf(std::string(step) + " aStore");
        const std::string asStepped = seen();
        const Bytes stepped = standin::storeDrawing({}).value();
        outputOf("aUndo");
        EXPECT_EQ(seen(), asMade);
        EXPECT_TRUE(standin::storeDrawing({}).value() == made);
        outputOf("aRedo");
        EXPECT_EQ(seen(), asStepped);
        EXPECT_TRUE(standin::storeDrawing({}).value() == stepped);
    }
}

// What a script does by its name to an object that the drawing held, while the object is out, changes
// nothing that undo puts back: undone, the delete gives back the drawing as made, which the next move of the
// line takes along as it takes a twin that never did the steps.
TEST_F(Changes, ThatChangeATakenOutObjectByItsNameLeaveWhatTheHistoryTookAsItWas) {
    const std::string clumped =
        kFollowed + std::string("/K [[0 0] [1 0] aLine [0 0] [0 1] aLine] aClump def K aInsert ");
    const struct {
        std::string made;
        const char* object;
        std::string out;
        const char* undone; // the move of a line that is out keeps what follows it in a step of its own
    } cases[] = {
        {kFollowed, "e", "e aDelete aStore e [0 5] aTranslate aStore ", "aUndo aUndo "},
        {kFollowed, "e", "e aDelete e [0 5] aTranslate aStore ", "aUndo "},
        {kFollowed, "e", "e aDelete aStore aUndo aRedo e [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform ",
         "aUndo aUndo "},
        {kFollowed, "D", "D aDelete aStore D /dimoffset 3 aSet D [2 0] aTranslate aStore ", "aUndo "},
        {clumped, "K", "K aDelete aStore K [0 5] aTranslate aStore ", "aUndo "},
    };
    const std::string next = "e [1 0] aTranslate ";
    const auto seen = [](const std::string& object) {
        return resultOf("[[e D A " + object + "] {aHandles} forall]") + " in " + resultOf("aAll aCount");
    };
    for (const auto& [made, object, out, undone] : cases) {
        SCOPED_TRACE(out);
        outputOf(made + next);
        const std::string nextAsTwin = seen(object);
        standin::reset();

        outputOf(made + "aStore ");
        const std::string asMade = seen(object);
        outputOf(out + undone);
        EXPECT_EQ(seen(object), asMade);
        const standin::Outcome moved = outcomeOf(next);
        EXPECT_TRUE(moved) << moved.message;
        EXPECT_EQ(seen(object), nextAsTwin);
        standin::reset();
        expectStoredAgainAsLoaded(made + "aStore " + out + undone + next);
    }
}

} // namespace

// A jogged radius gathered into one point by a transform keeps its plane, so its text, gathered too, stands
// at that point however it moves afterwards, through undo and redo and back from the stored bytes.
TEST_F(Changes, AGatheredJoggedRadiusKeepsItsTextAtItsPoint) {
    const std::string made =
        std::string(kCircle) + kJogged + "[D] [0 0 0 5  0 0 0 7  0 0 0 0  0 0 0 1] aTransform aStore ";
    const std::vector<std::string> steps = {"D [0.5 0] aTranslate aStore", "D [0 -2] aTranslate aStore",
                                            "aUndo", "aRedo"};
    expectEachStepAlike(made, steps, " ", [] {
        const Dimension dimension(static_cast<MeztorRec*>(standin::drawingObjects().back()));
        const Vec3 point = pointOf(dimension, "textpt");
        EXPECT_EQ(pointOf(dimension, "ctrpt"), point);
        for (const Vec3& corner : textBoxOf(dimension)) EXPECT_EQ(corner, point);
        const Bounds box = boundsOf(dimension.get());
        EXPECT_EQ(box.min, point);
        EXPECT_EQ(box.max, point);
    });
}

// A dimension that follows its points on one line and its text on another, the text led level with the
// points, as a box of no width leads all three: the offset is then none, and a later change of the points
// alone keeps the text at their level, where a stale offset would take it off by the old one at every such
// change.
TEST_F(Changes, ThatLeadTheTextLevelWithThePointsLeaveItThere) {
    const std::string made =
        "/e [-2 -1] [2 -1] aLine 0 get def e aInsert /t [0 0] [0 -3] aLine 0 get def t aInsert "
        "/d [/dimtype 1 /pt0 [-2 -1] /pt1 [2 -1] /dimoffset 1] false 0 aLMeztor 0 get def "
        "d aInsert d e aLinkPoints pop d t aLinkPoints pop aStore ";
    const struct {
        std::string step;
        double level, offset;
    } steps[] = {
        {"e [0 1] aTranslate aStore", 1, 1},         // the points alone: the text keeps its offset
        {"[e t] [0 0.5] aTranslate aStore", 0.5, 0}, // all three: the text comes level with the points
        {"e [0.5 0] aTranslate aStore", 0.5, 0},
        {"[e t] [0 0.5] aTranslate aStore", 1, 0},
        {"e [-0.5 0] aTranslate aStore", 1, 0},
        {"aUndo", 1, 0},
        {"aRedo", 1, 0},
    };
    ASSERT_TRUE(outcomeOf(made));
    std::string chain = made;
    for (const auto& [step, level, offset] : steps) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(outcomeOf(step));
        chain += step + " ";
        const Dimension dimension(static_cast<MeztorRec*>(standin::drawingObjects().back()));
        EXPECT_EQ(pointOf(dimension, "textpt").y, level);
        EXPECT_EQ(realAttribute(dimension.get(), "dimoffset"), offset);
    }
    standin::reset();
    expectStoredAgainAsLoaded(chain);
}

// What an angle shows depends on the side from which the view sees its plane, but a draw stores nothing: an
// angle dragged in one view and drawn in others shows there what a change made in that view lays out, to a
// billionth of a pixel, and stays as the drag left it, so that undo and redo take the drag back and forth
// whole.
TEST_F(Changes, AnAngleDrawnFromEitherSideStoresNothing) {
    const auto drawingBytes = [] { return standin::storeDrawing({}).value(); };
    const auto drawn = [](ObjectHeader* object) {
        const standin::Recorder recorder;
        hostDrawObject(object);
        return recorder.marks();
    };
    const auto alike = [](const std::vector<standin::Mark>& some, const std::vector<standin::Mark>& others) {
        const auto markAlike = [](const standin::Mark& one, const standin::Mark& other) {
            return one.text == other.text &&
                   std::ranges::equal(one.screen, other.screen,
                                      [](const Vec3& a, const Vec3& b) { return maxNorm(a - b) <= 1e-9; });
        };
        return std::ranges::equal(some, others, markAlike);
    };
    const char* const views[] = {"/front", "/top", "/iso", "/right"};
    int seenFromTheOtherSide = 0;
    // Planes whose normals point away from the front and towards it.
    for (const char* rise : {"3", "-3"}) {
        for (const char* dragView : views) {
            SCOPED_TRACE(std::string(rise) + " dragged in " + dragView);
            standin::reset();
            outputOf("/D " + angular("", std::string("[1 1 ") + rise + "]") + " def D aInsert aStore " +
                     dragView + " aSetView D 0 get 1 aSelectHandle");
            const Bytes beforeDrag = drawingBytes();
            outputOf("D 0 get dup aHandles 1 get [0.5 0.25 0.125] aDrag pop D false aSelect aStore");
            const Bytes dragged = drawingBytes();
            ASSERT_NE(dragged, beforeDrag);
            ObjectHeader* const angle = standin::drawingObjects().at(0);
            for (const char* view : views) {
                outputOf(std::string(view) + " aSetView");
                // The same angle changed in this view, which lays it out for the side it is seen from.
                const Owned<> twin = objectFromBytes(storedBytes(angle));
                ASSERT_EQ(hostTransformObject(twin.get(), kIdentityMatrix, nullptr, kNoFeedback), 0);
                seenFromTheOtherSide += storedBytes(twin.get()) != storedBytes(angle);
                EXPECT_TRUE(alike(drawn(angle), drawn(twin.get()))) << "drawn in " << view;
                outputOf("D aErase");
                EXPECT_TRUE(drawingBytes() == dragged) << "drawn in " << view;
            }
            outputOf("aStore aUndo");
            EXPECT_TRUE(drawingBytes() == beforeDrag);
            outputOf("aRedo");
            EXPECT_TRUE(drawingBytes() == dragged);
        }
    }
    EXPECT_GT(seenFromTheOtherSide, 0);
}

// Short of memory at any point of a draw from the other side, the angle is still drawn, and stays as stored.
TEST_F(Changes, AnAngleDrawnFromTheOtherSideShortOfMemoryStoresNothing) {
    Bytes stored;
    ObjectHeader* angle = nullptr;
    int marks = 0;
    withEachAllocationFailing({
        .restore =
            [&] {
                standin::reset();
                outputOf("/D " + angular("", "[1 1 -3]") + " def D aInsert aStore /front aSetView");
                angle = standin::drawingObjects().at(0);
                stored = storedBytes(angle);
            },
        .operation =
            [&] {
                const standin::Recorder recorder;
                hostDrawObject(angle);
                marks = static_cast<int>(recorder.marks().size());
            },
        .check =
            [&] {
                EXPECT_GT(marks, 0);
                EXPECT_TRUE(storedBytes(angle) == stored);
            },
    });
}
