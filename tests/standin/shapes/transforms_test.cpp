// Transforms of containers and instances: decided once for the whole, at a cost that grows with what they
// hold and no faster, and all or nothing at every depth.
#include "common/matrix4.h"
#include "host/fill.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/shapes/symbol.h"
#include "standin/orvane/view/mouse.h"
#include "tests/standin/shapes/shape_makers.h"
#include "tests/support/scripts.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

constexpr Matrix4 kOne = kIdentityMatrix;

Owned<> clumpOf(Owned<ObjectList> members) {
    ObjectList* grouped = nullptr;
    if (hostGroupObjectList(members.get(), 0, &grouped) != 0) return nullptr;
    return duplicate(membersOf(Owned<ObjectList>(grouped).get()).front());
}

// The object within `depth` clumps.
Owned<> nested(Owned<> object, int depth) {
    for (int level = 0; level < depth; ++level) object = clumpOf(listOf(std::move(object)));
    return object;
}

// The host allocations that the transform asks for; the object stays in `object`, or what replaces it.
long allocationsOf(Owned<>& object, const Matrix4& matrix, int* status = nullptr) {
    const long before = standin::allocationCount();
    ObjectHeader* result = object.release();
    const int answer = hostTransformObject(result, matrix, &result, kNoFeedback);
    object.reset(result);
    if (status) *status = answer;
    return standin::allocationCount() - before;
}

Owned<> instanceOf(Owned<ObjectList> members, const Matrix4& place) {
    const Owned<SymbolMaster> master(standin::makeSymbol(members.get(), "part", kOne));
    return Owned<>(master ? standin::makeInstance(master.get(), place) : nullptr);
}

Owned<ObjectList> linesSideBySide(int count) {
    std::vector<ObjectHeader*> lines;
    for (int i = 0; i < count; ++i) lines.push_back(hostMakeLineObject({1.0 * i, 0, 0}, {1.0 * i, 1, 0}));
    return Owned<ObjectList>(standin::makeList(lines));
}

class Transforms : public HostTest {};

// Twice the depth costs about twice as much, whether the members surely take the transform or are tried on
// copies first (a halving, which could take a shape below the smallest it can hold, and a spline, whose
// limits are its own).
TEST_F(Transforms, OfADeepClumpCostAsMuchAsItHolds) {
    standin::loadModule("spline");
    const struct {
        const char* name;
        std::function<Owned<>()> member;
        Matrix4 matrix;
    } cases[] = {
        {"line moved", [] { return line({}, {1, 1, 0}); }, translationMatrix({1, 0, 0})},
        {"line turned", [] { return line({}, {1, 1, 0}); }, rotationMatrix({1, 2, 3}, 0.1)},
        {"arc halved", [] { return arc({2, 0, 0}, {}, {0, 2, 0}); }, scalingMatrix({0.5, 0.5, 0.5})},
        {"spline moved", [] { return splineOf(circle({}, 1)); }, translationMatrix({1, 0, 0})},
    };
    for (const auto& [name, member, matrix] : cases) {
        SCOPED_TRACE(name);
        const Owned<> alone = member();
        Owned<> moved = duplicate(alone.get());
        transform(moved, matrix);
        long allocations[2];
        for (const int depth : {8, 16}) {
            Owned<> clump = nested(duplicate(alone.get()), depth);
            int status = -1;
            allocations[depth / 16] = allocationsOf(clump, matrix, &status);
            ASSERT_EQ(status, 0);
            EXPECT_TRUE(boundsAreNear(boundsOf(clump.get()), boundsOf(moved.get())));
        }
        EXPECT_LE(allocations[1], 2 * allocations[0] + 4) << allocations[0] << " then " << allocations[1];
    }
}

