// The stand-in's surface and volume objects.
#include "common/matrix4.h"
#include "common/script_values.h"
#include "host/shapes.h"
#include "host/skelda.h"
#include "host/volume.h"
#include "standin/orvane/document.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/view/recorder.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>
#include <limits>

namespace {

using testing::ElementsAre;

const ModuleSetUp setUp([] {
    skeldaInit();
    volumeInit();
});

// By default a flat square of side 10, with knots that do not run from 0 to 1.
struct Patch {
    int uOrder = 2, uCount = 2;
    std::vector<Vec3> points{{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 10, 0}};
    std::vector<double> weights;
    std::vector<double> uKnots{3, 3, 7, 7}, vKnots{-2, -1, 1, 5};

    Owned<SkeldaObject> make() const {
        SkeldaObject* surface = nullptr;
        const int status = skeldaCreateSurface(uOrder, 2, uCount, 2, points.data(),
                                               weights.empty() ? nullptr : weights.data(), uKnots.data(),
                                               vKnots.data(), 1, 1, &surface);
        EXPECT_EQ(status == 0, surface != nullptr);
        return Owned<SkeldaObject>(surface);
    }
};

// A quarter of a cylinder of radius 1 and height 2.
Patch quarterCylinder() {
    const double w = std::sqrt(0.5);
    return {3,
            3,
            {{1, 0, 0}, {1, 0, 2}, {w, w, 0}, {w, w, 2 * w}, {0, 1, 0}, {0, 1, 2}},
            {1, 1, w, w, 1, 1},
            {0, 0, 0, 4, 4, 4}};
}

// The sides of a square in no order and in both directions; `sides` below 4 leaves it open.
Owned<ObjectList> square(double low, double high, int sides = 4) {
    const Vec3 a{low, low, 0}, b{high, low, 0}, c{high, high, 0}, d{low, high, 0};
    const std::pair<Vec3, Vec3> lines[] = {{a, b}, {c, d}, {a, d}, {c, b}};
    GroupList list;
    for (const auto& [from, to] : std::span(lines, sides)) hostAddToGroupList(hostMakeLineObject(from, to));
    return Owned<ObjectList>(list.release());
}

int trim(SkeldaObject* surface, const Owned<ObjectList>& first, const Owned<ObjectList>& second) {
    const Owned<ObjectList> list(hostMakeObjectList(surface));
    ObjectList* const loops[] = {first.get(), second.get()};
    return igesSkeldaTrim(list.get(), 2, loops);
}

Held<SkeldaObject> frame() {
    const Held surface(Patch().make().release());
    EXPECT_EQ(trim(surface.get(), square(0.1, 0.9), square(0.4, 0.6)), SKELDA_TRIMMED);
    return surface;
}

// Its two squares, and two lines across it that the hole interrupts.
constexpr double kFrameLength = 32 + 8 + 2 * 6;

double drawnLength(ObjectHeader* object) {
    const standin::Recorder recorder;
    hostDrawObject(object);
    return recorder.worldLength();
}

using Surface = HostTest;

TEST_F(Surface, GivesItsDataBackOnTheUnitSquare) {
    const Patch patch = quarterCylinder();
    const auto surface = patch.make();
    int uOrder = 0, vOrder = 0, uCount = 0, vCount = 0;
    Vec3* points = nullptr;
    double *weights = nullptr, *uKnots = nullptr, *vKnots = nullptr;
    ASSERT_EQ(skeldaGetSurfaceData(surface.get(), &uOrder, &vOrder, &uCount, &vCount, &points, &weights,
                                   &uKnots, &vKnots, nullptr, nullptr),
              0);
    EXPECT_EQ(std::tuple(uOrder, vOrder, uCount, vCount), std::tuple(3, 2, 3, 2));
    EXPECT_EQ(std::vector(points, points + 6), patch.points);
    EXPECT_EQ(std::vector(weights, weights + 6), patch.weights);
    EXPECT_THAT(std::vector(uKnots, uKnots + 6), ElementsAre(0, 0, 0, 1, 1, 1));
    EXPECT_THAT(std::vector(vKnots, vKnots + 4), ElementsAre(-0.5, 0, 1, 3));
    freeBlock(points);
    for (double* block : {weights, uKnots, vKnots}) freeBlock(block);

    EXPECT_NEAR(drawnLength(surface.get()), 3 * (kRadiansPerTurn / 4) + 3 * 2, 0.01);
}

TEST_F(Surface, RefusesUnsoundData) {
    void (*const damages[])(Patch&) = {
        [](Patch& p) { p.uOrder = 1; },       [](Patch& p) { p.uOrder = 4; },
        [](Patch& p) { p.uCount = 1 << 30; }, [](Patch& p) { p.uKnots[1] = 1; },
        [](Patch& p) { p.vKnots[2] = -1; },   [](Patch& p) { p.uKnots[0] = NAN; },
        [](Patch& p) { p.weights[2] = 0; },   [](Patch& p) { p.points[5].y = INFINITY; },
    };
    for (const auto& damage : damages) {
        Patch patch = quarterCylinder();
        damage(patch);
        EXPECT_EQ(patch.make(), nullptr) << &damage - damages;
    }
}

TEST_F(Surface, KeepsTheLoopsThatAreSound) {
    const struct {
        Owned<ObjectList> first, second;
        int result, loopCount;
        double length;
    } cases[] = {
        {square(0.1, 0.9), square(0.4, 0.6), SKELDA_TRIMMED, 3, kFrameLength},
        {square(0.1, 0.9), square(0.4, 0.6, 3), SKELDA_LOOPS_DROPPED, 2, 32 + 2 * 8},
        {square(0.1, 0.9, 3), square(0.4, 0.6), SKELDA_OUTER_OPEN, 2, 40 + 8 + 2 * 8},
        {square(0.1, 1.5), square(0.4, 0.6), SKELDA_OUTER_OUTSIDE, 2, 40 + 8 + 2 * 8},
        {square(0, 1, 0), square(0, 1, 0), SKELDA_NO_TRIMMING, 0, 40 + 2 * 10},
    };
    for (const auto& c : cases) {
        const Held surface(Patch().make().release());
        EXPECT_EQ(trim(surface.get(), c.first, c.second), c.result);
        EXPECT_EQ(surface->loopCount, c.loopCount) << c.result;
        EXPECT_EQ(surface->isTrimmed(), c.loopCount > 0);
        EXPECT_NEAR(drawnLength(surface.get()), c.length, 1e-9) << c.result;
    }
}

// Lines round a square of the unit square, as the auto-face module hands its loops over.
std::vector<Owned<>> squareLines(double low, double high) {
    const Vec3 corners[] = {{low, low, 0}, {high, low, 0}, {high, high, 0}, {low, high, 0}};
    std::vector<Owned<>> lines;
    for (int i = 0; i < 4; ++i) lines.emplace_back(hostMakeLineObject(corners[i], corners[(i + 1) % 4]));
    return lines;
}

int setLoops(SkeldaObject* surface, const std::vector<std::vector<Owned<>>>& loops) {
    std::vector<std::vector<ObjectHeader*>> curves;
    for (const std::vector<Owned<>>& loop : loops) {
        std::vector<ObjectHeader*>& got = curves.emplace_back();
        for (const Owned<>& line : loop) got.push_back(line.get());
    }
    std::vector<ObjectHeader* const*> arrays;
    std::vector<int> counts;
    for (const std::vector<ObjectHeader*>& loop : curves) {
        arrays.push_back(loop.data());
        counts.push_back(static_cast<int>(loop.size()));
    }
    const int status =
        skeldaSetTrimLoops(surface, arrays.data(), counts.data(), static_cast<int>(arrays.size()));
    // The caller gives up the count that the module left on each curve.
    for (const std::vector<ObjectHeader*>& loop : curves)
        for (ObjectHeader* curve : loop)
            if (curve->refCount != 0 && curve->refCount != kNeverCounted) --curve->refCount;
    return status;
}

// Loops set again replace those before; a surface that is not sound with them keeps what it had.
TEST_F(Surface, TakesTrimLoopsOnlyWhereItStaysSound) {
    const auto surface = Patch().make();
    std::vector<std::vector<Owned<>>> loops;
    for (const auto& [low, high] : {std::pair{0.0, 1.0}, {0.1, 0.9}, {0.4, 0.6}})
        loops.push_back(squareLines(low, high));
    ASSERT_EQ(setLoops(surface.get(), loops), 0);
    EXPECT_EQ(surface->loopCount, 3);
    loops.pop_back();
    ASSERT_EQ(setLoops(surface.get(), loops), 0);
    EXPECT_EQ(surface->loopCount, 2);
    const Bytes bytes = storedBytes(surface.get());
    const Owned<> read = objectFromBytes(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(storedBytes(read.get()), bytes);

    const SkeldaLoop* const table = surface->loops;
    surface->rows[0].points[0].y = INFINITY;
    loops.push_back(squareLines(0.4, 0.6));
    EXPECT_NE(setLoops(surface.get(), loops), 0);
    EXPECT_EQ(surface->loopCount, 2);
    EXPECT_EQ(surface->loops, table);
    EXPECT_TRUE(surface->isTrimmed());
    surface->rows[0].points[0].y = 0;
    EXPECT_EQ(storedBytes(surface.get()), bytes);
}

// A surface trimmed to the square from `low` to `high` of the unit square.
std::vector<std::vector<Owned<>>> trimmedTo(double low, double high) {
    std::vector<std::vector<Owned<>>> loops;
    loops.push_back(squareLines(0, 1));
    loops.push_back(squareLines(low, high));
    return loops;
}

// The square's sides and its two parameter lines, on the patch of side 10.
double trimmedLength(double low, double high) { return 6 * 10 * (high - low); }

// A surface is drawn, and boxed, by the loops that it has now, through a chain of changes of them and of the
// surface; and each surface made after others were destroyed is drawn by its own loops.
TEST_F(Surface, IsDrawnByTheLoopsItHasNow) {
    const auto surface = Patch().make();
    ASSERT_EQ(setLoops(surface.get(), trimmedTo(0.2, 0.8)), 0);
    EXPECT_NEAR(drawnLength(surface.get()), trimmedLength(0.2, 0.8), 1e-9);
    EXPECT_TRUE(boundsAreNear(boundsOf(surface.get()), {{2, 2, 0}, {8, 8, 0}}));
    ASSERT_EQ(setLoops(surface.get(), trimmedTo(0.1, 0.9)), 0);
    EXPECT_NEAR(drawnLength(surface.get()), trimmedLength(0.1, 0.9), 1e-9);
    EXPECT_TRUE(boundsAreNear(boundsOf(surface.get()), {{1, 1, 0}, {9, 9, 0}}));

    surface->rows[0].points[0].y = INFINITY;
    EXPECT_NE(setLoops(surface.get(), trimmedTo(0.3, 0.7)), 0);
    surface->rows[0].points[0].y = 0;
    EXPECT_NEAR(drawnLength(surface.get()), trimmedLength(0.1, 0.9), 1e-9);

    transformInPlace(surface.get(), translationMatrix({5, 0, 0}));
    const Bounds moved{{6, 1, 0}, {14, 9, 0}};
    EXPECT_TRUE(boundsAreNear(boundsOf(surface.get()), moved));
    const Owned<> read = objectFromBytes(storedBytes(surface.get()));
    ASSERT_TRUE(read);
    const Owned<> copy = duplicate(read.get());
    for (ObjectHeader* same : {static_cast<ObjectHeader*>(surface.get()), read.get(), copy.get()}) {
        EXPECT_NEAR(drawnLength(same), trimmedLength(0.1, 0.9), 1e-9);
        EXPECT_TRUE(boundsAreNear(boundsOf(same), moved));
    }

    skeldaFinishUntrimmed(surface.get(), 1, 1);
    EXPECT_NEAR(drawnLength(surface.get()), 60, 1e-9);
    EXPECT_TRUE(boundsAreNear(boundsOf(surface.get()), {{5, 0, 0}, {15, 10, 0}}));

    for (int i = 0; i < 20; ++i) {
        const double low = 0.01 * (i + 1), high = 1 - 0.02 * i;
        const auto made = Patch().make();
        ASSERT_EQ(setLoops(made.get(), trimmedTo(low, high)), 0);
        EXPECT_NEAR(drawnLength(made.get()), trimmedLength(low, high), 1e-9) << i;
    }
}

// One quarter cylinder of height 1 with its weights, and so its stored points, scaled up to the largest
// doubles, where the weighted sums may round past them; the last also lies on the plane of the largest y. A
// surface is made where every point drawn of it is finite, and then has the box of the unscaled one.
TEST_F(Surface, IsMadeAtTheLimitsWhereItsPictureIsFinite) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const struct {
        double scale, y;
        bool made;
    } cases[] = {
        {1, 0, true},        {kLargest / 4, 0, true}, {kLargest / 2, 0, true}, {kLargest / 1.5, 0, true},
        {kLargest, 0, true}, {1, kLargest, true},
    };
    for (const auto& c : cases) {
        Patch patch = quarterCylinder();
        for (std::size_t i = 0; i < patch.points.size(); ++i) {
            patch.weights[i] *= c.scale;
            patch.points[i] =
                Vec3{patch.points[i].x, patch.points[i].y + c.y, patch.points[i].z / 2} * patch.weights[i];
        }
        const auto surface = patch.make();
        ASSERT_EQ(surface != nullptr, c.made) << c.scale;
        if (!surface) continue;
        const Bounds box = boundsOf(surface.get());
        EXPECT_TRUE(isFinite(box.min) && isFinite(box.max)) << c.scale;
        EXPECT_EQ(box.max.y, 1 + c.y) << c.scale;
        EXPECT_NEAR(box.min.x, 0, 1e-12) << c.scale;
        EXPECT_NEAR(box.max.x, 1, 1e-12) << c.scale;
        EXPECT_NEAR(box.max.z, 1, 1e-12) << c.scale;
    }
}

// A surface of any orders, from its points as they lie (not times their weights).
struct Surface3 {
    int uOrder, vOrder, uCount, vCount;
    std::vector<Vec3> points; // u index outer
    std::vector<double> weights, uKnots, vKnots;

