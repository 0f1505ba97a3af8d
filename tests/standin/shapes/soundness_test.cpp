// Chains of changes on the same shapes, at ordinary and extreme numbers: after each step a shape is sound
// (its box is finite, and it stores, loads and stores again with the same bytes), or the step was refused and
// the shape is as it was.
#include "common/attributes.h"
#include "host/document.h"
#include "standin/orvane/session.h"
#include "standin/orvane/shapes/annotations.h"
#include "standin/orvane/view/controls.h"
#include "standin/orvane/view/mouse.h"
#include "standin/orvane/view/recorder.h"
#include "tests/standin/shapes/shape_makers.h"
#include "tests/support/scripts.h"

#include <cstdio>
#include <random>

namespace {

class Soundness : public HostTest {};

// Stored, loaded and stored again, the same bytes.
bool storesAgainAlike(ObjectHeader* object) {
    const Bytes stored = storedBytes(object);
    const Owned<> loaded = objectFromBytes(stored);
    return !stored.empty() && loaded && storedBytes(loaded.get()) == stored;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A piece far from the origin, where its start is rounded, is still an arc of its own; a piece beyond the
// doubles is refused. Pieces, splines of pieces and pieces of splines store and load again exactly.
TEST_F(Soundness, APieceOfACurveIsSoundOrRefused) {
    const char* makers[] = {
        "[0 1e12] 1 aCircle",
        "[1e15 -3e14] 0.75 aCircle",
        "[1 1e12] [0 1e12] [0 1.000000000001e12] aArc",
        "[0 0] 1e150 aCircle",
        "[0 0] 1e-160 aCircle",
        "[1e12 0] [3 0] [0 2] 0 1 aEllipse",
        "[-8e307 0] [8e307 0] aLine",
        "[0 0] [1 1] aLine",
        "[0 0] [4 0] [2 3] aArc3",
        "[3 4] [1 1] [0.5 2] 0.1 0.7 aEllipse",
    };
    const struct {
        double t0, t1;
    } pieces[] = {{0.32, 0.48}, {0.48, 0.32}, {0.1, 0.9}, {-0.5, 1.5}, {0, 1}, {-1e300, 1e300}};
    std::vector<std::string> conversions;
    for (const auto [t0, t1] : pieces) {
        const std::string piece = " 0 get " + number(t0) + " " + number(t1) + " aCurvePiece";
        conversions.insert(conversions.end(),
                           {piece, piece + " 0 get aToSpline", " 0 get aToSpline" + piece});
    }
    for (const char* maker : makers) {
        for (const std::string& conversion : conversions) {
            const std::string script = maker + conversion + " aInsert";
            SCOPED_TRACE(script);
            standin::reset();
            const standin::Outcome outcome = outcomeOf(script);
            if (!outcome) {
                EXPECT_TRUE(outcome.message.find("the object has no such piece") != std::string::npos ||
                            outcome.message.find("the object cannot become a spline") != std::string::npos)
                    << outcome.message;
                continue;
            }
            for (ObjectHeader* object : standin::drawingObjects()) EXPECT_TRUE(hasFiniteBox(object));
            const std::optional<Bytes> stored = standin::storeDrawing({});
            ASSERT_TRUE(stored);
            standin::reset();
            ASSERT_EQ(standin::restoreDrawing(*stored), std::nullopt);
            EXPECT_TRUE(standin::storeDrawing({}).value() == *stored);
        }
    }
    // The piece of the circle far out runs where the circle does.
    const Owned<> far = circle({0, 1e12, 0}, 1);
    ObjectHeader* piece = nullptr;
    ASSERT_EQ(hostCopyCurvePiece(far.get(), 0.32, 0.48, &piece), 0);
    const Owned<> held(piece);
    for (const double t : {0.0, 0.5, 1.0})
        EXPECT_TRUE(isNear(pointOn(held, t), pointOn(far, std::lerp(0.32, 0.48, t)), 1e-3));
}

// One step of a chain, on the object in the slot; it may put another object there. Answers its status.
using Step = int (*)(Owned<>& object, std::mt19937& random);

double anyOf(std::mt19937& random, std::initializer_list<double> values) {
    return values.begin()[random() % values.size()];
}

// A size or a place from the smallest that the shapes hold to the largest.
double anyMagnitude(std::mt19937& random) {
    const double magnitude = anyOf(random, {1, 0.3, 7, 1e-150, 1e-6, 1e12, 1e150, 1e200, 1e300, 1.7e308});
    return random() % 2 ? magnitude : -magnitude;
}

Vec3 anyPoint(std::mt19937& random) {
    return {anyMagnitude(random), anyMagnitude(random), random() % 4 ? 0 : anyMagnitude(random)};
}

int transformed(Owned<>& object, const Matrix4& matrix) {
    ObjectHeader* result = object.release();
    const int status = hostTransformObject(result, matrix, &result, kNoFeedback);
    object.reset(result);
    return status;
}

const Step kSteps[] = {
    [](Owned<>& object, std::mt19937& random) {
        const double scale = anyMagnitude(random);
        return transformed(object, scalingMatrix({scale, scale, random() % 2 ? scale : 1}));
    },
    [](Owned<>& object, std::mt19937& random) {
        return transformed(object, scalingMatrix({anyMagnitude(random), 1, 1}));
    },
    [](Owned<>& object, std::mt19937& random) {
        return transformed(object, translationMatrix(anyPoint(random)));
    },
    [](Owned<>& object, std::mt19937&) { return transformed(object, tilt()); },
    [](Owned<>& object, std::mt19937& random) {
        const char* key = random() % 3 == 0 ? "pt0" : random() % 2 ? "pt1" : "ctrpt";
        return setAttribute(object.get(), key, anyPoint(random));
    },
    [](Owned<>& object, std::mt19937& random) {
        const char* key = random() % 3 == 0 ? "radius" : random() % 2 ? "arrowsize" : "sweep";
        return setAttribute(object.get(), key, std::abs(anyMagnitude(random)) * anyOf(random, {1, 1e-3}));
    },
    [](Owned<>& object, std::mt19937& random) {
        return setAttribute(object.get(), random() % 2 ? "xaxis" : "yaxis", anyPoint(random));
    },
    [](Owned<>& object, std::mt19937& random) {
        ObjectHeader* piece = nullptr;
        const double t0 = anyOf(random, {0, 0.32, -0.5, 0.9}), t1 = anyOf(random, {1, 0.48, 1.5, 0.1});
        if (hostCopyCurvePiece(object.get(), t0, t1, &piece) != 0) return 1;
        object.reset(piece);
        return 0;
    },
    [](Owned<>& object, std::mt19937&) {
        ObjectHeader* spline = nullptr;
        if (hostApproxBySpline(object.get(), 0, &spline) != 0) return 1;
        object.reset(spline);
        return 0;
    },
    [](Owned<>& object, std::mt19937& random) {
        ObjectHeader* placed = object.release();
        hostAddObjectToDrawing(placed, 0);
        const std::vector<Vec3> handles = standin::handlesOf(placed);
        const int handle = handles.empty() ? 0 : static_cast<int>(random() % handles.size());
        if (!handles.empty() && standin::selectHandle(placed, handle))
            placed = standin::dragObject(placed, handles[handle], handles[handle] + anyPoint(random));
        object = duplicate(placed);
        hostDeleteObject(placed, 0);
        return 0;
    },
};

// A shape of each class of the host's that holds numbers of its own, at the place.
std::vector<Owned<>> startingShapes(double place) {
    std::vector<Owned<>> shapes;
    const Vec3 at{place, -place / 3, 0};
    shapes.push_back(line(at, at + Vec3{1, 2, 0}));
    shapes.push_back(arc(at + Vec3{2, 0, 0}, at, at + Vec3{0, 2, 0}));
    shapes.push_back(Owned<>(hostMakeArc3Points(at, at + Vec3{1, 1, 0}, at + Vec3{2, 0, 0})));
    shapes.push_back(circle(at, 3));
    shapes.push_back(ellipse(at, 2, 1, 0.125, 0.625));
    // Annotations hold strokes, arrowheads and other objects.
    shapes.push_back(Owned<>(standin::makeAnnotation(
        "label",
        {.strokes = {{LEADER_BOTH_ARROWS, at, at + Vec3{3, 1, 0}}}, .arrowType = 3, .arrowSize = 0.5})));
    shapes.push_back(Owned<>(standin::makeAnnotation(
        "ballon", {.strokes = {{LEADER_ARROW_AT_START, at, at + Vec3{4, 0, 0}},
                               {LEADER_PLAIN, at + Vec3{4, 0, 0}, at + Vec3{6, 2, 0}}},
                   .figures = {Held<>(circle(at + Vec3{7, 3, 0}, 1.5).release())},
                   .arrowType = 1,
                   .arrowSize = 0.75})));
    shapes.push_back(Owned<>(standin::makeAnnotation(
        "hatch", {.strokes = {{0, at, at + Vec3{9, 9, 0}}, {1, at + Vec3{3, 0, 0}, at + Vec3{9, 6, 0}}}})));
    std::erase_if(shapes, [](const Owned<>& shape) { return !shape; });
    return shapes;
}

TEST_F(Soundness, ChainsOfChangesLeaveEachShapeSoundOrAsItWas) {
    std::mt19937 random(23);
    for (int chain = 0; chain < 200; ++chain) {
        for (Owned<>& shape : startingShapes(anyOf(random, {0, 10, 1e12, 1e150, 1e300}))) {
            for (int step = 0; step < 8; ++step) {
                const std::size_t which = random() % std::size(kSteps);
                SCOPED_TRACE(testing::Message() << "chain " << chain << ", step " << step << " (" << which
                                                << ") of a " << standin::className(shape->classId));
                const Bytes before = storedBytes(shape.get());
                const int status = kSteps[which](shape, random);
                ASSERT_TRUE(shape);
                if (status != 0) {
                    EXPECT_EQ(storedBytes(shape.get()), before);
                    continue;
                }
                EXPECT_TRUE(hasFiniteBox(shape.get()));
                EXPECT_TRUE(storesAgainAlike(shape.get()));
                // A spline's own changes are its module's to test.
                if (hostIsObjectOfClass(shape.get(), "spline")) break;
            }
        }
    }
}

// A circle scaled so far that the squares of its radius, or of the products of its vectors, vanish or
// overflow, and on below the normal doubles, is still the circle that its radius says: it tells that radius,
// its plane and its length, takes a new radius, and a stretch makes it an ellipse in the plane stretched
// alike (or is refused). Scaled back, it is what the same chain makes at unit size.
TEST_F(Soundness, ACircleFarFromUnitSizeIsTheCircleItsRadiusSays) {
    const Matrix4 turn = rotationMatrix({1, 2, 3}, 0.17);
    const auto chain = [&](double scale, bool stretch) {
        Owned<> shape = circle({}, 3);
        transform(shape, turn);
        transform(shape, scalingMatrix(Vec3{1, 1, 1} * scale));
        EXPECT_TRUE(hostIsObjectOfClass(shape.get(), "circle"));
        double radius = 0, length = 0;
        Vec3 normal{};
        EXPECT_EQ(hostGetArcGeometry(shape.get(), nullptr, nullptr, nullptr, &normal), 0);
        EXPECT_TRUE(isNear(normal, transformDirection(turn, kUp)));
        EXPECT_TRUE(isNear(pointAttribute(shape.get(), "normal").value_or(Vec3{}), normal));
        // Drawn in a view that shows it at the size of the same circle at unit size, where there is one.
        if (standin::setViewCentre({}, 60 / scale)) {
            const standin::Recorder recorder;
            hostDrawObject(shape.get());
            std::vector<Vec3> drawn;
            for (const standin::Mark& mark : recorder.marks())
                for (const Vec3& point : mark.world) drawn.push_back(point / scale);
            const Bounds expected = boundsOf(shape.get());
            Bounds box = boundsOf(drawn.empty() ? Vec3{} : drawn.front());
            for (const Vec3& point : drawn) extend(box, point);
            EXPECT_TRUE(boundsAreNear(box, {expected.min / scale, expected.max / scale}, 1e-3));
        }
        EXPECT_EQ(hostQueryArc(shape.get(), nullptr, &radius, nullptr), 0);
        EXPECT_NEAR(radius / scale, 3, 1e-12);
        EXPECT_EQ(hostMeasureCurve(shape.get(), 0, 1, 0, &length), 0);
        EXPECT_NEAR(length / scale, 6 * std::numbers::pi, 1e-11);
        EXPECT_EQ(setAttribute(shape.get(), "radius", 2 * scale), OP_OK);
        EXPECT_TRUE(storesAgainAlike(shape.get()));
        if (stretch && transformed(shape, scalingMatrix({2, 1, 1})) == 0) {
            EXPECT_FALSE(hostIsObjectOfClass(shape.get(), "circle"));
            EXPECT_TRUE(storesAgainAlike(shape.get()));
            EXPECT_TRUE(isNear(pointAttribute(shape.get(), "normal").value_or(Vec3{}),
                               unit(Vec3{normal.x / 2, normal.y, normal.z})));
        }
        // In two steps, since the inverse of a scale below the normal doubles is beyond them.
        for (int half = 0; half < 2; ++half)
            transform(shape, scalingMatrix(Vec3{1, 1, 1} / std::sqrt(scale)));
        return shape;
    };
    const Owned<> atUnitSize = chain(1, true), round = chain(1, false);
    for (const double scale : {1e-100, 1e-160, 1e-200, 1e-300, 0x1p-1026, 1e100, 1e150}) {
        SCOPED_TRACE(scale);
        const Owned<> back = chain(scale, true);
        const Owned<>& expected = hostIsObjectOfClass(back.get(), "circle") ? round : atUnitSize;
        EXPECT_TRUE(boundsAreNear(boundsOf(back.get()), boundsOf(expected.get())));
    }
}

// A maker makes a circle at every radius at which a transform keeps one: where its tilted axes still hold the
// digits of their roundness, even far below where the square of the radius leaves the normal doubles. Below
// that, the maker refuses it and a transform that would take a circle there is refused too, with the circle
// as it was, rather than make it an ellipse of rounding. What is made stores and loads alike, and scaled back
// up is the circle at unit size.
TEST_F(Soundness, MakersAndTransformsKeepACircleDownToTheSameRadius) {
    const Vec3 normal{1, 2, 3}, across = unit(Vec3{3, 0, -1});
    for (const double radius : {1e-100, 1e-160, 1e-200, 1e-300, 1e-310, 1e-316, 1e-321, 1e-323}) {
        SCOPED_TRACE(radius);
        Owned<> made(hostMakeCircle({}, across * radius, normal)), scaled(hostMakeCircle({}, across, normal));
        const int status = transformed(scaled, scalingMatrix(Vec3{1, 1, 1} * radius));
        EXPECT_TRUE(hostIsObjectOfClass(scaled.get(), "circle"));
        double kept = 0;
        EXPECT_EQ(hostQueryArc(scaled.get(), nullptr, &kept, nullptr), 0);
        if (!made) {
            EXPECT_NE(status, 0);
            EXPECT_DOUBLE_EQ(kept, 1);
            continue;
        }
        EXPECT_EQ(status, 0);
        EXPECT_NEAR(kept / radius, 1, 1e-6);
        EXPECT_TRUE(hostIsObjectOfClass(made.get(), "circle"));
        EXPECT_TRUE(storesAgainAlike(made.get()));
        for (int half = 0; half < 2; ++half)
            ASSERT_EQ(transformed(made, scalingMatrix(Vec3{1, 1, 1} / std::sqrt(radius))), 0);
        EXPECT_TRUE(hostIsObjectOfClass(made.get(), "circle"));
        EXPECT_EQ(hostQueryArc(made.get(), nullptr, &kept, nullptr), 0);
        EXPECT_NEAR(kept, 1, 1e-6);
    }
}

// A conic whose axes are nothing, made so or a circle scaled by zero, is a point: it has no plane, and tells
// so by a zero normal, worked out without an invalid operation that the next check of the floating-point
// state would report, also once turned, moved and read again.
TEST_F(Soundness, AConicWithoutAxesHasAZeroNormal) {
    Owned<> shapes[] = {circle({1, 2, 3}, 2), ellipse({4, 5, 6}, 0, 0)};
    transform(shapes[0], scalingMatrix({0, 0, 0}));
    for (Owned<>& shape : shapes) {
        ASSERT_TRUE(shape);
        transform(shape, tilt());
        EXPECT_TRUE(storesAgainAlike(shape.get()));
        shape = objectFromBytes(storedBytes(shape.get()));
        ASSERT_TRUE(shape);
        hostCheckFloatError();
        EXPECT_EQ(pointAttribute(shape.get(), "normal"), Vec3{});
        EXPECT_EQ(hostCheckFloatError(), 0);
    }
}

} // namespace

// A drag to where no arc passes, or to one whose radius a circle cannot hold, fails the word and leaves the
// arc as it was; a sound drag of the same arc afterwards counts, undoes and redoes, and stores and loads
// again.
TEST_F(Soundness, ADragThatLeavesNoArcFailsAndTheNextOneCounts) {
    const struct {
        const char* maker;
        int handle;
        const char *refusedTo, *soundTo, *boxBefore, *boxAfter;
    } cases[] = {
        {"[0 0] 1 aCircle", 0, "[1e200 0]", "[2 0]", "[[-1 -1 0] [1 1 0]]", "[[-2 -2 0] [2 2 0]]"},
        {"[0 0] [1 1] [2 0] aArc3", 3, "[1 0]", "[1 2]", "[[0 0 0] [2 1 0]]", "[[-0.25 0 0] [2.25 2 0]]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maker);
        standin::reset();
        outputOf(std::string(c.maker) + " aInsert aStore");
        const std::string drag = "aAll 0 get dup " + std::to_string(c.handle) +
                                 " aSelectHandle dup aHandles " + std::to_string(c.handle) + " get ";
        const std::string box = "aAll 0 get aBounds";
        const standin::Outcome refused = outcomeOf(drag + c.refusedTo + " aDrag");
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.message.find("aDrag: it was undone, since a \""), std::string::npos)
            << refused.message;
        EXPECT_NE(refused.message.find("\" refused to move its handles"), std::string::npos)
            << refused.message;
        EXPECT_EQ(resultOf(box), c.boxBefore);

        outputOf(drag + c.soundTo + " aDrag pop");
        EXPECT_EQ(resultOf(box), c.boxAfter);
        outputOf("aUndo");
        EXPECT_EQ(resultOf(box), c.boxBefore);
        outputOf("aRedo");
        EXPECT_EQ(resultOf(box), c.boxAfter);

        const std::optional<Bytes> stored = standin::storeDrawing({});
        ASSERT_TRUE(stored);
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(*stored), std::nullopt);
        EXPECT_EQ(resultOf(box), c.boxAfter);
        EXPECT_TRUE(standin::storeDrawing({}).value() == *stored);
    }
}