// A member 40 levels down that would overflow holds back the whole of a clump 63 deep, which then moves, is
// undone, and is stored exactly.
TEST_F(Transforms, ARefusedMoveOfADeepClumpLeavesEveryMemberAsItWas) {
    outputOf("/c [1.5e308 0] [1.6e308 1] aLine def "
             "62 { [c 0 get [0 0] [1 1] aLine 0 get] aClump /c exch def } repeat c aInsert");
    const Bytes before = standin::storeDrawing({}).value();
    const standin::Outcome refused = outcomeOf("c [1e308 0] aTranslate");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.message.find("cannot be transformed"), std::string::npos) << refused.message;
    EXPECT_TRUE(standin::storeDrawing({}).value() == before);

    EXPECT_EQ(resultOf("c [1 0] aTranslate c aBounds"), "[[1 0 0] [1.6e+308 1 0]]");
    const Bytes moved = standin::storeDrawing({}).value();
    standin::reset();
    ASSERT_EQ(standin::restoreDrawing(moved), std::nullopt);
    EXPECT_TRUE(standin::storeDrawing({}).value() == moved);
    standin::closeUndoStep();
    outputOf("aAll 0 get [-1 0] aTranslate");
    EXPECT_TRUE(standin::storeDrawing({}).value() == before);
    outputOf("aUndo");
    EXPECT_TRUE(standin::storeDrawing({}).value() == moved);
    outputOf("/c null def");
}

// A clump moved again and again is walked at its first move only, until a member changes where it is: then
// the next move decides anew. The circle is changed, in place, by a transform of its own or by a drag of its
// centre handle, to one so far out for its radius that a move of a hundred units distorts it by rounding, so
// it refuses that move, and the whole move is refused.
TEST_F(Transforms, MovedAgainAfterAMemberChangedInPlaceAreDecidedAnew) {
    const double radius = std::ldexp(1.0, 20), far = std::ldexp(1.0, 60);
    constexpr int kCentre = 2; // a circle's handles: where it starts and ends, and its centre
    const std::function<void(ObjectHeader*)> changes[] = {
        [&](ObjectHeader* circle) {
            EXPECT_EQ(hostAddArcToList(&circle, {far, 1, 0}, {far - radius, 1, 0}, {far, 1, 0}, kUp, 1), 0);
        },
        [&](ObjectHeader* circle) {
            ObjectHeader* result = circle;
            EXPECT_EQ(
                hostTransformObject(result, translationMatrix({far - radius, 0, 0}), &result, kNoFeedback),
                0);
            EXPECT_EQ(result, circle);
        },
        [&](ObjectHeader* circle) {
            const Vec3 centre = standin::handlesOf(circle).at(kCentre);
            ASSERT_TRUE(standin::selectHandle(circle, kCentre));
            EXPECT_EQ(standin::dragObject(circle, centre, centre + Vec3{far - radius, 0, 0}), circle);
        },
    };
    const Matrix4 step = translationMatrix({100, 0, 0});
    for (const auto& change : changes) {
        ObjectHeader* clump = clumpOf(listOf(line({}, {1, 1, 0}), circle({}, radius))).release();
        hostAddObjectToDrawing(clump, 0);
        ASSERT_EQ(hostTransformObject(clump, translationMatrix({0, 1, 0}), &clump, kNoFeedback), 0);
        ObjectHeader* circle = static_cast<ClumpObject*>(clump)->firstMember->next;
        ASSERT_TRUE(hostIsObjectOfClass(circle, "circle"));
        change(circle);
        // Nothing else changes before the clump moves: a copy tried and destroyed would count as a change.
        const Bytes before = storedBytes(clump);
        EXPECT_NE(hostTransformObject(clump, step, &clump, kNoFeedback), 0);
        EXPECT_TRUE(storedBytes(clump) == before);
        ObjectHeader* copy = nullptr;
        const int alone = hostCopyTransformedObject(circle, step, &copy);
        dispose(copy);
        EXPECT_NE(alone, 0) << "the circle takes the move on its own";
        standin::reset();
    }
}

