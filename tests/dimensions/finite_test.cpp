// Numbers that a dimension cannot hold: every way in refuses them and leaves the dimension as it was, and
// what it can hold is stored again byte for byte.
#include "common/script_values.h"
#include "host/text_editing.h"
#include "standin/orvane/console.h"
#include "standin/orvane/view/recorder.h"
#include "tests/dimensions/fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kBeyondFloats = 1e39;
constexpr const char* kTooLarge = "A dimension this large cannot be stored";

// One of each class, and the key of the point that its own part of the record stores first.
struct Kind {
    const char* name;
    std::string script;
    const char* firstPoint;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"linear", linear("/dimtype 1 /pt0 [0.125 0.25] /pt1 [3 4] /dimoffset 1"), "pt0"},
        {"linear over", linear("/dimtype 2 /pt0 [0.125 0.25] /pt1 [3 4] /dimoffset 1 /rottext 2"), "pt0"},
        {"radius", radial("[4 3]", "/dimtype 1"), "ctrpt"},
        {"diameter", radial("[-2 -1]", "/dimtype 3 /rottext 1"), "ctrpt"},
        {"jogged", radial("[4 3]", "", "aRMeztorex"), "ctrpt"},
        {"angle", angular("/rottext 2"), "textpt"},
        {"arc length", arcLength("[3 1] [1 1] [1 3] aArc"), "textpt"},
    };
    return all;
}

bool isFinite(const Bounds& box) { return isFinite(box.min) && isFinite(box.max); }

// A dimension that loads is drawn within the range of doubles, and is stored again as it was read.
testing::AssertionResult isSoundOnceRead(const Owned<>& loaded) {
    const Bounds box = boundsOf(loaded.get());
    if (!isFinite(box)) return testing::AssertionFailure() << "a box of " << box.min << " to " << box.max;
    const Bytes stored = storedBytes(loaded.get());
    const Owned<> again = objectFromBytes(stored);
    if (!again || storedBytes(again.get()) != stored)
        return testing::AssertionFailure() << "stored otherwise";
    return testing::AssertionSuccess();
}

// Every point that the dimension draws is a number, and lies in its box, to a millionth of the box's size.
testing::AssertionResult drawsWithinItsBox(ObjectHeader* dimension) {
    const Bounds box = boundsOf(dimension);
    const double slack = 2e-6 * maxNorm(box.max * 0.5 - box.min * 0.5);
    const standin::Recorder recorder;
    hostDrawObject(dimension);
    for (const standin::Mark& mark : recorder.marks())
        for (const Vec3& point : mark.world)
            for (int axis = 0; axis < 3; ++axis)
                if (!(point[axis] >= box.min[axis] - slack && point[axis] <= box.max[axis] + slack))
                    return testing::AssertionFailure()
                           << "it draws " << point << " beside its box of " << box.min << " to " << box.max;
    return testing::AssertionSuccess();
}

// Where the class's own part begins: after the embedded text, at the last place of its first point.
std::size_t classPartOf(const Bytes& stored, const Vec3& firstPoint) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(&firstPoint);
    const auto found = std::find_end(stored.begin(), stored.end(), first, first + sizeof firstPoint);
    EXPECT_NE(found, stored.end());
    return static_cast<std::size_t>(found - stored.begin());
}

// A double of zero is one too, as in the unused coordinates of a direction.
template <class T>
bool isStoredNumber(const Bytes& stored, std::size_t at) {
    T value;
    std::memcpy(&value, stored.data() + at, sizeof value);
    return (std::is_same_v<T, double> && value == 0) ||
           (std::isnormal(value) && std::abs(value) > 1e-4 && std::abs(value) < 1e7);
}

template <class T>
Bytes withNumber(Bytes stored, std::size_t at, double value) {
    const T number = static_cast<T>(value);
    std::memcpy(stored.data() + at, &number, sizeof number);
    return stored;
}

