#include "common/matrix4.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>
#include <span>

namespace {

TEST(Arithmetic, SineAndCosineAreExactAtQuarterTurns) {
    for (int sixteenths = -40; sixteenths <= 40; ++sixteenths) {
        double cosine, sine;
        hostSinCos(sixteenths / 16.0, &cosine, &sine);
        const double radians = sixteenths * kRadiansPerTurn / 16;
        EXPECT_NEAR(cosine, std::cos(radians), 1e-14);
        EXPECT_NEAR(sine, std::sin(radians), 1e-14);
        EXPECT_TRUE(sixteenths % 4 != 0 || (cosine == std::round(cosine) && sine == std::round(sine)));

        const double vector[] = {cosine, sine};
        EXPECT_NEAR(hostVectorAngle(vector), (sixteenths & 15) / 16.0, 1e-15);
    }
}

TEST(Arithmetic, OnlyDivisionsWithoutAFiniteAnswerAreRefused) {
    double quotient = 7;
    EXPECT_NE(hostSafeDivide(0, 0, &quotient), 0);
    EXPECT_NE(hostSafeDivide(1e300, 1e-300, &quotient), 0);
    EXPECT_EQ(quotient, 7);
    EXPECT_EQ(hostSafeDivide(1e-300, 1e-300, &quotient), 0);
    EXPECT_EQ(quotient, 1);
    EXPECT_EQ(hostRoundToInt(ROUND_UP, 1e300), std::numeric_limits<int>::max());
}

TEST(Arithmetic, AnglesTakeYFirstAndAZeroVectorKeepsNoDirection) {
    EXPECT_EQ(hostCalcArcAngle(1, 0), 0.25);
    EXPECT_EQ(hostCalcArcAngle(0, -1), 0.5);
    EXPECT_EQ(hostCalcArcAngle(-1, 0), -0.25);

    const double zero[3] = {}, sideways[3] = {3, 4, 0};
    double out[3] = {7, 7, 7};
    hostVecSetLength(3, 10, zero, out);
    EXPECT_THAT(out, testing::ElementsAre(0, 0, 0));
    hostVecSetLength(3, 10, sideways, out);
    EXPECT_THAT(out, testing::ElementsAre(6, 8, 0));
}

TEST(Arithmetic, MatricesApplyInOrderAndInvert) {
    Matrix4 matrix = translationMatrix({1, 0, 0});
    hostMatMul(4, matrix.data(), rotationMatrix({0, 0, 1}, 0.25).data(), matrix.data());
    Vec3 point{1, 0, 5};
    hostMatTransformPoint(3, point.data(), matrix);
    EXPECT_EQ(point, (Vec3{0, 2, 5}));
    EXPECT_TRUE(isNear(transformPoint(inverse(matrix).value(), point), {1, 0, 5}));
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
    const double plane[] = {0, -2, 0, 0};
    Matrix4 toFrame, toWorld;
    hostMatFromPlacement(plane, {1, 2, 3}, {0, 1, 1}, toFrame, toWorld);
    EXPECT_EQ(toWorld, frameMatrix({1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 2, 3}));
    EXPECT_EQ(concatenate(toFrame, toWorld), kIdentityMatrix);
}

TEST(Arithmetic, TransformsAreClassified) {
    EXPECT_EQ(hostGetTransformKind(translationMatrix({1, 2, 3})), TRANSFORM_SHIFTS);
    EXPECT_EQ(hostGetTransformKind(scalingMatrix({1, 2, 1})), TRANSFORM_SCALES);
    EXPECT_EQ(hostGetTransformKind(scalingMatrix({-2, -2, 1})), TRANSFORM_TURNS);
    EXPECT_EQ(hostGetTransformKind(scalingMatrix({-2, 2, 1})), TRANSFORM_MIRRORS);
}

} // namespace
