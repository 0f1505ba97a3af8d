// Boundaries and their simplification, on whole pixels.
#include "rastervector/boundaries.h"
#include "rastervector/reduce.h"
#include "rastervector/simplify.h"
#include "rastervector/tracked_memory.h"
#include "tests/rastervector/artwork.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

using namespace artwork;
using namespace rastervector;

namespace {

using Chain = std::vector<Pixel>;
using ContourTest = HostTest;

// Checks the tracing of ink boundaries and the steps that thin a chain of pixels, by exact counts
// and coordinates. A picture goes through boundariesOf, which lays out the ink and gives back a
// copy of each chain; the tests then look at the chains or pass them to simplified, withoutSpikes
// or midpointChain. A traced chain is closed by repeating its first point, and its coordinates are
// those of the padded raster, where the picture's top left pixel is (8, 2).
Picture drawn(const std::vector<std::string>& rows) {
    return {static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), [=](double x, double y) {
                // The last string is row 0, because y counts upwards; the casts drop the half that
                // isInk adds.
                return rows[rows.size() - 1 - static_cast<int>(y)][static_cast<int>(x)] == '#';
            }};
}

std::vector<Chain> boundariesOf(const Picture& picture, bool cornersOnly = false, int capacity = 5000) {
    const MonoDib dib = picture.dib();
    const auto ink = monoDibToTraceRaster(dib);
    Bytes marks(Raster::sizeFor(dib.paddedWidth(), dib.height));
    Chain buffer(capacity);
    std::vector<Chain> found;
    findBoundaries(
        {{ink.get(), dib.paddedWidth(), dib.height},
         {marks.data(), dib.paddedWidth(), dib.height},
         buffer,
         cornersOnly,
         [&](const Contour& contour) { found.emplace_back(contour.points.begin(), contour.points.end()); }});
    return found;
}

Chain copyOf(std::span<const Pixel> points) { return {points.begin(), points.end()}; }

TEST_F(ContourTest, AWalkKeepsToThePaperThatTouchesTheInk) {
    EXPECT_EQ(boundariesOf(drawn({"#"})), (std::vector<Chain>{{{9, 2}, {8, 1}, {7, 2}, {8, 3}, {9, 2}}}));
    const Picture bar{100, 3, [](double, double) { return true; }};
    // There are 100 paper pixels above and 100 below, 3 on either side, and the start once more:
    // 200 + 6 + 1 = 207.
    EXPECT_EQ(boundariesOf(bar).at(0).size(), 207U);
    EXPECT_EQ(boundariesOf(bar, true).at(0),
              (Chain{{108, 2}, {107, 1}, {8, 1}, {7, 2}, {7, 4}, {8, 5}, {107, 5}, {108, 4}, {108, 2}}));
}

TEST_F(ContourTest, EachBoundaryIsFoundOnce) {
    // In the third picture the outer edge, the inside of the ring and the lone pixel make 3.
    const std::pair<std::vector<std::string>, std::size_t> cases[] = {
        {{"..."}, 0},
        {{"###", "#.#", "###"}, 1}, // a hole of one pixel has no chain
        {{"#######", "#.....#", "#.....#", "#..#..#", "#.....#", "#.....#", "#######"}, 3},
        {{"#..", ".#.", "..#"}, 3}, // ink holds together only by its edges
        {{"#....", "#..#.", "#....", "#....", "#####"}, 2},
    };
    for (const auto& [rows, count] : cases) EXPECT_EQ(boundariesOf(drawn(rows)).size(), count) << rows[0];
}

TEST_F(ContourTest, AnInnerBoundaryThatIsTooLongHasItsOwnCode) {
    // The second shape begins within the box of the first.
    const Picture shapes{
        40, 5, [](double x, double y) { return x < 1 || (y < 1 && x < 6) || (x > 3 && y > 3 && y < 4); }};
    // The bar is 36 pixels long and one high, so its chain has 2 × 36 + 2 + 1 = 75 points; 78
    // places are enough and 77 are not.
    EXPECT_EQ(boundariesOf(shapes, false, 78).size(), 2U);
    EXPECT_THAT(
        [&] { boundariesOf(shapes, false, 77); },
        testing::Throws<FatalError>(testing::FieldsAre(FatalCode::InnerTooLong, FatalPlace::AtEitherEnd)));
}

