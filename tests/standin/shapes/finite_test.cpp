// Numbers beyond what a shape can hold: each way in refuses them and leaves the object as it was, and what is
// made stores and reads back exactly.
#include "common/attributes.h"
#include "host/document.h"
#include "host/fill.h"
#include "standin/orvane/document.h"
#include "standin/orvane/session.h"
#include "standin/orvane/shapes/annotations.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/shapes/symbol.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "tests/standin/shapes/shape_makers.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <cstring>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDamage[] = {std::numeric_limits<double>::quiet_NaN(), kInfinity, -kInfinity, 1e308};

Owned<> clumpOf(Owned<ObjectList> members) {
    ObjectList* grouped = nullptr;
    if (hostGroupObjectList(members.get(), 0, &grouped) != 0) return nullptr;
    return duplicate(membersOf(Owned<ObjectList>(grouped).get()).front());
}

Owned<> instanceOf(Owned<ObjectList> members, const Matrix4& place) {
    const Owned<SymbolMaster> master(standin::makeSymbol(members.get(), "part", kIdentityMatrix));
    return Owned<>(master ? standin::makeInstance(master.get(), place) : nullptr);
}

Owned<> balloon() {
    return Owned<>(standin::makeAnnotation(
        "ballon",
        {.strokes = {{LEADER_ARROW_AT_START, {0, 5, 0}, {4, 5, 0}}, {LEADER_PLAIN, {4, 5, 0}, {6, 7, 0}}},
         .figures = {Held<>(circle({7, 8, 0}, 1.5).release())},
         .arrowType = 1,
         .arrowSize = 0.75}));
}

// One object of each class of the host's that holds numbers, turned out of every plane so that none of its
// stored coordinates is a round number.
std::vector<Owned<>> everyShape() {
    std::vector<Owned<>> shapes;
    shapes.push_back(line({1, 1, 0}, {4, 5, 0}));
    shapes.push_back(arc({2, 0, 0}, {}, {0, -7, 0}));
    shapes.push_back(Owned<>(hostMakeArc3Points({0, 0, 0}, {1, 1, 0}, {2, 0, 0})));
    shapes.push_back(circle({1, 1, 0}, 3));
    shapes.push_back(ellipse({1, 0, 0}, 1, 2, 0.125, 0.625));
    shapes.push_back(Owned<>(fillMake(listOf(circle({1, 1, 0}, 3)).get())));
    shapes.push_back(clumpOf(listOf(line({1, 1, 0}, {4, 5, 0}), circle({3, 2, 0}, 1))));
    shapes.push_back(instanceOf(listOf(circle({3, 2, 0}, 1)), translationMatrix({2, 3, 0})));
    shapes.push_back(balloon());
    shapes.push_back(Owned<>(standin::makeAnnotation(
        "label",
        {.strokes = {{LEADER_BOTH_ARROWS, {0, 2, 0}, {3, 1, 0}}}, .arrowType = 3, .arrowSize = 0.5})));
    shapes.push_back(Owned<>(standin::makeAnnotation(
        "hatch", {.strokes = {{0, {0, 0, 0}, {9, 9, 0}}, {1, {3, 0, 0}, {9, 6, 0}}}})));
    for (Owned<>& shape : shapes) transform(shape, tilt());
    return shapes;
}

// Where a stored double lies: every offset at which eight bytes read as a number of the size of the
// drawing's. The objects' coordinates are irregular, so a match that is no field is rare and does no harm.
std::vector<std::size_t> storedDoubles(const Bytes& bytes) {
    std::vector<std::size_t> offsets;
    for (std::size_t offset = 0; offset + sizeof(double) <= bytes.size(); ++offset) {
        double value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        if (std::abs(value) > 1e-3 && std::abs(value) < 1e3) offsets.push_back(offset);
    }
    return offsets;
}

class Finite : public HostTest {};

TEST_F(Finite, ADamagedNumberIsRefusedOrLeavesAShapeThatHasABoxAndStoresAgain) {
    for (const Owned<>& shape : everyShape()) {
        SCOPED_TRACE(standin::className(shape->classId));
        const Bytes bytes = storedBytes(shape.get());
        const std::vector<std::size_t> offsets = storedDoubles(bytes);
        EXPECT_GE(offsets.size(), 6);
        for (const std::size_t offset : offsets) {
            for (const double damage : kDamage) {
                Bytes damaged = bytes;
                std::memcpy(damaged.data() + offset, &damage, sizeof damage);
                const Owned<> read = objectFromBytes(damaged);
                if (!read) continue;
                EXPECT_TRUE(hasFiniteBox(read.get())) << "at byte " << offset << ": " << damage;
                const Bytes again = storedBytes(read.get());
                EXPECT_TRUE(objectFromBytes(again) && storedBytes(objectFromBytes(again).get()) == again)
                    << "at byte " << offset << ": " << damage;
            }
        }
    }
}