// Null when the script refuses: then it must say why.
Held<> madeBy(const std::string& script) {
    standin::reports().alerts.clear();
    const standin::Outcome outcome = standin::runScript(script, [](std::string_view) {});
    if (!outcome) {
        EXPECT_FALSE(outcome.message.empty());
        return {};
    }
    const OwnedValue made = OwnedValue::pop();
    outputOf("clear");
    if (made->type() == ValueType::Object)
        if (ObjectHeader* first = membersOf(static_cast<ObjectList*>(made->object)).front())
            return Held<>(first);
    const std::vector<std::string>& alerts = standin::reports().alerts;
    EXPECT_NE(std::ranges::find(alerts, kTooLarge), alerts.end()) << script;
    return {};
}

class Finite : public DimensionTest {};

TEST_F(Finite, AStoredNumberThatCannotBeDrawnIsDamage) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const Dimension dimension = make(kind.script);
        const Bytes stored = storedBytes(dimension.get());
        int refused = 0;
        const auto load = [&](const Bytes& damaged) {
            if (const Owned<> loaded = objectFromBytes(damaged))
                EXPECT_TRUE(isSoundOnceRead(loaded));
            else
                ++refused;
        };
        for (std::size_t at = classPartOf(stored, pointOf(dimension, kind.firstPoint));
             at + 4 <= stored.size(); ++at) {
            if (at + 8 <= stored.size() && isStoredNumber<double>(stored, at))
                for (const double bad : {kNaN, kInfinity, -kInfinity, 1e308}) {
                    SCOPED_TRACE(testing::Message() << "double at " << at << " = " << bad);
                    load(withNumber<double>(stored, at, bad));
                }
            if (isStoredNumber<float>(stored, at))
                for (const double bad : {kNaN, kInfinity, -kInfinity}) {
                    SCOPED_TRACE(testing::Message() << "float at " << at << " = " << bad);
                    load(withNumber<float>(stored, at, bad));
                }
        }
        EXPECT_GT(refused, 4);
    }
}

TEST_F(Finite, AMakerRefusesWhatItCannotStoreAndStoresWhatItMakes) {
    // "@" stands for the scale; the text grows with it.
    const std::string makers[] = {
        "[/textsize @ 5 div /dimtype 1 /pt0 [@ 0] /pt1 [3 @ mul 4 @ mul] /dimoffset @] false 0 aLMeztor",
        "[/textsize @ 5 div /dimtype 0 /pt0 [0 0] /pt1 [3 @ mul 0]] true 4 aLMeztor",
        "[0 0] aToPixel [@ @] 2 @ mul aCircle [/textsize @ 5 div /dimtype 1 /text (R#)] aRMeztor",
        "[0 0] aToPixel [@ @] 2 @ mul aCircle [/textsize @ 5 div /dimtype 3] aRMeztor",
        "[4 3] aToPixel [@ @] 2 @ mul aCircle [/textsize @ 5 div] aRMeztorex",
        "/c [@ @] @ aCircle def c aInsert aFitView [@ 2 mul @] aToPixel c [/dimtype 1] aRMeztorex c aDelete",
        "[[4 @ mul 0] [0 0] aLine [0 4 @ mul] [0 0] aLine] [/textsize @ 5 div /rottext 2] aAMeztor",
        "[3 @ mul 0] [0 0] [0 3 @ mul] aArc [/textsize @ 5 div] aArclenMeztor pop",
    };
    for (const std::string scale : {"1e-6", "1e-3", "1", "1e10", "1e13", "1e20", "1e38", "1e39", "1e50",
                                    "1e100", "1e150", "1e200", "1e300"})
        for (std::string script : makers) {
            for (std::size_t at; (at = script.find('@')) != std::string::npos;) script.replace(at, 1, scale);
            SCOPED_TRACE(script);
            if (const Held<> made = madeBy(script)) {
                const Bytes stored = storedBytes(made.get());
                const Owned<> loaded = objectFromBytes(stored);
                ASSERT_TRUE(loaded);
                EXPECT_EQ(storedBytes(loaded.get()), stored);
                EXPECT_TRUE(isFinite(boundsOf(loaded.get())));
            }
        }
}

