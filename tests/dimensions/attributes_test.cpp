// The value text, the attributes and the defaults.
#include "common/script_values.h"
#include "host/text_editing.h"
#include "standin/orvane/streams.h"
#include "standin/orvane/text_editing.h"
#include "tests/dimensions/fixture.h"
#include "text/text.h"

#include <gmock/gmock.h>
#include <tuple>
#include <vector>

namespace {

// The tests make dimensions from script text and judge them in three ways: by the text bytes
// shown, by attributes read back through aGet, and by stored bytes compared before and after a
// change. Some also change what the tool remembers for the next dimension or its default record,
// which outlast a single script, so those tests put the first values back themselves.
class Attributes : public DimensionTest {
protected:
    // `more` comes last in the list, so an attribute in it replaces the one set here: "/tolupper
    // (H7)" turns the tolerance from .01 into H7, and "/pt0 [1 0]" shortens the measured length
    // from 1.375 to 0.375.
    static std::string plain(const std::string& more) {
        return linear("/dimtype 1 /pt1 [1.375 0] /dimoffset 1 /tolupper (0.01) /tollower ( -0.02) " + more);
    }
};

TEST_F(Attributes, EachStyleWritesItsBytes) {
    // Style 3 and 4 rows show the limits, 1.375 + 0.01 = 1.385 and 1.375 - 0.02 = 1.355; style 7
    // adds 1.375 * 25.4 = 34.925 mm. Each # in a text becomes the value. After 399 other
    // characters the first value is still written whole, while the "y#" behind it is not shown.
    // The literal with \xB1 is split before "0.010" because a hex escape would otherwise take in
    // the digits that follow it.
    const std::pair<std::string, std::string> cases[] = {
        {"/dimstyle 0", "1.375"},
        {"/dimstyle 1", "1.375 \xB1.01"},
        {"/dimstyle 2 /tolsize 75", "1.375\xFF^\xFF%K+.01\xFF\n-.02\xFF%d\xFF@"},
        {"/dimstyle 3", "\xFF^1.385\xFF\n1.355\xFF@"},
        {"/dimstyle 4", "1.385 - 1.355"},
        {"/dimstyle 5", "1.375"},
        {"/dimstyle 6", "1.375"},
        {"/dimstyle 7", "\xFF^1.375\"\xFF\n34.925 mm\xFF@"},
        {"/dimstyle 1 /tolupper (H7)", "1.375 H7"},
        {"/dimstyle 1 /tol-lead0 true /tol-trail0 true /dimprec 0.0001 /dim-trail0 true", "1.3750 \xB1"
                                                                                          "0.010"},
        {"/dimstyle 2 /tolupper (0) /tollower (0)", "1.375\xFF^\xFF%d+0\xFF\n-0\xFF%d\xFF@"},
        {"/dimstyle 2 /text (A)", "A\xFF^+.01\xFF\n-.02\xFF@"},
        {"/dimprecstr (1/8) /text (# x #)", "1\xFF(3\xFF/8\xFF) x 1\xFF(3\xFF/8\xFF)"},
        {"/dimprec 0.125 /pt0 [1 0] /text (a #)", "a \xFF(3\xFF/8\xFF)"},
        {"/text (" + std::string(399, 'x') + "#y#)", std::string(399, 'x') + "1.375"},
        {"/dimstyle 1 /tolupper (" + std::string(900, 'x') + ')', "1.375 " + std::string(900, 'x')},
    };
    for (const auto& [attributes, bytes] : cases)
        EXPECT_EQ(shownText(make(plain(attributes))), bytes) << attributes;

    // An angle carries the degree byte on its tolerance as well as on its value, and the tolerance
    // drops its leading zero as a length does.
    EXPECT_EQ(shownText(make(angular("/dimstyle 1 /tolupper (0.5)"))), "60\xF8 \xB1.5\xF8");
    // Styles 5 and 6 write the same text as style 0, so only the number of line items tells them
    // apart.
    EXPECT_EQ(itemsOf(make(plain("/dimstyle 5"))).size(), 8u);
    EXPECT_EQ(itemsOf(make(plain("/dimstyle 6"))).size(), 5u);
    // Switched last, since every row above expects the single byte \xB1 where this one expects the
    // pair \x81\x7D.
    standin::setDoubleByteText(true);
    EXPECT_EQ(shownText(make(plain("/dimstyle 1"))), "1.375 \x81\x7D.01");
}

// One stored field answers to several keys, so each row sets through one key and reads through
// another, in that key's own form.
TEST_F(Attributes, SetsShowInOtherKeys) {
    struct Case {
        const char *set, *key, *expected;
    };
    // A decimal step is kept as its number of places (0.01 is 2, 1 is 0), a fractional one as 128
    // plus the power of two: 1/4 gives 130, 1/8 gives 131, 1/64 gives 134. Lengths given in
    // millimetres come back in inches, 25.4 mm as 1. At the scale of 0.5 set below, text-size 1
    // reads back from textsize as 1 / 0.5 = 2.
    const Case cases[] = {
        {"/dimprec 0.01", "precision", "2"},
        {"/dimprec -0.25", "precision", "130"},
        {"/dimprec 1", "precision", "0"},
        {"/tolprecstr (1/64)", "tol-precision", "134"},
        {"/precision 131", "dimprecstr", "(1/8)"},
        {"/tol-precision 2", "tolprec", "0.01"},
        {"/tolupper (fit)", "tollower", "(-.02)"},
        {"/tolupper (25.4 mm)", "tolupper", "(1)"},
        {"/rottext 3", "rottext", "2"},
        {"/rottext 3", "dimtextpos", "2"},
        {"/dimtextpos 0 /dimtextori 1", "rottext", "1"},
        {"/dimtextpos 1", "rottext", "2"},
        {"/tol-trail0 true", "toltrail0", "true"},
        {"/arrow-length 4 /arrow-height 6 /arrow-side 10", "arrowprefsize", "12"},
        {"/arrow-length 4 /arrow-height 6 /arrow-angle 0", "arrowprefwidth", "5"},
        {"/arrow-length 4 /arrow-height 6 /arrow-edit 1", "arrow-side", "2.5"},
        {"/text-size 1", "textsize", "2"},
        {"/arrow-length 1 /arrowprefsize2 7", "arrow-length", "2"},
        {"/endpt [3 1]", "dimvect", "[3 0 0]"},
        {"", "arrowpt1", "[1.375 1 0]"},
        {"", "layer", "(dimension)"},
        {"/dimlayer (notes)", "layer", "(notes)"},
    };
    outputOf("0.5 aSetDrawingScale"); // the property list shows sizes on paper
    for (const Case& c : cases)
        EXPECT_EQ(resultOf(plain(c.set) + " /" + c.key + " aGet"), c.expected) << c.set;
    // The same setting answers 2 through aGet in the rows above but 3 through the property list,
    // so the two ways of reading must not be merged.
    EXPECT_EQ(resultOf(plain("/rottext 3") + " aProperties /rottext get"), "3");
    // One degree and 30 minutes is read as 1.5 degrees. The literal is split after \xF8 so that
    // the 3 is not taken as part of the escape.
    EXPECT_EQ(resultOf(angular("/tolupper (1\xF8"
                               "30') /gap 0.5") +
                       " dup /tolupper aGet exch /gap aGet"),
              "(1.5) 0.5");
}

// Every digit of a number is shown, however many it has: one cut to the room of a shorter number would read
// as another.
TEST_F(Attributes, ANumberIsShownWithAllItsDigits) {
    // The lengths count characters: 1e100 has 101 digits, 4e300 has 301 and shows no sign although
    // its point lies at a negative x, and 1.375 at 100 places is one digit, a point and 100
    // decimals, 102 in all.
    const struct {
        std::string attributes;
        double value;
        std::size_t length;
    } cases[] = {
        {"/pt1 [1e100 0]", 1e100, 101},
        {"/pt1 [-4e300 0]", 4e300, 301},
        {"/pt1 [1.375 0] /precision 100 /dim-trail0 true", 1.375, 102},
    };
    for (const auto& [attributes, value, length] : cases) {
        const std::string shown = shownText(make(linear("/dimtype 1 /pt0 [0 0] " + attributes)));
        EXPECT_EQ(shown.size(), length) << attributes;
        // Exact equality is meant: the digits shown must read back as the very same double.
        EXPECT_EQ(std::stod(shown), value) << attributes;
    }
    const std::string step = resultOf(plain("/precision 100") + " /dimprecstr aGet");
    // The step comes back as a script string in parentheses, which substr strips before the number
    // is read.
    EXPECT_EQ(std::stod(step.substr(1, step.size() - 2)), 1e-100);
}

// What the text shows is the value text whole: paragraphs that a plug-in added behind it go at the next
// layout, whether the first one already shows the value or not.
TEST_F(Attributes, TheValueTextIsTheWholeTextAfterEachLayout) {
    const Dimension dimension = make(plain(""));
    // Kept to show at the end that neither the added paragraphs nor the changes between leave a
    // trace in what is stored.
    const Bytes fresh = storedBytes(dimension.get());
    // Walks the live paragraph list anew at each call, since a layout may replace the records.
    const auto paragraphs = [&] {
        std::vector<std::string> found;
        const TextObject& text = *dimension->textObject;
        for (const ParaRec* para = text.paraHead; para; para = text.after(para))
            found.emplace_back(para->text());
        return found;
    };
    // The rows cover both situations: the first two leave the value text as it already was, the
    // last two change it from 1.375 to the limits and back.
    for (const auto& [key, value, shown] : {std::tuple{"dimoffset", 1.0, "1.375"},
                                            {"textsize", 0.25, "1.375"},
                                            {"dimstyle", 4.0, "1.385 - 1.355"},
                                            {"dimstyle", 0.0, "1.375"}}) {
        // Asserted, because without the extra paragraph the check below would pass without testing
        // anything.
        ASSERT_NE(txCreatePara(dimension->textObject, nullptr, nullptr, "stale", 5, nullptr, 0), nullptr);
        EXPECT_EQ(setAttribute(dimension.get(), key, value), 0) << key;
        EXPECT_THAT(paragraphs(), testing::ElementsAre(shown)) << key << " " << value;
    }
    // The last row has put the style back and dimoffset was set to the 1 it already had, so the
    // text size is all that still differs from the fresh dimension.
    EXPECT_EQ(setAttribute(dimension.get(), "textsize", 0.2), 0);
    EXPECT_EQ(storedBytes(dimension.get()), fresh);
}

TEST_F(Attributes, ARefusedValueChangesNothing) {
    const Dimension dimension = make(plain(""));
    // Compared once after all the refusals, so a partial write by one of them shows at the end.
    const Bytes before = storedBytes(dimension.get());
    EXPECT_EQ(setAttribute(dimension.get(), "dimtype", 6), ERR_RANGE);
    EXPECT_EQ(setAttribute(dimension.get(), "dimprecstr", "fine"), ERR_NOT_NUMBER);
    // One size from each side of the accepted range.
    for (const int size : {0, 128}) EXPECT_EQ(setAttribute(dimension.get(), "tolsize", size), ERR_RANGE);
    for (const double step : {1e-10, HUGE_VAL, std::nan("")})
        EXPECT_EQ(setAttribute(dimension.get(), "dimprec", step), ERR_RANGE);
    EXPECT_EQ(storedBytes(dimension.get()), before);
}

// A list that a dimension refuses in part is refused whole, in the drawing or out of it: the dimension, the
// drawing, and the offset and threshold that the tool keeps for the next dimension, are as they were.
TEST_F(Attributes, ARefusedListLeavesTheDimensionAndTheNextDefaultsAsTheyWere) {
    const std::string made = "/d " + linear("/dimtype 1 /pt0 [0 0] /pt1 [6 0]") + " def ";
    // Short enough for the threshold to put its text outside.
    const auto next = [] {
        return resultOf(linear("/dimtype 1 /pt0 [0 3] /pt1 [0.5 3]") +
                        " dup /dimoffset aGet exch /textpt aGet");
    };
    // The attributes are read besides the drawing's bytes because a dimension outside the drawing
    // is not in those bytes.
    const auto state = [] {
        return std::pair(resultOf("d [/dimoffset /textoffset /colorno /textsize] {d exch aGet} forall"),
                         standin::storeDrawing({}).value());
    };
    // Taken before any list is tried, as the answer that each refused row must still give.
    const std::string untried = next();
    // A pair refused first sets none after it, whatever refused it, in the drawing and on the copy that the
    // list is tried on outside it.
    const char* const refused[] = {
        "[/dimoffset 0.7 /autooutside 9 /textsize 1e300]",
        "[/autooutside 9 /dimoffset 0.7 /textsize -1]",
        "[/dimoffset 0.7 /autooutside 9 /textoffset 0.3 /colorno 300]",
        "[/textsize -1 /dimoffset 0.7 /autooutside 9]",
        "[/colorno 300 /autooutside 9 /dimoffset 0.7]",
    };
    for (const bool inDrawing : {false, true}) {
        for (const char* list : refused) {
            SCOPED_TRACE(std::string(list) + (inDrawing ? " in the drawing" : " outside it"));
            // Each row starts from the tool's first defaults, whatever the row before left.
            outputOf("[/dimoffset 0 /autooutside 0] false 0 aLMeztor pop " + made +
                     (inDrawing ? "d aInsert aStore" : ""));
            const auto before = state();
            EXPECT_FALSE(outcomeOf(std::string("d ") + list + " aApply")) << "the list was taken";
            EXPECT_EQ(state(), before);
            // This makes a new dimension, so it comes after the comparison of the state.
            EXPECT_EQ(next(), untried);
        }
    }
    // The counterpart of the refusals: the same two pairs, accepted, do reach the next dimension,
    // so the rows above could have failed. The offset passes through a float, 0.7 reading back as
    // 0.699999988079, and the text point's y is 3 plus that.
    outputOf("d [/dimoffset 0.7 /autooutside 9] aApply");
    EXPECT_EQ(next(), "0.699999988079 [1 3.69999998808 0]");
}

TEST_F(Attributes, PreferencesAreAcceptedAndChangeNothing) {
    // dup keeps one reference to the dimension for the final aGet, as aDimPref uses up the list
    // and the other.
    EXPECT_EQ(resultOf(plain("") + " dup [/dimstyle 4] exch aDimPref /dimtext aGet"), "(1.375)");
}

TEST_F(Attributes, ArcsAnswerTheirOwnKeysAndTheSharedOnes) {
    // Takes the dimension from the stack under a name to read three keys in turn, then sets the
    // name to 0 so that the script no longer holds it.
    const std::string keys =
        " /made exch def [/ctrpt /normal /extension] {made exch aGet} forall /made 0 def";
    EXPECT_EQ(resultOf(angular("/extension 0.5") + keys), "[1 1 0] [0 0 1] 0.5");
    // A quarter circle about [1 1] from [3 1] to [1 3]; its centre and normal must therefore match
    // those of the angle above.
    const std::string quarter = arcLength("[3 1] [1 1] [1 3] aArc", "/extension 0.5 /dimoffset 2");
    EXPECT_EQ(resultOf(quarter + keys), "[1 1 0] [0 0 1] 0.5");
    EXPECT_EQ(resultOf(quarter + " /offset aGet"), "2");
}

TEST_F(Attributes, ALargerCharacterStyleOpensTheLine) {
    const Dimension dimension = make(plain("/pt1 [4 0]"));
    hostSetCharStyleAttr(dimension.get(), *OwnedValue::name("size"), *OwnedValue(0.4));
    // The span runs from 0 to 4, so its middle is 2 and the first line has to stop 0.32 from it to
    // clear the larger text.
    EXPECT_NEAR(itemsOf(dimension).at(0).end.x, 2.32, kFloatRounding);
}

TEST_F(Attributes, NewDimensionsStartFromTheDefaults) {
    // This is the tool's live record and not a snapshot: the script words below change it, and the
    // fields read through `defaults` show the change.
    const Dimension defaults = make("aMeztorDefault");
    // A separate copy, needed to put the record back at the end of the test.
    const Held<> initial(duplicate(defaults.get()).release());
    EXPECT_EQ(resultOf("aMeztorDefault dup /fontName (Plotter) aSet dup /fontStyle 1 aSet /dimtext aGet"),
              "()");
    StyleRecord* style = nullptr;
    EXPECT_EQ(hostGetCharStyle(defaults.get(), &style), -1);

    // Of the two dimensions in the list the last one counts: a new radius shows its <#> and H7,
    // and nothing of "first".
    outputOf('[' + plain("/text (first)") + ' ' + plain("/text (<#>) /dimstyle 1 /tolupper (H7)") +
             "] aSetMeztorDefaults");
    // The record is given to itself as the source, which must not lose the strings that it is
    // copying from.
    outputOf("aMeztorDefault aSetMeztorDefaults");
    EXPECT_EQ(shownText(make(radial("[4 3]", ""))), "<2 H7>");
    // The source was a linear dimension, yet the record keeps its own class.
    EXPECT_EQ(textAttribute(defaults.get(), "class"), "meztor");

    pushObjects(initial.get());
    outputOf("aSetMeztorDefaults");
    EXPECT_EQ(defaults->tolupper, nullptr);
    EXPECT_EQ(shownText(make(radial("[4 3]", ""))), "2");
    hostReleaseObject(reinterpret_cast<ObjectHeader**>(&defaults->textObject));
}

// Without memory for the list that holds it, the default record is not given, and the user is told.
TEST_F(Attributes, TheDefaultsAreGivenOrTheUserIsToldThatMemoryRanOut) {
    withEachAllocationFailing({
        .restore = [] { standin::reports() = {}; },
        .operation = [] { standin::runScript("aMeztorDefault", {}); },
        .check =
            [] {
                const OwnedValue given = OwnedValue::pop();
                const bool listed = given->type() == ValueType::Object && given->object;
                // Used as an exclusive or: either the record was given or exactly one alert was
                // shown. Both together, or neither, fail.
                EXPECT_NE(listed,
                          std::ranges::count(standin::reports().alerts, "There is not enough memory.") == 1);
            },
    });
}

// The defaults are taken from a dimension whole or not at all: without memory for its texts, they stay as
// they were.
TEST_F(Attributes, TheDefaultsAreTakenWholeOrNotAtAll) {
    const Dimension defaults = make("aMeztorDefault");
    const Held<> initial(duplicate(defaults.get()).release());
    // Differs from the defaults in strings, which need memory, and in plain fields, which do not,
    // so a copy cut off between the two kinds would show.
    const Dimension source = make(plain("/text (<#>) /dimstyle 1 /tolupper (H7) /colorno 3 /textsize 0.3"));
    // Joins all five values into one string, so that a mixture of old and new equals neither
    // `before` nor `taken`.
    const auto state = [&] {
        return textAttribute(defaults.get(), "text").value_or("") + ' ' +
               textAttribute(defaults.get(), "tolupper").value_or("") + ' ' +
               std::to_string(defaults->color) + ' ' + std::to_string(defaults->dimstyle) + ' ' +
               std::to_string(defaults->textSize);
    };
    const std::string before = state();
    pushObjects(source.get());
    outputOf("aSetMeztorDefaults");
    const std::string taken = state();
    // If a full copy looked like the old defaults, the check under failing allocations could not
    // tell one from the other.
    ASSERT_NE(taken, before);
    withEachAllocationFailing({
        .restore =
            [&] {
                pushObjects(initial.get());
                outputOf("aSetMeztorDefaults");
                // Also proves that the failed pass before left the record fit to be set again.
                ASSERT_EQ(state(), before);
            },
        .operation =
            [&] {
                pushObjects(source.get());
                standin::runScript("aSetMeztorDefaults", {});
            },
        .check = [&] { EXPECT_THAT(state(), testing::AnyOf(before, taken)); },
    });
    // The last pass may have ended with the new defaults, and later dimensions start from this
    // record.
    pushObjects(initial.get());
    outputOf("aSetMeztorDefaults");
    hostReleaseObject(reinterpret_cast<ObjectHeader**>(&defaults->textObject));
}

} // namespace