// Every object's line width is a float.
TEST_F(Finite, ALineWidthIsANumberThatAFloatHolds) {
    const Owned<> segment = line({}, {1, 0, 0});
    hostSetObjectLineWidth(segment.get(), 0.375);
    hostSetObjectLineWidth(segment.get(), 1e300);
    EXPECT_EQ(segment->lineWidth, 0.375f);

    const Bytes bytes = storedBytes(segment.get());
    const float stored = 0.375f;
    const auto at = std::ranges::search(bytes, std::span(reinterpret_cast<const std::uint8_t*>(&stored), 4));
    ASSERT_FALSE(at.empty());
    for (const float damage :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Bytes damaged = bytes;
        std::memcpy(damaged.data() + (at.begin() - bytes.begin()), &damage, sizeof damage);
        EXPECT_FALSE(objectFromBytes(damaged));
    }
}

// A transform either gives what can be stored, or is refused and changes nothing. It is refused when it would
// take a corner of the box beyond the range of doubles.
TEST_F(Finite, ATransformThatWouldOverflowIsRefusedAndChangesNothing) {
    const Matrix4 transforms[] = {
        scalingMatrix({1e154, 1e154, 1e154}), scalingMatrix({1e306, 1, 1}),
        translationMatrix({1.79e308, 0, 0}),
        concatenate(scalingMatrix({1e300, 1e300, 1}), translationMatrix({0, 1.7e308, 0}))};
    for (Owned<>& shape : everyShape()) {
        SCOPED_TRACE(standin::className(shape->classId));
        for (const Matrix4& matrix : transforms) {
            const Bounds box = boundsOf(shape.get());
            bool overflows = false;
            for (int corner = 0; corner < 8; ++corner)
                overflows |= !isFinite(transformPoint(matrix, cornerOf(box, corner)));
            const Bytes before = storedBytes(shape.get());
            ObjectHeader* result = shape.release();
            const int status = hostTransformObject(result, matrix, &result, kNoFeedback);
            shape.reset(result);
            if (overflows) {
                EXPECT_NE(status, 0);
            }
            if (status != 0) {
                EXPECT_EQ(storedBytes(shape.get()), before);
            } else {
                EXPECT_TRUE(hasFiniteBox(shape.get()) && objectFromBytes(storedBytes(shape.get())));
            }
        }
    }
    // A member that would overflow holds back the one that would not.
    const Owned<> nearAndFar = clumpOf(listOf(line({}, {1, 0, 0}), line({1.5e308, 0, 0}, {1.6e308, 0, 0})));
    const Bytes before = storedBytes(nearAndFar.get());
    ObjectHeader* result = nearAndFar.get();
    EXPECT_NE(hostTransformObject(result, translationMatrix({1e308, 0, 0}), &result, kNoFeedback), 0);
    EXPECT_EQ(storedBytes(nearAndFar.get()), before);
}

// An ellipse needs no squared radius, so an arc scaled beyond what a circle can measure still becomes one.
TEST_F(Finite, AnArcScaledBeyondTheLargestCircleBecomesAnEllipse) {
    const struct {
        Vec3 scale, corner;
    } cases[] = {{{1e5, 1, 1}, {1e155, 1e150, 0}}, {{1e5, 1e5, 1}, {1e155, 1e155, 0}}};
    for (const auto& [scale, corner] : cases) {
        ObjectHeader* result = circle({}, 1e150).release();
        const int status = hostTransformObject(result, scalingMatrix(scale), &result, kNoFeedback);
        const Owned<> scaled(result);
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(hostIsObjectOfClass(scaled.get(), "ellipse"));
        const Bounds box = boundsOf(scaled.get());
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_NEAR(box.max[axis], corner[axis], corner[axis] * 1e-12);
            EXPECT_NEAR(box.min[axis], -corner[axis], corner[axis] * 1e-12);
        }
        const Owned<> loaded = objectFromBytes(storedBytes(scaled.get()));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(storedBytes(loaded.get()), storedBytes(scaled.get()));
    }
}

