// What a text refuses: numbers that are not finite, that its stored form cannot keep, or that would take its
// box beyond the range of doubles, through every way they could enter; and the large sound values it still
// keeps.
#include "host/attributes.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "tests/text/fixture.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <tuple>

namespace {

using Finite = TextTest;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kBadValues[] = {kNaN, kInfinity, -kInfinity, 1e308};

bool isFiniteBox(const Bounds& box) { return isFinite(box.min) && isFinite(box.max); }

constexpr double kHeight = 6.5;

// A turned text away from the origin, whose stored numbers are found in its record by value.
Owned<TextObject> placedText() {
    const Vec3 anchor{1.3, 2.7, 3.1};
    const Matrix4 turn = concatenate(rotationMatrix({1, 2, 3}, 0.2), translationMatrix({4.1, 5.2, 6.3}));
    Owned<TextObject> text(textMake(TEXT_ATTR_CHARS, "one two", 7, TEXT_ATTR_TRANSFORM, &turn,
                                    TEXT_ATTR_ANCHOR_POINT, &anchor, TEXT_ATTR_FRAME, 1, TEXT_ATTR_END));
    text->boxHeight = kHeight;
    return text;
}

// Where the double `value` first stands in the bytes.
std::size_t offsetOf(const Bytes& bytes, double value) {
    for (std::size_t at = 0; at + sizeof value <= bytes.size(); ++at)
        if (std::memcmp(&bytes[at], &value, sizeof value) == 0) return at;
    ADD_FAILURE() << value << " is not stored";
    return 0;
}

// Each stored double of the box replaced in turn: a number that is not finite is refused, and 1e308 is
// refused or gives a text with a finite box that stores the same bytes again.
TEST_F(Finite, DamagedNumbersOfTheBoxAreRefusedWhenReadBack) {
    const Owned<TextObject> text = placedText();
    const Bytes bytes = storedBytes(text.get());
    std::vector<double> stored(text->transform.elements, text->transform.elements + 16);
    stored.insert(stored.end(), {text->boxWidth, text->boxHeight, text->anchorPoint.x, text->anchorPoint.y,
                                 text->anchorPoint.z});
    for (const double original : stored) {
        if (original == 0 || original == 1) continue; // not unique in the record
        const std::size_t at = offsetOf(bytes, original);
        for (const double bad : kBadValues) {
            Bytes damaged = bytes;
            std::memcpy(&damaged[at], &bad, sizeof bad);
            const Owned<> read = objectFromBytes(damaged);
            EXPECT_TRUE(read == nullptr || std::isfinite(bad)) << original << " as " << bad;
            if (!read) continue;
            EXPECT_TRUE(isFiniteBox(boundsOf(read.get()))) << original << " as " << bad;
            hostDrawObject(read.get());
            const Bytes again = storedBytes(read.get());
            EXPECT_EQ(storedBytes(objectFromBytes(again).get()), again) << original << " as " << bad;
        }
    }
}

// A width too narrow for the layout to measure, which a text could once be given, is read as the box of no
// width that the layout makes of it, and is stored again as it was read.
TEST_F(Finite, AnInfiniteHeightOrWidthIsDamageAWideBoxIsOneWithoutALimitAndANarrowOneHasNoWidth) {
    const Owned<TextObject> text = placedText();
    const Bytes bytes = storedBytes(text.get());
    const std::size_t height = offsetOf(bytes, kHeight), width = height - sizeof(double);
    for (const double bad : {kNaN, kInfinity, -kInfinity}) {
        for (const std::size_t at : {width, height}) {
            Bytes damaged = bytes;
            std::memcpy(&damaged[at], &bad, sizeof bad);
            EXPECT_FALSE(objectFromBytes(damaged)) << bad;
        }
    }
    Bytes wide = bytes;
    std::memcpy(&wide[width], &kBadValues[3], sizeof(double));
    EXPECT_EQ(static_cast<TextObject&>(*objectFromBytes(wide)).boxWidth, 1e15);
    for (const double narrow : {1e-300, 1e-46}) {
        Bytes stored = bytes;
        std::memcpy(&stored[width], &narrow, sizeof narrow);
        const Owned<> read = objectFromBytes(stored);
        ASSERT_TRUE(read) << narrow;
        EXPECT_EQ(static_cast<TextObject&>(*read).boxWidth, 0) << narrow;
        const Bytes again = storedBytes(read.get());
        EXPECT_EQ(storedBytes(objectFromBytes(again).get()), again) << narrow;
    }
}

// The same through a drawing: the load fails as for any damage, and the drawing keeps what it had.
TEST_F(Finite, ADrawingWithADamagedTextIsNotLoaded) {
    const std::string path = scratchFile("t.orv");
    outputOf("[/string (abc) /width 6.25 /height 6.5] aText aInsert (" + path + ") aSave");
    Bytes bytes = *readFile(path.c_str());
    const std::size_t height = offsetOf(bytes, 6.25) + sizeof(double);
    std::memcpy(&bytes[height], &kInfinity, sizeof kInfinity);
    ASSERT_TRUE(writeFile(path.c_str(), bytes));

    outputOf("[/string (x)] aText aInsert");
    const standin::Outcome outcome = outcomeOf("(" + path + ") aLoad");
    EXPECT_FALSE(outcome);
    EXPECT_THAT(outcome.message, testing::HasSubstr("a \"textEd\" is damaged, at byte"));
    EXPECT_EQ(resultOf("aAll aCount"), "2");
}

TEST_F(Finite, LargeSoundValuesStillRoundTrip) {
    for (const double large : {1e15, 1e100, 1e300}) {
        const Owned<TextObject> text = placedText();
        const Matrix4 scaled = scalingMatrix({large, large, large});
        TextObject* result = nullptr;
        ASSERT_EQ(sendMessage(text.get(), CM_TRANSFORM, &scaled, &result, -1), 0) << large;
        const Bytes bytes = storedBytes(text.get());
        const Owned<> read = objectFromBytes(bytes);
        ASSERT_TRUE(read) << large;
        EXPECT_TRUE(isFiniteBox(boundsOf(read.get())));
        EXPECT_EQ(storedBytes(read.get()), bytes);
    }
    const Owned<TextObject> wide = makeBox("abc");
    wide->boxWidth = 1e15;
    const Bytes bytes = storedBytes(wide.get());
    EXPECT_EQ(storedBytes(objectFromBytes(bytes).get()), bytes);
}

// Along axes whose squares overflow, the size on paper and the steps of a handle are still measured.
TEST_F(Finite, ALongAxisStillMeasures) {
    const Owned<TextObject> text = makeBox("abc");
    text->transform = kIdentityMatrix;
    const Matrix4 scaled = scalingMatrix({1e200, 1e200, 1});
    TextObject* result = nullptr;
    ASSERT_EQ(sendMessage(text.get(), CM_TRANSFORM, &scaled, &result, -1), 0);
    double size = 0;
    textGetAttr(text.get(), TEXT_ATTR_SIZE, &size, TEXT_ATTR_END);
    EXPECT_DOUBLE_EQ(size, kSize * 1e200);

    sendMessage(text.get(), CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, 3);
    const double width = text->boxWidth;
    const Vec3 step{1e200, 0, 0};
    EXPECT_EQ(sendMessage(text.get(), CM_MOVE_HANDLES, &step, 0, -1), 0);
    EXPECT_DOUBLE_EQ(text->boxWidth, width + 1);
}

// A transform or a handle move that would leave the box unplaceable is refused and changes nothing.
TEST_F(Finite, TransformsAndHandleMovesThatWouldOverflowChangeNothing) {
    const auto scaled = [](double factor) { return scalingMatrix({factor, factor, 1}); };
    for (const Matrix4& matrix : {scaled(1e308), scaled(kInfinity), translationMatrix({kNaN, 0, 0}),
                                  translationMatrix({0, -kInfinity, 0})}) {
        const Owned<TextObject> text = placedText();
        const Bytes before = storedBytes(text.get());
        TextObject* result = nullptr;
        EXPECT_EQ(sendMessage(text.get(), CM_TRANSFORM, &matrix, &result, -1), -1);
        EXPECT_EQ(storedBytes(text.get()), before);
    }
    // By the bottom right handle, from a box whose top is already at -1e308.
    for (const Vec3& step :
         {Vec3{kNaN, 0, 0}, Vec3{0, -kInfinity, 0}, Vec3{2e15, 0, 0}, Vec3{0, -1e308, 0}}) {
        const Owned<TextObject> text = placedText();
        text->transform = translationMatrix({0, -1e308, 0});
        sendMessage(text.get(), CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, 3);
        const Bytes before = storedBytes(text.get());
        EXPECT_EQ(sendMessage(text.get(), CM_MOVE_HANDLES, &step, 0, -1), -1) << step;
        EXPECT_EQ(storedBytes(text.get()), before);
    }
    const Owned<TextObject> text = placedText();
    text->transform = translationMatrix({0, -1e308, 0});
    sendMessage(text.get(), CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, 3);
    const double width = text->boxWidth;
    const Vec3 step{1e15 - 10, -1e300, 0};
    EXPECT_EQ(sendMessage(text.get(), CM_MOVE_HANDLES, &step, 0, -1), 0);
    EXPECT_EQ(std::pair(text->boxWidth, text->boxHeight), std::pair(width + step.x, kHeight + 1e300));
}

// Along an axis of 1e300, characters 1e10 wide would be drawn beyond the range of doubles, though the box is
// not.
TEST_F(Finite, StyleLengthsThatWouldDrawBeyondTheRangeAreRefused) {
    const Owned<TextObject> text = makeBox("abc");
    text->transform = scalingMatrix({1e300, 1, 1});
    hostDrawObject(text.get());
    const Bytes before = storedBytes(text.get());
    EXPECT_EQ(setCharAttr(text.get(), "size", 1e10), ERR_RANGE);
    setParaAttr(text.get(), "leftIndent", 1e9);
    const OwnedValue margin = OwnedValue::name("leftMargin"), huge(1e12);
    EXPECT_EQ(hostSetObjectAttrValue(text.get(), *margin, *huge), ERR_RANGE);
    EXPECT_EQ(storedBytes(text.get()), before);
    EXPECT_EQ(setCharAttr(text.get(), "size", 2.5), 0);
    EXPECT_EQ(text->paraHead->runs.items[0].style->size(), 2.5);
}

// Along an axis so long that a length of 1 would draw beyond the range of doubles, a style's lengths are
// refused, while what is no length (an alignment, face bits, a slant) reaches nothing beyond the box and
// takes any value of its own range.
TEST_F(Finite, OnlyAStylesLengthsAreTriedAgainstTheBox) {
    const Owned<TextObject> text = makeBox("abc");
    ASSERT_EQ(setCharAttr(text.get(), "size", 0.01), 0);
    hostDrawObject(text.get());
    text->transform = scalingMatrix({1, 1e308, 1});
    ASSERT_TRUE(storesAndLoadsAlike(text.get()));
    using Setter = int (*)(ObjectHeader*, const ScriptValue&, const ScriptValue&);
    const struct {
        Setter set;
        const char* name;
        double value;
        int answer;
    } cases[] = {
        {hostSetCharStyleAttr, "flag", 65535, 0},
        {hostSetCharStyleAttr, "flag", 1, 0},
        {hostSetParaStyleAttr, "align", 3, 0},
        {hostSetCharStyleAttr, "slant", 1e12, 0},
        {hostSetCharStyleAttr, "slant", -0.5, 0},
        {hostSetCharStyleAttr, "size", 1, ERR_RANGE},
        {hostSetParaStyleAttr, "leftIndent", 1, ERR_RANGE},
        {hostSetParaStyleAttr, "spaceBefore", -1, ERR_RANGE},
        {hostSetTextStyleAttr, "topMargin", 1, ERR_RANGE},
        {hostSetCharStyleAttr, "size", 0.02, 0},
    };
    for (const auto& c : cases) {
        const Bytes before = storedBytes(text.get());
        EXPECT_EQ(c.set(text.get(), *OwnedValue::name(c.name), *OwnedValue(c.value)), c.answer) << c.name;
        EXPECT_EQ(storedBytes(text.get()) == before, c.answer != 0) << c.name << " " << c.value;
        EXPECT_TRUE(storesAndLoadsAlike(text.get())) << c.name;
    }
    const StyleRecord* chars = text->paraHead->runs.items[0].style;
    EXPECT_EQ(std::tuple(styleGetCharProp(chars, STYLE_FACE, 0, 0),
                         styleGetCharProp(text->paraHead->paraStyle, STYLE_ALIGNMENT, 0, 0),
                         *styleGetAttr(chars, STYLE_SLANT, 0, 0, 0), chars->size()),
              std::tuple(int{FACE_BOLD} | int{FACE_ITALIC}, int{ALIGN_JUSTIFIED}, -0.5, 0.02f));
}

// The operators that restyle texts say when one refuses, and the current styles then stay as they were.
TEST_F(Finite, RestylingOperatorsReportWhatATextRefuses) {
    outputOf("/t [/string (abc) /width 3] aText def t aInsert "
             "t [1e300 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform");
    const std::string current = "[] aTextGetTextStyle /leftMargin aGet [] aTextGetParaStyle /leftIndent aGet "
                                "[] aTextGetCharStyle /size aGet";
    const std::string before = resultOf(current);
    for (const char* put : {"t /leftMargin 1e9 aTextPutTextStyle", "t /leftIndent 1e9 aTextPutParaStyle",
                            "t /size 1e10 aTextPutCharStyle", "t /size 1e10 aTextPutCharStyleX"}) {
        EXPECT_EQ(outcomeOf(put).status, ERR_RANGE) << put;
        EXPECT_EQ(resultOf(current), before) << put;
    }
    EXPECT_EQ(outcomeOf("t /leftIndent 0.5 aTextPutParaStyle").status, 0);
    EXPECT_EQ(resultOf("t aTextGetParaStyle /leftIndent aGet"), "0.5");
}

// A style that a text hands out is shared with every text of equal style, which a change to it would change
// untold and untried: it is refused with a message, whatever the value, and the drawing still saves. The
// current styles and a text's own restyling stay open.
TEST_F(Finite, AStyleThatTextsShareCannotBeChangedInPlace) {
    outputOf("/t [/string (abc) /width 3] aText def t aInsert /u [/string (de) /width 3] aText def u aInsert "
             "t [1e300 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform");
    const std::string margins = "t aTextGetTextStyle /leftMargin aGet u aTextGetTextStyle /leftMargin aGet";
    const std::string before = resultOf(margins);
    for (const char* change :
         {"t aTextGetTextStyle /leftMargin 1e12 aSet", "u aTextGetTextStyle /leftMargin 1 aSet",
          "t aTextGetParaStyle /leftIndent 1e12 aSet", "u aTextGetCharStyle /size 1e12 aSet"}) {
        const standin::Outcome outcome = outcomeOf(change);
        EXPECT_NE(outcome.status, 0) << change;
        EXPECT_FALSE(outcome.message.empty()) << change;
        EXPECT_EQ(resultOf(margins), before) << change;
        EXPECT_TRUE(standin::storeDrawing({})) << change;
    }
    EXPECT_EQ(outcomeOf("u /leftMargin 1 aTextPutTextStyle").status, 0);
    EXPECT_EQ(resultOf("u aTextGetTextStyle /leftMargin aGet [] aTextGetTextStyle /leftMargin aGet"), "1 1");
    EXPECT_EQ(outcomeOf("[] aTextGetTextStyle /leftMargin 0.5 aSet").status, 0);
}

// Characters 100 wide reach beyond a box 0.45 wide: along an axis of 1e306 the box is finite but they are
// not.
TEST_F(Finite, WhatATextDrawsStaysWithinTheRange) {
    const Owned<TextObject> text = makeBox("a", 0.6);
    text->transform = scalingMatrix({1.5, 1, 1});
    ASSERT_EQ(setCharAttr(text.get(), "size", 100.0), 0);
    const Bytes bytes = storedBytes(text.get());

    const Matrix4 stretch = scalingMatrix({1e306, 1, 1});
    TextObject* result = nullptr;
    EXPECT_EQ(sendMessage(text.get(), CM_TRANSFORM, &stretch, &result, -1), -1);
    EXPECT_EQ(storedBytes(text.get()), bytes);

    Bytes damaged = bytes;
    const double far = 1.5e306;
    std::memcpy(&damaged[offsetOf(bytes, 1.5)], &far, sizeof far);
    EXPECT_FALSE(objectFromBytes(damaged));
    text->transform(0, 0) = far;
    EXPECT_FALSE(standin::writeStream(
        [&](ObjectStream* stream) { return sendMessage(text.get(), CM_STREAM, stream, &result); }));
}

// A box takes the height of its text as soon as the text changes. Lines are 1.2e7 high in size 1e7: along an
// axis of 1e300, a dozen of them would leave no room for the reach of the characters below the box, so the
// box keeps the last height that holds both, and can still be stored; drawing it changes nothing.
TEST_F(Finite, ABoxDoesNotGrowBeyondTheRange) {
    for (const int breaks : {11, 14, 100}) {
        const Owned<TextObject> text = makeBox(std::string(breaks, '\n'));
        text->transform = kIdentityMatrix;
        const Matrix4 tall = scalingMatrix({1, 1e300, 1});
        TextObject* result = nullptr;
        ASSERT_EQ(sendMessage(text.get(), CM_TRANSFORM, &tall, &result, -1), 0);
        ASSERT_EQ(setCharAttr(text.get(), "size", 1e7), 0);
        const double height = text->boxHeight;
        hostDrawObject(text.get());
        EXPECT_EQ(text->boxHeight, height) << breaks;
        EXPECT_GT(text->boxHeight, 1) << breaks;
        EXPECT_TRUE(isFiniteBox(boundsOf(text.get()))) << breaks;
        EXPECT_TRUE(standin::writeStream([&](ObjectStream* stream) {
            return sendMessage(text.get(), CM_STREAM, stream, &result);
        })) << breaks;
        // Brought back to an axis of 1, the box has room for all its lines: it is as high as they are, or it
        // says that a drawing would change it.
        const Matrix4 back = scalingMatrix({1, 1e-300, 1});
        ASSERT_EQ(sendMessage(text.get(), CM_TRANSFORM, &back, &result, -1), 0);
        const int notAsDrawn = sendMessage(text.get(), CM_NOT_AS_DRAWN);
        const double shrunk = text->boxHeight;
        hostDrawObject(text.get());
        EXPECT_TRUE(notAsDrawn == 1 || text->boxHeight == shrunk)
            << breaks << ": " << shrunk << " drawn as " << text->boxHeight;
    }
}

TEST_F(Finite, AttributesOutOfRangeAreRefused) {
    outputOf("/t [/string (ab) /width 3 /height 2] aText def t aInsert");
    const std::string bounds = resultOf("t aBounds");
    for (const char* bad : {"/width 1e16", "/width -1e308"}) {
        EXPECT_EQ(outcomeOf(std::string("t ") + bad + " aSet").status, ERR_RANGE) << bad;
        EXPECT_EQ(resultOf("t aBounds"), bounds) << bad;
    }
    // A height is taken, and the box is then as high as its lines, far from the limits.
    EXPECT_EQ(outcomeOf("t /height 1e308 aSet").status, 0);
    EXPECT_EQ(resultOf("t aBounds"), bounds);
    for (const double bad : {kNaN, kInfinity}) {
        for (const char* key : {"width", "height", "origin.x"}) {
            EXPECT_NE(hostSetObjectAttrValue(standin::drawingObjects().back(), *OwnedValue::name(key),
                                             *OwnedValue(bad)),
                      0)
                << key;
            EXPECT_EQ(resultOf("t aBounds"), bounds) << key;
        }
    }
    outputOf("t /width 1e15 aSet t /height 1e300 aSet t /origin [1e308 0 0] aSet");
    EXPECT_TRUE(isFiniteBox(boundsOf(standin::drawingObjects().back())));
}

// A refused change leaves the record byte for byte as it was, even where the box's height does not yet fit
// its lines, as after a paragraph appended: each refusal follows another change of the same text.
TEST_F(Finite, ARefusedChangeLeavesTheTextAsItWas) {
    outputOf("/t [/string (one two) /width 3] aText def t aInsert");
    ObjectHeader* text = standin::drawingObjects().back();
    const auto attribute = [&](const char* key, double value) {
        return [=] { return hostSetObjectAttrValue(text, *OwnedValue::name(key), *OwnedValue(value)); };
    };
    const struct {
        const char* name;
        std::function<int()> refused;
    } refusals[] = {
        {"width", attribute("width", 1e300)},
        {"width by a word", [] { return outcomeOf("t /width 1e300 aSet").status; }},
        {"origin", attribute("origin.x", kInfinity)},
        {"size", [&] { return setCharAttr(text, "size", 1e13); }},
        {"margin",
         [&] { return hostSetTextStyleAttr(text, *OwnedValue::name("leftMargin"), *OwnedValue(1e13)); }},
        {"indent",
         [&] { return hostSetParaStyleAttr(text, *OwnedValue::name("leftIndent"), *OwnedValue(kNaN)); }},
    };
    for (const auto& [name, refused] : refusals) {
        ASSERT_TRUE(txCreatePara(static_cast<TextObject*>(text), nullptr, nullptr, "three four five", 15,
                                 nullptr, 0));
        const Bytes before = storedBytes(text);
        EXPECT_NE(refused(), 0) << name;
        EXPECT_EQ(storedBytes(text), before) << name;
    }
}

// A text without paragraphs (as a plug-in makes one, or a file holds one) is restyled through an empty one,
// which a refused restyle takes out again.
TEST_F(Finite, ARefusedRestyleOfATextWithoutParagraphsLeavesItWithout) {
    const auto withoutParagraphs = [] {
        return Owned<TextObject>(static_cast<TextObject*>(hostNewObject(hostClassIdByName("textEd"))));
    };
    const Owned<TextObject> text = withoutParagraphs();
    ASSERT_TRUE(text);
    ASSERT_EQ(text->paraHead, nullptr);
    const Bytes before = storedBytes(text.get());
    EXPECT_NE(setCharAttr(text.get(), "size", -1.0), 0);
    EXPECT_NE(hostSetParaStyleAttr(text.get(), *OwnedValue::name("align"), *OwnedValue(7)), 0);
    EXPECT_NE(setCharAttr(text.get(), "flag", 1.5), 0);
    EXPECT_EQ(text->paraHead, nullptr);
    EXPECT_EQ(storedBytes(text.get()), before);
    EXPECT_EQ(setCharAttr(text.get(), "size", 2.0), 0);
    ASSERT_NE(text->paraHead, nullptr);
    EXPECT_EQ(*styleGetAttr(text->paraHead->runs.items[0].style, STYLE_SIZE, 0, 0, 0), 2.0);
}

// Every change that would give a paragraph the current character style tests it first, where it cannot take
// its size at the drawing's scale; should the text meet that style all the same, as an edited text whose
// paragraphs a plug-in took away behind its back does, the message is refused for range with the alert, not
// taken for an internal error.
TEST_F(Finite, ATextThatMeetsACurrentCharacterStyleBeyondRangeRefusesTheMessage) {
    const Owned<TextObject> text(textMake(TEXT_ATTR_CHARS, "one", 3, TEXT_ATTR_END));
    ASSERT_EQ(hostSelectAllText(text.get()), 0);
    outputOf("1e-20 aSetDrawingScale");
    standin::reports() = {};
    ParaRec* const paragraphs = std::exchange(text->paraHead, nullptr);
    EXPECT_EQ(hostMoveCaret(text.get(), CARET_RIGHT), ERR_RANGE);
    EXPECT_EQ(text->paraHead, nullptr);
    text->paraHead = paragraphs;
    EXPECT_THAT(standin::reports().alerts, ElementsAre(testing::HasSubstr("drawing scale")));
    EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());
    txTextClrSel();
    outputOf("1 aSetDrawingScale");
}

