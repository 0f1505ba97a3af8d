// What a style takes: each attribute within its own range, whatever the others hold, and what it refuses
// leaves the record as it was. Chained on one record per level, so that each set starts from what the ones
// before it left.
#include "host/style.h"
#include "tests/text/fixture.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

using StyleTest = TextTest;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLongest = 1e12;

constexpr double kValues[] = {0,    -0.0,   5e-324,    1e-310,     1.5,      -1.5,      2,
                              3,    4,      65535,     65536,      kLongest, -kLongest, 1.0000000000000002e12,
                              1e38, 3.5e38, kInfinity, -kInfinity, kNaN};

enum class Range { kLength, kSize, kAlignment, kFace };

struct Attribute {
    const char* name;
    Range range;
};

bool isWhole(double value) { return value == std::floor(value); }

// The verdict that each range gives, worked out here apart from the module.
bool accepts(Range range, double value) {
    switch (range) {
    case Range::kLength: return std::abs(value) <= kLongest;
    case Range::kSize:   return value >= 0 && value <= kLongest;
    case Range::kAlignment:
        return value >= int{ALIGN_LEFT} && value <= int{ALIGN_JUSTIFIED} && isWhole(value);
    case Range::kFace: return value >= 0 && value <= 0xFFFF && isWhole(value);
    }
    return false;
}

ClassId styleClass() {
    static const ClassId id = hostClassIdByName("style");
    return id;
}

int setAttr(StyleRecord* style, const char* name, const OwnedValue& value) {
    return hostSendClassMessage(styleClass(), CM_SET_ATTR, style, OwnedValue::name(name).get(), value.get(),
                                0);
}

// Each attribute as the script reads it: a number, or the font's name.
std::string reading(StyleRecord* style, const char* name) {
    ScriptValue value{};
    if (hostSendClassMessage(styleClass(), CM_GET_ATTR, style, OwnedValue::name(name).get(), &value, 0) !=
        OP_OK)
        return "none";
    const OwnedValue owned = OwnedValue::adopt(value);
    if (const auto text = textOf(*owned)) return std::string(*text);
    const std::optional<double> number = realOf(*owned);
    if (!number) return "?";
    if (std::isnan(*number)) return "nan";
    return std::signbit(*number) && *number == 0 ? "-0" : testing::PrintToString(*number);
}

template <std::size_t N>
std::map<std::string, std::string> readings(StyleRecord* style, const Attribute (&attributes)[N]) {
    std::map<std::string, std::string> all;
    for (const Attribute& attribute : attributes) all[attribute.name] = reading(style, attribute.name);
    all["fontName"] = reading(style, "fontName");
    return all;
}

// An uncounted copy of a current style, freed with the test.
struct Copy {
    explicit Copy(const StyleRecord* style) { styleCopy(style, &record); }
    ~Copy() { hostDestroyObject(record); }
    StyleRecord* record = nullptr;
};

constexpr Attribute kTextAttributes[] = {{"topMargin", Range::kLength},
                                         {"bottomMargin", Range::kLength},
                                         {"leftMargin", Range::kLength},
                                         {"rightMargin", Range::kLength}};
constexpr Attribute kParaAttributes[] = {{"align", Range::kAlignment},    {"spaceBefore", Range::kLength},
                                         {"lineSpacing", Range::kLength}, {"firstLineIndent", Range::kLength},
                                         {"leftIndent", Range::kLength},  {"rightIndent", Range::kLength}};
constexpr Attribute kCharAttributes[] = {
    {"size", Range::kSize}, {"flag", Range::kFace}, {"slant", Range::kLength}};

template <std::size_t N>
void setEveryValue(const StyleRecord* current, const Attribute (&attributes)[N]) {
    const Copy copy(current);
    ASSERT_TRUE(copy.record);
    for (const Attribute& attribute : attributes) {
        for (const double value : kValues) {
            const auto before = readings(copy.record, attributes);
            const bool taken = accepts(attribute.range, value);
            EXPECT_EQ(setAttr(copy.record, attribute.name, OwnedValue(value)), taken ? OP_OK : ERR_RANGE)
                << attribute.name << " " << value;
            auto expected = before;
            if (taken) {
                // A size is kept in a float.
                const double kept = attribute.range == Range::kSize ? static_cast<float>(value) : value;
                // Whole numbers are read as integers, which have no -0.
                const bool isInteger =
                    attribute.range == Range::kAlignment || attribute.range == Range::kFace;
                expected[attribute.name] = std::signbit(kept) && kept == 0 && !isInteger
                                               ? "-0"
                                               : testing::PrintToString(kept == 0 ? 0.0 : kept);
            }
            EXPECT_EQ(readings(copy.record, attributes), expected) << attribute.name << " " << value;
        }
    }
}