// An angle between lines of any size measures them, with its arc off its vertex and its ends along the lines,
// and is stored again as it was read; where a number it must keep goes beyond a float, as the length of a
// witness line does from about 1e38, it is refused with a message. An offset that a float would lose is
// refused, and the angle made without it. So is an arc of a radius whose square would overflow.
TEST_F(Finite, AnAngleOrArcIsMadeSoundOrRefusedAtAnySize) {
    const double root2 = std::sqrt(2.0), root10 = std::sqrt(10.0);
    const Vec3 firstRun{-1 / root2, -1 / root2, 0}, secondRun{1 / root10, -3 / root10, 0};
    for (const char* size :
         {"1e-300", "1e-150", "1e-100", "1e-30", "1e-5", "1", "1e20", "1e30", "1e100", "1e150", "1e300"}) {
        const double s = std::stod(size);
        for (const bool offsetBySize : {false, true}) {
            const std::string script =
                std::string("/s ") + size +
                " def [[s 3 mul s] [s 5 mul s 3 mul] aLine [s -1 mul s 2 mul] [s -2 mul s 5 mul] aLine] [" +
                (offsetBySize ? "/dimoffset s 0.5 mul" : "") + "] aAMeztor";
            SCOPED_TRACE(script);
            const Held<> made = madeBy(script);
            ASSERT_EQ(bool(made), s < 1e38);
            if (!made) continue;
            const bool offsetHeld = offsetBySize && s >= 1e-30;
            EXPECT_EQ(std::ranges::count(standin::reports().alerts,
                                         "A dimension is made without the attributes of its list that it "
                                         "cannot take"),
                      offsetBySize && !offsetHeld);
            EXPECT_EQ(textAttribute(made.get(), "dimtext"), "63.435\xF8");
            const Vec3 centre = pointAttribute(made.get(), "ctrpt").value();
            EXPECT_LE(distance(centre, Vec3{0.25, -1.75, 0} * s), 1e-12 * s) << centre;
            const Vec3 text = pointAttribute(made.get(), "textpt").value();
            const double radius = distance(text, centre);
            if (offsetHeld) {
                EXPECT_NEAR(radius, 0.5 * s, kFloatRounding * s);
            } else {
                EXPECT_GT(radius, 1e-9 * s);
            }
            for (const auto& [end, start, run] :
                 {std::tuple("endpt0", "pt0", firstRun), std::tuple("endpt1", "pt1", secondRun)}) {
                const Vec3 reached = pointAttribute(made.get(), end).value();
                const Vec3 from = pointAttribute(made.get(), start).value();
                EXPECT_NEAR(distance(reached, centre), radius, kFloatRounding * radius) << end;
                const Vec3 along = (reached - from) / maxNorm(reached - from);
                EXPECT_LE(distance(along / length(along), run), 1e-9) << end << " runs along " << along;
            }
            const Bounds box = boundsOf(made.get());
            ASSERT_TRUE(isFinite(box));
            for (const Vec3& point : {centre, text})
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_LE(box.min[axis], point[axis]);
                    EXPECT_GE(box.max[axis], point[axis]);
                }
            const Bytes stored = storedBytes(made.get());
            const Owned<> loaded = objectFromBytes(stored);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(storedBytes(loaded.get()), stored);
            EXPECT_EQ(pointAttribute(loaded.get(), "textpt"), text);
            const Bounds loadedBox = boundsOf(loaded.get());
            EXPECT_EQ(loadedBox.min, box.min);
            EXPECT_EQ(loadedBox.max, box.max);
        }

        // A quarter of a circle about the origin, which its box holds exactly.
        const Held<> arc = madeBy(std::string("/s ") + size + " def [s 0] [0 0] [0 s] aArc");
        ASSERT_EQ(bool(arc), s < 1e200) << size;
        if (!arc) continue;
        const Bounds box = boundsOf(arc.get());
        EXPECT_LE(distance(box.min, Vec3{}) + distance(box.max, Vec3{s, s, 0}), 1e-12 * s) << size;
    }
}

// A text in the current character style would have a size beyond a float, or beyond what a style holds, in
// the drawing: that is a refusal for range, not a lack of memory.
TEST_F(Finite, AMakerRefusesWhereTheCurrentCharacterSizeCannotBeDrawnAtTheDrawingScale) {
    for (const char* setting :
         {"1e-152 aSetDrawingScale", "1e-40 aSetDrawingScale", "1e-20 aSetDrawingScale"})
        for (const Kind& kind : kinds()) {
            SCOPED_TRACE(std::string(setting) + ": " + kind.name);
            standin::reset();
            outputOf(setting);
            EXPECT_FALSE(madeBy(kind.script));
            EXPECT_THAT(standin::reports().alerts,
                        testing::Not(testing::Contains("There is not enough memory.")));
        }
}