// An instance shows its master's members wherever it is, so the master takes no transform that would take
// them beyond the doubles there, and a drawing that holds the instance loads again.
TEST_F(Finite, ASymbolTakesNoTransformThatAnInstanceCouldNotShow) {
    Owned<SymbolMaster> made(standin::makeSymbol(listOf(line({}, {1, 0, 0})).get(), "s", kIdentityMatrix));
    const Owned<> far(standin::makeInstance(made.get(), scalingMatrix({1e150, 1e150, 1})));
    ASSERT_TRUE(far);
    SymbolMaster* master = made.release(); // the instance holds it
    const Bytes before = storedBytes(master);
    ObjectHeader* result = master;
    EXPECT_NE(hostTransformObject(result, scalingMatrix({1e200, 1e200, 1}), &result, kNoFeedback), 0);
    EXPECT_EQ(storedBytes(master), before);
    EXPECT_EQ(boundsOf(far.get()).max.x, 1e150);
    EXPECT_TRUE(objectFromBytes(storedBytes(far.get())));

    // Where every instance can still show them, the members move, and the instances with them.
    EXPECT_EQ(hostTransformObject(result, scalingMatrix({2, 2, 1}), &result, kNoFeedback), 0);
    EXPECT_EQ(boundsOf(far.get()).max.x, 2e150);
    EXPECT_TRUE(objectFromBytes(storedBytes(far.get())));
}

TEST_F(Finite, AScriptTransformsAllOfItsObjectsOrNone) {
    outputOf("/near [0 0] [1 0] aLine 0 get def /far [1.5e308 0] [1.6e308 0] aLine 0 get def");
    const std::string before = resultOf("[near] aBounds");
    const standin::Outcome outcome = outcomeOf("[near far] [1e308 0 0] aTranslate");
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.message.find("cannot be transformed"), std::string::npos) << outcome.message;
    EXPECT_EQ(resultOf("[near] aBounds"), before);
    outputOf("/near null def /far null def");
}

// Each object of a list is tried on its own first, so one that the list holds twice, or that another holds (a
// symbol under its instance), would move twice: the list is refused whole.
TEST_F(Finite, AScriptTransformsNoObjectTwice) {
    outputOf("/one [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] def /far [1e150 0 0 0 0 1e150 0 0 0 0 1 0 0 0 0 1] def "
             "/a [[0 0] [1 0] aLine 0 get] (a) one aSymbol 0 get def "
             "/i a far aInstance 0 get def /b [a one aInstance 0 get] (b) one aSymbol 0 get def "
             "/ib b far aInstance 0 get def /l [0 0] [1e200 0] aLine 0 get def "
             "/c [[0 0] [1 0] aLine 0 get] aClump 0 get def [i ib l c] aInsert");
    const Bytes before = standin::storeDrawing({}).value();
    for (const char* list : {"[a i]", "[i a]", "[l l]", "[a ib]", "[c c aMembers 0 get]"}) {
        SCOPED_TRACE(list);
        const standin::Outcome outcome =
            outcomeOf(std::string(list) + " [1e100 0 0 0 0 1e100 0 0 0 0 1 0 0 0 0 1] aTransform");
        EXPECT_FALSE(outcome);
        EXPECT_NE(outcome.message.find("twice"), std::string::npos) << outcome.message;
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
    }
    outputOf("[i ib] [2 0 0 0 0 2 0 0 0 0 1 0 0 0 0 1] aTransform [i] aBounds");
    outputOf("/one null def /far null def /a null def /i null def /b null def /ib null def /l null def /c "
             "null def");
}

TEST_F(Finite, AnAttributeThatWouldOverflowIsOutOfRange) {
    const Owned<> segment = line({-1e308, 0, 0}, {0, 0, 0});
    const Owned<> round = circle({}, 1);
    const Owned<> oval = ellipse({1e308, 0, 0}, 2, 1);
    const struct {
        ObjectHeader* object;
        const char* key;
        std::variant<double, Vec3> value;
    } cases[] = {
        {segment.get(), "pt1", Vec3{1e308, 0, 0}},
        {segment.get(), "arrowsize", 1e308},
        {round.get(), "radius", 1e200},
        {round.get(), "ctrpt", Vec3{1.7e308, 0, 0}},
        {round.get(), "arrowsize", kInfinity},
        {oval.get(), "xaxis", Vec3{1e308, 0, 0}},
        {oval.get(), "yaxis", Vec3{1e308, 1, 0}},
    };
    for (const auto& [object, key, value] : cases) {
        SCOPED_TRACE(key);
        const Bytes before = storedBytes(object);
        EXPECT_EQ(std::visit([&](const auto& v) { return setAttribute(object, key, v); }, value), ERR_RANGE);
        EXPECT_EQ(storedBytes(object), before);
    }
    // Large values that the shapes can hold are taken.
    EXPECT_EQ(setAttribute(round.get(), "radius", 1e150), OP_OK);
    EXPECT_EQ(setAttribute(segment.get(), "pt1", Vec3{1e308, 0, 0} * 0.5), OP_OK);
}