// Between about 1.7e-13 and 5e-40 the current character size divided by the drawing scale fits a float but
// not a style; below, not a float either. A text in that style could not be stored: every way that would
// give one a paragraph in it refuses, for range and with its message, and leaves the text as it was, while a
// text made with a size of its own is made and stored.
TEST_F(Finite, WhereTheCurrentCharacterStyleCannotTakeItsSizeAtTheDrawingScaleNoTextTakesIt) {
    for (const char* scale : {"1.5e-13", "1e-20", "1e-39", "1e-152"}) {
        SCOPED_TRACE(scale);
        standin::reset();
        const Owned<TextObject> text(textMake(TEXT_ATTR_CHARS, "one", 3, TEXT_ATTR_END));
        outputOf(std::string(scale) + " aSetDrawingScale");

        standin::reports() = {};
        const standin::Outcome word = outcomeOf("[/origin [1 1] /width 1 /string (Type in place)] aText");
        EXPECT_FALSE(word);
        EXPECT_THAT(standin::reports().alerts, ElementsAre(testing::HasSubstr("drawing scale")));
        EXPECT_THAT(standin::drawingObjects(), testing::IsEmpty());
        EXPECT_EQ(textMake(TEXT_ATTR_CHARS, "two", 3, TEXT_ATTR_END), nullptr);
        ObjectList* list = nullptr;
        EXPECT_EQ(txMakeTextBox("a\nb", 3, 5, 1, {}, &list), nullptr);
        EXPECT_EQ(list, nullptr);

        const Bytes before = storedBytes(text.get());
        ParaRec* made = nullptr;
        EXPECT_EQ(textAddParagraph(text.get(), nullptr, nullptr, "two", 3, nullptr, 0, &made), ERR_RANGE);
        EXPECT_EQ(made, nullptr);
        // An edit refused so tells why, as a restyle does, and answers that it has.
        standin::reports() = {};
        EXPECT_EQ(hostInsertText(text.get(), "\nthree", 6), ERR_FAILED);
        putCaret(text.get(), 3);
        EXPECT_EQ(hostInsertText(text.get(), "\r", 1), ERR_FAILED);
        selectChars(text.get(), 0, 3);
        EXPECT_EQ(hostDeleteSelection(text.get()), ERR_FAILED);
        EXPECT_THAT(standin::reports().alerts, testing::Each(testing::HasSubstr("drawing scale")));
        EXPECT_EQ(standin::reports().alerts.size(), 3u);
        // A copy of the selection, which ends with an empty paragraph, holds only what it could store.
        ObjectHeader* copy = nullptr;
        EXPECT_EQ(hostCopyTextSelection(text.get(), &copy), 0);
        const Owned<> copied(copy);
        ASSERT_TRUE(copied);
        EXPECT_TRUE(storesAndLoadsAlike(copied.get()));
        txTextClrSel();
        EXPECT_EQ(storedBytes(text.get()), before);
        EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());

        // A text without paragraphs would be edited, or restyled, in one in that style; an insertion and a
        // restyle are told why they are refused.
        const Owned<TextObject> empty(static_cast<TextObject*>(hostNewObject(hostClassIdByName("textEd"))));
        EXPECT_NE(hostSelectAllText(empty.get()), 0);
        EXPECT_NE(clickAt(empty.get(), {0, 0, 0}), 0);
        standin::reports() = {};
        EXPECT_EQ(hostInsertText(empty.get(), "a", 1), ERR_FAILED);
        EXPECT_EQ(setCharAttr(empty.get(), "flag", int{FACE_BOLD}), ERR_RANGE);
        EXPECT_EQ(hostSetParaStyleAttr(empty.get(), *OwnedValue::name("leftIndent"), *OwnedValue(0.5)),
                  ERR_RANGE);
        EXPECT_THAT(standin::reports().alerts,
                    ElementsAre(testing::HasSubstr("drawing scale"), testing::HasSubstr("drawing scale"),
                                testing::HasSubstr("drawing scale")));
        EXPECT_EQ(empty->paraHead, nullptr);
        EXPECT_THAT(takeInternalErrors(), testing::IsEmpty());

        const std::string lines = scratchFile("lines.txt");
        std::ofstream(lines) << "one\ntwo\n";
        standin::reports() = {};
        EXPECT_FALSE(outcomeOf("(" + lines + ") 0 aTextImport"));
        EXPECT_THAT(standin::reports().alerts, ElementsAre(testing::HasSubstr("drawing scale")));
        EXPECT_THAT(standin::drawingObjects(), testing::IsEmpty());

        const Owned<TextObject> sized(
            textMake(TEXT_ATTR_CHARS, "four", 4, TEXT_ATTR_SIZE, 0.25, TEXT_ATTR_END));
        ASSERT_TRUE(sized);
        EXPECT_TRUE(storesAndLoadsAlike(sized.get()));
    }
}