TEST_F(Finite, AnArcLengthWithItsTextOverTheArcIsStoredAgainAsItWasReadAtAnyScale) {
    // Far from the origin the text's placement rounds; it must not depend on where the text stood before, or
    // the drawing is stored as other bytes each time it is loaded.
    const auto firstDifference = [](const Bytes& a, const Bytes& b) {
        return std::ranges::mismatch(a, b).in1 - a.begin();
    };
    int tried = 0;
    for (double scale = 1e8; scale < 1e11; scale *= 1.023, ++tried) {
        const std::string s = testing::PrintToString(scale);
        const std::string script = "[" + s + " 3 mul " + s + "] [" + s + " " + s + " 2 mul] [" + s + " " + s +
                                   " 3 mul] aArc3 [/textsize " + s + " 5 div /rottext 2] aArclenMeztor pop";
        SCOPED_TRACE(script);
        const Held<> made = madeBy(script);
        ASSERT_TRUE(made);
        const Bytes stored = storedBytes(made.get());
        Bytes again = stored;
        for (int load = 0; load < 2; ++load) {
            const Owned<> loaded = objectFromBytes(again);
            ASSERT_TRUE(loaded);
            again = storedBytes(loaded.get());
            ASSERT_EQ(firstDifference(again, stored), static_cast<std::ptrdiff_t>(stored.size()));
        }
    }
    EXPECT_GT(tried, 300);
}

TEST_F(Finite, ARadiusIsRefusedOnlyWhenItsTextCannotBePlaced) {
    const auto radius = [](const char* size) {
        return std::string("/c [0 0] ") + size +
               " aCircle def [0 0] aToPixel c [/dimtype 1 /text (R#)] aRMeztor";
    };
    // The text sits half the radius inside the circle, and that offset is stored as a float.
    for (const char* size : {"1e50", "1e100"}) EXPECT_FALSE(madeBy(radius(size))) << size;
    for (const char* size : {"1e20", "1e38"}) {
        const Held<> made = madeBy(radius(size));
        ASSERT_TRUE(made) << size;
        EXPECT_TRUE(isSoundOnceRead(objectFromBytes(storedBytes(made.get())))) << size;
    }
}

TEST_F(Finite, AnAttributeThatCannotBeHeldChangesNothing) {
    const std::pair<const char*, double> reals[] = {
        {"textsize", kNaN},
        {"textsize", kBeyondFloats},
        {"arrow-length", kInfinity},
        {"arrowdotsize", -kInfinity},
        {"arrow-side", 1e308},
        {"dimoffset", kBeyondFloats},
        {"dimoffset", 1e-100},
        {"gap", kNaN},
        {"gap", 1e-60},
        {"extension", kInfinity},
        {"dimtextangle", kNaN},
    };
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const Dimension dimension = make(kind.script);
        const Bytes before = storedBytes(dimension.get());
        for (const auto& [key, value] : reals) {
            const int status = setAttribute(dimension.get(), key, value);
            EXPECT_TRUE(status == ERR_RANGE || status == ERR_UNDEFINED)
                << key << " " << value << ": " << status;
        }
        EXPECT_EQ(setAttribute(dimension.get(), "tolupper", "1e300"), ERR_RANGE);
        EXPECT_EQ(setAttribute(dimension.get(), "tolupper", "1e-100"), ERR_RANGE);
        EXPECT_EQ(setAttribute(dimension.get(), "tollower", "-1e-40"), ERR_RANGE);
        hostUpdateObject(dimension.get(), 0);
        EXPECT_EQ(storedBytes(dimension.get()), before);
    }

    // Two points may be finite and still too far apart for the length that the dimension measures.
    const Dimension measured = make(kinds()[0].script);
    const Bytes before = storedBytes(measured.get());
    EXPECT_EQ(setAttribute(measured.get(), "pt0", Vec3{kInfinity, 0, 0}), ERR_RANGE);
    EXPECT_EQ(setAttribute(measured.get(), "pt0", Vec3{-1e308, 0, 0}), OP_OK);
    EXPECT_EQ(setAttribute(measured.get(), "pt1", Vec3{1e308, 0, 0}), ERR_RANGE);
    EXPECT_EQ(setAttribute(measured.get(), "pt0", Vec3{0.125, 0.25, 0}), OP_OK);
    hostUpdateObject(measured.get(), 0);
    EXPECT_EQ(storedBytes(measured.get()), before);
}

