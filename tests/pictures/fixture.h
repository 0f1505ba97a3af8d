// Pictures as the host sees them: every test goes through the loaded DLL.
#pragma once

#include "common/attributes.h"
#include "common/matrix4.h"
#include "common/script_values.h"
#include "pictures/pavro.h"
#include "standin/orvane/view/controls.h"
#include "tests/pictures/samples.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

using Corners = std::array<Vec3, 4>;

// Writes picture files to scratch files, has scripts make objects of them, and compares the
// corners of those objects with a computed rectangle. An import leaves a list on the script stack,
// whose first member the test then holds. Corners run from upper left over upper right and lower
// right to lower left; rectangle and hasCorners rely on that order.
class PictureTest : public HostTest {
protected:
    void TearDown() override {
        // The test with "defined" lets this run where scripts have no such name.
        outputOf("/aObjScratchReset defined {aObjScratchReset} if");
        HostTest::TearDown();
    }

    std::string fileWith(const std::string& name, const Bytes& content) {
        EXPECT_TRUE(writeFile(scratchFile(name).c_str(), content));
        return scratchFile(name);
    }

    Bytes contentOf(const std::string& name) { return readFile(scratchFile(name).c_str()).value_or(Bytes()); }

    // A scratch file as a string of a script.
    std::string quoted(const std::string& name) { return '(' + scratchFile(name) + ") "; }

    // The first member of the list that the script leaves.
    template <class Record = PictureFrame>
    static Held<Record> objectFrom(const std::string& script) {
        outputOf(script);
        const OwnedValue list = OwnedValue::pop();
        // Any other type gives an empty Held. The cast below is unchecked, so Record must fit what
        // the script made.
        if (list->type() != ValueType::Object) return {};
        return Held(static_cast<Record*>(membersOf(static_cast<ObjectList*>(list->object)).front()));
    }

    // Into the drawing.
    template <class Record = PictureFrame>
    Held<Record> import(const std::string& name, const Bytes& content) {
        return objectFrom<Record>('(' + fileWith(name, content) + ") aImport");
    }

    static void transform(ObjectHeader* picture, const Matrix4& matrix) {
        // ASSERT_EQ needs a void function and leaves just this helper: after a failure the calling
        // test goes on.
        ASSERT_EQ(hostTransformObject(picture, matrix, nullptr, kNoFeedback), 0);
    }

    static Corners rectangle(double left, double top, double right, double bottom,
                             const Matrix4& matrix = kIdentityMatrix) {
        Corners corners{{{left, top, 0}, {right, top, 0}, {right, bottom, 0}, {left, bottom, 0}}};
        for (Vec3& corner : corners) corner = transformPoint(matrix, corner);
        return corners;
    }

    static testing::AssertionResult hasCorners(const PictureFrame& picture, const Corners& expected) {
        for (int i = 0; i < 4; ++i)
            if (auto result = isNear(picture.corners[i], expected[i]); !result)
                return result << " at corner " << i;
        return testing::AssertionSuccess();
    }

    // The exchange empties the list, so the next call gives only later alerts.
    static std::vector<std::string> takeAlerts() { return std::exchange(standin::reports().alerts, {}); }
};