    Owned<SkeldaObject> make() const {
        std::vector<Vec3> weighted = points;
        for (std::size_t i = 0; i < weights.size(); ++i) weighted[i] = points[i] * weights[i];
        SkeldaObject* surface = nullptr;
        EXPECT_EQ(skeldaCreateSurface(uOrder, vOrder, uCount, vCount, weighted.data(),
                                      weights.empty() ? nullptr : weights.data(), uKnots.data(),
                                      vKnots.data(), 4, 4, &surface),
                  0);
        return Owned<SkeldaObject>(surface);
    }

    // The basis functions of one direction by the Cox-de Boor recursion on the knots as given, at `unit` of
    // the unit square.
    static std::vector<double> basis(const std::vector<double>& knots, int order, int count, double unit) {
        const double t = knots[order - 1] + unit * (knots[count] - knots[order - 1]);
        std::vector<double> n(knots.size() - 1);
        for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
            const bool isLastSpan = t == knots[count] && i + 1 == std::size_t(count);
            n[i] = knots[i] <= t && (t < knots[i + 1] || (isLastSpan && knots[i] < knots[i + 1])) ? 1 : 0;
        }
        for (int k = 2; k <= order; ++k)
            for (std::size_t i = 0; i + k < knots.size(); ++i) {
                const double left = knots[i + k - 1] - knots[i], right = knots[i + k] - knots[i + 1];
                n[i] = (left > 0 ? (t - knots[i]) / left * n[i] : 0) +
                       (right > 0 ? (knots[i + k] - t) / right * n[i + 1] : 0);
            }
        n.resize(count);
        return n;
    }
    std::vector<double> uBasis(double u) const { return basis(uKnots, uOrder, uCount, u); }
    std::vector<double> vBasis(double v) const { return basis(vKnots, vOrder, vCount, v); }