// Each kind of container holds a near curve and, within a clump, a far one: a move that would take the far
// one beyond the doubles changes nothing of it, and one that would not moves all of it.
TEST_F(Transforms, AContainerMovesWholeOrNotAtAll) {
    const auto far = [] { return nested(line({1.5e308, 0, 0}, {1.6e308, 0, 0}), 3); };
    const auto near = [] { return circle({1, 1, 0}, 1); };
    const std::function<Owned<>()> containers[] = {
        [&] { return nested(clumpOf(listOf(near(), far())), 2); },
        [&] { return Owned<>(fillMake(listOf(near(), far()).get())); },
        [&] { return Owned<>(listOf(near(), far()).release()); },
        [&] { return Owned<>(standin::makeSymbol(listOf(near(), far()).get(), "s", kOne)); },
    };
    for (const auto& make : containers) {
        Owned<> container = make();
        SCOPED_TRACE(standin::className(container->classId));
        const Bytes before = storedBytes(container.get());
        int status = 0;
        allocationsOf(container, translationMatrix({1e308, 0, 0}), &status);
        EXPECT_NE(status, 0);
        EXPECT_TRUE(storedBytes(container.get()) == before);

        // A halving is tried on copies first; when they cannot be had, it is refused too.
        const Bytes whole = storedBytes(container.get());
        withEachAllocationFailing([&] {
            ObjectHeader* made = nullptr;
            if (hostDuplicateObject(container.get(), &made) != 0) return;
            Owned<> copy(made);
            allocationsOf(copy, scalingMatrix({0.5, 0.5, 0.5}), &status);
            if (status != 0) {
                EXPECT_TRUE(storedBytes(copy.get()) == whole);
            }
        });
        EXPECT_EQ(status, 0);
        allocationsOf(container, translationMatrix({-1000, 0, 0}), &status);
        EXPECT_EQ(status, 0);
        const Owned<> read = objectFromBytes(storedBytes(container.get()));
        ASSERT_TRUE(read);
        EXPECT_TRUE(storedBytes(read.get()) == storedBytes(container.get()));
    }
}

// Plug-in members, whose limits are their own, are moved first and on their own, rather than tried on copies:
// a clump 64 deep around a spline costs about as much to move as the spline alone, and a container of several
// moves whole or not at all; the objects of a list keep their identity when it is refused.
TEST_F(Transforms, OfPlugInMembersTryNothingOnCopies) {
    const Matrix4 step = translationMatrix({1, 0, 0});
    Owned<> spline = splineOf(circle({}, 1));
    const long alone = allocationsOf(spline, step);
    Owned<> clump = nested(std::move(spline), 64);
    const long deep = allocationsOf(clump, step);
    EXPECT_LE(deep, alone + 8) << alone << " alone";

    const auto nearAndFar = [] {
        Owned<> far = splineOf(circle({}, 1));
        transform(far, translationMatrix({1.5e308, 0, 0}));
        return listOf(splineOf(circle({}, 1)), line({}, {1, 1, 0}), nested(std::move(far), 2),
                      splineOf(circle({5, 0, 0}, 1)));
    };
    const std::function<Owned<>()> containers[] = {
        [&] { return nested(clumpOf(nearAndFar()), 2); },
        [&] { return Owned<>(nearAndFar().release()); },
        [&] { return Owned<>(fillMake(nearAndFar().get())); },
    };
    for (const auto& make : containers) {
        Owned<> container = make();
        ASSERT_TRUE(container);
        SCOPED_TRACE(standin::className(container->classId));
        const std::vector<ObjectHeader*> listed = standin::childrenOf(container.get());
        const Bytes before = storedBytes(container.get());
        const Bounds was = boundsOf(container.get());
        int status = 0;
        allocationsOf(container, translationMatrix({1e308, 0, 0}), &status);
        EXPECT_NE(status, 0);
        EXPECT_TRUE(storedBytes(container.get()) == before);
        if (hostIsObjectOfClass(container.get(), "group")) {
            EXPECT_EQ(standin::childrenOf(container.get()), listed);
        }

        allocationsOf(container, translationMatrix({-1e307, 0, 0}), &status);
        EXPECT_EQ(status, 0);
        const Bounds box = boundsOf(container.get());
        EXPECT_DOUBLE_EQ(box.min.x, was.min.x - 1e307);
        EXPECT_DOUBLE_EQ(box.max.x, was.max.x - 1e307);
        const Owned<> read = objectFromBytes(storedBytes(container.get()));
        ASSERT_TRUE(read);
        EXPECT_TRUE(storedBytes(read.get()) == storedBytes(container.get()));
    }
}