// At every drawing scale, what a text can take it takes: only bytes that would give a paragraph the current
// character style are refused where that style cannot take its size at the scale. Appended to a text not
// edited, a carriage return and a backspace are characters of its last paragraph; typed under INSERT_REFLOW,
// a lone line feed is a blank, which a backspace then takes away. A line feed appended starts a paragraph,
// and one typed without INSERT_REFLOW splits the paragraph at its end, so both need that style. A text that
// took the bytes undoes and redoes them, takes a second edit, and stores the same bytes once loaded.
TEST_F(Finite, WhereTheCurrentCharacterStyleCannotTakeItsSizeWhatNeedsItNotStillGoesIn) {
    const struct {
        const char* bytes;
        bool edited, reflowed;
        const char* after;
        bool needsTheCurrentStyle;
    } cases[] = {{"\r\b", false, false, "ab\r\b", false},
                 {"\n\b", true, true, "ab", false},
                 {"\n", false, false, "ab\n", true},
                 {"\r\b", true, false, "ab", true}};
    for (const char* scale : {"1", "1.5e-13", "1e-20", "1e-152"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(scale) + (c.edited ? " edited " : " appended ") +
                         testing::PrintToString(c.bytes));
            standin::reset();
            outputOf("/t [/width 6 /string (ab)] aText def t aInsert " + std::string(scale) +
                     " aSetDrawingScale aStore");
            ObjectHeader* const text = standin::drawingObjects().back();
            if (c.edited) putCaret(static_cast<TextObject*>(text), 2);
            txSetInsFlags(c.reflowed ? INSERT_INTERACTIVE | INSERT_REFLOW : INSERT_INTERACTIVE);
            standin::reports() = {};
            const int answer = hostInsertText(text, c.bytes, static_cast<int>(std::strlen(c.bytes)));
            txSetInsFlags(INSERT_INTERACTIVE);
            if (c.needsTheCurrentStyle && std::string_view(scale) != "1") {
                EXPECT_EQ(answer, ERR_FAILED);
                EXPECT_THAT(standin::reports().alerts, ElementsAre(testing::HasSubstr("drawing scale")));
                EXPECT_EQ(charsOf(text), "ab");
                continue;
            }
            ASSERT_EQ(answer, 0);
            EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
            EXPECT_EQ(charsOf(text), c.after);
            outputOf("aStore aUndo");
            EXPECT_EQ(charsOf(standin::drawingObjects().back()), "ab") << "undone";
            outputOf("aRedo");
            EXPECT_EQ(charsOf(standin::drawingObjects().back()), c.after) << "redone";
            ASSERT_EQ(hostInsertText(standin::drawingObjects().back(), "c", 1), 0);
            const Bytes stored = storedDrawing();
            restoreAnew(stored);
            EXPECT_TRUE(storedDrawing() == stored) << "stored again otherwise";
        }
}