// Arrowheads fit a circle as long as their corners stay numbers about its own box, however near the largest
// double their size comes.
TEST_F(Finite, ArrowheadsFitACircleWhereItsBoxHoldsThem) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const Owned<> round = circle({}, 1);
    const struct {
        double arrowSize;
        int result;
    } cases[] = {
        {1e300, OP_OK},
        {(kLargest - 2e300) / 2, OP_OK},
        {kLargest / 2, OP_OK}, // the corners round to the largest double
        {kLargest, ERR_RANGE},
    };
    for (const auto& [arrowSize, result] : cases) {
        SCOPED_TRACE(arrowSize);
        EXPECT_EQ(setAttribute(round.get(), "arrowsize", arrowSize), result);
    }
}

// Each drag ends in a shape that can be stored, or changes nothing; one that would give a number that the
// shape cannot hold is refused.
TEST_F(Finite, AHandleIsNotDraggedBeyondWhatTheShapeCanHold) {
    const struct {
        Owned<> curve;
        int handle;
        Vec3 to;
        bool isRefused;
    } cases[] = {
        {line({1.7e308, 0, 0}, {1.7e308, 1, 0}), 1, {-1.7e308, 1, 0}, true},
        {line({}, {1, 0, 0}), 1, {1.7e308, 0, 0}, false},
        {circle({}, 1), 0, {1e200, 0, 0}, true},
        {arc({2, 0, 0}, {}, {0, 2, 0}), 1, {0, 1e200, 0}, true},
        {ellipse({1e308, 0, 0}, 2, 1), 1, {-1.7e308, 0, 0}, true},
        {ellipse({}, 2, 1), 1, {1e200, 0, 0}, false},
        {ellipse({}, 2, 1), 0, {1.7e308, 0, 0}, false},
    };
    for (auto& [curve, handle, to, isRefused] : cases) {
        SCOPED_TRACE(standin::className(curve->classId));
        ObjectHeader* placed = duplicate(curve.get()).release();
        hostAddObjectToDrawing(placed, 0);
        const Bytes before = storedBytes(placed);
        ASSERT_TRUE(standin::selectHandle(placed, handle));
        ObjectHeader* dragged = standin::dragObject(placed, standin::handlesOf(placed)[handle], to);
        if (isRefused) {
            EXPECT_EQ(storedBytes(dragged), before);
        } else {
            EXPECT_TRUE(isNear(standin::handlesOf(dragged)[handle], to));
            EXPECT_TRUE(hasFiniteBox(dragged) && objectFromBytes(storedBytes(dragged)));
        }
    }
}

// The size and the place of each maker's shape at each power of ten from 1e-6 to 1e300.
// The largest circle has the largest radius whose square is a double. The smallest has the least double: in
// the plane of the drawing a quarter vector is the radius turned a quarter, which keeps the digits of its
// roundness at any size.
TEST_F(Finite, AMakerSaysWhyItRefuses) {
    const struct {
        const char* script;
        const char* refusal; // null when the shape is made
    } cases[] = {
        {"[0 0] 1.3407807929942596e154 aCircle", nullptr},
        {"[0 0] 1.3407807929942597e154 aCircle", "too large or too far out"},
        {"[1e308 0] 1 aCircle", "too large or too far out"},
        {"[0 0] 1e-160 aCircle", nullptr},
        {"[0 0] 1e-300 aCircle", nullptr},
        {"[0 0] 5e-324 aCircle", nullptr},
        {"[0 0] 0 aCircle", "the radius must be above 0"},
        {"[0 0] [1e-170 0] [0 1] aArc", nullptr},
        {"[0 0] [1e-321 3e-321] [0 1] aArc", nullptr},
        {"[0 0] [0 0] [0 1] aArc", "the arc has no radius"},
        {"[0 0] [1e-320 1e-320] [2e-320 0] aArc3", nullptr},
        {"[0 0] [1e-321 3e-321] [4e-321 1e-321] aArc3", nullptr},
        {"[0 0] [1 1] [2 2] aArc3", "the three points lie on one line"},
    };
    for (const auto& [script, refusal] : cases) {
        SCOPED_TRACE(script);
        const standin::Outcome outcome = outcomeOf(std::string(script) + " pop");
        if (!refusal) {
            EXPECT_TRUE(outcome) << outcome.message;
        } else {
            EXPECT_FALSE(outcome);
            EXPECT_NE(outcome.message.find(refusal), std::string::npos) << outcome.message;
        }
    }
}

