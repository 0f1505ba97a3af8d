// The fixture of the solid-model interface's tests.
#pragma once

#include "solidmodel/colors.h"
#include "solidmodel/display_settings.h"
#include "standin/orvane/shapes/symbol.h"
#include "standin/orvane/solids/solids.h"
#include "standin/orvane/view/controls.h"
#include "tests/fennick/kernel_test.h"
#include "tests/solidmodel/models.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

namespace models {

using fennick::GraphicsRecorder, fennick::Primitive, fennick::Shape;
using solidmodel::Color, solidmodel::kBlack;
using testing::ElementsAre, testing::HasSubstr, testing::IsEmpty;
using workshop::Triangles;
using Brep = std::unique_ptr<FkBrep>;

// Of the palette.
constexpr int kRedIndex = 16 + 5 * 36, kBlueIndex = 16 + 5, kWhiteIndex = 7;
// Grey is what black turns into when it is filled. countOf compares colours exactly, so these must
// match the drawn values to the last digit.
constexpr Color kRed{1, 0, 0}, kBlue{0, 0, 1}, kWhite{1, 1, 1}, kGrey{0.7, 0.7, 0.7};

// Also fails a test that leaves a kernel object, or a kernel error that it did not take.
class SolidTest : public HostTest {
protected:
    // The modes set here are global and would outlast a test, so they are put back before each
    // one. A test may change them without cleaning up.
    void SetUp() override {
        HostTest::SetUp();
        qwInitMemPool();
        qwSetShadedMode(1, 0, 0);
        qwSetHLRGL(0, 0, 1, 1);
        qwSetHiddenCurve(0, 0, {}, {0, 0, 1}, {0, 1, 0}, 1, 0);
        useFacetDefaults(0);
    }

    // The order matters: the host lets go of its objects first, with any B-reps cached on them,
    // then the pool closes, and what is still counted has leaked.
    void TearDown() override {
        HostTest::TearDown();
        qwExitMemPool();
        EXPECT_EQ(fennick::liveBlockCount(), 0u);
        EXPECT_THAT(fennick::takeErrors(), IsEmpty());
    }

    // Hands over the log and empties it, so a second call gives only what came since.
    static std::string takeDebugLog() { return std::exchange(standin::reports().debugLog, {}); }
};

// Uses up an object that nothing holds. Null when the maker fails.
template <class Record>
Brep brepOf(Record* object, int (*maker)(Record*, FkBrep**)) {
    const Held held(object);
    FkBrep* made = nullptr;
    const int status = maker(object, &made);
    // Takes ownership before the status is looked at, so that anything a failing maker did produce
    // is freed too.
    Brep brep(made);
    return status == 0 ? std::move(brep) : nullptr;
}

inline Brep brepOf(SkeldaObject* surface) { return brepOf(surface, qwMakeBrepTrimmed); }

template <class Record>
Record* colored(Record* object, int color) {
    // The colour is kept in one byte, so an index has to lie between 0 and 255; red is 16 + 5 * 36
    // = 196.
    object->color = static_cast<std::uint8_t>(color);
    return object;
}

inline SymbolInstance* instanceOf(const Objects& members, const Matrix4& symbolMatrix, const Matrix4& place) {
    return standin::makeInstance(standin::makeSymbol(listOf(members).get(), "part", symbolMatrix), place);
}

// Returns the status, for tests that expect a failure or an empty result; drawn is for draws that
// must succeed.
inline int draw(FkObject* brep, int type, int filled = 1) {
    FkDisplayList list = 0;
    return qwDrawBrep(brep, type, filled, 0, 20, 1, 1, 0, 0, &list);
}

// What a successful draw puts into its one display list.
inline std::vector<Primitive> drawn(FkObject* brep, int type, int filled = 1) {
    GraphicsRecorder recorder;
    solidmodel::outputShader(); // a recorder starts unlit
    EXPECT_EQ(draw(brep, type, filled), 0);
    EXPECT_EQ(recorder.listsOpened, 1);
    EXPECT_EQ(recorder.listsClosed, 1);
    return recorder.primitives;
}

// Leaves out primitives that inherit their colour, whatever colour their style holds.
inline int countOf(const std::vector<Primitive>& primitives, Shape shape, const Color& color) {
    return int(std::ranges::count_if(primitives, [&](const Primitive& each) {
        return each.shape == shape && !each.style.inheritsColor && each.style.color == color;
    }));
}

} // namespace models