    Vec3 pointFrom(const std::vector<double>& bu, const std::vector<double>& bv) const {
        Vec3 sum{};
        double weight = 0;
        for (int i = 0; i < uCount; ++i)
            for (int j = 0; j < vCount; ++j) {
                const double w = (weights.empty() ? 1.0 : weights[i * vCount + j]) * bu[i] * bv[j];
                sum += points[i * vCount + j] * w;
                weight += w;
            }
        return sum / weight;
    }
};

// A rational quadratic arc of radius r about the origin in the plane z = 0, from angle `from` through `turn`
// (below 180 degrees), as its three points and weights.
std::pair<std::vector<Vec3>, std::vector<double>> arc(double r, double from, double turn) {
    const double half = turn / 2, middle = from + half;
    const Vec3 apex = Vec3{std::cos(middle), std::sin(middle), 0} * (r / std::cos(half));
    return {{Vec3{std::cos(from), std::sin(from), 0} * r, apex,
             Vec3{std::cos(from + turn), std::sin(from + turn), 0} * r},
            {1, std::cos(half), 1}};
}

// The surfaces' extremes fall between the samples that its picture takes.
std::vector<Surface3> curvedSurfaces() {
    std::vector<Surface3> surfaces;
    {
        // An arc's surface ruled up to a line above its chord, as a face on an arc and two lines is.
        const double s = 5.6238688587432772;
        auto [points, weights] = arc(s / std::sqrt(2.0), -2.356, 2.9);
        std::vector<Vec3> net;
        std::vector<double> netWeights;
        for (int i = 0; i < 3; ++i) {
            const Vec3 above = i == 1 ? (points[0] + points[2]) / 2 : points[i];
            net.insert(net.end(), {points[i], above + Vec3{0, 0, s}});
            netWeights.insert(netWeights.end(), {weights[i], weights[i]});
        }
        surfaces.push_back({3, 2, 3, 2, net, netWeights, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}});
    }
    {
        // A cubic profile in the plane y = 0 turned a third of a circle about the z axis.
        const Vec3 profile[] = {{1, 0, 0}, {3.1, 0, 0.7}, {0.4, 0, 1.9}, {2.2, 0, 3}};
        const auto [points, weights] = arc(1, 0.3, 2.1);
        Surface3 turned{3, 4, 3, 4, {}, {}, {0, 0, 0, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1}};
        for (int i = 0; i < 3; ++i)
            for (const Vec3& p : profile) {
                turned.points.push_back({points[i].x * p.x, points[i].y * p.x, p.z});
                turned.weights.push_back(weights[i]);
            }
        surfaces.push_back(turned);
    }
    {
        // A bicubic B-spline over uneven knots, not rational.
        Surface3 nurb{
            4, 4, 6, 5, {}, {}, {0, 0, 0, 0, 0.37, 0.52, 1, 1, 1, 1}, {0, 0, 0, 0, 0.61, 1, 1, 1, 1}};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 5; ++j)
                nurb.points.push_back({i + 0.4 * std::sin(7.0 * j), j + 0.3 * std::cos(5.0 * i),
                                       2 * std::sin(1.3 * i + 2.1 * j)});
        surfaces.push_back(nurb);
    }
    return surfaces;
}