// An import into the edited text that reaches a line end where the current character style cannot take its
// size is refused whole with that style's alert, though the blocks before the line end would have gone in;
// once the scale lets the style be, the same import goes in whole.
TEST_F(Finite, AnImportThatMeetsTheCurrentCharacterStyleBeyondRangeLeavesTheTextAsItWas) {
    const std::string file = scratchFile("long.txt");
    std::ofstream(file) << std::string(600, 'x') << "\nmore\n";
    outputOf("/t [/width 6 /string (one)] aText def t aInsert t 0 0 aTextSetSel 5 aTextCursCtl");
    const auto text = [] { return static_cast<TextObject*>(standin::drawingObjects().back()); };
    const Bytes before = storedBytes(text());
    outputOf("1e-20 aSetDrawingScale");
    standin::reports() = {};
    EXPECT_FALSE(outcomeOf("(" + file + ") 0 aTextImport"));
    EXPECT_THAT(standin::reports().alerts, ElementsAre(testing::HasSubstr("drawing scale")));
    EXPECT_EQ(storedBytes(text()), before);
    outputOf("1 aSetDrawingScale");
    standin::reports() = {};
    EXPECT_TRUE(outcomeOf("(" + file + ") 0 aTextImport"));
    EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
    EXPECT_THAT(paragraphsOf(*text()), ElementsAre("one" + std::string(600, 'x'), "more", ""));
    EXPECT_TRUE(storesAndLoadsAlike(text()));
}