// Memory that fails within a transform that was decided whole, where a member must be replaced (a circle
// stretched into an ellipse), leaves the container whole or as it was.
TEST_F(Transforms, WithoutMemoryAreWholeOrNothing) {
    const std::function<Owned<>()> containers[] = {
        [] { return nested(clumpOf(listOf(line({}, {1, 1, 0}), circle({1, 1, 0}, 1), circle({}, 2))), 2); },
        [] {
            return Owned<>(standin::makeSymbol(listOf(circle({1, 1, 0}, 1), circle({}, 2)).get(), "s", kOne));
        },
        [] { return Owned<>(fillMake(listOf(circle({1, 1, 0}, 1), circle({}, 2)).get())); },
        [] { return Owned<>(listOf(circle({1, 1, 0}, 1), circle({}, 2)).release()); },
        [] {
            return nested(clumpOf(listOf(splineOf(circle({}, 1)), circle({1, 1, 0}, 1),
                                         nested(splineOf(circle({3, 0, 0}, 1)), 2), line({}, {1, 1, 0}))),
                          2);
        },
        [] { return Owned<>(listOf(splineOf(circle({}, 1)), line({}, {1, 1, 0}), circle({}, 2)).release()); },
    };
    const Matrix4 stretch = scalingMatrix({2, 1, 1});
    int failures = 0;
    for (const auto& make : containers) {
        const Owned<> original = make();
        SCOPED_TRACE(standin::className(original->classId));
        const Bytes before = storedBytes(original.get());
        Owned<> whole = duplicate(original.get());
        int status = -1;
        allocationsOf(whole, stretch, &status);
        ASSERT_EQ(status, 0);
        const Bytes after = storedBytes(whole.get());
        withEachAllocationFailing([&] {
            ObjectHeader* made = nullptr;
            if (hostDuplicateObject(original.get(), &made) != 0) return;
            Owned<> copy(made);
            allocationsOf(copy, stretch, &status);
            const Bytes now = storedBytes(copy.get());
            if (status != 0) ++failures;
            EXPECT_TRUE(now == (status == 0 ? after : before)) << status;
        });
    }
    EXPECT_GT(failures, 0);
}

// A word that moves several objects of the drawing, clumps among them, moves all of them or none whichever
// allocation fails: circles stretched into ellipses, and splines, need memory to move. Circles alone are
// sure to take the stretch, yet still need memory.
TEST_F(Transforms, OfAWordWithoutMemoryMoveAllOfItsObjectsOrNone) {
    const std::function<void()> drawings[] = {
        [] {
            hostAddObjectToDrawing(
                clumpOf(listOf(circle({}, 1), clumpOf(listOf(splineOf(circle({}, 2)), circle({3, 0, 0}, 1)))))
                    .release(),
                0);
            hostAddObjectToDrawing(circle({5, 5, 0}, 1).release(), 0);
            hostAddObjectToDrawing(splineOf(circle({-5, 0, 0}, 1)).release(), 0);
        },
        [] {
            hostAddObjectToDrawing(
                clumpOf(listOf(circle({}, 1), clumpOf(listOf(circle({3, 0, 0}, 1))))).release(), 0);
            hostAddObjectToDrawing(circle({5, 5, 0}, 1).release(), 0);
        },
    };
    constexpr const char* kStretch = "aAll [2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aTransform";
    for (const auto& draw : drawings) {
        standin::reset();
        draw();
        const Bytes before = standin::storeDrawing({}).value();
        outputOf(kStretch);
        const Bytes after = standin::storeDrawing({}).value();
        ASSERT_FALSE(after == before);
        int failures = 0;
        bool moved = false;
        withEachAllocationFailing({
            .restore = [&] { restoreAnew(before); },
            .operation = [&] { moved = outcomeOf(kStretch).status == 0; },
            .check =
                [&] {
                    failures += !moved;
                    ASSERT_TRUE(standin::storeDrawing({}).value() == (moved ? after : before)) << moved;
                },
        });
        if (HasFatalFailure()) return;
        EXPECT_GT(failures, 0);
    }
    standin::reset();
}

