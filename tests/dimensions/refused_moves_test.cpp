// A move of a dimension's source that is refused leaves the drawing as it was, the dimension's record too.
#include "standin/orvane/streams.h"
#include "tests/dimensions/fixture.h"
#include "tests/support/scripts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RefusedMoves : public DimensionTest {};

// A jogged radius placed by a click far out follows its circle; a move of the circle beyond what the
// dimension can follow to is refused, and the stored drawing is the same bytes as before it, however far it
// was asked to go. A sound move after it is undone to those bytes too.
TEST_F(RefusedMoves, OfAFollowedCircleLeaveItsDimensionAsItWas) {
    for (const char* const far : {"[1e200 8.38]", "[1.7e308 8.38]"}) {
        SCOPED_TRACE(far);
        outputOf("/s 1e13 def /c [s s] s aCircle def c aInsert aFitView [s 2 mul s] aToPixel c [/dimtype 1] "
                 "aRMeztorex dup aInsert c aLinkPoints pop aStore");
        const Bytes before = standin::storeDrawing({}).value();
        const standin::Outcome refused = outcomeOf(std::string("c ") + far + " aTranslate");
        EXPECT_EQ(refused.status, ERR_FAILED);
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        outputOf("c [1 0] aTranslate aStore aUndo");
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        standin::reset();
    }
}

} // namespace