// A sound text, far out or narrow already, then given a width that the layout, which measures in floats,
// would keep as none, by an attribute or a drag: each is refused and leaves the text as it was, still
// drawing, and a width a float holds then goes in, however thin the box is beside its origin.
TEST_F(Finite, AWidthThatLeavesNoRoomForACharacterIsRefused) {
    const auto drawsSomething = [](ObjectHeader* text) {
        const standin::Recorder recorder;
        hostDrawObject(text);
        return !recorder.marks().empty();
    };
    const Vec3 narrowing{-(1e-40 - 1e-47), 0, 0};
    const struct {
        const char* name;
        const char* placing;
        std::function<int(ObjectHeader*)> change;
    } changes[] = {
        {"width at 1e13", "t /origin.x 1e13 aSet",
         [](ObjectHeader*) { return outcomeOf("t /width 1e-300 aSet").status; }},
        {"width below a float", "t /width 1e-40 aSet",
         [](ObjectHeader*) { return outcomeOf("t /width 1e-46 aSet").status; }},
        {"drag", "t /width 1e-40 aSet",
         [&](ObjectHeader* text) {
             sendMessage(text, CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, 3);
             return sendMessage(text, CM_MOVE_HANDLES, &narrowing, 0, -1);
         }},
    };
    for (const auto& [name, placing, change] : changes) {
        outputOf(std::string("/t [/string (Type in place) /width 3] aText def t aInsert ") + placing);
        ObjectHeader* text = standin::drawingObjects().back();
        ASSERT_TRUE(drawsSomething(text)) << name;
        const Bytes before = storedBytes(text);
        EXPECT_NE(change(text), 0) << name;
        EXPECT_EQ(storedBytes(text), before) << name;
        EXPECT_TRUE(drawsSomething(text)) << name;
        EXPECT_EQ(outcomeOf("t /width 1e-4 aSet").status, 0) << name;
        EXPECT_TRUE(drawsSomething(text)) << name;
        EXPECT_EQ(storedBytes(objectFromBytes(storedBytes(text)).get()), storedBytes(text)) << name;
    }
}

TEST_F(Finite, AttributeListsWithBadNumbersChangeNothing) {
    const Vec3 badPoint{kNaN, 0, 0};
    const Vec3 badAxes[] = {{kInfinity, 0, 0}, {0, 1, 0}};
    const Matrix4 badMatrix = translationMatrix({0, -kInfinity, 0}), huge = scalingMatrix({1e308, 1e308, 1});
    const auto refusedBoth = [&](auto... list) {
        EXPECT_EQ(textMake(TEXT_ATTR_CHARS, "abc", 3, list..., TEXT_ATTR_END), nullptr);
        const Owned<TextObject> text = placedText();
        const Bytes before = storedBytes(text.get());
        textSetAttr(text.get(), TEXT_ATTR_ANCHOR_CODE, 0x22u, list..., TEXT_ATTR_END);
        EXPECT_EQ(storedBytes(text.get()), before);
    };
    refusedBoth(TEXT_ATTR_SIZE, kNaN);
    refusedBoth(TEXT_ATTR_SIZE, kInfinity);
    refusedBoth(TEXT_ATTR_ANCHOR_CODE, 0x10022u);
    refusedBoth(TEXT_ATTR_ANCHOR_POINT, &badPoint);
    refusedBoth(TEXT_ATTR_AXES, badAxes);
    refusedBoth(TEXT_ATTR_TRANSFORM, &badMatrix);
    refusedBoth(TEXT_ATTR_TRANSFORM, &huge); // finite, but the box it gives is not

    const Matrix4 large = scalingMatrix({1e300, 1e300, 1});
    const Owned<TextObject> text(
        textMake(TEXT_ATTR_CHARS, "abc", 3, TEXT_ATTR_TRANSFORM, &large, TEXT_ATTR_END));
    ASSERT_TRUE(text);
    EXPECT_TRUE(isFiniteBox(boundsOf(text.get())));

    // Without characters, margins this narrow give a box that the layout, in floats, takes for one of no
    // width.
    const Owned<TextObject> narrow = placedText();
    for (const char* margin : {"leftMargin", "rightMargin"})
        ASSERT_EQ(hostSetTextStyleAttr(narrow.get(), *OwnedValue::name(margin), *OwnedValue(1e-50)), 0);
    const Bytes before = storedBytes(narrow.get());
    EXPECT_EQ(textSetAttr(narrow.get(), TEXT_ATTR_CHARS, "", 0, TEXT_ATTR_END), ERR_RANGE);
    EXPECT_EQ(storedBytes(narrow.get()), before);
}

// Along an axis of 1e306, a thousand characters, or forty of eight times the size, would make the box reach
// beyond the range: the whole list is refused, characters and size with the box.
TEST_F(Finite, CharactersThatWouldTakeTheBoxBeyondTheRangeChangeNothing) {
    const Matrix4 stretch = scalingMatrix({1e306, 1, 1});
    const std::string many(1000, 'a'), forty(40, 'a');
    const auto unchangedBy = [&](const std::string& chars, auto... list) {
        const Owned<TextObject> text(textMake(TEXT_ATTR_CHARS, chars.data(), static_cast<int>(chars.size()),
                                              TEXT_ATTR_TRANSFORM, &stretch, TEXT_ATTR_END));
        ASSERT_TRUE(text);
        const Bytes before = storedBytes(text.get());
        textSetAttr(text.get(), TEXT_ATTR_ANCHOR_CODE, 0x22u, list..., TEXT_ATTR_END);
        EXPECT_EQ(storedBytes(text.get()), before) << chars.size();
    };
    unchangedBy("a", TEXT_ATTR_CHARS, many.data(), 1000);
    unchangedBy(forty, TEXT_ATTR_SIZE, 8 * kSize);
    unchangedBy("a", TEXT_ATTR_CHARS, forty.data(), 40, TEXT_ATTR_SIZE, 8 * kSize);

    const Owned<TextObject> text(
        textMake(TEXT_ATTR_CHARS, "a", 1, TEXT_ATTR_TRANSFORM, &stretch, TEXT_ATTR_END));
    textSetAttr(text.get(), TEXT_ATTR_CHARS, "ab", 2, TEXT_ATTR_END);
    char* chars = nullptr;
    int length = 0;
    textGetAttr(text.get(), TEXT_ATTR_CHARS, &chars, &length, TEXT_ATTR_END);
    EXPECT_EQ(std::string_view(chars, length), "ab");
}