// "carrier", whose point handle follows what it is linked to: it then moves the clump that it carries by
// `carrierMove`, as a linked update may move a container of its own.
struct Carrier : ObjectHeader {
    PointHandle handle;
    ObjectHeader* clump;
};

Matrix4 carrierMove = kOne;

int carrierProc(Carrier* carrier, int message, MessageArg a, MessageArg b, MessageArg c);

ClassId carrierClass() {
    static const ClassId id = registerClass<carrierProc>("carrier", hostClassIdByName("gobject"));
    return id;
}

int carrierProc(Carrier* carrier, int message, MessageArg a, MessageArg b, MessageArg c) {
    switch (message) {
    case CM_CREATE: return createRecord(carrierClass(), a.as<Carrier*>()) ? 0 : -1;
    case CM_ENUM_HANDLES:
        a.asProc<HandleProc>()(*carrier->handle, b.as<void>(), c.asInt());
        return c.asInt() + 1;
    case CM_UPDATE_LINKED:
        hostTransformObject(carrier->clump, carrierMove, &carrier->clump, kNoFeedback);
        return 0;
    case CM_DESTROY: hostFreePoint(&carrier->handle); [[fallthrough]];
    default:         return sendToParent(carrierClass(), message, carrier, a, b, c);
    }
}

// A linked update that follows a word's move is a change of its own, and decides the transforms that it makes
// whole: a clump that it cannot move is left as it was.
TEST_F(Transforms, MadeByALinkedUpdateAreDecidedWhole) {
    Owned<> clump = clumpOf(listOf(line({}, {1, 1, 0}), nested(line({1.5e308, 0, 0}, {1.6e308, 0, 0}), 2)));
    const Owned<Carrier> carrier(static_cast<Carrier*>(hostNewObject(carrierClass())));
    carrier->handle = hostNewPoint({});
    carrier->clump = clump.get();
    ObjectHeader* source = line({}, {1, 0, 0}).release();
    hostAddObjectToDrawing(source, 0);
    ASSERT_EQ(standin::linkPoints(carrier.get(), source), 1);
    const Bytes before = storedBytes(clump.get());

    carrierMove = translationMatrix({1e308, 0, 0});
    outputOf("aAll [0 1] aTranslate");
    EXPECT_TRUE(storedBytes(clump.get()) == before);
    carrierMove = translationMatrix({-1, 0, 0});
    outputOf("aAll [0 1] aTranslate");
    EXPECT_LT(boundsOf(clump.get()).min.x, 0);
    carrierMove = kOne;
    standin::reset();
}

