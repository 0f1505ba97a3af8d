// The host's arithmetic: sines at quarter turns, refused divisions, angles, vector services, matrices and
// placements.
#include "common/matrix4.h"
#include "host/geometry.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>
#include <span>

namespace {

TEST(Arithmetic, SineAndCosineAreExactAtQuarterTurns) {
    // Covers two and a half turns either way, so angles beyond a full turn and negative ones are
    // included.
    for (int sixteenths = -40; sixteenths <= 40; ++sixteenths) {
        double cosine, sine;
        hostSinCos(sixteenths / 16.0, &cosine, &sine);
        const double radians = sixteenths * kRadiansPerTurn / 16;
        EXPECT_NEAR(cosine, std::cos(radians), 1e-14);
        EXPECT_NEAR(sine, std::sin(radians), 1e-14);
        // Every fourth step is a quarter turn, where both values must be exactly -1, 0 or 1 and
        // not merely close.
        EXPECT_TRUE(sixteenths % 4 != 0 || (cosine == std::round(cosine) && sine == std::round(sine)));

        const double vector[] = {cosine, sine};
        // The mask brings the angle into 0 up to but not including 1, for negative steps too: -1 &
        // 15 is 15, so the expected angle is 15/16.
        EXPECT_NEAR(hostVectorAngle(vector), (sixteenths & 15) / 16.0, 1e-15);
    }
}

TEST(Arithmetic, OnlyDivisionsWithoutAFiniteAnswerAreRefused) {
    // A value that no division here yields, so a refused call that wrote anyway would show.
    double quotient = 7;
    EXPECT_NE(hostSafeDivide(0, 0, &quotient), 0);
    // The quotient would be 1e600, beyond the range of a double. A tiny divisor alone is no reason
    // to refuse, as 1e-300 / 1e-300 shows.
    EXPECT_NE(hostSafeDivide(1e300, 1e-300, &quotient), 0);
    EXPECT_EQ(quotient, 7);
    EXPECT_EQ(hostSafeDivide(1e-300, 1e-300, &quotient), 0);
    EXPECT_EQ(quotient, 1);
    // A value too large for int is held at the largest int.
    EXPECT_EQ(hostRoundToInt(ROUND_UP, 1e300), std::numeric_limits<int>::max());
}

TEST(Arithmetic, AnglesTakeYFirstAndAZeroVectorKeepsNoDirection) {
    EXPECT_EQ(hostCalcArcAngle(1, 0), 0.25);
    EXPECT_EQ(hostCalcArcAngle(0, -1), 0.5);
    // The answer here is signed, -0.25 and not 0.75, unlike the angle from `hostVectorAngle`.
    EXPECT_EQ(hostCalcArcAngle(-1, 0), -0.25);

    const double zero[3] = {}, sideways[3] = {3, 4, 0};
    // Filled with sevens to show that a zero vector has zeros written for it, rather than leaving
    // the output untouched.
    double out[3] = {7, 7, 7};
    // With length 5, (3, 4, 0) doubles to reach 10; the zero vector has no direction to stretch.
    hostVecSetLength(3, 10, zero, out);
    EXPECT_THAT(out, testing::ElementsAre(0, 0, 0));
    hostVecSetLength(3, 10, sideways, out);
    EXPECT_THAT(out, testing::ElementsAre(6, 8, 0));
}

// Each service writes its result over its first input, which the contract allows.
TEST(Arithmetic, VectorServicesAgreeWithVec3AndMayWriteOverTheirInput) {
    // The length of a is 13, since 9 + 16 + 144 = 169, so asking for length 26 doubles it to (6,
    // -8, 24).
    const Vec3 a{3, -4, 12}, b{-1, 2, 0.5};
    using Service = void (*)(const Vec3& b, double* out);
    // Lambdas without captures convert to the plain function pointer. That is why b comes in as a
    // parameter, even for services that ignore it.
    const struct {
        const char* name;
        Service service;
        Vec3 expected;
    } cases[] = {
        {"add", [](const Vec3& b, double* out) { hostVecAdd(3, out, b.data(), out); }, a + b},
        {"subtract", [](const Vec3& b, double* out) { hostVecSub(3, out, b.data(), out); }, a - b},
        {"scale", [](const Vec3&, double* out) { hostVecScale(3, 2.5, out, out); }, a * 2.5},
        {"negate", [](const Vec3&, double* out) { hostVecNegate(3, out, out); }, -a},
        {"abs", [](const Vec3&, double* out) { hostVecAbs(3, out, out); }, {3, 4, 12}},
        {"add scaled", [](const Vec3& b, double* out) { hostVecAddScaled(3, out, -3, b.data(), out); },
         a - 3 * b},
        {"lerp", [](const Vec3& b, double* out) { hostVecLerp(3, 0.25, out, b.data(), out); },
         lerp(a, b, 0.25)},
        {"set length", [](const Vec3&, double* out) { hostVecSetLength(3, 26, out, out); }, {6, -8, 24}},
        {"cross", [](const Vec3& b, double* out) { hostVecCross(out, b.data(), out); }, cross(a, b)},
        {"divide", [](const Vec3&, double* out) { EXPECT_EQ(hostVecDivide(3, 4, out, out), 0); }, a / 4},
        {"copy", [](const Vec3& b, double* out) { hostVecCopy(3, b.data(), out); }, b},
        {"zero", [](const Vec3&, double* out) { hostVecZero(3, out); }, {}},
    };
    for (const auto& [name, service, expected] : cases) {
        // Starts as a fresh copy of a, which serves as both input and output. A cross product that
        // stored one coordinate before reading the others would fail here.
        Vec3 out = a;
        service(b, out.data());
        EXPECT_TRUE(isNear(out, expected)) << name;
    }
    EXPECT_EQ(hostVecDot(3, a.data(), b.data()), dot(a, b));
    EXPECT_EQ(hostVecLength(3, a.data()), 13);
    EXPECT_EQ(hostVecDistance(3, a.data(), (a + Vec3{0, 3, 4}).data()), 5);
}

TEST(Arithmetic, VectorServicesTouchOnlyTheirCoordinatesAndRefuseWithoutWriting) {
    double box[4] = {}, corner[3] = {7, 7, 7};
    hostVecSet(2, box, 5.0, -1.0);
    hostVecSet(2, box + 2, 2.0, 3.0);
    // Sorts each coordinate by itself: 5 and 2 change places, while -1 and 3 stay.
    hostVecMinMax(2, box, box + 2); // a box with its corners in any order, minima first
    EXPECT_THAT(box, testing::ElementsAre(2, -1, 5, 3));
    hostVecSet(2, corner, 0.0, 9.0);
    // The point (0, 9) lowers the smallest x to 0 and raises the largest y to 9; the other two
    // bounds stay.
    hostExtendBox(2, corner, box);
    EXPECT_THAT(box, testing::ElementsAre(0, -1, 5, 9));
    // The third value lies outside the two coordinates asked for and must survive.
    EXPECT_EQ(corner[2], 7);

    int pixel[3] = {0, 0, 4};
    hostVecSetInts(2, pixel, -3, 8);
    EXPECT_THAT(pixel, testing::ElementsAre(-3, 8, 4));

    double out[2] = {1, 2};
    const double huge[2] = {1e300, 1};
    EXPECT_NE(hostVecDivide(2, 0, out, out), 0);
    // Here 1 / 1e-300 would still fit, but 1e300 / 1e-300 overflows. One such coordinate refuses
    // the whole division, and the output keeps its 1 and 2.
    EXPECT_NE(hostVecDivide(2, 1e-300, huge, out), 0);
    EXPECT_THAT(out, testing::ElementsAre(1, 2));

    // Along a direction, a - b is signed: the measure is negative when b lies ahead of a.
    const double from[2] = {1, 1}, to[2] = {4, 5}, along[2] = {0, 1};
    double measure = 0;
    // The difference (1, 1) - (4, 5) is (-3, -4), and its part along (0, 1) is -4.
    hostGetPairVectors(2, from, to, along, &measure);
    EXPECT_EQ(measure, -4);
}

TEST(Arithmetic, AnAngleFromItsCosineIsClampedToHalfATurn) {
    // Takes the adjacent side and the hypotenuse and answers in turns: a cosine of 0 gives a
    // quarter, -1 gives a half.
    EXPECT_EQ(hostCalcAngleFromCos(0, 1), 0.25);
    EXPECT_EQ(hostCalcAngleFromCos(-2, 2), 0.5);
    EXPECT_EQ(hostCalcAngleFromCos(3, 2), 0); // rounding past 1 gives no NaN
    EXPECT_EQ(hostCalcAngleFromCos(-3, 2), 0.5);
    EXPECT_EQ(hostCalcAngleFromCos(1, 0), 0); // no hypotenuse: no angle
}

TEST(Arithmetic, MatricesApplyInOrderAndInvert) {
    Matrix4 matrix = translationMatrix({1, 0, 0});
    // The first matrix acts first: (1, 0, 5) shifts to (2, 0, 5), then turns to (0, 2, 5). The
    // other order would give (1, 1, 5). The result goes into the first input, so the product must
    // not read what it has already overwritten.
    hostMatMul(4, matrix.data(), rotationMatrix({0, 0, 1}, 0.25).data(), matrix.data());
    Vec3 point{1, 0, 5};
    hostMatTransformPoint(3, point.data(), matrix);
    // Exact comparison works because sine and cosine are exact at a quarter turn.
    EXPECT_EQ(point, (Vec3{0, 2, 5}));
    EXPECT_TRUE(isNear(transformPoint(inverse(matrix).value(), point), {1, 0, 5}));
    // A scale of 0 flattens y, which cannot be undone, so there is no inverse.
    EXPECT_FALSE(inverse(scalingMatrix({1, 0, 1})));

    // The product may overwrite the second matrix as well as the first.
    Matrix4 turn = rotationMatrix({0, 0, 1}, 0.25);
    hostMatMul(4, translationMatrix({1, 0, 0}).data(), turn.data(), turn.data());
    EXPECT_EQ(turn, matrix);

    // The transpose carries the translation out of 3, 7 and 11 into the last row.
    Matrix4 transposed;
    hostMatExtract(4, translationMatrix({1, 2, 3}).data(), transposed.data());
    EXPECT_THAT(std::span(transposed.data(), 16),
                testing::ElementsAre(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
}

TEST(Arithmetic, APlacementIsARightHandedFrame) {
    // The vector (0, -2, 0) is neither of unit length nor on the side that (0, 1, 1) points to.
    // The frame's third axis comes out as (0, 1, 0), which is both.
    const double plane[] = {0, -2, 0, 0};
    Matrix4 toFrame, toWorld;
    hostMatFromPlacement(plane, {1, 2, 3}, {0, 1, 1}, toFrame, toWorld);
    // Right-handed, since (1, 0, 0) x (0, 0, -1) = (0, 1, 0).
    EXPECT_EQ(toWorld, frameMatrix({1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 2, 3}));
    // The two matrices must cancel exactly, whatever the origin.
    EXPECT_EQ(concatenate(toFrame, toWorld), kIdentityMatrix);
}

TEST(Arithmetic, TransformsAreClassified) {
    EXPECT_EQ(hostGetTransformKind(translationMatrix({1, 2, 3})), TRANSFORM_SHIFTS);
    EXPECT_EQ(hostGetTransformKind(scalingMatrix({1, 2, 1})), TRANSFORM_SCALES);
    // Two negative factors amount to a half turn, as their product is positive. A single one, as
    // in the next case, makes it negative and mirrors.
    EXPECT_EQ(hostGetTransformKind(scalingMatrix({-2, -2, 1})), TRANSFORM_TURNS);
    EXPECT_EQ(hostGetTransformKind(scalingMatrix({-2, 2, 1})), TRANSFORM_MIRRORS);
}

} // namespace
