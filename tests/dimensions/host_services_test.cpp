// The host's services that only dimensions use: numbers as text, and arrowheads.
#include "host/arrowheads.h"
#include "host/numbers.h"
#include "host/script.h"
#include "tests/support/host_test.h"

namespace {

// Calls the host's formatting, parsing and arrowhead functions directly, with no dimension
// between. The number tests compare tables of inputs with exact texts or values, and the arrowhead
// test compares two ways of getting the same shape.
class HostServices : public HostTest {};

TEST_F(HostServices, NumbersAreRoundedSignedAndCutToTheirBuffer) {
    struct Case {
        double value;
        int precision, flags, size;
        const char* text;
    };
    // Halves round away from zero, even where binary storage falls just short: 0.995 still gives
    // 1, and 2.675 - 1.3, a hair under 1.375, gives 1 1/2. A value that rounds to zero loses its
    // minus sign.
    const Case cases[] = {
        {0.125, 2, 0, 32, ".13"},
        {-0.5, 2, NUMBER_LEADING_ZERO | NUMBER_TRAILING_ZEROS, 32, "-0.50"},
        {-0.0004, 3, 0, 32, "0"},
        {100, 0, 0, 32, "100"},
        {0.995, 2, 0, 32, "1"},
        {1e12, 3, 0, 32, "1000000000000"},
        {5e9 + 0.125, 5, 0, 32, "5000000000.125"},
        {-2.26, 0x84, NUMBER_FRACTIONS, 32, "-2 1/4"},
        {0.99, 0x83, NUMBER_FRACTIONS, 32, "1"},
        {2.675 - 1.3, 0x82, NUMBER_FRACTIONS, 32, "1 1/2"},
        {0.575 - 0.2, 0x82, NUMBER_FRACTIONS, 32, "1/2"},
        {2e300, 0xFF, NUMBER_FRACTIONS, 4, "200"},
    };
    for (const Case& c : cases) {
        // The size counts the terminator, so 2e300 in 4 characters keeps three digits, 200.
        std::vector<char> buffer(c.size);
        hostFormatLengthText(c.value, c.size, buffer.data(), c.precision, c.flags);
        EXPECT_STREQ(buffer.data(), c.text);
    }
    char text[32];
    standin::documentRecord().metric = 1;
    // The metric document's 12.7 is shown in inches: 12.7 / 25.4 = 0.5.
    hostFormatLength(12.7, 1, sizeof text, text, 3, "inch", kDocumentNumberFormat);
    EXPECT_STREQ(text, "0.5\"");
}

TEST_F(HostServices, OnlyAWholeNumberIsParsed) {
    double value = 0;
    // The sign covers the fraction too: -1 3/8 is -(1 + 0.375), not -1 + 0.375.
    for (const auto& [text, length] :
         {std::pair{" -1 3/8 ", -1.375}, {"+.5in", 0.5}, {"1/2\"", 0.5}, {"12.7 mm", 0.5}}) {
        EXPECT_EQ(hostParseLength(text, &value), 0) << text;
        EXPECT_NEAR(value, length, 1e-15) << text;
    }
    for (const char* text : {"", " ", "-", "1/0", "1 2", "2x", "nan", "inf", "1e999", "--1"})
        EXPECT_EQ(hostParseLength(text, &value), ERR_NOT_NUMBER) << text;
    // Angles come back in turns: 29'60" is half a degree, and -22.5 / 360 = -1/16.
    EXPECT_EQ(hostParseAngle("-22\xF8 29'60\"", &value), 0);
    EXPECT_NEAR(value, -1.0 / 16, 1e-15);
}

TEST_F(HostServices, AnArrowheadsObjectsFillItsOutlineInThePlaneOfItsSide) {
    const Vec3 tip{1, 1, 1}, tail{5, 1, 1}, side{1, 0, 2};
    for (int style = 0; style <= 10; ++style) {
        ArrowOutline outline;
        ObjectList* objects = nullptr;
        hostGetArrowOutline(style, tip, tail, 1, 0.5, 0.3, 0.8, &side, outline);
        hostMakeArrowObjects(style, tip, tail, 1, 0.5, 0.3, 0.8, &side, &objects);
        // Owned from here on, so that each round's list is let go even when an expectation fails.
        const Owned<ObjectList> owned(objects);
        // Both boxes start from the tip, so they compare equal only if the objects reach as far as
        // the outline on every side.
        Bounds outlined = boundsOf(tip), made = boundsOf(tip);
        hostExtendBoxByOutline(outlined, outline);
        for (ObjectHeader* object : membersOf(objects)) extend(made, boundsOf(object));
        EXPECT_TRUE(boundsAreNear(made, outlined)) << style;
        // Tip, tail and side all keep to the plane y = 1, so the outline must have no depth in y.
        EXPECT_EQ(outlined.max.y, outlined.min.y) << style;
        EXPECT_EQ(outlined.max.z > 1, style != 8) << style;
    }
}

} // namespace