TEST_F(StyleTest, EachAttributeTakesTheValuesOfItsOwnRangeWhateverWentBefore) {
    setEveryValue(styleCurrentText(), kTextAttributes);
    setEveryValue(styleCurrentPara(), kParaAttributes);
    setEveryValue(styleCurrentChar(), kCharAttributes);
}

TEST_F(StyleTest, AValueOfTheWrongKindOrAnAttributeOfAnotherLevelIsRefused) {
    const Copy para(styleCurrentPara()), chars(styleCurrentChar());
    const auto before = readings(chars.record, kCharAttributes);
    EXPECT_EQ(setAttr(chars.record, "fontName", OwnedValue(2.0)), ERR_TYPE);
    EXPECT_EQ(setAttr(chars.record, "size", OwnedValue(std::string_view("big"))), ERR_TYPE);
    EXPECT_EQ(setAttr(chars.record, "leftIndent", OwnedValue(1.0)), ERR_UNDEFINED);
    EXPECT_EQ(setAttr(para.record, "size", OwnedValue(1.0)), ERR_UNDEFINED);
    EXPECT_EQ(readings(chars.record, kCharAttributes), before);
    EXPECT_EQ(setAttr(chars.record, "fontName", OwnedValue(std::string_view("Plotter Wide"))), OP_OK);
    EXPECT_EQ(reading(chars.record, "fontName"), "Plotter Wide");
}

// The size of a character style is kept in its header, which a style's users change without asking it (a
// scaled copy of the current style, say): while that size is out of range, the record is not sound, and
// nothing but a sound size goes in.
TEST_F(StyleTest, ACharacterStyleWithASizeOutOfRangeTakesNothingButASize) {
    for (const double size : {kInfinity, -kInfinity, kNaN, 1e13, -1.0}) {
        const Copy copy(styleCurrentChar());
        copy.record->setSize(size);
        for (const char* name : {"flag", "slant"})
            EXPECT_EQ(setAttr(copy.record, name, OwnedValue(0.0)), ERR_RANGE) << name << " " << size;
        EXPECT_EQ(setAttr(copy.record, "fontName", OwnedValue(std::string_view("Plotter"))), ERR_RANGE)
            << size;
        EXPECT_EQ(setAttr(copy.record, "size", OwnedValue(2.5)), OP_OK) << size;
        EXPECT_EQ(setAttr(copy.record, "flag", OwnedValue(1.0)), OP_OK) << size;
        EXPECT_EQ(reading(copy.record, "size"), "2.5");
        EXPECT_EQ(reading(copy.record, "flag"), "1");
    }
}

// The current styles are the host's own, and last from one command to the next; a reset, which starts the
// next document afresh, gives them their defaults again, whatever went before.
class CurrentStyles : public HostTest {};

TEST_F(CurrentStyles, AreTheDefaultsAgainAfterAReset) {
    const std::string current = "[] aTextGetCharStyle dup /size aGet exch dup /fontName aGet exch /flag aGet "
                                "[] aTextGetParaStyle /align aGet [] aTextGetTextStyle /leftMargin aGet "
                                "[/string (a)] aText aBounds";
    standin::reset();
    const std::string defaults = resultOf(current);
    EXPECT_THAT(defaults, testing::StartsWith("0.166666671634 (Arial) 0 0 0 ")); // 12 points, in a float
    outputOf("[] /size 1e12 aTextPutCharStyle [] /fontName (Plotter) aTextPutCharStyle "
             "[] /flag 1 aTextPutCharStyle [] /align 2 aTextPutParaStyle [] /leftMargin 2 aTextPutTextStyle");
    EXPECT_EQ(resultOf("[/string (a)] aText /height aGet 1e12 gt"), "true");
    standin::reset();
    EXPECT_EQ(resultOf(current), defaults);
}

} // namespace