bool isWithin(const Bounds& box, const Vec3& point, double slack) {
    return point.x >= box.min.x - slack && point.y >= box.min.y - slack && point.z >= box.min.z - slack &&
           point.x <= box.max.x + slack && point.y <= box.max.y + slack && point.z <= box.max.z + slack;
}

// Dense sampling is the oracle: the box holds every point sampled inside the trimmed region, lies within the
// hull of the control points, and exceeds the sampled extent by little. Each surface is tried whole and
// trimmed to a frame, and again after a turn, which moves the extremes to new places between samples.
TEST_F(Surface, ItsBoxHoldsEveryPointOfItAndLittleMore) {
    constexpr int kSamples = 200;
    const Matrix4 turn = rotationMatrix({1, 2, 3}, 0.7);
    const std::vector<Surface3> surfaces = curvedSurfaces();
    for (std::size_t k = 0; k < surfaces.size(); ++k)
        for (const bool turned : {false, true})
            for (const bool trimmed : {false, true}) {
                Surface3 net = surfaces[k];
                if (turned)
                    for (Vec3& p : net.points) p = transformPoint(turn, p);
                const Held surface(net.make().release());
                ASSERT_TRUE(surface);
                if (trimmed) {
                    ASSERT_EQ(trim(surface.get(), square(0.1, 0.9), square(0.4, 0.6)), SKELDA_TRIMMED);
                }
                const Bounds box = boundsOf(surface.get());
                Bounds hull = boundsOf(net.points.front()), sampled = boundsOf(box.min);
                for (const Vec3& p : net.points) extend(hull, p);
                std::vector<std::vector<double>> uBases, vBases;
                for (int i = 0; i <= kSamples; ++i) {
                    uBases.push_back(net.uBasis(double(i) / kSamples));
                    vBases.push_back(net.vBasis(double(i) / kSamples));
                }
                bool first = true;
                int outside = 0;
                for (int i = 0; i <= kSamples; ++i)
                    for (int j = 0; j <= kSamples; ++j) {
                        const double u = double(i) / kSamples, v = double(j) / kSamples;
                        const bool inFrame = u >= 0.1 && u <= 0.9 && v >= 0.1 && v <= 0.9 &&
                                             !(u > 0.4 && u < 0.6 && v > 0.4 && v < 0.6);
                        if (trimmed && !inFrame) continue;
                        const Vec3 point = net.pointFrom(uBases[i], vBases[j]);
                        sampled = first ? boundsOf(point) : sampled;
                        first = false;
                        extend(sampled, point);
                        outside += !isWithin(box, point, 1e-12);
                    }
                EXPECT_EQ(outside, 0) << k << turned << trimmed;
                const double size = length(sampled.max - sampled.min);
                EXPECT_TRUE(isWithin(hull, box.min, 1e-12) && isWithin(hull, box.max, 1e-12));
                EXPECT_TRUE(isWithin(sampled, box.min, 1e-4 * size) &&
                            isWithin(sampled, box.max, 1e-4 * size))
                    << k << turned << trimmed << ": " << ::testing::PrintToString(box) << " against "
                    << ::testing::PrintToString(sampled);
            }
}

