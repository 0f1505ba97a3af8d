// From a BMP file through the operator, against the shapes that the pictures were made from.
#include "common/script_values.h"
#include "rastervector/trevik.h"
#include "standin/orvane/modules.h"
#include "tests/rastervector/artwork.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

using namespace artwork;
using testing::HasSubstr;

namespace {

// Each test makes a bitmap from a known shape, has it traced into splines and measures the curves
// against that shape. For this a shape becomes a Picture, then the bytes of a BMP file, which
// import() brings into the drawing through the script operator aImport. trace() runs tsmTREVIK on
// the resulting object, and samplesOf() turns the curves into points that can be compared by
// distance or area. The noise test instead hands its bits straight to traceDib(). The drawing, the
// layers, the operand stack and the reports are shared with the host, so steps within a test
// depend on their order, and some call standin::reset() to start afresh.
const ModuleSetUp setUp([] {
    standin::loadModule("spline");
    standin::loadModule("Pavro");
    trevikInit();
});

using Polygon = std::vector<Vec3>;
using Colors = std::array<int, 2>;

constexpr Colors kBlackAndWhite{0x000000, 0xFFFFFF};

// Writes the 54 header bytes as "BM" and thirteen little-endian 32-bit words, then the colours and
// the rows. The two 16-bit fields for planes and bit count share one word, 1 | bitCount << 16.
// With two colours the pixels begin at 54 + 8 = 62. The caller must supply rows already padded to
// four bytes, since they are copied as they are.
Bytes bmpFile(int width, int height, int bitCount, std::span<const int> colors,
              std::span<const std::uint8_t> rows) {
    const int offset = 54 + static_cast<int>(colors.size_bytes()), size = static_cast<int>(rows.size());
    std::vector<int> words{offset + size, 0, offset, 40, width, height, 1 | bitCount << 16, 0,
                           size,          0, 0,      0,  0};
    words.insert(words.end(), colors.begin(), colors.end());
    Bytes file{'B', 'M'};
    for (const int word : words)
        for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<std::uint8_t>(word >> shift));
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

Bytes bmpFile(const Picture& picture, const Colors& colors = kBlackAndWhite) {
    const MonoDib dib = picture.dib();
    // The row one past the last serves only as the end of the span, so the rows must lie one after
    // another in memory.
    return bmpFile(dib.width, dib.height, 1, colors, {dib.row(0), dib.row(dib.height)});
}

// Takes 100 points from each curve at parameters 0 to 0.99. The end point is left out because in a
// closed outline the next curve starts there. Points of separate outlines run on into one polygon,
// so an area taken from them means something only where there is a single outline.
Polygon samplesOf(const Traced& traced) {
    Polygon samples;
    for (const SplineRec* curve : traced.curves())
        for (int i = 0; i < 100; ++i) EvalSpline(curve, i / 100.0, 0, 1, samples.emplace_back().data());
    return samples;
}

// Half the sum of the cross products of neighbouring points, positive when the polygon runs
// counterclockwise. Comparing it with a positive area therefore checks the direction of the trace
// as well as its size.
double areaOf(const Polygon& polygon) {
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        twice += cross(polygon[i], polygon[(i + 1) % polygon.size()]).z;
    return twice / 2;
}

// Measures one way only: how far the worst sample lies from the nearest edge of the outline. No
// samples give 0, so an empty trace passes unless something else is checked; an empty outline with
// samples gives infinity.
double farthestFrom(const Polygon& outline, const Polygon& samples) {
    double farthest = 0;
    for (const Vec3& sample : samples) {
        double nearest = INFINITY;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vec3 a = outline[i], b = outline[(i + 1) % outline.size()];
            // Clamping keeps the nearest point on the edge itself rather than on the line that
            // extends it.
            const double t = std::clamp(dot(sample - a, b - a) / lengthSquared(b - a), 0.0, 1.0);
            nearest = std::min(nearest, distance(sample, lerp(a, b, t)));
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

Picture filled(int width, int height, const Polygon& outline) {
    // The outline is captured by value because the returned Picture outlives the caller's
    // argument.
    return {width, height, [=](double x, double y) {
                bool inside = false;
                for (std::size_t i = 0; i < outline.size(); ++i) {
                    const Vec3 a = outline[i], b = outline[(i + 1) % outline.size()];
                    // A point is inside when a ray towards greater x crosses an odd number of
                    // edges. Since one end must be above y and the other not, a vertex is not
                    // counted twice, and a horizontal edge is passed over before its zero height
                    // could be divided by.
                    inside ^= (a.y > y) != (b.y > y) && x < a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
                }
                return inside;
            }};
}

Polygon transformed(Polygon polygon, const Matrix4& matrix) {
    for (Vec3& point : polygon) point = transformPoint(matrix, point);
    return polygon;
}

Polygon letterL(double width, double height, double stroke) {
    return {{0, 0, 0},           {width, 0, 0},       {width, stroke, 0},
            {stroke, stroke, 0}, {stroke, height, 0}, {0, height, 0}};
}

class TracingTest : public HostTest {
protected:
    // The object's frame is the box.
    BitmapObjectRecord* import(const Bytes& file, const Bounds& box) {
        const std::string path = scratchFile("picture.bmp");
        EXPECT_TRUE(writeFile(path.c_str(), file));
        outputOf("(" + std::filesystem::path(path).generic_string() + ") aImport pop");
        auto* bitmap = static_cast<BitmapObjectRecord*>(standin::drawingObjects().back());
        // The record keeps its corners in another order than cornerOf numbers them: corners[0]
        // takes corner 2 and corners[3] takes corner 0.
        for (int i = 0; const int corner : {2, 3, 1, 0}) bitmap->corners[i++] = cornerOf(box, corner);
        return bitmap;
    }

    // One unit to the pixel.
    BitmapObjectRecord* import(const Picture& picture, const Colors& colors = kBlackAndWhite) {
        return import(bmpFile(picture, colors), {{}, {1.0 * picture.width, 1.0 * picture.height, 0}});
    }

    // Pushes the bitmap first, then 7 and the mode, as the operator's operands. The operator
    // leaves the curves with the status on top, so the status has to be popped first.
    static Traced trace(ObjectHeader* bitmap, int mode) {
        pushObjects(bitmap);
        outputOf("7 " + std::to_string(mode) + " tsmTREVIK");
        const OwnedValue status = OwnedValue::pop(), curves = OwnedValue::pop();
        return {Held(static_cast<ObjectList*>(curves->object)), static_cast<int>(realOf(*status).value())};
    }
};

TEST_F(TracingTest, ADiscIsOneClosedPieceJustOutsideItsCircle) {
    const Traced traced = trace(import(ring(50)), 0);
    EXPECT_EQ(traced.status, 0);
    ASSERT_EQ(traced.curves().size(), 1U);
    EXPECT_EQ(closedOutlines(traced.curves()), 1);
    // The samples must lie 50 to 51 from the centre, so none cuts into the disc. A circle of
    // radius 50.5 has 1.02 times the disc's area, which the tolerance of 0.03 below allows.
    for (const Vec3& sample : samplesOf(traced)) EXPECT_NEAR(distance(sample, {60, 60, 0}), 50.5, 0.5);
    EXPECT_NEAR(areaOf(samplesOf(traced)) / (std::numbers::pi * 50 * 50), 1, 0.03);

    const SplineRec& curve = *traced.curves().front();
    EXPECT_EQ(std::tuple(curve.color, curve.dashPattern(), curve.layer, curve.lineWidth),
              std::tuple(5, 0, 1, 0.1F));
    EXPECT_TRUE(curve.isInterpolating() && curve.control);
    EXPECT_EQ(standin::reports().debugLog, "-------- end scaling \n");
}

TEST_F(TracingTest, ARingIsTwoOutlinesInEveryMode) {
    ObjectHeader* bitmap = import(ring(50, 25));
    // The break requested here must not cut a trace short: modes 0 to 5 still have to give both
    // outlines.
    standin::requestUserBreakAfter(0);
    for (int mode = 0; mode <= 5; ++mode) EXPECT_EQ(closedOutlines(trace(bitmap, mode).curves()), 2) << mode;
    EXPECT_EQ(samplesOf(trace(bitmap, 5)), samplesOf(trace(bitmap, 0)));
    // A bit above the low sixteen leaves the result of mode 3 unchanged.
    EXPECT_EQ(samplesOf(trace(bitmap, 0x10003)), samplesOf(trace(bitmap, 3)));
    EXPECT_NE(samplesOf(trace(bitmap, 4)), samplesOf(trace(bitmap, 3)));
}

TEST_F(TracingTest, CornersStaySharp) {
    // The shapes are centred on the origin so that the rotation turns them in place; the shift by
    // 80 then puts them in the middle of the 160 by 160 picture.
    const Polygon square{{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
    for (const Polygon& shape : {square, transformed(square, rotationMatrix({0, 0, 1}, 30 / 360.0)),
                                 transformed(letterL(120, 120, 30), translationMatrix({-60, -60, 0}))}) {
        const Polygon outline = transformed(shape, translationMatrix({80, 80, 0}));
        ObjectHeader* bitmap = import(filled(160, 160, outline));
        for (const int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "from " << shape.front() << " in mode " << mode);
            const Traced traced = trace(bitmap, mode);
            // At least one curve to a side, four for the squares and six for the L.
            EXPECT_GE(traced.curves().size(), outline.size());
            EXPECT_EQ(closedOutlines(traced.curves()), 1);
            EXPECT_LE(farthestFrom(outline, samplesOf(traced)), 2);
            EXPECT_NEAR(areaOf(samplesOf(traced)) / areaOf(outline), 1, 0.05);
        }
    }
}

TEST_F(TracingTest, InkOnTheBordersLandsWhereTheFrameIs) {
    // Rows of a DIB are padded to 32 bits: 31 and 32 pixels fit in four bytes, while 33 need
    // eight.
    for (const int width : {31, 32, 33}) {
        const Polygon outline = letterL(width, 40, 12);
        const Traced traced =
            trace(import(bmpFile(filled(width, 40, outline)), {{100, -7, 3}, {100.0 + 2 * width, 13, 3}}), 0);
        EXPECT_EQ(closedOutlines(traced.curves()), 1) << width;
        Polygon inPixels = samplesOf(traced);
        // The frame lies at z = 3, and so do the curves.
        for (Vec3& point : inPixels) point = {(point.x - 100) / 2, (point.y + 7) * 2, point.z - 3};
        EXPECT_LE(farthestFrom(outline, inPixels), 2) << width;
        // The reverse check finds a corner of the letter that the curves miss, and fails on an
        // empty trace, which the check above would pass.
        EXPECT_LE(farthestFrom(inPixels, outline), 2) << width;
    }
}

// Tracing follows the picture: the curves of a turned, mirrored, lifted or tilted picture are those of the
// upright one moved alike, and they stay so through an undo and a redo of the picture's move and a store and
// load of the drawing.
TEST_F(TracingTest, TheCurvesLieOnThePictureAsItStands) {
    const Bytes file = bmpFile(filled(40, 30, letterL(40, 30, 8)));
    const Polygon upright = samplesOf(trace(import(file, {{}, {40, 30, 0}}), 0));
    // Matrices are written row by row: this one takes (x, y) to (3 - y, x - 2), so the corner (40,
    // 30) goes to (-27, 38).
    const Matrix4 quarterTurn{{0, -1, 0, 3, 1, 0, 0, -2, 0, 0, 1, 0, 0, 0, 0, 1}};
    const Matrix4 mirror{{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    const Matrix4 aboutY = rotationMatrix({0, 1, 0}, 0.25);
    const Matrix4 shear{{1, 0.5, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    for (const Matrix4& move : {quarterTurn, mirror, translationMatrix({0, 0, 5}), aboutY, shear}) {
        SCOPED_TRACE(testing::Message()
                     << "moved by " << columnOf(move, 0) << columnOf(move, 1) << columnOf(move, 3));
        standin::reset();
        BitmapObjectRecord* bitmap = import(file, {{}, {40, 30, 0}});
        const auto expectMoved = [&](const Matrix4& matrix, std::string_view step) {
            // Looks the bitmap up anew because loading the drawing replaces its objects. It stays
            // the last one, as the traced curves are not inserted.
            const Polygon traced = samplesOf(trace(standin::drawingObjects().back(), 0));
            ASSERT_EQ(traced.size(), upright.size()) << step;
            double farthest = 0;
            for (std::size_t i = 0; i < traced.size(); ++i)
                farthest = std::max(farthest, distance(traced[i], transformPoint(matrix, upright[i])));
            EXPECT_LT(farthest, 1e-9) << step;
        };
        // The first trace makes the curves' layer, in a step of its own.
        expectMoved(kIdentityMatrix, "upright");
        pushObjects(bitmap);
        std::ostringstream script;
        // Seventeen significant digits carry a double through text unchanged; the default six
        // could exceed the tolerance of 1e-9.
        script.precision(17);
        // aStore comes before the transform so that the single aUndo below takes back the move and
        // leaves the import.
        script << "/p exch def aStore p [";
        for (const double element : move.elements) script << element << ' ';
        script << "] aTransform";
        outputOf(script.str());
        expectMoved(move, "moved");
        outputOf("aUndo");
        expectMoved(kIdentityMatrix, "undone");
        outputOf("aRedo");
        expectMoved(move, "redone");
        const Bytes stored = storedDrawing();
        restoreAnew(stored);
        expectMoved(move, "loaded");
        EXPECT_TRUE(storedDrawing() == stored) << "stored again otherwise";
    }
}

// The layer that the curves take is made with the trace's step: undo takes it out with the curves, redo puts
// it back, through a move of the curves, and the drawing is stored and loaded as the same bytes.
TEST_F(TracingTest, TheCurvesLayerGoesWithTheStep) {
    pushObjects(import(ring(20)));
    outputOf("/p exch def");
    ASSERT_EQ(standin::layers().size(), 1U);
    expectTheLayersGoWithTheStep("p 0 0 tsmTREVIK pop aInsert", 2);

    // Curves that a script kept while their trace was undone bring their layer back as they enter.
    standin::reset();
    pushObjects(import(ring(20)));
    outputOf("/p exch def aStore /c p 0 0 tsmTREVIK pop def aUndo");
    EXPECT_EQ(standin::layers().size(), 1U);
    outputOf("c aInsert aStore");
    ASSERT_EQ(standin::layers().size(), 2U);
    const Bytes kept = storedDrawing();
    restoreAnew(kept);
    EXPECT_TRUE(storedDrawing() == kept) << "kept curves stored again otherwise";
}

TEST_F(TracingTest, InkIsTheDarkerColour) {
    const Picture disc = ring(20);
    // Both the bits and the palette are swapped, so the picture looks the same and must give
    // exactly the same curves.
    const Picture negative{disc.width, disc.height, std::not_fn(disc.isInside)};
    const Polygon expected = samplesOf(trace(import(disc), 0));
    EXPECT_EQ(samplesOf(trace(import(negative, {0xFFFFFF, 0x000000}), 0)), expected);
#ifdef _WIN32
    Bytes rows;
    // Three equal bytes make a grey pixel, dark for ink and light elsewhere. A row is 60 * 3 = 180
    // bytes, a multiple of four, so it needs no padding.
    for (int i = 0; i < 60 * 60; ++i) rows.insert(rows.end(), 3, disc.isInk(i % 60, i / 60) ? 0x20 : 0xE0);
    EXPECT_EQ(samplesOf(trace(import(bmpFile(60, 60, 24, {}, rows), {{}, {60, 60, 0}}), 0)), expected);
#endif
}

TEST_F(TracingTest, ABoundaryTooLongForOneSplineIsStillClosed) {
    const Traced traced = trace(import(comb(100, 200)), 0);
    EXPECT_EQ(traced.status, 0);
    EXPECT_EQ(closedOutlines(traced.curves()), 1);
    EXPECT_GE(traced.curves().size(), 200U);
}

TEST_F(TracingTest, ABoundaryTooLongToFollowEndsOnlyThatRun) {
    const Picture teeth = comb(300, 520), disc = ring(20);
    ObjectHeader* bitmap =
        import({teeth.width, 580, [&](double x, double y) {
                    // The comb fills the first 520 rows and the disc a 60 by 60 corner beyond
                    // them, which gives two separate boundaries. Mode 0 gives up one and keeps the
                    // other, while mode 2 closes both.
                    return y < 520 ? teeth.isInside(x, y) : x < 60 && disc.isInside(x, y - 520);
                }});
    const Traced cutShort = trace(bitmap, 0);
    EXPECT_EQ(cutShort.status, 0x40000008);
    EXPECT_EQ(closedOutlines(cutShort.curves()), 1);
    EXPECT_THAT(standin::reports().debugLog, HasSubstr("quit!!  8  1 \n"));

    const Traced corners = trace(bitmap, 2);
    EXPECT_EQ(corners.status, 0);
    EXPECT_EQ(closedOutlines(corners.curves()), 2);
}

TEST_F(TracingTest, LongContoursAreSkippedByTheModesThatCannotHoldThem) {
    ObjectHeader* bitmap = import(comb(120, 450));
    // Both modes return no curves, but only mode 1 shows it in the status.
    for (const auto& [mode, status] : {std::pair{1, 0x10000}, {3, 0}}) {
        const Traced traced = trace(bitmap, mode);
        EXPECT_EQ(traced.status, status);
        EXPECT_TRUE(traced.curves().empty());
    }
    EXPECT_THAT(standin::reports().debugLog, HasSubstr("sb_svvc ERMFIL err"));
}

TEST_F(TracingTest, NoiseGivesSoundClosedCurves) {
    for (unsigned seed = 0; seed < 12; ++seed) {
        // Over the twelve seeds the third argument cycles through 1, 2 and 3, and the fourth
        // climbs from 0.3 to 0.74.
        const MonoDib dib = noise(70, 50, 1 + seed % 3, 0.3 + 0.04 * seed, seed).dib();
        for (int mode = 0; mode <= 4; ++mode)
            EXPECT_GT(closedOutlines(traceDib(dib, mode).curves()), 0) << seed << " in mode " << mode;
    }
    EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
}

TEST_F(TracingTest, AnObjectWithoutABitmapFailsAndAnotherClassIsRefused) {
    const Held empty(hostNewObject(hostClassIdByName("bitmap")));
    const Traced traced = trace(empty.get(), 0);
    EXPECT_EQ(traced.status, 0x40000002);
    // The list exists even on failure, so a caller has to read the status to tell this from a
    // blank result.
    EXPECT_TRUE(traced.list && traced.curves().empty());
    EXPECT_EQ(outcomeOf("[0 0] [1 1] aLine 0 0 tsmTREVIK").status, ERR_TYPE);
}

TEST_F(TracingTest, LackOfMemoryLeaksNothingAndIsTold) {
    pushObjects(import(ring(20, 10)));
    // Naming the bitmap lets the script below trace the same object again on each run.
    outputOf("/picture exch def");
    int fatal = 0;
    withEachAllocationFailing([&] {
        std::string status;
        // The = operator prints the status from the top of the stack, and clear then drops the
        // curves, so no run leaves its list behind.
        standin::runScript("picture 0 0 tsmTREVIK = clear", [&](std::string_view text) { status += text; });
        // Counts only the runs whose trace itself reported the failure; a script that stopped
        // earlier prints no such status.
        fatal += status == std::to_string(0x40000002) + "\n";
    });
    EXPECT_GE(fatal, 6); // the DIB, the raster and the four work buffers
}

} // namespace