// A list with a value that is refused, by a style (a size above what a style holds) or because the text would
// not be sound (characters eight times as large along an axis of 1e306), changes nothing, also on a text
// being edited, and reading back gives the values it had.
TEST_F(Finite, AListWithARefusedValueChangesNothing) {
    const std::string forty(40, 'a');
    const Vec3 elsewhere{5, 6, 7};
    for (const auto& [stretch, size] : {std::pair{1.0, 2e12}, {1e306, 8 * kSize}}) {
        for (const bool edited : {false, true}) {
            const Matrix4 transform = scalingMatrix({stretch, 1, 1});
            const Owned<TextObject> text(
                textMake(TEXT_ATTR_CHARS, forty.data(), 40, TEXT_ATTR_TRANSFORM, &transform, TEXT_ATTR_END));
            if (edited) hostSelectAllText(text.get());
            const Bytes before = storedBytes(text.get());
            textSetAttr(text.get(), TEXT_ATTR_ANCHOR_POINT, &elsewhere, TEXT_ATTR_SIZE, size, TEXT_ATTR_END);
            EXPECT_EQ(storedBytes(text.get()), before) << size << edited;
            double readSize = 0;
            Vec3 readAnchor;
            textGetAttr(text.get(), TEXT_ATTR_SIZE, &readSize, TEXT_ATTR_ANCHOR_POINT, &readAnchor,
                        TEXT_ATTR_END);
            EXPECT_EQ(std::pair(readSize, readAnchor), std::pair(kSize, Vec3{})) << size << edited;
        }
    }
}

// A paragraph made for a text far out goes in with the styles the text already has, and is refused, the
// text staying as it was, for any style that it brings which would be drawn beyond the range: in the
// paragraph style, in any run, in either place of the ring, and in a later piece of a paragraph that is too
// long for one.
TEST_F(Finite, AParagraphIsRefusedForAnyStyleItBringsBeyondTheRange) {
    const Owned<TextObject> text = makeBox("abc\nde"), tall = makeBox("t"), spaced = makeBox("s");
    ASSERT_EQ(setCharAttr(tall.get(), "size", 1e10), 0);
    setParaAttr(spaced.get(), "spaceBefore", 1e10);
    text->transform = scalingMatrix({1e300, 1, 1});
    StyleRecord *const own = text->paraHead->runs.items[0].style, *const ownPara = text->paraHead->paraStyle;
    StyleRecord *const large = tall->paraHead->runs.items[0].style, *const spacedPara =
                                                                        spaced->paraHead->paraStyle;
    ASSERT_NE(large, own);
    ASSERT_NE(spacedPara, ownPara);

    const std::string longChars(kMaxParagraphLength + 10, 'l');
    struct Case {
        const char* name;
        bool inFrontOfLast;
        StyleRecord* paraStyle;
        std::vector<StyleRun> runs;
        std::string_view chars;
        bool goesIn;
    };
    const Case cases[] = {
        {"its own styles", false, ownPara, {{own, 0}}, "xy", true},
        {"its own styles, in front of the last", true, ownPara, {{own, 0}}, "xy", true},
        {"a large run behind its own", false, ownPara, {{own, 0}, {large, 1}}, "xy", false},
        {"a large run ahead of its own", false, ownPara, {{large, 0}, {own, 1}}, "xy", false},
        {"a large run, in front of the last", true, ownPara, {{own, 0}, {large, 1}}, "xy", false},
        {"a spaced paragraph style", false, spacedPara, {{own, 0}}, "xy", false},
        {"a large run in the second piece",
         false,
         ownPara,
         {{own, 0}, {large, kMaxParagraphLength + 5}},
         longChars,
         false},
        {"its own styles in two pieces", false, ownPara, {{own, 0}}, longChars, true},
    };
    for (const Case& each : cases) {
        const Bytes before = storedBytes(text.get());
        const std::size_t count = paragraphsOf(*text).size();
        ParaRec* made = nullptr;
        const int status =
            textAddParagraph(text.get(), each.inFrontOfLast ? text->paraHead->prev : nullptr, each.paraStyle,
                             each.chars.data(), static_cast<int>(each.chars.size()), each.runs.data(),
                             static_cast<int>(each.runs.size()), &made);
        EXPECT_EQ(std::pair(status, made != nullptr),
                  std::pair(each.goesIn ? 0 : int{ERR_RANGE}, each.goesIn))
            << each.name;
        if (each.goesIn)
            EXPECT_GT(paragraphsOf(*text).size(), count) << each.name;
        else
            EXPECT_EQ(storedBytes(text.get()), before) << each.name;
    }
    EXPECT_EQ(paragraphsOf(*text).front(), "abc");
}

// Out of memory anywhere in an attribute list, the text is either as it was or has all of the list.
TEST_F(Finite, AnAttributeListThatRunsOutOfMemoryIsAllOrNothing) {
    const Owned<TextObject> once = placedText();
    const Bytes before = storedBytes(once.get());
    const Vec3 point{4, 5, 6};
    const auto apply = [&](TextObject* text) {
        textSetAttr(text, TEXT_ATTR_SIZE, 2.5, TEXT_ATTR_CHARS, "new", 3, TEXT_ATTR_ANCHOR_POINT, &point,
                    TEXT_ATTR_END);
    };
    apply(once.get());
    const Bytes after = storedBytes(once.get());
    const Owned<TextObject> original = placedText();
    withEachAllocationFailing([&] {
        const Owned<TextObject> text = copyOrNone(original.get());
        if (!text) return;
        text->anchorPoint = original->anchorPoint;
        text->anchorCode = original->anchorCode;
        apply(text.get());
        standin::failAllocationAfter(-1);
        const Bytes bytes = storedBytes(text.get());
        EXPECT_TRUE(bytes == before || bytes == after);
    });
}

// Out of memory anywhere in adding a paragraph, also while one too long for a paragraph is split into three,
// the answer says so and the text is as it was; otherwise it has all three.
TEST_F(Finite, AParagraphThatRunsOutOfMemoryIsAllOrNothing) {
    const std::string longChars(2 * kMaxParagraphLength + 10, 'l');
    const Owned<TextObject> original = makeBox("abc\nde");
    const Bytes before = storedBytes(original.get());
    withEachAllocationFailing([&] {
        const Owned<TextObject> text = copyOrNone(original.get());
        if (!text) return;
        ParaRec* made = nullptr;
        const int status = textAddParagraph(text.get(), text->paraHead->prev, nullptr, longChars.data(),
                                            static_cast<int>(longChars.size()), nullptr, 0, &made);
        standin::failAllocationAfter(-1);
        const Strings paragraphs = paragraphsOf(*text);
        if (status != 0) {
            EXPECT_EQ(status, ERR_FAILED);
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(storedBytes(text.get()), before);
            return;
        }
        ASSERT_EQ(paragraphs.size(), 5u);
        EXPECT_EQ(made->text(), paragraphs[1]);
        EXPECT_EQ(std::pair(paragraphs.front(), paragraphs.back()),
                  std::pair(std::string("abc"), std::string("de")));
        EXPECT_EQ(paragraphs[1].size() + paragraphs[2].size() + paragraphs[3].size(), longChars.size());
    });
}

