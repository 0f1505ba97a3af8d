// Clumps, instances and fills: copied, transformed and stored with their members, and handles that follow
// geometry.
#include "common/attributes.h"
#include "common/drawing.h"
#include "host/annotations.h"
#include "host/fill.h"
#include "host/points.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/shapes/classes.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/shapes/points.h"
#include "standin/orvane/shapes/symbol.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "tests/standin/shapes/shape_makers.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

namespace {

Owned<> clumpOf(const Owned<ObjectList>& members) {
    ObjectList* grouped = nullptr;
    if (hostGroupObjectList(members.get(), 0, &grouped) != 0) return nullptr;
    return duplicate(membersOf(Owned<ObjectList>(grouped).get()).front());
}

Owned<> instanceOf(const Owned<ObjectList>& members, const Matrix4& symbolMatrix, const Matrix4& place) {
    SymbolMaster* master = standin::makeSymbol(members.get(), "part", symbolMatrix);
    return Owned<>(master ? standin::makeInstance(master, place) : nullptr);
}

// A triangle whose sides do not all run the same way, with a round hole.
Owned<ObjectList> plate() {
    return listOf(line({4, 0, 0}, {}), line({4, 0, 0}, {0, 4, 0}), line({}, {0, 4, 0}),
                  circle({1, 1, 0}, 0.5));
}

class Composites : public HostTest {};

TEST_F(Composites, AreCopiedTransformedAndStoredWithTheirMembers) {
    const Owned<> composites[] = {clumpOf(plate()), Owned<>(fillMake(plate().get())),
                                  instanceOf(plate(), kIdentityMatrix, kIdentityMatrix)};
    for (const Owned<>& composite : composites) {
        SCOPED_TRACE(standin::className(composite->classId));
        Owned<> copy = duplicate(composite.get());
        transform(copy, scalingMatrix({-2, 1, 1}));
        EXPECT_TRUE(boundsAreNear(boundsOf(composite.get()), {{}, {4, 4, 0}}));

        const Bytes bytes = storedBytes(copy.get());
        const Owned<> read = objectFromBytes(bytes);
        ASSERT_TRUE(read);
        EXPECT_TRUE(boundsAreNear(boundsOf(read.get()), {{-8, 0, 0}, {0, 4, 0}}));
        const Owned<ObjectList> members(hostGetMemberList(read.get()));
        ASSERT_EQ(membersOf(members.get()).size(), 4);
        EXPECT_TRUE(hostIsObjectOfClass(members->objects[3], "ellipse"));

        for (std::size_t size = 0; size < bytes.size(); size += 7)
            EXPECT_FALSE(objectFromBytes({bytes.data(), size}));
        withEachAllocationFailing([&] {
            if (ObjectHeader* made = nullptr; hostDuplicateObject(composite.get(), &made) == 0) dispose(made);
            objectFromBytes(bytes);
        });
    }
}

// An object that is no shape, as a style is.
int notAShapeProc(ObjectHeader* object, int message, MessageArg a, MessageArg, MessageArg) {
    switch (message) {
    case CM_CREATE:  return createRecord(hostClassIdByName("notashape"), a.as<ObjectHeader*>()) ? 0 : 1;
    case CM_DESTROY: freeBlock(object); return 0;
    default:         return 0;
    }
}

const ModuleSetUp notAShapeClass([] { registerClass<notAShapeProc>("notashape", 0); });

// The wall holds the members, and copies those that something else holds.
Owned<> wallOf(std::vector<ObjectHeader*> members) {
    Owned<WallObject> wall(static_cast<WallObject*>(hostNewObject(hostClassIdByName("wall"))));
    if (!wall || !standin::setMembers(*wall, wall->firstMember, members)) return nullptr;
    return Owned<>(wall.release());
}

// A wall moves and is stored as a clump is; one that holds what is no shape is not stored, since it could not
// be read back.
TEST_F(Composites, AWallIsStoredOnlyWhenEachMemberIsAShape) {
    const Owned<ObjectList> shapes = plate();
    Owned<> wall = wallOf({membersOf(shapes.get()).begin(), membersOf(shapes.get()).end()});
    ASSERT_TRUE(wall);
    transform(wall, scalingMatrix({-2, 1, 1}));
    const Bytes bytes = storedBytes(wall.get());
    const Owned<> read = objectFromBytes(bytes);
    ASSERT_TRUE(read);
    EXPECT_TRUE(boundsAreNear(boundsOf(read.get()), {{-8, 0, 0}, {0, 4, 0}}));
    EXPECT_EQ(storedBytes(read.get()), bytes);

    const Owned<> mixed =
        wallOf({hostNewObject(hostClassIdByName("notashape")), line({}, {1, 0, 0}).release()});
    ASSERT_TRUE(mixed);
    EXPECT_FALSE(standin::isSound(*static_cast<WallObject*>(mixed.get())));
    const auto write = [&](ObjectStream* stream) { return hostWriteObject(stream, mixed.get()); };
    EXPECT_FALSE(standin::writeStream(write, kCurrentFileFormat));
}

TEST_F(Composites, TwoClumpsOfOneListDoNotShareAChain) {
    const Owned<ObjectList> members = plate();
    ObjectList *first = nullptr, *second = nullptr;
    ASSERT_EQ(hostGroupObjectList(members.get(), 0, &first), 0);
    ASSERT_EQ(hostGroupObjectList(members.get(), 0, &second), 0);
    EXPECT_EQ(static_cast<ClumpObject*>(first->objects[0])->firstMember, members->objects[0]);
    dispose(first);

    EXPECT_EQ(setAttribute(second->objects[0], "colorno", 5), OP_OK);
    int count = 0;
    for (ObjectHeader* m = static_cast<ClumpObject*>(second->objects[0])->firstMember; m; m = m->next)
        count += m->color == 5;
    EXPECT_EQ(count, 4);
    EXPECT_NE(members->objects[0]->color, 5);
    dispose(second);
}

// A clump's state kept in its records sees a change that only reorders its members, at either depth, and
// puts their order back with their states.
TEST_F(Composites, AKeptClumpStateSeesAndPutsBackTheOrderOfItsMembers) {
    const auto chainOf = [](ObjectHeader* clump) -> ObjectHeader*& {
        return static_cast<ClumpObject*>(clump)->firstMember;
    };
    const auto idsOf = [&](ObjectHeader* clump) {
        std::vector<std::uint32_t> ids;
        for (ObjectHeader* member = chainOf(clump); member; member = member->next)
            ids.push_back(member->objectId);
        return ids;
    };
    // Each reorder of the outer clump's chain or of the inner one's, and one that also moves a member.
    const auto swapFirstTwo = [](ObjectHeader*& first) {
        ObjectHeader* const second = first->next;
        first->next = std::exchange(second->next, first);
        first = second;
    };
    const auto lastFirst = [](ObjectHeader*& first) {
        ObjectHeader** link = &first;
        while ((*link)->next) link = &(*link)->next;
        ObjectHeader* const last = std::exchange(*link, nullptr);
        last->next = std::exchange(first, last);
    };
    for (int change = 0; change < 4; ++change) {
        SCOPED_TRACE(change);
        const Owned<> inner = clumpOf(plate());
        // Held, as the state holds what it keeps.
        const Held<> outer(
            clumpOf(listOf(line({}, {1, 0, 0}), duplicate(inner.get()), circle({5, 5, 0}, 1))).release());
        ObjectHeader* const held = chainOf(outer.get())->next;
        const std::vector<std::uint32_t> outerIds = idsOf(outer.get()), innerIds = idsOf(held);
        const Bytes before = storedBytes(outer.get());
        const std::optional<standin::RecordState> state = standin::RecordState::of(outer.get());
        ASSERT_TRUE(state);
        EXPECT_TRUE(state->isAsKept());
        if (change == 0) swapFirstTwo(chainOf(outer.get()));
        if (change == 1) lastFirst(chainOf(outer.get()));
        if (change == 2) swapFirstTwo(chainOf(held));
        if (change == 3) {
            lastFirst(chainOf(held));
            transformInPlace(chainOf(held), translationMatrix({1, 0, 0}));
        }
        EXPECT_NE(storedBytes(outer.get()), before);
        EXPECT_FALSE(state->isAsKept());
        state->putBack();
        EXPECT_TRUE(state->isAsKept());
        EXPECT_EQ(idsOf(outer.get()), outerIds);
        EXPECT_EQ(idsOf(held), innerIds);
        EXPECT_EQ(storedBytes(outer.get()), before);
    }
}

TEST_F(Composites, AnInstanceAppliesTheSymbolMatrixAndThenItsOwn) {
    const Owned<> inner =
        instanceOf(listOf(line({}, {1, 0, 0})), translationMatrix({1, 0, 0}), rotationMatrix(kUp, 0.25));
    const Owned<> outer =
        instanceOf(listOf(duplicate(inner.get())), kIdentityMatrix, translationMatrix({0, 0, 5}));
    EXPECT_TRUE(boundsAreNear(boundsOf(outer.get()), {{0, 1, 5}, {0, 2, 5}}));

    Bounds untransformed{};
    hostForEachChild(
        inner.get(), [](ObjectHeader* child, void* box) { *static_cast<Bounds*>(box) = boundsOf(child); },
        &untransformed);
    EXPECT_TRUE(boundsAreNear(untransformed, {{}, {1, 0, 0}}));

    const Owned<> read =
        objectFromBytes(storedBytes(listOf(duplicate(inner.get()), duplicate(inner.get())).get()));
    ObjectHeader* const* pair = static_cast<ObjectList&>(*read).objects;
    EXPECT_EQ(static_cast<SymbolInstance*>(pair[0])->master, static_cast<SymbolInstance*>(pair[1])->master);
}

TEST_F(Composites, SymbolsCannotMultiplyWithoutBound) {
    Owned<> nested = line({}, {1, 0, 0});
    int depth = 0;
    for (; nested && depth < 40; ++depth)
        nested = instanceOf(listOf(duplicate(nested.get()), duplicate(nested.get())), kIdentityMatrix,
                            kIdentityMatrix);
    EXPECT_EQ(depth, 19);
}

TEST_F(Composites, AFillCoversItsAreaButNotItsHole) {
    const Owned<> fill(fillMake(plate().get()));
    const std::pair<Vec3, double> probes[] = {
        {{2, 1, 0}, 0}, {{0.2, 3, 0}, 0}, {{1, 1.25, 0}, 0.25}, {{2, -1, 0}, 1}};
    for (const auto& [point, away] : probes) {
        double squaredPixels = -1;
        ASSERT_EQ(hostGetNearestPoint(fill.get(), worldToScreen(point), 1, &squaredPixels, nullptr, nullptr),
                  0);
        EXPECT_NEAR(std::sqrt(squaredPixels) / 96, away, 1e-9) << point;
        PixelPoint pixel;
        hostMapWorldToPixel(point, pixel);
        EXPECT_EQ(standin::meetsRect(fill.get(), {pixel.x, pixel.y, pixel.x + 2, pixel.y + 2}), away == 0)
            << point;
    }
}

// A slot, whose round ends meet its sides where their own evaluation puts them, with a round hole: moved from
// one size and place to the next, in a view that shows it alike, it covers what it covers at unit size.
TEST_F(Composites, AFillCoversTheSameAreaAtEverySizeAndPlace) {
    Owned<> fill(fillMake(listOf(line({-2, -1, 0}, {2, -1, 0}), arc({2, -1, 0}, {2, 0, 0}, {2, 1, 0}),
                                 line({2, 1, 0}, {-2, 1, 0}), arc({-2, 1, 0}, {-2, 0, 0}, {-2, -1, 0}),
                                 circle({}, 0.5))
                              .get()));
    ASSERT_TRUE(fill);
    const Matrix4 turn = rotationMatrix(kUp, 0.3);
    transform(fill, turn);
    // Inside the sides, the hole, a round end, beyond each; what each covers at unit size is known.
    const std::pair<Vec3, bool> probes[] = {
        {{0.75, 0, 0}, true},    {{-1.2, 0.8, 0}, true}, {{0, 0, 0}, false},  {{2.6, 0.1, 0}, true},
        {{-2.7, -0.2, 0}, true}, {{0, 1.3, 0}, false},   {{3.3, 0, 0}, false}};
    // Sizes, each with how far out the slot's centre lies, in its radii. Far places come last, since the way
    // back from them would cost the slot its digits.
    const std::pair<double, double> sizes[] = {{1, 0},     {1e-300, 0},   {1e-200, 0}, {1e-150, 0},
                                               {1e-20, 0}, {1e20, 0},     {1e150, 0},  {1e200, 0},
                                               {1e300, 0}, {1e280, 1e13}, {1, 1e13},   {1e-280, 1e13}};
    double scale = 1;
    Vec3 centre{};
    for (const auto& [size, place] : sizes) {
        const Vec3 to = Vec3{place, place / 2, 0} * size;
        transform(fill, concatenate(concatenate(translationMatrix(-centre),
                                                scalingMatrix(Vec3{1, 1, 1} * (size / scale))),
                                    translationMatrix(to)));
        scale = size;
        centre = to;
        ASSERT_TRUE(standin::setViewCentre(centre, 60 / scale));
        for (const auto& [probe, covered] : probes) {
            const Vec3 point = centre + transformPoint(turn, probe) * scale;
            double squaredPixels = -1;
            ASSERT_EQ(
                hostGetNearestPoint(fill.get(), worldToScreen(point), 1, &squaredPixels, nullptr, nullptr),
                0);
            EXPECT_EQ(squaredPixels == 0, covered) << size << ' ' << place << ' ' << probe;
            PixelPoint pixel;
            hostMapWorldToPixel(point, pixel);
            EXPECT_EQ(standin::meetsRect(fill.get(), {pixel.x, pixel.y, pixel.x + 2, pixel.y + 2}), covered)
                << size << ' ' << place << ' ' << probe;
        }
    }
}

// Two lines that meet continue each other, and the fill between them covers their triangle; two that end a
// twentieth of the fill apart do not, and that fill covers nothing. So it is wherever the fills lie, also a
// million million of their sizes from the origin, where the last digits of their coordinates are a few
// thousandths of them, once moved there and stored and read again.
TEST_F(Composites, OnlyCurvesThatMeetAreJoinedWhereverTheFillLies) {
    Owned<> fills[] = {Owned<>(fillMake(listOf(line({}, {1, 0, 0}), line({1, 0, 0}, {0, 1, 0})).get())),
                       Owned<>(fillMake(listOf(line({}, {1, 0, 0}), line({1, 0.05, 0}, {0, 1, 0})).get()))};
    Vec3 centre{};
    for (const double place : {0.0, 1e9, 1e12}) {
        const Vec3 to{place, -place / 3, 0};
        for (Owned<>& fill : fills) {
            ASSERT_TRUE(fill);
            transform(fill, translationMatrix(to - centre));
            fill = objectFromBytes(storedBytes(fill.get()));
        }
        centre = to;
        ASSERT_TRUE(standin::setViewCentre(centre, 60));
        for (const bool meet : {true, false}) {
            ObjectHeader* const fill = fills[meet ? 0 : 1].get();
            ASSERT_TRUE(fill);
            double squaredPixels = -1;
            ASSERT_EQ(hostGetNearestPoint(fill, worldToScreen(centre + Vec3{0.3, 0.3, 0}), 1, &squaredPixels,
                                          nullptr, nullptr),
                      0);
            EXPECT_EQ(squaredPixels == 0, meet) << place;
        }
    }
}

// A fill whose box is wider than the doubles, as an ellipse across nearly all of them is, covers what the
// same fill covers at unit size: inside its outline, all the way round, and not beyond it nor in its hole.
// Its outline is two halves of a spline, which join only within the gap that the fill's size gives.
TEST_F(Composites, AFillWiderThanTheDoublesCoversWhatItCoversAtUnitSize) {
    const Owned<> outline = splineOf(ellipse({}, 1.5, 1));
    ASSERT_TRUE(outline);
    ObjectHeader *first = nullptr, *second = nullptr;
    ASSERT_EQ(hostCopyCurvePiece(outline.get(), 0, 0.5, &first), 0);
    ASSERT_EQ(hostCopyCurvePiece(outline.get(), 0.5, 1, &second), 0);
    Owned<> fill(fillMake(listOf(Owned<>(first), Owned<>(second), splineOf(ellipse({}, 0.75, 0.5))).get()));
    ASSERT_TRUE(fill);
    double scale = 1;
    for (const double next : {1.0, 1e308}) {
        transform(fill, scalingMatrix(Vec3{1, 1, 1} * (next / scale)));
        scale = next;
        // The window is then a few times the fill's size across, and within the doubles.
        ASSERT_TRUE(standin::setViewCentre({}, 1000 / scale)) << scale;
        for (int i = 0; i < 24; ++i) {
            const double angle = kRadiansPerTurn * (i + 0.5) / 24;
            for (const double share : {0.3, 0.75, 0.97, 1.03}) {
                const Vec3 point = Vec3{1.5 * std::cos(angle), std::sin(angle), 0} * (share * scale);
                double squaredPixels = -1;
                const bool covered = hostGetNearestPoint(fill.get(), worldToScreen(point), 1, &squaredPixels,
                                                         nullptr, nullptr) == 0 &&
                                     squaredPixels == 0;
                EXPECT_EQ(covered, share > 0.5 && share < 1) << scale << ' ' << i << ' ' << share;
            }
        }
    }
}

using Polylines = std::vector<std::vector<Vec3>>;

// Flattens the object into the polylines, and answers what the host answered.
int flattenInto(ObjectHeader* object, double tolerance, Polylines& polylines) {
    const PointProc first = [](const Vec3& point, void* context) {
        static_cast<Polylines*>(context)->push_back({point});
    };
    const PointProc next = [](const Vec3& point, void* context) {
        static_cast<Polylines*>(context)->back().push_back(point);
    };
    return hostFlattenObject(object, tolerance, first, next, &polylines);
}

// The polylines of an object's flattening.
Polylines flattened(ObjectHeader* object, double tolerance) {
    Polylines polylines;
    EXPECT_EQ(flattenInto(object, tolerance, polylines), 0);
    return polylines;
}

// A plug-in's mark that keeps its size in a float, as texts and dimensions keep some of their lengths: it
// refuses a transform that would take the size out of a float.
struct FloatMark : ObjectHeader {
    Vec3 at;
    float size;
};

int floatMarkProc(FloatMark* mark, int message, MessageArg a, MessageArg b, MessageArg c) {
    const ClassId self = hostClassIdByName("floatmark");
    switch (message) {
    case CM_CREATE: return createRecord(self, a.as<FloatMark*>()) ? 0 : -1;
    case CM_COPY:
        if (sendToParent(self, message, mark, a, b, c) != 0) return -1;
        (*a.as<FloatMark*>())->at = mark->at;
        (*a.as<FloatMark*>())->size = mark->size;
        return 0;
    case CM_BOUNDS:
        *a.as<Bounds>() = {mark->at - Vec3{1, 1, 1} * mark->size, mark->at + Vec3{1, 1, 1} * mark->size};
        return 0;
    case CM_TRANSFORM: {
        const Matrix4& matrix = *a.as<const Matrix4>();
        const float size = static_cast<float>(mark->size * length(columnOf(matrix, 0)));
        if (!(size > 0) || !std::isfinite(size)) return 1;
        mark->at = transformPoint(matrix, mark->at);
        mark->size = size;
        return 0;
    }
    default: return sendToParent(self, message, mark, a, b, c);
    }
}

const ModuleSetUp floatMarkClass([] {
    registerClass<floatMarkProc>("floatmark", hostClassIdByName("gobject"));
});

Owned<> floatMark(float size) {
    Owned<FloatMark> mark(static_cast<FloatMark*>(hostNewObject(hostClassIdByName("floatmark"))));
    if (mark) mark->size = size;
    return Owned<>(mark.release());
}

// A clump whose members cannot all be scaled to one unit size, as a mark of unit size beside a spline across
// 1e300 cannot, still flattens its spline as the spline at unit size, scaled.
TEST_F(Composites, AClumpFlattensEachMemberAtItsOwnSize) {
    const Owned<> atUnitSize = splineOf(ellipse({2, 1, 0}, 2, 1));
    ASSERT_TRUE(atUnitSize);
    constexpr double kAsked = 1e-3;
    const std::vector<Vec3> expected = flattened(atUnitSize.get(), kAsked).at(0);
    for (const double scale : {1.0, 1e200, 1e300, 1e306}) {
        Owned<> spline = duplicate(atUnitSize.get());
        transform(spline, scalingMatrix(Vec3{1, 1, 1} * scale));
        const Owned<> clump = clumpOf(listOf(std::move(spline), floatMark(1)));
        ASSERT_TRUE(clump) << scale;
        const std::vector<std::vector<Vec3>> flat = flattened(clump.get(), kAsked * scale);
        ASSERT_EQ(flat.size(), 1u) << scale << ": the mark has no outline";
        ASSERT_EQ(flat[0].size(), expected.size()) << scale;
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_TRUE(isNear(flat[0][k] / scale, expected[k], 1e-9)) << scale << ' ' << k;
    }
}

// An object whose class gives no outline, as a list of objects gives none, gives none at any size, though the
// curves that it holds would, and says so alike.
TEST_F(Composites, AnObjectWithoutAnOutlineHasNoneAtAnySize) {
    for (const double scale : {1.0, 1e-300, 1e300}) {
        const Owned<ObjectList> list =
            listOf(line({}, Vec3{1, 2, 0} * scale), line({}, Vec3{3, 0, 0} * scale));
        int points = 0;
        const PointProc count = [](const Vec3&, void* context) { ++*static_cast<int*>(context); };
        EXPECT_EQ(hostFlattenObject(list.get(), 0, count, count, &points), -1) << scale;
        EXPECT_EQ(points, 0) << scale;
    }
}

// Without memory to list its members a clump or an instance is not flattened, rather than lose some of them.
TEST_F(Composites, FlattenedWithoutMemoryFailRatherThanLeaveMembersOut) {
    const Owned<> composites[] = {clumpOf(plate()), instanceOf(plate(), kIdentityMatrix, kIdentityMatrix)};
    for (const Owned<>& composite : composites) {
        SCOPED_TRACE(standin::className(composite->classId));
        const Polylines whole = flattened(composite.get(), 1e-3);
        ASSERT_EQ(whole.size(), 4u);
        Polylines flat;
        int status = 0;
        withEachAllocationFailing({.restore = [&] { flat.clear(); },
                                   .operation = [&] { status = flattenInto(composite.get(), 1e-3, flat); },
                                   .check =
                                       [&] {
                                           if (status == 0) {
                                               EXPECT_EQ(flat, whole);
                                           }
                                       }});
    }
}

// A clump's own members are drawn, picked and tested without memory. An instance shows placed copies of its
// symbol's, which need it: without it the word that asked gives the host's alert and fails, rather than
// answer as if the instance had no members. An explode or a list of the members that runs out fails so too,
// and every failure tells the alert once. Each word is run with each of its allocations refused in turn; a
// save that succeeds stores what a twin saved with all memory stores, preview and all.
TEST_F(Composites, WithoutMemoryAContainerIsDrawnAndPickedWhollyOrTheWordFails) {
    const std::string drawing = "/c [[0 0] [1 0] aLine [0 1] [1 1] aLine] aClump def c aInsert "
                                "/I [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] def "
                                "[[1.25 1.5] [1.75 1.5] aLine] (part) I aSymbol I aInstance aInsert";
    const std::string saved = scratchFile("drawing.orv"), twin = scratchFile("twin.orv");
    outputOf(drawing + " (" + twin + ") aSave");
    const Bytes whole = savedFile(twin);
    const struct {
        std::string script, answer;
    } asked[] = {
        {"[0.5 1] aToPixel aPick aCount", "1"},
        {"[1.5 1.5] aToPixel aPick aCount", "1"},
        {"[-1 -1] aToPixel [2 2] aToPixel aPickRect aCount", "2"},
        {"(" + saved + ") aSave", ""},
        {"aAll 0 get aExplode aCount", "2"},
        {"aAll 1 get aExplode aCount", "1"},
        {"aAll 0 get aMembers aCount", "2"},
        {"aAll 1 get aMembers aCount", "1"},
    };
    for (const auto& [script, answer] : asked) {
        SCOPED_TRACE(script);
        standin::Outcome outcome;
        withEachAllocationFailing(
            {.restore =
                 [&] {
                     standin::reset();
                     outputOf(drawing);
                     standin::reports().alerts.clear();
                 },
             .operation = [&] { outcome = standin::runScript(script, [](std::string_view) {}); },
             .check =
                 [&] {
                     const std::string stack = standin::operandStackText();
                     outputOf("clear");
                     if (outcome) {
                         EXPECT_EQ(stack, answer);
                         EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
                         if (answer.empty()) {
                             EXPECT_TRUE(savedFile(saved) == whole);
                         }
                     } else {
                         EXPECT_THAT(outcome.message, testing::HasSubstr("not enough memory"));
                         EXPECT_THAT(standin::reports().alerts,
                                     testing::ElementsAre("There is not enough memory."));
                     }
                 }});
    }
}

// The least class that follows other geometry, as a dimension does.
struct Follower : ObjectHeader {
    PointHandle point;
    int changes;
};

int followerProc(Follower* follower, int message, MessageArg a, MessageArg b, MessageArg c) {
    const ClassId self = hostClassIdByName("follower");
    switch (message) {
    case CM_CREATE:        return createRecord(self, a.as<Follower*>()) ? 0 : 1;
    case CM_UPDATE_LINKED: follower->changes += hostRefreshPoint(follower->point); return 0;
    case CM_ENUM_HANDLES:
        a.asProc<HandleProc>()(*follower->point, b.as<void>(), c.asInt());
        return c.asInt() + 1;
    case CM_DESTROY: hostFreePoint(&follower->point); [[fallthrough]];
    default:         return sendToParent(self, message, follower, a, b, c);
    }
}

const ModuleSetUp followerClass([] {
    registerClass<followerProc>("follower", hostClassIdByName("gobject"));
});

TEST_F(Composites, APointHandleFollowsItsGeometryWhileBothLive) {
    Owned<> source = line({}, {1, 0, 0});
    Owned<Follower> followers[2];
    for (Owned<Follower>& follower : followers) {
        follower.reset(static_cast<Follower*>(hostNewObject(hostClassIdByName("follower"))));
        follower->point = hostNewPoint({1, 0, 0});
        EXPECT_EQ(standin::linkPoints(follower.get(), source.get()), 1);
    }
    followers[1].reset();

    setAttribute(source.get(), "pt0", Vec3{-1, 0, 0});
    EXPECT_EQ(followers[0]->changes, 0);
    transform(source, translationMatrix({0, 2, 0}));
    EXPECT_EQ(followers[0]->changes, 1);
    source.reset();
    EXPECT_EQ(hostRefreshPoint(followers[0]->point), 0);
    EXPECT_TRUE(isNear(*followers[0]->point, {1, 2, 0}));
}

TEST_F(Composites, ScriptsMakeAndQuestionThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"[0 0] 5 aCircle [3 0] [3 9] aLine aIntersections", "[[3 4 0]]"},
        {"[1 0] [0 0] [-1 0] aArc 0.5 1 aCurvePiece 0 aCurvePoint", "[0 1 0]"},
        {"[0 0] [1 1] [2 0] aArc3 /radius aGet", "1"},
        {"[0 0] [2 0] [0 1] 0 1 aEllipse aFill aClump (plate) [1 0 0 1  0 1 0 0  0 0 1 0  0 0 0 1] aSymbol "
         "[2 0 0 0  0 2 0 0  0 0 2 0  0 0 0 1] aInstance aMembers aMembers aMembers /ctrpt aGet",
         "[2 0 0]"},
        {"[1 2 3] aDrawPoint aAll /pt1 aGet", "[1 2 3]"},
    };
    for (const auto& [script, result] : cases) EXPECT_EQ(resultOf(script), result);
    EXPECT_EQ(outcomeOf("[0 0] [1 1] [2 2] aArc3").status, ERR_RANGE);
}

