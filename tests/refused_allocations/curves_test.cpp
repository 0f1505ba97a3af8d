// Queries on curves without memory, each allocation of the program's own refused in turn: where the host runs
// out of memory to find where curves cross, or to flatten them, a query fails after its alert rather than
// answer as though the curves did not cross.
#include "host/curves.h"
#include "host/shapes.h"
#include "standin/orvane/modules.h"
#include "tests/refused_allocations/refused_allocations.h"
#include "tests/spline/wrapped_curve.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>

namespace {

const ModuleSetUp setUp([] {
    for (const char* module : {"spline", "launch"}) ASSERT_TRUE(standin::loadModule(module));
});

class CurvesWithoutMemory : public HostTest {};

// The tangent from a point below a unit circle, done by a spline; it answers 1 with the tangent point, or
// -1 once the host has told the user that memory ran out, but never that there is no tangent.
TEST_F(CurvesWithoutMemory, ATangentIsFoundOrFailsAfterTheAlert) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    registerWrappedCurve();
    const Owned<> circle(hostMakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    ObjectHeader* spline = nullptr;
    ASSERT_EQ(hostApproxBySpline(circle.get(), 1e-9, &spline), 0);
    const Owned<> round(wrapCurve(spline));
    ASSERT_TRUE(round);
    const Vec3 from{0, -2, 0}, pick{std::cos(0.3), -std::sin(0.3), 0};
    for (long refusedAt = 0;; ++refusedAt) {
        SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
        const long alertsBefore = standin::memoryAlertCount();
        Vec3 found{};
        TangentFromPointRequest request{&pick, &from, nullptr, &found};
        refuseAllocationAfter(refusedAt);
        const int answer = sendMessage(round.get(), CM_TANGENT_FROM_POINT, &request);
        refuseAllocationAfter(-1);
        const long alerts = standin::memoryAlertCount() - alertsBefore;
        if (answer == 1) {
            EXPECT_TRUE(isNear(found, {std::sqrt(0.75), -0.5, 0}, 1e-6));
            EXPECT_EQ(alerts, wasAllocationRefused() ? 1 : 0);
        } else {
            EXPECT_EQ(answer, -1);
            EXPECT_EQ(alerts, 1);
        }
        if (!wasAllocationRefused() || HasFailure()) break;
    }
}

// Where curves cross, drawn or only looked for, and the box of what they draw: each answers as it does with
// all memory, or fails after the host's alert, once, and leaves behind neither the crossings found nor a
// point it could not put into the drawing.
TEST_F(CurvesWithoutMemory, AnIntersectionOrAnEnvelopeIsWholeOrFails) {
    if (!kRefusalsReachTheHost) GTEST_SKIP() << "the program's allocations cannot be refused in the host";
    const std::string curves = "/a [0 0] 5 aCircle def /c [6 0] 5 aCircle def /s c aToSpline def "
                               "/l [-9 1] [9 1] aLine def /b [s l] aClump def ";
    outputOf(curves);
    const struct {
        std::string script, whole;
    } scripts[] = {
        {"a s 0 aCreateIsectsPoints", "1"},
        {"l b 0 aCreateIsectsPoints", "1"},
        {"a b 1 aCreateIsectsPoints aAll aCount", "0 4"},
        {"b 1 vEnvelope", resultOf("b 1 vEnvelope")},
    };
    for (const auto& [script, whole] : scripts) {
        SCOPED_TRACE(script);
        for (long refusedAt = 0;; ++refusedAt) {
            SCOPED_TRACE("allocation " + std::to_string(refusedAt) + " is refused");
            standin::reset();
            outputOf(curves);
            standin::reports().alerts.clear();
            refuseAllocationAfter(refusedAt);
            const standin::Outcome outcome = standin::runScript(script, [](std::string_view) {});
            refuseAllocationAfter(-1);
            const std::string stack = standin::operandStackText();
            outputOf("clear");
            if (outcome) {
                EXPECT_EQ(stack, whole);
            } else {
                EXPECT_THAT(standin::reports().alerts, testing::ElementsAre("There is not enough memory."));
            }
            if (!wasAllocationRefused() || HasFailure()) break;
        }
    }
    standin::reset();
}

} // namespace