// Out of memory while characters put into a paragraph are cut into pieces, the paragraph is as it was;
// otherwise the characters are all there, in pieces no longer than the limit.
TEST_F(Finite, CharactersPutIntoAParagraphThatRunOutOfMemoryAreAllOrNothing) {
    const std::string longChars(2 * kMaxParagraphLength + 10, 'l');
    const Owned<TextObject> original = makeBox("abc\nde");
    const Bytes before = storedBytes(original.get());
    withEachAllocationFailing([&] {
        const Owned<TextObject> text = copyOrNone(original.get());
        if (!text) return;
        txInsertText2(text.get(), text->paraHead, 1, 2, longChars.data(), static_cast<int>(longChars.size()),
                      nullptr);
        standin::failAllocationAfter(-1);
        const Strings paragraphs = paragraphsOf(*text);
        if (paragraphs.size() == 2) {
            EXPECT_EQ(storedBytes(text.get()), before);
            return;
        }
        ASSERT_EQ(paragraphs.size(), 4u);
        for (const std::string& piece : paragraphs) EXPECT_LE(piece.size(), kMaxParagraphLength);
        EXPECT_EQ(paragraphs[0] + paragraphs[1] + paragraphs[2], 'a' + longChars + 'c');
        EXPECT_EQ(paragraphs[3], "de");
    });
}

// A paragraph that is emptied or split at an end, or made without runs, takes the current character style.
// Where that style would be drawn beyond the range, a change that could do so is refused and the text stays
// as it was; one that only adds characters still goes in.
TEST_F(Finite, AChangeThatWouldTakeAStyleBeyondTheRangeIsRefused) {
    const Owned<TextObject> text = makeBox("abc"), line = makeBox("q"), lines = makeBox("q\nr");
    text->transform = scalingMatrix({1e300, 1, 1});
    outputOf("[/size 1e10] [] aTextGetCharStyle exch aApply");
    hostDrawObject(text.get());
    const Bytes before = storedBytes(text.get());
    hostSelectAllText(text.get());
    EXPECT_EQ(hostDeleteSelection(text.get()), ERR_RANGE);
    EXPECT_EQ(hostInsertText(text.get(), "x", 1), ERR_RANGE);
    hostMoveCaret(text.get(), CARET_PARAGRAPH_END);
    EXPECT_EQ(hostInsertText(text.get(), "\n", 1), ERR_RANGE);
    EXPECT_EQ(txCreatePara(text.get(), nullptr, nullptr, "z", 1, nullptr, 0), nullptr);
    EXPECT_EQ(charsOf(text.get()), "abc");
    hostFinishTextBox(text.get());
    EXPECT_EQ(storedBytes(text.get()), before);
    type(text.get(), "de");
    EXPECT_EQ(charsOf(text.get()), "abcde");

    // Replacing or deleting characters behind the start of a paragraph, and backspaces that cannot reach it,
    // leave every paragraph its own styles: they go in. A deletion from the start may empty it, and is
    // refused.
    struct Edit {
        std::size_t anchor, moving;
        const char* bytes; // none: delete the selection
        int answer;
        const char* chars;
    };
    for (const Edit& edit : {Edit{1, 2, "x", 0, "axcde"}, Edit{3, 1, nullptr, 0, "ade"},
                             Edit{2, 2, "\b", 0, "ae"}, Edit{1, 2, "yz\b", 0, "ay"},
                             Edit{0, 1, nullptr, ERR_RANGE, "ay"}, Edit{1, 1, "\b", ERR_RANGE, "ay"}}) {
        selectChars(text.get(), edit.anchor, edit.moving);
        const int answer = edit.bytes
                               ? hostInsertText(text.get(), edit.bytes, static_cast<int>(strlen(edit.bytes)))
                               : hostDeleteSelection(text.get());
        EXPECT_EQ(answer, edit.answer) << edit.chars;
        EXPECT_EQ(charsOf(text.get()), edit.chars);
    }
    // A paste of one paragraph joins the one at the caret; one of two splits it.
    putCaret(text.get(), 2);
    EXPECT_EQ(hostPasteTextObject(text.get(), lines.get()), ERR_RANGE);
    EXPECT_EQ(hostPasteTextObject(text.get(), line.get()), 0);
    EXPECT_EQ(charsOf(text.get()), "ayq");
    hostFinishTextBox(text.get());
    TextObject* result = nullptr;
    EXPECT_TRUE(standin::writeStream(
        [&](ObjectStream* stream) { return sendMessage(text.get(), CM_STREAM, stream, &result); }));
}

TEST_F(Finite, MakersRefuseABoxThatCannotBePlaced) {
    for (const auto& [width, height, point] : {std::tuple{kNaN, 1.0, Vec3{}},
                                               {1e16, 1.0, Vec3{}},
                                               {1.0, kInfinity, Vec3{}},
                                               {1.0, 1.0, Vec3{kNaN, 0, 0}},
                                               {1e-300, 1.0, Vec3{1e13, 0, 0}}}) {
        ObjectList* list = reinterpret_cast<ObjectList*>(1);
        EXPECT_EQ(txMakeTextBox("a", 1, width, height, point, &list), nullptr);
        EXPECT_EQ(list, nullptr);
    }
    for (const char* attributes :
         {"/width 1e16", "/width -1e300", "/origin [0 -1e308] /height 1e308",
          "/origin [1e13 0] /width 4e-300", "/origin [1e-310 1e-310] /width 4e-310", "/width 1e-46"}) {
        standin::reports() = {};
        const standin::Outcome outcome = outcomeOf(std::string("[/string (a) ") + attributes + "] aText");
        EXPECT_FALSE(outcome) << attributes;
        EXPECT_THAT(standin::reports().alerts, ElementsAre(testing::StartsWith("A text box "))) << attributes;
    }
    EXPECT_EQ(resultOf("[/string (a) /width 1e15 /height 1e300 /origin [1e300 -1e300]] aText aCount"), "1");
    EXPECT_EQ(resultOf("[/string (a) /width 1e-40 /origin [1e13 0]] aText aCount"), "1");
    EXPECT_EQ(resultOf("[/string () /width 0] aText aCount"), "1");
}

// What the new text refuses, a margin reaching beyond the range or more lines than it holds paragraphs, fails
// the maker, which then leaves nothing behind; what the text does not know is passed over.
TEST_F(Finite, AMakerFailsWhereItsTextRefusesAValue) {
    for (const std::string& attributes :
         {std::string("/string (abc) /leftMargin 1e308"), "/string (" + std::string(32767, '\n') + ")"}) {
        EXPECT_EQ(outcomeOf("[" + attributes + "] aText").status, ERR_RANGE) << attributes.substr(0, 40);
    }
    EXPECT_EQ(resultOf("[/string (abc) /leftMargin 1 /nothing 2] aText /string aGet"), "(abc)");
}

// Pasted characters bring their styles: along an axis of 1e300, characters of size 1e10 would be drawn beyond
// the range, so such a paste changes nothing, while one of a sound size goes in.
TEST_F(Finite, APasteWhoseStylesWouldDrawBeyondTheRangeIsRefused) {
    const Owned<TextObject> text = makeBox("abc");
    text->transform = scalingMatrix({1e300, 1, 1});
    for (const auto& [size, accepted] : {std::pair{1e10, false}, {2.5, true}}) {
        const Owned<TextObject> source = makeBox("x");
        ASSERT_EQ(setCharAttr(source.get(), "size", size), 0);
        hostSelectAllText(text.get());
        EXPECT_EQ(hostPasteTextObject(text.get(), source.get()), accepted ? 0 : ERR_RANGE) << size;
        txTextClrSel();
        EXPECT_EQ(charsOf(text.get()), accepted ? "x" : "abc") << size;
        TextObject* result = nullptr;
        EXPECT_TRUE(standin::writeStream([&](ObjectStream* stream) {
            return sendMessage(text.get(), CM_STREAM, stream, &result);
        })) << size;
    }
}