TEST_F(Surface, ACopyMovesOnItsOwn) {
    const auto surface = quarterCylinder().make();
    ObjectHeader* copy = nullptr;
    ASSERT_EQ(hostCopyTransformedObject(surface.get(),
                                        frameMatrix({0, 2, 0}, {-2, 0, 0}, {0, 0, 1}, {5, 5, 5}), &copy),
              0);
    EXPECT_TRUE(boundsAreNear(boundsOf(copy), {{3, 5, 5}, {5, 7, 7}}));
    EXPECT_TRUE(boundsAreNear(boundsOf(surface.get()), {{0, 0, 0}, {1, 1, 2}}));
    dispose(copy);
}

TEST_F(Surface, ATransformBeyondTheRangeOfDoublesChangesNothing) {
    for (const auto& surface : {quarterCylinder().make(), Patch().make()}) {
        const Bytes before = storedBytes(surface.get());
        ObjectHeader* result = surface.get();
        EXPECT_NE(hostTransformObject(result, scalingMatrix({1e308, 1e308, 1e308}), &result, kNoFeedback), 0);
        EXPECT_EQ(storedBytes(surface.get()), before);
    }
}

TEST_F(Surface, IsReadBackWholeOrNotAtAll) {
    const auto surface = frame();
    const Bytes bytes = storedBytes(surface.get());
    const Owned<> read = objectFromBytes(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(storedBytes(duplicate(read.get()).get()), bytes);
    EXPECT_NEAR(drawnLength(read.get()), kFrameLength, 1e-9);
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(objectFromBytes({bytes.data(), size})) << size;
    withEachAllocationFailing([&] {
        objectFromBytes(bytes);
        ObjectHeader* copy = nullptr;
        hostDuplicateObject(surface.get(), &copy);
        dispose(copy);
    });
}

using Volume = HostTest;

TEST_F(Volume, OutlivesItsListsAndActsAsOneObject) {
    ASSERT_TRUE(standin::runScript("[/colorno 3]", {}));
    {
        const OwnedValue attributes = OwnedValue::pop();
        const Owned<ObjectList> curves(hostMakeObjectList(hostMakeCircle({5, 5, 2}, {6, 5, 2}, {0, 0, 1})));
        const Owned<ObjectList> faces(hostMakeObjectList(frame().get()));
        ASSERT_EQ(volumeMake(curves.get(), faces.get(), attributes.get()), OP_OK);
    }
    ASSERT_EQ(standin::drawingObjects().size(), 1u);
    ObjectHeader* volume = standin::drawingObjects()[0];
    EXPECT_EQ(OwnedValue::pop()->object, volume);
    EXPECT_EQ(standin::operandStackText(), "");
    EXPECT_EQ(volume->color, 3);
    EXPECT_NEAR(drawnLength(volume), kFrameLength + kRadiansPerTurn, 0.01);

    // The circle becomes an ellipse.
    ASSERT_EQ(hostTransformObject(volume, scalingMatrix({2, 1, 1}), nullptr, kNoFeedback), 0);
    const Owned<> read = objectFromBytes(storedBytes(volume));
    ASSERT_TRUE(read);
    EXPECT_TRUE(boundsAreNear(boundsOf(duplicate(read.get()).get()), {{2, 1, 0}, {18, 9, 2}}));

    // The ellipse could take this scale, the surface not, and so neither changes.
    const Bytes before = storedBytes(volume);
    EXPECT_NE(hostTransformObject(volume, scalingMatrix({1e307, 1, 1}), nullptr, kNoFeedback), 0);
    EXPECT_EQ(storedBytes(volume), before);

    EXPECT_EQ(volumeMake(nullptr, nullptr, nullptr), OP_NOTHING);
    EXPECT_EQ(standin::operandStackText(), "null");
}

// A volume takes its faces as their own test leaves them, and asks its curves for their boxes. Faces near the
// largest doubles (one on the plane of the largest y, one with weights whose box only drawing it tells) keep
// their boxes through a chain of changes of their volume and a refused one, and the volume is stored alike
// after each; a curve whose box is not finite is refused.
TEST_F(Volume, KeepsItsFacesBoxesThroughAChainOfChanges) {
    constexpr double y = std::numeric_limits<double>::max();
    Patch far = quarterCylinder(), heavy = quarterCylinder();
    for (std::size_t i = 0; i < far.points.size(); ++i) {
        far.points[i].y = y * far.weights[i];
        heavy.weights[i] *= y / 2;
        heavy.points[i] *= y / 2;
    }
    {
        auto farFace = far.make(), heavyFace = heavy.make();
        ASSERT_TRUE(farFace && heavyFace);
        const Owned<ObjectList> faces(standin::makeList(
            std::array<ObjectHeader*, 3>{farFace.release(), heavyFace.release(), frame().get()}));
        const Owned<ObjectList> curves(hostMakeObjectList(hostMakeCircle({5, 5, 2}, {6, 5, 2}, {0, 0, 1})));
        ASSERT_EQ(volumeMake(curves.get(), faces.get(), nullptr), OP_OK);
    }
    ObjectHeader* volume = OwnedValue::pop()->object;
    standin::closeUndoStep();
    const Bounds made = boundsOf(volume);
    EXPECT_EQ(made.max.y, y);
    const Bytes madeBytes = storedBytes(volume);

    ASSERT_EQ(hostTransformObject(volume, scalingMatrix({0.5, 0.5, 0.5}), nullptr, kNoFeedback), 0);
    standin::closeUndoStep();
    const Bounds moved = boundsOf(volume);
    EXPECT_TRUE(boundsAreNear(moved, {made.min * 0.5, made.max * 0.5}));
    const Bytes movedBytes = storedBytes(volume);

    ASSERT_TRUE(standin::undo());
    volume = standin::drawingObjects().at(0);
    EXPECT_EQ(boundsOf(volume), made);
    EXPECT_EQ(storedBytes(volume), madeBytes);
    ASSERT_TRUE(standin::redo());
    volume = standin::drawingObjects().at(0);
    EXPECT_EQ(boundsOf(volume), moved);
    const Bytes saved = storedBytes(volume);
    EXPECT_EQ(saved, movedBytes);
    const Owned<> read = objectFromBytes(saved);
    ASSERT_TRUE(read);
    EXPECT_EQ(boundsOf(read.get()), moved);
    EXPECT_EQ(storedBytes(read.get()), saved);
    EXPECT_NE(hostTransformObject(volume, scalingMatrix({4, 4, 4}), nullptr, kNoFeedback), 0);
    EXPECT_EQ(boundsOf(volume), moved);
    EXPECT_EQ(storedBytes(volume), saved);

    auto* line = static_cast<LineObject*>(hostMakeLineObject({0, 0, 0}, {1, 1, 0}));
    line->end->x = INFINITY;
    const Owned<ObjectList> faces(hostMakeObjectList(frame().get()));
    const Owned<ObjectList> curves(hostMakeObjectList(line));
    EXPECT_EQ(volumeMake(curves.get(), faces.get(), nullptr), ERR_RANGE);
    EXPECT_EQ(standin::operandStackText(), "null");
    EXPECT_EQ(standin::drawingObjects().size(), 1u);
}

// A quarter cylinder on the plane of the largest y: its points are finite, and so are the points worked out
// between them, which rounding would take past the largest double. It is made there and moved there, and is
// stored and read back.
TEST_F(Surface, KeepsItsPointsFiniteNearTheLargestDoubles) {
    constexpr double y = std::numeric_limits<double>::max();
    Patch far = quarterCylinder();
    for (std::size_t i = 0; i < far.points.size(); ++i) far.points[i].y = y * far.weights[i];
    const auto near = quarterCylinder().make();
    ObjectHeader* moved = near.get();
    ASSERT_EQ(hostTransformObject(moved, translationMatrix({0, y, 0}), &moved, kNoFeedback), 0);
    for (ObjectHeader* surface : {static_cast<ObjectHeader*>(far.make().release()), moved}) {
        const Bounds box = boundsOf(surface);
        EXPECT_TRUE(isFinite(box.min) && isFinite(box.max));
        EXPECT_EQ(box.max.y, y);
        const Bytes bytes = storedBytes(surface);
        const Owned<> read = objectFromBytes(bytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(storedBytes(read.get()), bytes);
        if (surface != moved) dispose(surface);
    }
}

// A net of points in the plane z = height × the largest double, every weight the largest double too: where
// the weighted sums round past it, a point worked out is inf / inf.
Owned<SkeldaObject> heavyNet(int order, const std::vector<double>& knots, double height, int lines) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const int count = static_cast<int>(knots.size()) - order;
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) points.push_back(Vec3{0.1 * i, 0.1 * j, height} * kLargest);
    const std::vector<double> weights(points.size(), kLargest);
    SkeldaObject* surface = nullptr;
    skeldaCreateSurface(order, order, count, count, points.data(), weights.data(), knots.data(), knots.data(),
                        lines, lines, &surface);
    return Owned<SkeldaObject>(surface);
}

