// Math errors never stop the host: atan2 and sqrt have answers of their own, and any other error is shown.
#include "common/math_errors/math_errors.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

using MathErrorTest = HostTest;

constexpr double kLibraryResult = 7.5;

double answered(int type, const char* function, double first, double second = 0) {
    MathError error{type, function, first, second, kLibraryResult};
    EXPECT_EQ(mathErrorHook(&error), 1);
    return error.result;
}

TEST_F(MathErrorTest, AtanAndSqrtAreAnsweredQuietly) {
    EXPECT_EQ(checkedAtan2(0, 0), 0.0);
    EXPECT_EQ(checkedAtan2(-1, 0), -std::numbers::pi / 2);
    EXPECT_EQ(checkedSqrt(-4), -4);
    EXPECT_EQ(checkedSqrt(9), 3);
    EXPECT_EQ(answered(kMathDomainError, "atan2", 0), 0.0);
    EXPECT_EQ(answered(3, "sqrt", 1e300), 1e300); // whatever the kind of error
    EXPECT_THAT(standin::reports().alerts, IsEmpty());
    EXPECT_THAT(standin::reports().debugLog, IsEmpty());
}

#ifndef _WIN32 // there the message box waits for the user
TEST_F(MathErrorTest, AnyOtherErrorIsShownOnceAndKeepsItsResult) {
    EXPECT_TRUE(std::isnan(checkedAcos(2)));
    ASSERT_EQ(standin::reports().alerts.size(), 1U);
    EXPECT_THAT(standin::reports().alerts[0], StartsWith("[ulqdll] matherr: "));
    EXPECT_THAT(standin::reports().alerts[0], HasSubstr(", 1, acos, 2.000000, 0.000000"));

    // Only a domain error of atan2 has an answer; "%f" of these arguments would overrun the text.
    EXPECT_EQ(answered(3, "atan2", 1e300, -1e300), kLibraryResult);
    ASSERT_EQ(standin::reports().alerts.size(), 2U);
    EXPECT_EQ(standin::reports().alerts[1].size(), 255U);
    EXPECT_THAT(standin::reports().alerts[1], HasSubstr(", 3, atan2, 1000000"));
}
#endif

} // namespace