// Memory that runs out while a maker works is said as such, not taken for a shape it cannot make, and leaves
// the drawing as it was.
TEST_F(Finite, AMakerWithoutMemorySaysSoAndLeavesTheDrawingAsItWas) {
    const char* const makers[] = {
        "[0 0] [1 1] aLine",
        "[1 0] [0 0] [0 1] aArc",
        "[1 0] [0 1] [-1 0] aArc3",
        "[0 0] 1 aCircle",
        "[0 0] [2 0] [0 1] 0 0.5 aEllipse",
        "[0 0] 1 aCircle aFill",
        "[[0 0] [1 0] aLine [0 0] 1 aCircle] aClump",
        "[[0 0] [1 0] aLine] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol",
        ("[[0 0] [1 0] aLine] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol "
         "[2 0 0 1 0 2 0 1 0 0 1 0 0 0 0 1] aInstance"),
        "[3 3] aDrawPoint",
        "aAll 0 get 0.25 0.5 aCurvePiece",
        "aAll 0 get aToSpline",
        "aAll 1 get aMembers",
    };
    for (const char* maker : makers) {
        SCOPED_TRACE(maker);
        standin::reset();
        outputOf("[4 4] 2 aCircle aInsert [[0 0] [1 1] aLine] aClump aInsert aStore");
        const Bytes before = standin::storeDrawing({}).value();
        int lacks = 0;
        withEachAllocationFailing([&] {
            standin::reports() = {};
            const standin::Outcome outcome = outcomeOf(maker);
            if (outcome) return;
            ++lacks;
            standin::failAllocationAfter(-1);
            EXPECT_THAT(outcome.message, testing::HasSubstr("there is not enough memory"));
            EXPECT_THAT(standin::reports().alerts, testing::Contains("There is not enough memory."));
            EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        });
        EXPECT_GT(lacks, 0);
    }
}

TEST_F(Finite, AMakerRefusesWithAReasonOrMakesWhatStoresAgainExactly) {
    const std::string makers[] = {
        "[{C} {C}] [{C+S} {C+S}] aLine",
        "[{C+S} {C}] [{C} {C}] [{C} {C+S}] aArc",
        "[{C+S} {C}] [{C} {C+S}] [{C-S} {C}] aArc3",
        "[{C} {C}] {S} aCircle",
        "[{C} {C}] [{S} 0] [0 {S}] 0 0.5 aEllipse",
        "[{C} {C}] {S} aCircle aFill",
        "[[{C} {C}] [{C+S} {C}] aLine 0 get [{C} {C}] {S} aCircle 0 get] aClump",
        "[[0 0] [1 0] aLine 0 get] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol 0 get "
        "[{S} 0 0 {C} 0 {S} 0 {C} 0 0 1 0 0 0 0 1] aInstance",
    };
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    for (int power = -6; power <= 300; ++power) {
        const double size = std::pow(10.0, power);
        for (const double centre : {0.0, size}) {
            for (std::string script : makers) {
                for (const auto& [name, value] : {std::pair<std::string, double>{"{C+S}", centre + size},
                                                  {"{C-S}", centre - size},
                                                  {"{C}", centre},
                                                  {"{S}", size}})
                    for (std::size_t at; (at = script.find(name)) != std::string::npos;)
                        script.replace(at, name.size(), number(value));
                SCOPED_TRACE(script);
                standin::reset();
                const standin::Outcome outcome = outcomeOf(script + " aInsert");
                if (!outcome) {
                    EXPECT_NE(outcome.message.find("too large or too far out"), std::string::npos)
                        << outcome.message;
                    continue;
                }
                for (ObjectHeader* object : standin::drawingObjects()) EXPECT_TRUE(hasFiniteBox(object));
                const Bytes stored = standin::storeDrawing({}).value();
                standin::reset();
                ASSERT_EQ(standin::restoreDrawing(stored), std::nullopt);
                EXPECT_TRUE(standin::storeDrawing({}).value() == stored);
            }
        }
    }
}

