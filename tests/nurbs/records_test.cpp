// Making, copying and releasing records, the error trace, the tolerances and the matrix inverse.
#include "nurbs/band_system.h"
#include "nurbs/error_trace.h"
#include "nurbs/heap.h"
#include "nurbs/linear_algebra.h"
#include "nurbs/power_basis.h"
#include "nurbs/tolerances.h"
#include "tests/nurbs/fixtures.h"

#include <climits>
#include <gmock/gmock.h>
#include <random>
#include <span>

namespace nurbs {
namespace {

using namespace fixtures;
using testing::ElementsAre;

// The trace outlives a single test, so a test that reads it calls this first. nwGetErr gives the
// address of a flag through its third output, and the flag is zeroed there before nwIniErr runs.
void restartTrace() {
    int32_t* ready = nullptr;
    nwGetErr(nullptr, nullptr, &ready);
    *ready = 0;
    nwIniErr();
}

// Copies the entries into strings of the form "name code message", so that a test can compare them
// as text, for example "nwXcnfPl 31 knot vector disordered".
std::vector<std::string> traceLines() {
    int32_t* count = nullptr;
    ErrorTraceEntry* entries = nullptr;
    nwGetErr(&count, &entries, nullptr);
    std::vector<std::string> lines;
    for (const ErrorTraceEntry& entry : std::span(entries, *count))
        lines.push_back(entry.name + (' ' + std::to_string(entry.code) + ' ') + entry.message);
    return lines;
}

TEST(ErrorTrace, ListsAFailureFromTheInsideOut) {
    restartTrace();
    // Order 2 with two points takes four knots; here 0.5 follows 1, so the knots descend.
    const OwnedCurve curve = makeCurve({2, line({}, {1, 0, 0}).points, {0, 1, 0.5, 1}});
    EXPECT_EQ(nwStPlcv(curve.get()), 3);
    // The function that found the fault comes first, and its caller follows with a code of its own
    // and the inner code 31 in its message.
    EXPECT_THAT(traceLines(),
                ElementsAre("nwXcnfPl 31 knot vector disordered", "nwStPlcv 3 err in nwXcnfPl() = 31"));
}

TEST(ErrorTrace, CutsTextsAndKeepsTheFirstFifty) {
    restartTrace();
    // Of the 51 entries the last is dropped and does not push out an older one, so the trace still
    // ends with number 50. Names of 25 characters are cut to 19 and messages of 80 to 75.
    for (int i = 1; i <= 51; ++i) nwPshErr(std::string(25, 'n').c_str(), i, std::string(80, 'm').c_str());
    ASSERT_EQ(traceLines().size(), 50u);
    EXPECT_EQ(traceLines().back(), std::string(19, 'n') + " 50 " + std::string(75, 'm'));
}

TEST(Records, RefuseImpossibleSizes) {
    // Three points suffice for order 3 but not for order 4. Orders 1, 0 and -7 are too low, and
    // INT_MAX points of order 2 would need more knots than an int can count.
    const struct {
        int order, count, curveCode, surfaceCode;
    } cases[] = {{3, 3, 0, 0}, {4, 3, 1, 2}, {1, 1, 1, 2}, {0, 5, 1, 2}, {-7, 5, 1, 2}, {2, INT_MAX, 3, 4}};
    for (const auto& c : cases) {
        OwnedCurve curve;
        OwnedSurface surface;
        EXPECT_EQ(nwAlcNbs(c.order, c.count, curve.out()), c.curveCode) << c.order << ' ' << c.count;
        EXPECT_EQ(nfAlcNbf(2, c.order, 2, c.count, surface.out()), c.surfaceCode)
            << c.order << ' ' << c.count;
        EXPECT_EQ(bool(curve), c.curveCode == 0);
        EXPECT_EQ(bool(surface), c.surfaceCode == 0);
    }
    NurbsSurface* surface = nullptr;
    // The product of the two counts is 2^32, which wraps to 0 in 32 bits, although either count
    // alone is modest.
    EXPECT_EQ(nfAlcNbf(2, 2, 65536, 65536, &surface), 4);
    const CurveData data = arc(1);
    NurbsCurve* curve = nullptr;
    // 30 points are enough for order 26, so this is not the refusal for too few points.
    EXPECT_EQ(nwStNURB(26, 30, data.points.data(), data.knots.data(), &curve), 2);
    EXPECT_EQ(nfFreTsf(nullptr), 1);
}

TEST(Records, ACopyOutlivesItsSourceAndHasAllButTheWorkArea) {
    OwnedCurve source = makeCurve(arc(3));
    int attached = 0;
    // The first call attaches a work area and reports 1; the second finds one in place and reports
    // 0, still with success.
    ASSERT_EQ(nwAtcDBR(source.get(), &attached), 0);
    EXPECT_EQ(attached, 1);
    ASSERT_EQ(nwAtcDBR(source.get(), &attached), 0);
    EXPECT_EQ(attached, 0);
    ASSERT_EQ(nwStPlcv(source.get()), 0);
    ASSERT_EQ(nwAlcMMB(3, &source->mmb), 0);
    source->mmb->maxPoints[2] = {1, 2, 3};
    GeoCircle* circle = allocate<GeoCircle>();
    // The kind is set in the circle and in the curve alike, because a copy is refused with 8 when
    // the two differ, as the change to GEO_LINE below shows.
    circle->kind = source->kind = GEO_CIRCLE;
    circle->scalars[2] = 7;
    source->geo = circle;

    OwnedCurve copy;
    ASSERT_EQ(nwCpyNbs(source.get(), copy.out()), 0);
    source->kind = GEO_LINE;
    OwnedCurve refused;
    EXPECT_EQ(nwCpyNbs(source.get(), refused.out()), 8);
    // Called for its side effect, with the result unused: from here on the copy has to stand
    // without its source.
    source.out();

    // The source had this area attached, so a null here shows that the pointer was not carried
    // over.
    EXPECT_EQ(copy->dbr, nullptr);
    EXPECT_THAT(copy->state, ElementsAre(-1, -1, -2));
    EXPECT_EQ(copy->mmb->maxPoints[2].z, 3);
    EXPECT_EQ(static_cast<GeoCircle*>(copy->geo)->scalars[2], 7);
    Vec3 point;
    // The copied polynomial form is evaluated and compared with recursion on the copy's control
    // points, so the two must describe the same curve.
    ASSERT_EQ(nwCvPVec(copy->cvp, 0.9, 0, &point), 0);
    EXPECT_LT(distance(point, byRecursion(*copy, 0.9)), 1e-14);
}

TEST(Tolerances, ChangeOnlyWhenConsistent) {
    // The first call sets values that agree. The three after it are refused with different codes,
    // and each brings another second tolerance, so the 1e-7 read at the end shows that no refused
    // call left its value behind.
    EXPECT_EQ(nfSetTol({0.001, 1e-7}, 0.001), 0);
    EXPECT_EQ(nfSetTol({1e-7, 1e-16}, 1), 1);
    EXPECT_EQ(nfSetTol({0.001, 1e-5}, 1), 2);
    EXPECT_EQ(nfSetTol({0.001, 1e-9}, 0.0009), 3);
    EXPECT_EQ(libraryTolerances().libUnderflowTol, 1e-7);
}

TEST(LinearAlgebra, InvertsAMatrixThatNeedsRowExchanges) {
    constexpr int n = 12;
    std::mt19937 random(1);
    std::vector<double> matrix(n * n), inverse(n * n);
    // Multiples of n + 1 are the diagonal, which is zero: the first pivot can be found only by
    // exchanging rows. The other entries lie between -1 and 1, from a fixed seed.
    for (int i = 0; i < n * n; ++i) matrix[i] = i % (n + 1) == 0 ? 0 : random() % 2001 / 1000.0 - 1;
    ASSERT_EQ(nwInvMat(0, n, matrix.data(), inverse.data()), 0);
    for (int i = 0; i < n * n; ++i) {
        double product = 0;
        // Element i of the product is row i / n of the matrix times column i % n of the inverse,
        // and should be 1 on the diagonal and 0 elsewhere.
        for (int k = 0; k < n; ++k) product += matrix[i / n * n + k] * inverse[k * n + i % n];
        EXPECT_NEAR(product, i % (n + 1) == 0, 1e-12);
    }

    // One exchange brings 3 and 2 to the diagonal. Their product is 6, and the exchange turns the
    // sign, which gives -6.
    double exchanged[] = {0, 2, 3, 0}, determinant = 0;
    int permutation[2];
    ASSERT_EQ(nwLUDcmp(0, 2, exchanged, permutation, &determinant), 0);
    EXPECT_EQ(determinant, -6);
    EXPECT_THAT(permutation, ElementsAre(1, 0));
}

TEST(LinearAlgebra, ABandSystemHasTheSolutionThatTheInverseGives) {
    constexpr int n = 30, reach = 3;
    std::mt19937 random(2);
    std::vector<double> matrix(n * n), inverse(n * n);
    BandSystem system(n, reach);
    // The band and the full matrix get the same numbers, up to three columns either side of a
    // diagonal left at zero, so this solver has to exchange rows too.
    for (int row = 0; row < n; ++row) {
        system.target(row).x = row;
        for (int column = std::max(row - reach, 0); column <= std::min(row + reach, n - 1); ++column)
            if (column != row)
                system.entry(row, column) = matrix[row * n + column] = random() % 2001 / 1000.0 - 1;
    }
    std::vector<WeightedPoint> solution(n);
    ASSERT_TRUE(system.solve(0, solution.data()));
    ASSERT_EQ(nwInvMat(0, n, matrix.data(), inverse.data()), 0);
    for (int row = 0; row < n; ++row) {
        double expected = 0;
        // The right side of equation number column is column itself, so the inverse is multiplied
        // by 0, 1, 2 and so on.
        for (int column = 0; column < n; ++column) expected += inverse[row * n + column] * column;
        EXPECT_NEAR(solution[row].x, expected, 1e-9);
    }
}

TEST(LinearAlgebra, JudgesSingularityByRowsAndPivots) {
    // The first matrix has a determinant of only 1e-18 and is still inverted, so small size alone
    // is not singular. The others have an empty row, a second row twice the first, and a NaN.
    const struct {
        double matrix[4];
        int code;
    } cases[] = {{{1e-9, 0, 0, 1e-9}, 0}, {{1, 2, 0, 0}, 9}, {{1, 2, 2, 4}, 9}, {{1, NAN, 0, 1}, 9}};
    double inverse[4];
    for (const auto& c : cases) EXPECT_EQ(nwInvMat(0, 2, c.matrix, inverse), c.code) << c.matrix[1];
}

TEST(LinearAlgebra, VectorOperationsKeepTheirOrderAndCheckTheirArguments) {
    // The order matters: a cross b is (-2, 0, 1), while b cross a would have the opposite signs.
    // The length of a is the root of 1 + 4 + 4, exactly 3.
    const Vec3 a{1, 2, 2}, b{0, 1, 0};
    Vec3 product{}, difference{};
    double inner = 0, size = 0;
    ASSERT_EQ(bfVecPrd(&a, &b, &product) + bfVecSub(&a, &b, &difference), 0);
    ASSERT_EQ(bfVecInr(&a, &b, &inner) + bfVecLen(&a, &size), 0);
    EXPECT_EQ(std::tuple(product, difference, inner, size),
              std::tuple(Vec3{-2, 0, 1}, Vec3{1, 1, 2}, 2.0, 3.0));
    EXPECT_THAT((std::vector{bfVecPrd(&a, nullptr, &product), bfVecSub(nullptr, &b, &difference),
                             bfVecInr(&a, &b, nullptr), bfVecLen(nullptr, &size)}),
                testing::Each(1));
    EXPECT_EQ(bfVecAbs(nullptr), 0);

    Vec3 tiny{1e-16, 0, 0}, out{};
    // Even with a tolerance of 0 a length of 1e-16 is refused, while 1e-15 is accepted and scaled
    // to 1.
    EXPECT_EQ(bfVecUnt(0, &tiny, &out), 1);
    tiny.x = 1e-15;
    EXPECT_EQ(bfVecUnt(0, &tiny, &out), 0);
    EXPECT_DOUBLE_EQ(out.x, 1);
}

} // namespace
} // namespace nurbs