const std::vector<double> kBezier{0, 0, 0, 1, 1, 1};
const std::vector<double> kUneven{0, 0, 0.31, 1, 1};

// Whether every point that the object draws is a number.
bool drawsNumbers(ObjectHeader* object) { return !std::isnan(drawnLength(object)); }

// A face is made, trimmed, moved and finished only where every point that it draws, and its box, is a number;
// a change that would draw one that is not leaves it as it was. A volume of such faces is sound with them.
TEST_F(Surface, StaysDrawnInNumbersThroughEveryChangeNearTheLargestDoubles) {
    // Its box's lines meet a point that is no number; the bilinear patch's meet none.
    EXPECT_FALSE(heavyNet(2, kUneven, 1, 1));
    EXPECT_TRUE(heavyNet(2, {0, 0, 1, 1}, 1, 6));
    // Two lines of its own meet one, which its box's lines do not.
    EXPECT_FALSE(heavyNet(3, kBezier, 1, 2));
    Owned<SkeldaObject> lined = heavyNet(3, kBezier, 1, 1);
    ASSERT_TRUE(lined);
    const Bytes made = storedBytes(lined.get());
    skeldaFinishUntrimmed(lined.get(), 2, 2);
    EXPECT_EQ(lined->uLines, 1);
    EXPECT_EQ(storedBytes(lined.get()), made);

    // Sound within its loops, once moved; whole, it would not be.
    Owned<SkeldaObject> trimmed = heavyNet(2, kUneven, 0.5, 1);
    ASSERT_TRUE(trimmed);
    ASSERT_EQ(setLoops(trimmed.get(), trimmedTo(0.5, 0.62)), 0);
    ObjectHeader* moved = trimmed.get();
    ASSERT_EQ(hostTransformObject(moved, scalingMatrix({1, 1, 2}), &moved, kNoFeedback), 0);
    const Bytes movedBytes = storedBytes(trimmed.get());
    skeldaFinishUntrimmed(trimmed.get(), 1, 1);
    EXPECT_TRUE(trimmed->isTrimmed());
    EXPECT_EQ(storedBytes(trimmed.get()), movedBytes);

    // An ordinary face loses its loops.
    Owned<SkeldaObject> ordinary = Patch().make();
    ASSERT_EQ(setLoops(ordinary.get(), trimmedTo(0.2, 0.8)), 0);
    skeldaFinishUntrimmed(ordinary.get(), 1, 1);
    EXPECT_FALSE(ordinary->isTrimmed());
    EXPECT_NEAR(drawnLength(ordinary.get()), 60, 1e-9);

    const Owned<ObjectList> faces(standin::makeList(
        std::array<ObjectHeader*, 3>{lined.release(), trimmed.release(), ordinary.release()}));
    ASSERT_EQ(volumeMake(nullptr, faces.get(), nullptr), OP_OK);
    ObjectHeader* volume = OwnedValue::pop()->object;
    EXPECT_TRUE(drawsNumbers(volume));
    EXPECT_TRUE(storesAndLoadsAlike(volume));
}