// Random containers of curves of every size and place, moved again and again by random maps: each move either
// changes nothing and says so, or leaves what stores and reads back exactly. Where a move is taken without
// trying, a refusal below it would show here as a change that reports failure.
TEST_F(Transforms, ChainedOnRandomContainersAreWholeOrNothing) {
    std::mt19937 random(23);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution(low, high)(random);
    };
    const auto magnitude = [&] { return std::pow(10.0, std::round(uniform(-160, 300))); };
    const auto point = [&](double scale) { return Vec3{uniform(-1, 1), uniform(-1, 1), 0} * scale; };
    const auto curve = [&]() -> Owned<> {
        const double size = magnitude(), place = uniform(0, 1) < 0.5 ? 0 : magnitude();
        const Vec3 at = point(place);
        switch (random() % 3) {
        case 0:  return line(at, at + point(size));
        case 1:  return circle(at, size * uniform(0.1, 1));
        default: return ellipse(at, size, size * uniform(0.1, 1), 0.1, 0.7);
        }
    };
    const auto container = [&]() -> Owned<> {
        Owned<> made = curve();
        for (int level = 0, depth = static_cast<int>(random() % 5); level < depth && made; ++level) {
            Owned<> other = curve();
            if (!other) continue;
            switch (random() % 3) {
            case 0:  made = clumpOf(listOf(std::move(made), std::move(other))); break;
            case 1:  made = instanceOf(listOf(std::move(made), std::move(other)), kOne); break;
            default: made = Owned<>(fillMake(listOf(std::move(made), std::move(other)).get())); break;
            }
        }
        return made;
    };
    const auto map = [&] {
        const double scale = random() % 2 ? 1 : std::pow(10.0, std::round(uniform(-10, 10)));
        const Matrix4 turn =
            random() % 2 ? kOne : rotationMatrix({uniform(-1, 1), uniform(-1, 1), 1}, uniform(0, 1));
        return concatenate(concatenate(turn, scalingMatrix({scale, scale * (random() % 4 ? 1 : 3), scale})),
                           translationMatrix(point(magnitude())));
    };
    int moved = 0, refused = 0;
    for (int chain = 0; chain < 300; ++chain) {
        Owned<> object = container();
        if (!object) continue;
        for (int step = 0; step < 6; ++step) {
            const Bytes before = storedBytes(object.get());
            const Matrix4 matrix = map();
            SCOPED_TRACE(testing::PrintToString(matrix.elements));
            int status = 0;
            allocationsOf(object, matrix, &status);
            if (status != 0) {
                ++refused;
                ASSERT_TRUE(storedBytes(object.get()) == before) << standin::className(object->classId);
                continue;
            }
            ++moved;
            const Bytes after = storedBytes(object.get());
            const Owned<> read = objectFromBytes(after);
            ASSERT_TRUE(read) << standin::className(object->classId);
            EXPECT_TRUE(storedBytes(read.get()) == after);
        }
    }
    std::printf("%d moves taken, %d refused\n", moved, refused);
    EXPECT_GT(moved, 200);
    EXPECT_GT(refused, 100);
}

class Instances : public HostTest {};

// Making, moving, storing and reading an instance asks for no copies of its symbol's members.
TEST_F(Instances, CostNothingThatGrowsWithTheirSymbol) {
    const Held<SymbolMaster> master(standin::makeSymbol(linesSideBySide(200).get(), "lines", kOne));
    const auto place = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const Matrix4 at =
                concatenate(rotationMatrix({0, 0, 1}, 0.01 * i), translationMatrix({0, 2.0 * i, 0}));
            hostAddObjectToDrawing(standin::makeInstance(master.get(), at), 0);
        }
    };
    long made[2], stored[2], read[2];
    for (const int count : {1, 11}) {
        standin::reset();
        long before = standin::allocationCount();
        place(count);
        made[count / 11] = standin::allocationCount() - before;
        before = standin::allocationCount();
        const Bytes file = standin::storeDrawing({}).value();
        stored[count / 11] = standin::allocationCount() - before;
        standin::reset();
        before = standin::allocationCount();
        ASSERT_EQ(standin::restoreDrawing(file), std::nullopt);
        read[count / 11] = standin::allocationCount() - before;
        EXPECT_TRUE(standin::storeDrawing({}).value() == file);
    }
    // Far fewer than the 200 members per instance that a copy of them would take.
    EXPECT_LE((made[1] - made[0]) / 10, 10);
    EXPECT_LE((stored[1] - stored[0]) / 10, 10);
    EXPECT_LE((read[1] - read[0]) / 10, 10);

    Owned<> instance(standin::makeInstance(master.get(), kOne));
    EXPECT_LE(allocationsOf(instance, rotationMatrix({1, 1, 0}, 0.3)), 10);
    instance.reset();
    standin::reset();
}