// Ink that grows pixel by pixel, each joined by an edge, and only where that encloses no paper.
Picture grownShape(unsigned seed, int& inkCount) {
    constexpr int kSide = 16;
    constexpr int kAround[] = {1, 1 + kSide, kSide, kSide - 1, -1, -1 - kSide, -kSide, 1 - kSide};
    std::mt19937 random(seed);
    std::vector<bool> ink(kSide * kSide);
    ink[kSide * kSide / 2 + kSide / 2] = true;
    for (unsigned tries = 0; tries < 15 * seed; ++tries) {
        // Drawing the column in a declarator of its own settles the order of the two random calls,
        // which a single expression would leave open. Both stay within 1 to 14, so all eight
        // neighbours exist.
        const int column = 1 + random() % (kSide - 2), at = column + kSide * (1 + random() % (kSide - 2));
        int inkRuns = 0;
        // Counts the changes from ink to paper round the pixel. Just one means a single run of
        // ink, so filling the pixel joins no two arms and closes in no paper.
        for (int i = 0; i < 8; ++i) inkRuns += ink[at + kAround[i]] && !ink[at + kAround[(i + 1) % 8]];
        if (inkRuns == 1 && (ink[at - 1] || ink[at + 1] || ink[at - kSide] || ink[at + kSide]))
            ink[at] = true;
    }
    inkCount = static_cast<int>(std::ranges::count(ink, true));
    return {kSide, kSide,
            [=](double x, double y) { return ink[static_cast<int>(y) * kSide + static_cast<int>(x)]; }};
}

TEST_F(ContourTest, ThePixelEdgePolygonHasTheAreaOfTheInk) {
    for (unsigned seed = 0; seed < 100; ++seed) {
        int inkCount = 0;
        std::vector<Chain> chains = boundariesOf(grownShape(seed, inkCount));
        ASSERT_EQ(chains.size(), 1U) << seed;
        TraceRun run{.mode = TraceMode::PixelEdges};
        Chain buffer(1000);
        const std::span<Pixel> polygon = simplified(run, chains[0], buffer);
        std::int64_t twiceArea = 0;
        for (std::size_t i = 1; i < polygon.size(); ++i) {
            EXPECT_EQ(dot(polygon[i] - polygon[i - 1], polygon[i] - polygon[i - 1]), 1) << seed;
            // The walk runs the way that makes the usual sum negative, so the factors are swapped.
            // One pixel gives 2.
            twiceArea += cross(polygon[i], polygon[i - 1]);
        }
        EXPECT_EQ(twiceArea, 2 * inkCount) << seed;
    }
}

TEST_F(ContourTest, ThePixelEdgePolygonLiesHalfAPixelLeftAndUp) {
    TraceRun run{.mode = TraceMode::PixelEdges};
    Chain chain = boundariesOf(drawn({"#"})).at(0), buffer(10);
    // These midpoints surround (0, 1), while the pixel's own centre is at (0.5, 0.5).
    EXPECT_THAT(midpointChain(simplified(run, chain, buffer), 5),
                testing::ElementsAre(Vec3{0.5, 1, 0}, Vec3{0, 1.5, 0}, Vec3{-0.5, 1, 0}, Vec3{0, 0.5, 0},
                                     Vec3{0.5, 1, 0}));
}

TEST_F(ContourTest, SpecksAreDropped) {
    TraceRun run{.mode = TraceMode::Corners};
    for (const auto& [height, kept] : {std::pair{1, 0U}, {2, 5U}}) {
        // The repeated corner goes too, so the box 2 high keeps 5 of its 6 points, while the one 1
        // high vanishes.
        Chain box{{0, 0}, {5, 0}, {5, 0}, {5, height}, {0, height}, {0, 0}};
        EXPECT_EQ(simplified(run, box, {}).size(), kept);
    }
}