// A text led off its line, however little, gives the dimension an offset that a set of it takes, on the side
// to which it was led, and the dimension stores and loads alike; an offset given so near zero that a float
// would keep only some of its digits is refused.
TEST_F(Finite, ATextLedOffItsLineGivesAnOffsetThatItsSetTakes) {
    const std::string made = "/d " + linear("/dimtype 1 /pt0 [0 0] /pt1 [6 0] /dimoffset 1") +
                             " def d aInsert d 0 aSelectHandle d d aHandles 0 get [3 0 0] aDrag pop aStore ";
    const struct {
        const char* level;
        bool isRefusedAsGiven;
    } rows[] = {{"1e-40", true}, {"-1e-40", true}, {"2.4e-38", false}, {"-1e-30", false}, {"0.25", false}};
    for (const auto& [level, isRefusedAsGiven] : rows) {
        SCOPED_TRACE(level);
        standin::reset();
        outputOf(made);
        EXPECT_NE(bool(outcomeOf(std::string("d /dimoffset ") + level + " aSet")), isRefusedAsGiven);
        standin::reset();
        outputOf(made);
        outputOf(std::string("d d aHandles 0 get [3 ") + level + " 0] aDrag pop aStore");
        EXPECT_EQ(resultOf("d /dimoffset aGet 0 gt"), level[0] == '-' ? "false" : "true");
        EXPECT_EQ(resultOf("d /dimoffset aGet 0 lt"), level[0] == '-' ? "true" : "false");
        const standin::Outcome set = outcomeOf("d /dimoffset d /dimoffset aGet aSet");
        EXPECT_TRUE(set) << set.message;
        EXPECT_TRUE(storesAndLoadsAlike(objectsFrom("d").at(0).get()));
    }
}

TEST_F(Finite, ATransformOrAHandleMoveThatWouldOverflowIsRefused) {
    Matrix4 notANumber = kIdentityMatrix;
    notANumber.elements[3] = kNaN;
    const Matrix4 refused[] = {notANumber, scalingMatrix({1e40, 1e40, 1}),
                               translationMatrix({kInfinity, 0, 0}), scalingMatrix({1e300, 1e300, 1})};
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const Dimension dimension = make(kind.script);
        const Look before(dimension);
        const Bytes stored = storedBytes(dimension.get());
        for (const Matrix4& matrix : refused)
            EXPECT_NE(hostTransformObject(dimension.get(), matrix, nullptr, kNoFeedback), 0);
        EXPECT_TRUE(lookAlike(Look(dimension), before));
        EXPECT_EQ(storedBytes(dimension.get()), stored);

        for (const Vec3& step : {Vec3{kInfinity, 0, 0}, Vec3{0, kNaN, 0}}) dragHandle(dimension, 1, step);
        EXPECT_TRUE(lookAlike(Look(dimension), before));
    }
}