// Each level holds two instances of the one below: making and storing twelve levels costs about twice six.
TEST_F(Instances, NestedSymbolsCostAsMuchAsTheyHold) {
    long allocations[2];
    for (const int depth : {6, 12}) {
        const long before = standin::allocationCount();
        Owned<SymbolMaster> master(standin::makeSymbol(listOf(line({}, {1, 1, 0})).get(), "level", kOne));
        for (int level = 0; level < depth; ++level) {
            const Matrix4 beside = translationMatrix({std::ldexp(1.0, level), 0, 0});
            master.reset(standin::makeSymbol(listOf(Owned<>(standin::makeInstance(master.get(), kOne)),
                                                    Owned<>(standin::makeInstance(master.get(), beside)))
                                                 .get(),
                                             "level", kOne));
        }
        hostAddObjectToDrawing(standin::makeInstance(master.get(), kOne), 0);
        master.reset();
        const Bytes file = standin::storeDrawing({}).value();
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(file), std::nullopt);
        EXPECT_TRUE(standin::storeDrawing({}).value() == file);
        allocations[depth / 12] = standin::allocationCount() - before;
        standin::reset();
    }
    EXPECT_LE(allocations[1], 3 * allocations[0]) << allocations[0] << " then " << allocations[1];
}

// A place whose last row is not that of an affine map still reaches the members through every map composed
// with it (a move's shift meets that row): a clump that holds such an instance is moved whole or not at all.
TEST_F(Instances, PlacedByAMatrixWithAnUnusualLastRowMoveWholeOrNotAtAll) {
    Matrix4 warped = kOne;
    warped(3, 0) = 1e300;
    for (const int depth : {0, 1, 2}) { // within instances of symbols that hold it
        SCOPED_TRACE(depth);
        Owned<> instance = instanceOf(listOf(line({}, {1e10, 0, 0})), warped);
        for (int level = 0; level < depth && instance; ++level)
            instance = instanceOf(listOf(std::move(instance)), kOne);
        ASSERT_TRUE(instance);
        Owned<> clump = clumpOf(listOf(std::move(instance), line({}, {1, 1, 0})));
        ASSERT_TRUE(clump);
        const Bytes before = storedBytes(clump.get());
        int status = 0;
        allocationsOf(clump, translationMatrix({1, 0, 0}), &status);
        if (status != 0) {
            EXPECT_TRUE(storedBytes(clump.get()) == before);
        }
        EXPECT_NE(status, 0); // the members would reach 1e310
    }
}

// Whether each member of the symbol, tried on a copy, takes the map to the world of an instance there.
bool membersTake(SymbolMaster* master, const Matrix4& place) {
    if (!std::ranges::all_of(place.elements, [](double e) { return std::isfinite(e); })) return false;
    const Owned<ObjectList> members(hostGetMemberList(master));
    return std::ranges::all_of(membersOf(members.get()), [&](ObjectHeader* member) {
        ObjectHeader* copy = nullptr;
        if (hostCopyTransformedObject(member, place, &copy) != 0) return false;
        hostDestroyObject(copy);
        return true;
    });
}