// The IGES import marks the outer loop once the surface is trimmed: the first loop, or the square's border
// where every loop is a hole. A trim is kept only where the surface is sound either way.
TEST_F(Surface, IsTrimmedOnlyWhereItIsSoundWhicheverLoopIsMarkedOuter) {
    const struct {
        double low, high;
        bool kept;
    } cases[] = {{0.25, 0.75, true}, {0.677, 0.727, false}};
    for (const auto& c : cases) {
        const Held surface(heavyNet(3, kBezier, 1, 1).release());
        ASSERT_TRUE(surface);
        const Bytes before = storedBytes(surface.get());
        const Owned<ObjectList> list(hostMakeObjectList(surface.get()));
        const Owned<ObjectList> loop = square(c.low, c.high);
        ObjectList* const loops[] = {loop.get()};
        const int result = igesSkeldaTrim(list.get(), 1, loops);
        EXPECT_EQ(result == SKELDA_TRIMMED, c.kept) << c.low;
        if (!c.kept) {
            EXPECT_EQ(storedBytes(surface.get()), before);
            continue;
        }
        for (const bool borderIsOuter : {false, true}) {
            surface->loops[0].setOuter(borderIsOuter);
            surface->loops[1].setOuter(!borderIsOuter);
            EXPECT_TRUE(drawsNumbers(surface.get())) << borderIsOuter;
            EXPECT_TRUE(storesAndLoadsAlike(surface.get())) << borderIsOuter;
        }
    }
}

} // namespace
