// Boxes as the host sees them: every test goes through the loaded DLL.
#pragma once

#include "common/attributes.h"
#include "common/matrix4.h"
#include "host/curves.h"
#include "host/shapes.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <array>

using Corners = std::array<Vec3, 4>; // c1, c2, c3, c4

// Builds boxes by running a script, reads their corners back through the host's curve evaluation
// and compares them with expected ones. Tests can change a box between the two steps, so the check
// is on the geometry the host gets.
class BoxTest : public HostTest {
protected:
    // The box that aNebrixCreate makes of the attributes.
    static Held<> create(const std::string& attributes) {
        outputOf("[" + attributes + "] aNebrixCreate");
        ScriptValue list;
        hostPopOperand(hostGetOperandStack(), list);
        // The box goes into its Held before the list that delivered it is released; the other
        // order would read a member of a released list.
        const Held<> box(membersOf(static_cast<ObjectList*>(list.object)).front());
        hostReleaseValue(list);
        return box;
    }

    // From (-2, -1) to (2, 1): half-axes (2, 0, 0) and (0, 1, 0). The width given first lies along y, and the
    // length then a quarter turn clockwise from it.
    static Held<> plainBox(const std::string& more = "") {
        return create("/width 2 /length 4 /angle 0 " + more);
    }

    static void transform(const Held<>& box, const Matrix4& matrix) {
        ObjectHeader* result = nullptr;
        // An ASSERT in a helper returns only from the helper, so the calling test runs on after a
        // failure here. The result must be the object passed in: the transform works in place.
        ASSERT_EQ(hostTransformObject(box.get(), matrix, &result, kNoFeedback), 0);
        ASSERT_EQ(result, box.get());
    }

    static Corners cornersOf(ObjectHeader* box) {
        Corners corners{};
        // Curve parameters in the order c1 to c4: the outline starts at c3 with 0 and passes c4 at
        // 1, c2 at 2 and c1 at 3.
        const double parameters[] = {3, 2, 0, 1};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(hostEvalCurvePoint(box, parameters[i], corners[i]), 0);
        return corners;
    }

    static testing::AssertionResult hasCorners(ObjectHeader* box, const Corners& expected,
                                               double tolerance = 1e-9) {
        const Corners corners = cornersOf(box);
        for (int i = 0; i < 4; ++i)
            if (auto result = isNear(corners[i], expected[i], tolerance); !result)
                return result << " at c" << i + 1;
        return testing::AssertionSuccess();
    }

    static std::vector<ObjectHeader*> childrenOf(ObjectHeader* object) {
        std::vector<ObjectHeader*> children;
        // A lambda without captures converts to a plain function pointer, so the vector travels
        // through the void pointer.
        const ObjectProc collect = [](ObjectHeader* child, void* all) {
            static_cast<decltype(children)*>(all)->push_back(child);
        };
        hostForEachChild(object, collect, &children);
        return children;
    }

    // The lines run c1, c2, c4, c3 and back.
    static void expectLinesOn(const std::vector<ObjectHeader*>& lines, const Corners& corners) {
        ASSERT_EQ(lines.size(), 4u);
        const int order[] = {0, 1, 3, 2, 0};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(isNear(*static_cast<LineObject*>(lines[i])->start, corners[order[i]]));
            EXPECT_TRUE(isNear(*static_cast<LineObject*>(lines[i])->end, corners[order[i + 1]]));
        }
    }

    static Corners transformed(Corners corners, const Matrix4& matrix) {
        for (Vec3& corner : corners) corner = transformPoint(matrix, corner);
        return corners;
    }

    static constexpr Corners kPlainCorners{{{-2, -1, 0}, {2, -1, 0}, {-2, 1, 0}, {2, 1, 0}}};
    const Matrix4 tilt = concatenate(rotationMatrix({1, 2, 3}, 0.1), translationMatrix({5, -3, 2}));
};