// A box is made from the members where they are shown: a clump's own, and an instance's placed copies, which
// need memory. Without it the word fails with the host's message; it never answers another box.
TEST_F(Composites, AskedForTheirBoxWithoutMemoryFailRatherThanAnswerAnother) {
    outputOf("/s [[0 0] 1 aCircle 0 get [2 0] [3 1] aLine 0 get] (s) [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] "
             "aSymbol 0 get def /c [[-1 -1] [0 0] aLine 0 get s [2 0 0 5  0 1 0 0  0 0 1 0  0 0 0 1] "
             "aInstance 0 get] aClump def c aInsert");
    constexpr const char* kMoveAndAsk = "c [1 0] aTranslate c aBounds ==";
    const auto run = [&](std::string& output) {
        return standin::runScript(kMoveAndAsk, [&](std::string_view text) { output += text; });
    };
    const Bytes before = standin::storeDrawing({}).value();
    std::string answer;
    ASSERT_TRUE(run(answer));
    EXPECT_EQ(answer, "[[0 -1 0] [12 1 0]]\n");
    const Bytes after = standin::storeDrawing({}).value();
    int failures = 0;
    std::string output;
    standin::Outcome outcome;
    withEachAllocationFailing({
        .restore =
            [&] {
                restoreAnew(before);
                outputOf("/c aAll def");
                standin::reports() = {};
                output.clear();
            },
        .operation = [&] { outcome = run(output); },
        .check =
            [&] {
                const Bytes now = standin::storeDrawing({}).value();
                if (outcome) {
                    EXPECT_EQ(output, answer);
                    EXPECT_TRUE(now == after);
                    return;
                }
                ++failures;
                EXPECT_TRUE(now == before || now == after);
                if (now == after) {
                    EXPECT_THAT(
                        outcome.message,
                        testing::HasSubstr("aBounds: it was undone, since there is not enough memory"));
                    EXPECT_THAT(standin::reports().alerts, testing::Contains("There is not enough memory."));
                }
            },
    });
    EXPECT_GT(failures, 0);
    standin::reset();
}

} // namespace