TEST_F(ContourTest, SpikesAreRemoved) {
    // A point goes where the path turns straight back, as at (4, 0) in the first case, but not
    // where it runs straight on. At the end of a chain the tip goes and the repeated closing point
    // stays.
    const std::pair<Chain, Chain> cases[] = {
        {{{0, 0}, {4, 0}, {2, 0}, {2, 5}, {0, 0}}, {{0, 0}, {2, 0}, {2, 5}, {0, 0}}},
        {{{0, 0}, {4, 0}, {6, 0}, {2, 5}, {0, 0}}, {{0, 0}, {4, 0}, {6, 0}, {2, 5}, {0, 0}}},
        {{{0, 0}, {3, 0}, {4, 1}, {3, 0}, {2, 5}, {0, 0}}, {{0, 0}, {3, 0}, {2, 5}, {0, 0}}},
        {{{0, 0}, {3, 0}, {2, 5}, {0, 0}, {-1, 0}, {0, 0}}, {{0, 0}, {3, 0}, {2, 5}, {0, 0}, {0, 0}}},
    };
    for (const auto& [chain, expected] : cases) EXPECT_EQ(withoutSpikes(chain), expected);
    EXPECT_TRUE(midpointChain(Chain{{1, 1}}, 5).empty());

    // A walk begins beside the first ink of its top row and leaves upwards, so it never begins on the tip
    // of a spike: a slot of paper at its start is walked last, and its tip goes.
    for (const bool cornersOnly : {false, true}) {
        const Chain traced = boundariesOf(drawn({"#.#", "#.#", "###"}), cornersOnly).at(0);
        EXPECT_EQ(traced.front(), (Pixel{9, 2}));
        ASSERT_GE(traced.size(), 3U);
        EXPECT_EQ(Chain(traced.end() - 3, traced.end()), (Chain{{9, 2}, {9, 3}, {9, 2}}));
        const Chain kept = withoutSpikes(traced);
        EXPECT_EQ(kept.size(), traced.size() - 1);
        EXPECT_EQ(std::ranges::count(kept, Pixel{9, 3}), 0);
    }
}

TEST_F(ContourTest, ReductionKeepsTheChunkEndsAndWhatStandsOut) {
    const auto reducedLine = [](int count, const std::function<void(Chain&)>& disturb, double tolerance) {
        Chain line;
        for (int x = 0; x < count; ++x) line.push_back({x, 0});
        disturb(line);
        return copyOf(reducePolyline(line, tolerance));
    };
    for (const int count : {17, 18, 40'000}) {
        const Chain kept = reducedLine(count, [](Chain&) {}, 1);
        ASSERT_EQ(kept.size(), 17U);
        // There are sixteen chunks of count / 16 points, and the last also takes the remainder:
        // 40,000 gives 2500 each, so the last begins at 37,500 and ends at 39,999.
        EXPECT_EQ(kept[15].x, count / 16 * 15);
        EXPECT_EQ(kept[16].x, count - 1);
    }

    // Lies between the chunk ends 10 and 20. It stands out by exactly 1, which a tolerance of 1
    // keeps and one of 2 drops.
    const auto bump = [](Chain& line) { line[15].y = 1; };
    EXPECT_THAT(reducedLine(160, bump, 1), testing::Contains(Pixel{15, 1}));
    EXPECT_EQ(reducedLine(160, bump, 2).size(), 17U);
    // The first chunk now ends where it begins, so its chord has no direction; (9, 0), the
    // farthest from that point, must still be kept.
    const auto loop = [](Chain& line) { line[10] = line[0]; };
    EXPECT_THAT(reducedLine(160, loop, 1), testing::Contains(Pixel{9, 0}));
}

TEST_F(ContourTest, OnlyTrackedBlocksAreFreed) {
    EXPECT_EQ(trackedAlloc(0), nullptr);
    // Another block is tracked while the stray pointer is passed in, so the refusal does not rest
    // on there being no blocks at all.
    const TrackedArray<char> kept(static_cast<char*>(trackedAlloc(8)));
    int other = 0;
    trackedFree(&other);
    EXPECT_EQ(standin::reports().debugLog, "Bad Free! I Can't");
}

} // namespace