// A style reaches as far from a later paragraph as from the first, also where the paragraph after it repeats
// it: a move along an axis of 1e300 that would take it beyond the range is refused, as is a paste of the text
// into one that lies along such an axis, and both texts stay as they were.
TEST_F(Finite, AStyleOfALaterParagraphReachesAsFarAsOneOfTheFirst) {
    const Matrix4 far = scalingMatrix({1e300, 1, 1});
    for (const bool sized : {true, false}) {
        const Owned<TextObject> text = makeBox("a\nb\nc");
        selectChars(text.get(), 2, 5);
        if (sized)
            ASSERT_EQ(setCharAttr(text.get(), "size", 1e10), 0);
        else
            setParaAttr(text.get(), "spaceBefore", 1e10);
        hostFinishTextBox(text.get());
        const ParaRec &first = *text->paraHead, &second = *first.next;
        ASSERT_NE(sized ? first.runs.items[0].style : first.paraStyle,
                  sized ? second.runs.items[0].style : second.paraStyle);
        const Bytes before = storedBytes(text.get());
        ObjectHeader* result = nullptr;
        EXPECT_NE(hostTransformObject(text.get(), far, &result, kNoFeedback), 0) << sized;
        EXPECT_EQ(storedBytes(text.get()), before) << sized;

        const Owned<TextObject> target = makeBox("xyz");
        target->transform = far;
        hostSelectAllText(target.get());
        EXPECT_EQ(hostPasteTextObject(target.get(), text.get()), ERR_RANGE) << sized;
        txTextClrSel();
        EXPECT_EQ(charsOf(target.get()), "xyz") << sized;
    }
}

// A visitor that makes the transform unplaceable has its change dropped; a sound change is kept.
TEST_F(Finite, ALineVisitorKeepsOnlyAPlaceableTransform) {
    for (const double factor : {kInfinity, 1e308, 2.0}) {
        const Owned<TextObject> text = makeBox("abc");
        text->transform = kIdentityMatrix;
        text->boxWidth = 10;
        static double scale;
        scale = factor;
        txDxfText(text.get(), [](TextObject*, StyleRecord*, const char*, int, double, double, double, double,
                                 double, Matrix4* transform) { (*transform)(0, 0) *= scale; });
        EXPECT_EQ(text->transform(0, 0), factor == 2.0 ? 2.0 : 1.0) << factor;
    }
}

// A paragraph holds as many runs as a text stores, and restyling at the caret, for what is typed there,
// adds one: where that would pass the limit it is refused and leaves the text as it was, whether it comes as
// a style attribute or in an attribute list, and once a restyle has merged runs it is taken.
TEST_F(Finite, ARestyleThatWouldSplitRunsBeyondTheLimitIsRefused) {
    const Owned<TextObject> text = makeBox("ab"), tall = makeBox("t");
    ASSERT_EQ(setCharAttr(tall.get(), "size", 0.5), 0);
    StyleRecord* const own = text->paraHead->runs.items[0].style;
    StyleRecord* const large = tall->paraHead->runs.items[0].style;
    const std::string chars(kMaxParagraphLength, 'x');
    std::vector<StyleRun> runs;
    for (std::uint32_t index = 0; index < kMaxParagraphLength; ++index)
        runs.push_back({index % 2 ? large : own, index});
    ParaRec* full = nullptr;
    ASSERT_EQ(textAddParagraph(text.get(), nullptr, text->paraHead->paraStyle, chars.data(),
                               static_cast<int>(chars.size()), runs.data(), static_cast<int>(runs.size()),
                               &full),
              0);
    // A run for each character, as many as a paragraph may hold.
    const std::uint32_t mostRuns = full->runs.count;
    ASSERT_EQ(mostRuns, kMaxParagraphLength);

    const std::size_t start = 3; // of the full paragraph, behind "ab" and its line end
    const struct {
        std::size_t from, to;
        bool inList;
        double size;
        int answer;
    } cases[] = {
        {start + 10, start + 10, false, 0.3, ERR_RANGE}, {start + 10, start + 10, true, 0.3, ERR_RANGE},
        {start + 20, start + 26, false, 0.5, 0}, // six runs and the one behind them become one
        {start + 40, start + 40, true, 0.3, 0},          {start + 60, start + 60, false, 0.3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        selectChars(text.get(), c.from, c.to);
        const Bytes before = storedBytes(text.get());
        const int answer =
            c.inList ? textSetAttr(text.get(), TEXT_ATTR_SIZE, c.size, TEXT_ATTR_END)
                     : hostSetCharStyleAttr(text.get(), *OwnedValue::name("size"), *OwnedValue(c.size));
        EXPECT_EQ(answer, c.answer);
        EXPECT_LE(full->runs.count, mostRuns);
        if (c.answer != 0)
            EXPECT_EQ(storedBytes(text.get()), before);
        else
            EXPECT_TRUE(storesAndLoadsAlike(text.get()));
    }
}

// Memory running out anywhere in a restyle, of the characters or the paragraphs of a selection across
// paragraphs, at the caret, or of the text's own style, leaves the text as it was and answers ERR_FAILED,
// with the memory message; otherwise the restyle is whole. Each restyle works on what those before it made.
TEST_F(Finite, ARestyleThatRunsOutOfMemoryIsAllOrNothing) {
    using Setter = int (*)(ObjectHeader*, const ScriptValue&, const ScriptValue&);
    const struct {
        std::size_t from, to;
        Setter set;
        const char* name;
        double value;
    } steps[] = {
        {1, 14, hostSetCharStyleAttr, "size", 0.3},
        {4, 9, hostSetParaStyleAttr, "leftIndent", 0.5},
        {7, 7, hostSetCharStyleAttr, "flag", 1},
        {2, 16, hostSetTextStyleAttr, "topMargin", 0.25},
    };
    const Owned<TextObject> text = makeBox("ab cd\nef gh\nij kl\nmn");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const auto copy = [&] {
            return Owned<TextObject>(static_cast<TextObject*>(duplicate(text.get()).release()));
        };
        // The selection is made with all the memory it asks for, and the text is compared with its state
        // once selected.
        const auto restyle = [&](TextObject* restyled) {
            return step.set(restyled, *OwnedValue::name(step.name), *OwnedValue(step.value));
        };
        const auto selected = [&] {
            Owned<TextObject> restyled = copy();
            selectChars(restyled.get(), step.from, step.to);
            return restyled;
        };
        Bytes before, after;
        {
            const Owned<TextObject> whole = selected();
            before = storedBytes(whole.get());
            ASSERT_EQ(restyle(whole.get()), 0);
            after = storedBytes(whole.get());
        }
        ASSERT_NE(after, before);
        int refusals = 0;
        Owned<TextObject> restyled;
        int status = 0;
        withEachAllocationFailing({
            .restore =
                [&] {
                    restyled = selected();
                    standin::reports().alerts.clear();
                },
            .operation = [&] { status = restyle(restyled.get()); },
            .check =
                [&] {
                    if (status == 0) {
                        EXPECT_EQ(storedBytes(restyled.get()), after);
                        return;
                    }
                    ++refusals;
                    EXPECT_EQ(status, ERR_FAILED);
                    EXPECT_EQ(storedBytes(restyled.get()), before);
                    EXPECT_THAT(standin::reports().alerts, testing::Contains("There is not enough memory."));
                },
        });
        EXPECT_GT(refusals, 0);
        selectChars(text.get(), step.from, step.to);
        ASSERT_EQ(restyle(text.get()), 0);
    }
}

} // namespace