// A symbol's members can be edited by a name of one, where no object of the drawing holds the symbol. An edit
// that an instance of the drawing could not show is refused whole, with the reason that its save would give,
// and the drawing saves as it was; one that it can show saves and reads back exactly.
TEST_F(Finite, AnEditThatAnInstanceCannotShowIsRefused) {
    const std::string symbol = "/one [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] def "
                               "/far [1e150 0 0 0 0 1e150 0 0 0 0 1 0 0 0 0 1] def "
                               "/huge [1e200 0 0 0 0 1e200 0 0 0 0 1 0 0 0 0 1] def "
                               "/a [[0 0] [1 0] aLine 0 get] (a) one aSymbol 0 get def ";
    const struct {
        const char *placing, *edit;
        bool isSound;
    } cases[] = {
        {"a far aInstance aInsert", "a aMembers /pt1 [1e200 0] aSet", false},
        {"a far aInstance aInsert", "a aMembers [1e200 0 0] aTranslate", false},
        {"[a one aInstance 0 get] (b) one aSymbol 0 get far aInstance aInsert", "a huge aTransform", false},
        {"a far aInstance aInsert", "a aMembers /pt1 [2 0] aSet", true},
    };
    const std::string path = scratchFile("symbol.orv");
    for (const auto& [placing, edit, isSound] : cases) {
        SCOPED_TRACE(edit);
        standin::reset();
        outputOf(symbol + "[0 0] [1 0] aLine aInsert " + placing);
        const Bytes before = standin::storeDrawing({}).value();
        const standin::Outcome outcome = outcomeOf(edit);
        EXPECT_EQ(bool(outcome), isSound);
        if (!isSound) {
            EXPECT_THAT(outcome.message, testing::HasSubstr("a \"instanc2\" cannot be stored"));
            EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        }
        outputOf("/a null def");
        ASSERT_EQ(standin::saveDrawing(path), std::nullopt);
        const Bytes stored = standin::storeDrawing({}).value();
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(stored), std::nullopt);
        EXPECT_TRUE(standin::storeDrawing({}).value() == stored);
    }
    outputOf("/one null def /far null def /huge null def");
}

// An instance that only a script holds does not stop an edit of its symbol, and may then be unable to show
// the symbol's members: each use of it fails for that reason, the one its save gives, and tells of no lack
// of memory, and it cannot enter the drawing, while the symbol's other instance goes on; once the member is
// edited back, the instance is whole again.
TEST_F(Finite, AnInstanceThatCannotShowItsSymbolSaysWhyAtEachUse) {
    outputOf("/s [[0 0] [1 0] aLine] (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol 0 get def "
             "/far s [5e36 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aInstance 0 get def "
             "/near s [1 0 0 0 0 1 0 3 0 0 1 0 0 0 0 1] aInstance 0 get def near aInsert");
    standin::reports() = {};
    outputOf("s aMembers /pt1 [1e300 0] aSet");
    standin::redrawWindow();
    EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());

    const std::string path = scratchFile("instance.orv");
    const std::string uses[] = {"far aBounds", "far aHandles", "far 0 aSelectHandle", "far aExplode",
                                "far aInsert"};
    for (const std::string& use : uses) {
        SCOPED_TRACE(use);
        const standin::Outcome outcome = outcomeOf(use);
        EXPECT_FALSE(outcome);
        EXPECT_THAT(outcome.message, testing::HasSubstr("a \"instanc2\" cannot be stored"));
        EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
    }
    EXPECT_EQ(resultOf("aAll length"), "1");
    EXPECT_EQ(outcomeOf("(" + path + ") aSave").message, "");
    EXPECT_EQ(resultOf("near aBounds"), "[[0 3 0] [1e+300 3 0]]");

    outputOf("s aMembers /pt1 [2 0] aSet");
    EXPECT_EQ(resultOf("far aBounds"), "[[0 0 0] [1e+37 0 0]]");
    outputOf("far aInsert");
    EXPECT_EQ(outcomeOf("(" + path + ") aSave").message, "");
    outputOf("/s null def /far null def /near null def");
}

} // namespace