// The quick answer that spares the copies never says yes where trying the members says no, whatever the
// members and the place; and the place of an instance is the same either way.
TEST_F(Instances, AreQuicklyPlacedOnlyWhereTheirMembersTakeThePlace) {
    standin::loadModule("spline");
    const std::function<Owned<ObjectList>()> symbols[] = {
        [] { return listOf(line({}, {1, 1, 0}), line({1e40, 0, 0}, {1e40, 1, 0})); },
        [] { return listOf(circle({}, 1.5e-154), line({}, {1, 0, 0})); },
        [] { return listOf(circle({3, 0, 0}, 1e150)); },
        [] { return listOf(ellipse({1, 0, 0}, 1, 2, 0.125, 0.625)); },
        [] { return listOf(nested(clumpOf(listOf(arc({2, 0, 0}, {}, {0, 2, 0}), line({}, {1, 0, 0}))), 2)); },
        [] { return listOf(instanceOf(listOf(circle({}, 1e-150)), scalingMatrix({0.5, 0.5, 0.5}))); },
        [] { return listOf(splineOf(circle({}, 1))); },
    };
    const Matrix4 places[] = {
        kOne,
        translationMatrix({1e40, -3, 0}),
        translationMatrix({1e300, 0, 0}),
        translationMatrix({1.7e308, 0, 0}),
        rotationMatrix({1, 2, 3}, 0.17),
        scalingMatrix({2, 2, 2}),
        scalingMatrix({-1, 1, 1}),
        scalingMatrix({2, 1, 1}),
        scalingMatrix({0.5, 0.5, 0.5}),
        scalingMatrix({1e-160, 1e-160, 1}),
        scalingMatrix({1e150, 1e150, 1}),
        scalingMatrix({1e160, 1e160, 1}),
        scalingMatrix({1, 1, 0}),
        frameMatrix({1, 0, 0}, {3, 1, 0}, {0, 0, 1}, {5, 5, 0}),
        frameMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, std::numeric_limits<double>::infinity()}, {}),
        translationMatrix({1, std::numeric_limits<double>::quiet_NaN(), 0}),
        translationMatrix({std::numeric_limits<double>::quiet_NaN(), 1, 0}),
    };
    for (std::size_t symbol = 0; symbol < std::size(symbols); ++symbol) {
        const Owned<SymbolMaster> master(standin::makeSymbol(symbols[symbol]().get(), "s", kOne));
        ASSERT_TRUE(master);
        for (std::size_t place = 0; place < std::size(places); ++place) {
            SCOPED_TRACE(testing::PrintToString(places[place].elements) + " on " +
                         standin::className(master->firstMember->classId));
            const long before = standin::allocationCount();
            const bool placed = standin::canPlace(*master, places[place]);
            const bool isQuick = standin::allocationCount() == before;
            EXPECT_EQ(placed, membersTake(master.get(), places[place]));
            // Curves of ordinary sizes, at ordinary places, need no copies.
            const bool isOrdinary = (symbol == 0 || symbol == 3 || symbol == 4) && (place == 0 || place >= 4);
            if (isOrdinary && place < 9) {
                EXPECT_TRUE(isQuick);
            }
        }
    }
}

// A member changed where it is, rather than through its master, is seen by the next test of a place.
TEST_F(Instances, FollowAMemberOfTheirSymbolChangedInPlace) {
    const Held<SymbolMaster> master(standin::makeSymbol(listOf(line({}, {1, 1, 0})).get(), "s", kOne));
    const Matrix4 large = scalingMatrix({1e45, 1e45, 1});
    ASSERT_TRUE(standin::canPlace(*master, large));
    const Owned<ObjectList> members(hostGetMemberList(master.get()));
    ObjectHeader* member = membersOf(members.get()).front();
    ASSERT_EQ(member, master->firstMember);
    ObjectHeader* moved = member;
    ASSERT_EQ(hostTransformObject(moved, translationMatrix({1e300, 0, 0}), &moved, kNoFeedback), 0);
    EXPECT_EQ(standin::canPlace(*master, large), membersTake(master.get(), large));
    EXPECT_FALSE(standin::canPlace(*master, large));
}

} // namespace