// A refused shift leaves the dimension byte for byte as it was, whether its points could not be moved or it
// was laid out moved first (an arc so far out that its radius, measured there, has no square among the
// doubles), with a restyled text too; and the next shift moves it as it moves a twin that was never refused.
TEST_F(Finite, ARefusedShiftLeavesNothingForTheNextOne) {
    std::vector<std::pair<std::string, std::vector<Matrix4>>> cases;
    for (const Kind& kind : kinds())
        cases.push_back(
            {kind.script, {translationMatrix({kInfinity, 0, 0}), translationMatrix({0, kNaN, 0})}});
    const Matrix4 farOut = translationMatrix({1e170, 1e170, 0});
    cases.push_back({"[[1.2e154 0] [0 0] aLine [0 1.2e154] [0 0] aLine] [] aAMeztor", {farOut}});
    const Matrix4 sound = translationMatrix({0.5, -0.25, 0});
    for (const auto& [script, refused] : cases) {
        for (const bool restyled : {false, true}) {
            SCOPED_TRACE(script + (restyled ? ", restyled" : ""));
            const Dimension dimension = make(script), twin = make(script);
            if (restyled)
                for (ObjectHeader* each : {dimension.get(), twin.get()})
                    hostSetCharStyleAttr(each, *OwnedValue::name("size"), *OwnedValue(0.4));
            const Bytes stored = storedBytes(dimension.get());
            const Look before(dimension);
            for (const Matrix4& matrix : refused) {
                EXPECT_NE(hostTransformObject(dimension.get(), matrix, nullptr, kNoFeedback), 0);
                EXPECT_TRUE(lookAlike(Look(dimension), before));
                EXPECT_EQ(storedBytes(dimension.get()), stored);
            }
            for (ObjectHeader* each : {dimension.get(), twin.get()})
                EXPECT_EQ(hostTransformObject(each, sound, nullptr, kNoFeedback), 0);
            EXPECT_EQ(storedBytes(dimension.get()), storedBytes(twin.get()));
        }
    }
}

// The host draws an arc from its radius and the square of it: a dimension whose arc has a radius without a
// square within the doubles is not made, and a drag that would lay one out is refused.
TEST_F(Finite, WhatADimensionKeepsIsDrawnWithinItsBoxAtAnyScale) {
    const std::string angle =
        "[[s s] [s 2 mul s] aLine [s s] [s 2 mul s 2 mul] aLine] [/dimoffset s 0.4 mul] aAMeztor";
    const std::string arcLength =
        "[s 2 mul s] [s s] [s s 2 mul] aArc [/dimoffset s 0.45 mul] aArclenMeztor pop";
    const std::string turned = "[[s 4 mul 0] [0 0] aLine [s 3 sqrt mul s] [0 0] aLine] [/offset s] aAMeztor";
    const auto at = [](const char* scale, const std::string& maker) {
        return "/s " + std::string(scale) + " def " + maker;
    };

    const struct {
        std::string maker;
        int handle;
        Vec3 step;
    } drags[] = {
        {at("1e30", angle), 1, {-1e300, -1e300, 0}},
        {at("1e30", angle), 1, {1e300, -1e200, 0}},
        {at("1", angle), 2, {0, 1e160, 0}},
        {at("1e21", arcLength), 2, {-2e21, 1.7976931348623157e308, 0}},
    };
    for (const auto& [maker, handle, step] : drags) {
        SCOPED_TRACE(maker);
        const Held<> made = madeBy(maker);
        ASSERT_TRUE(made);
        const Dimension dimension(static_cast<MeztorRec*>(made.get()));
        dragHandle(dimension, handle, step);
        EXPECT_TRUE(drawsWithinItsBox(dimension.get())) << "after a drag of " << step;
    }

    // The arc's radius is a few times the scale.
    for (const auto& [scale, isMade] :
         {std::pair{"1e100", true}, {"1e150", true}, {"1e160", false}, {"1e200", false}}) {
        SCOPED_TRACE(at(scale, turned));
        const Held<> made = madeBy(at(scale, turned));
        EXPECT_EQ(bool(made), isMade);
        if (made) {
            EXPECT_TRUE(drawsWithinItsBox(made.get()));
        }
    }
}

TEST_F(Finite, ExchangeFilesGiveNoDimensionThatCannotBeStored) {
    // The text point is stored as its offset from the circle, in floats.
    const auto radius = [](double size, double y) {
        Vec3 points[] = {{0, 0, 0}, {size, 0, 0}, {size, y, 0}};
        return Owned<>(dimDXFIn(DXF_RADIUS, "#", 1, 3, &points[0], &points[1], &points[2], nullptr, nullptr,
                                nullptr, 0));
    };
    EXPECT_FALSE(radius(1, kNaN));
    EXPECT_FALSE(radius(1, 1e39));
    EXPECT_FALSE(radius(1e200, 1));
    const Owned<> made = radius(1e100, 1);
    ASSERT_TRUE(made);
    EXPECT_TRUE(isSoundOnceRead(objectFromBytes(storedBytes(made.get()))));
}

} // namespace
