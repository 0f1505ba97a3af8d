// The text as an object: anchoring, the box and its handles, attributes, copies and the stored record.
#include "common/attributes.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "tests/text/fixture.h"
#include "text/soundness.h"

#include <algorithm>
#include <functional>

namespace {

using TextBox = TextTest;
using Storage = TextTest;

constexpr double kNoMargins[2] = {0, 0};

TEST_F(TextBox, HangsOnItsAnchorPoint) {
    const Vec3 anchor{3, 4, 5};
    const Matrix4 turn = rotationMatrix({0, 0, 1}, 30.0 / 360);
    const Vec3 axes[] = {columnOf(turn, 0) * 7, columnOf(turn, 1)};
    for (const auto& [vertical, down] : {std::pair{0, 0.0}, {1, 2.4}, {2, 1.8}, {3, 1.2}, {4, 0.0}}) {
        for (const auto& [horizontal, along] : {std::pair{0, 0.0}, {0x10, 0.0}, {0x20, 0.5}, {0x30, 1.0}}) {
            const Owned<TextObject> text(textMake(TEXT_ATTR_CHARS, "Hello", 5, TEXT_ATTR_SIZE, 2.0,
                                                  TEXT_ATTR_AXES, axes, TEXT_ATTR_UNBOXED, vertical % 2,
                                                  TEXT_ATTR_ANCHOR_CODE, vertical | horizontal,
                                                  TEXT_ATTR_ANCHOR_POINT, &anchor, TEXT_ATTR_END));
            Vec3 corners[4];
            textCorners(text.get(), corners, kNoMargins);
            EXPECT_TRUE(isNear(corners[1] - corners[0], columnOf(turn, 0) * 6));
            EXPECT_TRUE(isNear(
                lerp(corners[0], corners[1], along) + withLength(corners[3] - corners[0], down), anchor));
        }
    }
}

TEST_F(TextBox, AttributeListsSetAndGet) {
    const Owned<TextObject> text = makeBox("one\ntwo\nthree");
    hostSelectAllText(text.get());
    const Matrix4 doubled = scalingMatrix({2, 2, 2});
    textSetAttr(text.get(), TEXT_ATTR_TRANSFORM, &doubled, 12345, TEXT_ATTR_CHARS,
                text->paraHead->next->chars, 3, TEXT_ATTR_SIZE, 5.0, TEXT_ATTR_UNBOXED, 1,
                TEXT_ATTR_ANCHOR_CODE, 0x123, TEXT_ATTR_FRAME, 7, TEXT_ATTR_END);
    EXPECT_THAT(paragraphsOf(*text), ElementsAre("two"));
    EXPECT_EQ(txGetCE()->object, nullptr);
    EXPECT_EQ(text->anchorCode, 0x8123u);
    EXPECT_EQ(text->paraHead->runs.items[0].style->size(), 2.5);

    char* chars = nullptr;
    int length = 0;
    unsigned code = 0, frame = 0;
    double size = 0;
    Vec3 axes[2];
    textGetAttr(text.get(), TEXT_ATTR_CHARS, &chars, &length, TEXT_ATTR_SIZE, &size, TEXT_ATTR_ANCHOR_CODE,
                &code, TEXT_ATTR_FRAME, &frame, TEXT_ATTR_AXES, axes, TEXT_ATTR_FONT, TEXT_ATTR_SIZE, nullptr,
                TEXT_ATTR_END);
    EXPECT_EQ(std::string(chars, chars + length), "two");
    EXPECT_EQ(std::tuple(size, code, frame, axes[1]), std::tuple(5.0, 0x23u, 0x100u, Vec3{0, 2, 0}));
}

// A made text takes the current styles without their margins and indents: the very styles that a text of the
// current styles has once each of them is set to 0 in turn.
TEST_F(TextBox, AMadeTextHasTheCurrentStylesWithoutMarginsOrIndents) {
    const ScopeExit restore([] {
        outputOf("[] aTextGetTextStyle [/rightMargin 0] aApply [] aTextGetParaStyle [/align 0 /spaceBefore 0 "
                 "/lineSpacing 0 /leftIndent 0 /rightIndent 0 /firstLineIndent 0] aApply");
    });
    outputOf(
        "[] aTextGetTextStyle [/topMargin 0.3 /bottomMargin 0.4 /leftMargin 0.5 /rightMargin 0.6] aApply "
        "[] aTextGetParaStyle [/align 2 /spaceBefore 0.5 /lineSpacing 0.25 /leftIndent 0.7 "
        "/rightIndent 0.8 /firstLineIndent 0.9] aApply");
    const Owned<TextObject> made(textMake(TEXT_ATTR_END)), zeroed = makeBox("");
    const OwnedValue zero(0.0);
    for (const char* margin : {"topMargin", "bottomMargin", "leftMargin", "rightMargin"})
        ASSERT_EQ(hostSetTextStyleAttr(zeroed.get(), *OwnedValue::name(margin), *zero), 0);
    for (const char* indent : {"leftIndent", "rightIndent", "firstLineIndent"})
        ASSERT_EQ(hostSetParaStyleAttr(zeroed.get(), *OwnedValue::name(indent), *zero), 0);
    EXPECT_EQ(made->textStyle, zeroed->textStyle);
    EXPECT_EQ(made->paraHead->paraStyle, zeroed->paraHead->paraStyle);
    EXPECT_EQ(styleGetCharProp(made->paraHead->paraStyle, STYLE_ALIGNMENT, 0, 0), 2);
    EXPECT_EQ(*styleGetAttr(made->paraHead->paraStyle, STYLE_SPACE_BEFORE, 0, 0, 0), 0.5);
}

TEST_F(TextBox, AOneRunTextIsDrawnWholeUnlessTextsAreSkipped) {
    const Owned<TextObject> text(
        textMake(TEXT_ATTR_ANCHOR_CODE, 35, TEXT_ATTR_ONE_RUN, 1, TEXT_ATTR_CHARS, "a b", 3, TEXT_ATTR_END));
    text->boxWidth = kPitch;
    const standin::Recorder recorder;
    hostDrawObject(text.get());
    standin::setTextsSkipped(true);
    textDraw(text.get());
    const std::vector<standin::Mark> drawn = recorder.marks(standin::MarkKind::Text);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "a b");
    EXPECT_TRUE(isNear(drawn[0].world[0], {-1.5 * kPitch, kLineHeight / 2 - kAscent, 0}));
    EXPECT_EQ(piecesOf(text.get()).size(), 1u);
}

TEST_F(TextBox, SplitsItsCharactersAtEveryKindOfLineEnd) {
    EXPECT_THAT(paragraphsOf(*makeBox("a\r\n\r\nb")), ElementsAre("a", "", "b"));
    EXPECT_THAT(paragraphsOf(*makeBox("a\n\rb\r\rc\n")), ElementsAre("a", "b", "", "c"));
    EXPECT_THAT(paragraphsOf(*makeBox("")), ElementsAre(""));
}

TEST_F(TextBox, AnswersSnapPointsBoundsAndHits) {
    const Owned<TextObject> text = makeBox("", 8);
    text->boxHeight = 2;
    constexpr Vec3 kUntouched{9, 9, 9};
    const struct {
        double t;
        int derivative, answer;
        Vec3 point;
    } cases[] = {{1.5, 0, 0, {3, 0, 0}},   {4.5, 0, 0, {6, -1, 0}},  {7.5, 0, 0, {3, -2, 0}},
                 {10.5, 0, 0, {0, -1, 0}}, {-0.5, 0, 0, {3, -1, 0}}, {3, 0, 0, kUntouched},
                 {13, 0, 999, kUntouched}, {1.5, 1, 1, {}}};
    for (const auto& c : cases) {
        Vec3 point = kUntouched;
        EvaluateRequest request{c.t, c.derivative, 0, &point};
        EXPECT_EQ(sendMessage(text.get(), CM_EVALUATE, &request), c.answer) << c.t;
        EXPECT_EQ(point, c.point) << c.t;
    }
    EXPECT_TRUE(boundsAreNear(boundsOf(text.get()), {{0, -2, 0}, {6, 0, 0}}));

    for (const auto& [world, pixels] :
         {std::pair{Vec3{1, -1, 0}, 0.0}, {{8, -0.5, 0}, 32.0}, {{-3, 4, 0}, 80.0}}) {
        double squared = -1, parameter = -1;
        const Vec3 screen = worldToScreen(world);
        HitTestRequest request{screen.data(), 3, &squared, &parameter};
        EXPECT_EQ(sendMessage(text.get(), CM_HIT_TEST, &request), 0);
        EXPECT_NEAR(std::sqrt(squared), pixels, 1e-9);
    }
}

// The end of the move fits the height to the text, as its next drawing would: a box is as high as its lines.
TEST_F(TextBox, HandlesMoveTheirCornersAndSides) {
    const struct {
        std::vector<int> handles;
        Vec3 origin; // in the box's own axes
        double width;
    } cases[] = {{{0}, {1, 2, 0}, 5},      {{1}, {0, 2, 0}, 7},    {{2}, {1, 0, 0}, 5},
                 {{3}, {0, 0, 0}, 7},      {{0, 1}, {0, 2, 0}, 6}, {{0, 2}, {1, 0, 0}, 5},
                 {{1, 3}, {0, 0, 0}, 7},   {{2, 3}, {0, 0, 0}, 6}, {{0, 3}, {1, 2, 0}, 6},
                 {{1, 2, 3}, {1, 2, 0}, 6}};
    const Matrix4 frame = concatenate(scalingMatrix({2, 3, 1}), rotationMatrix({0, 0, 1}, 0.1));
    for (const auto& c : cases) {
        TextObject* text = makeBox("", 8).release();
        text->boxHeight = 4;
        text->transform = frame;
        hostAddObjectToDrawing(text, 0);
        for (const int handle : c.handles) standin::selectHandle(text, handle);
        standin::dragObject(text, {}, transformPoint(frame, {1, 2, 0}));
        EXPECT_TRUE(isNear(columnOf(text->transform, 3), transformPoint(frame, c.origin)));
        const double moved = text->boxHeight;
        hostDrawObject(text);
        EXPECT_TRUE(isNear({text->boxWidth, moved, 0}, {c.width, text->boxHeight, 0}));
        EXPECT_LT(moved, 2); // one empty line, not the height that the handles were dragged to
        EXPECT_FALSE(text->has(TEXT_MOVING_HANDLES));
        standin::deselectAll();
    }
}

TEST_F(TextBox, ShowsItsFrameAndHandlesOnlyWhileSelectedAndNeverInAnExport) {
    const Owned<TextObject> text = makeBox("", 8);
    text->set(TEXT_FRAME_SHOWN);
    const auto frameLength = [&](int flags) {
        const DrawFlagsScope scope(flags);
        const standin::Recorder recorder;
        hostDrawObject(text.get());
        return recorder.worldLength();
    };
    EXPECT_EQ(frameLength(0), 0);
    text->setFlag(OBJECT_SELECTED);
    EXPECT_NEAR(frameLength(0), 2 * (6 + kLineHeight), 1e-9);

    text->setFlag(OBJECT_HANDLES_SHOWN);
    standin::selectHandle(text.get(), 3);
    const standin::Recorder recorder;
    hostDrawObject(text.get());
    std::vector<std::pair<int, Vec3>> handles;
    for (const standin::Mark& mark : recorder.marks(standin::MarkKind::Handle))
        handles.emplace_back(mark.code, mark.world.front());
    const double bottom = -kLineHeight;
    EXPECT_THAT(handles,
                ElementsAre(std::pair(kHandlePlain, Vec3{0, 0, 0}), std::pair(kHandlePlain, Vec3{6, 0, 0}),
                            std::pair(kHandlePlain, Vec3{0, bottom, 0}),
                            std::pair(kHandlePlain, Vec3{6, bottom, 0}),
                            std::pair(kHandleSelected, Vec3{6, bottom, 0})));
    text->clearFlag(OBJECT_HANDLES_SHOWN);

    hostSelectAllText(text.get());
    EXPECT_EQ(frameLength(kDrawForExport), 0);
}

TEST_F(TextBox, AMarginIsItsOwnAndALowBoxCentresItsLine) {
    const Owned<TextObject> text = makeBox("a"), other = makeBox("b");
    ASSERT_EQ(text->textStyle, other->textStyle);
    EXPECT_EQ(setAttribute(text.get(), "topMargin", 2.0), 0);
    EXPECT_EQ(realAttribute(text.get(), "topMargin"), 2.0);
    EXPECT_EQ(realAttribute(other.get(), "topMargin"), 0.0);

    setAttribute(text.get(), "height", -(kLineHeight + 1));
    EXPECT_NEAR(*realAttribute(text.get(), "topMargin"), 0.5, 1e-9);
    EXPECT_NEAR(*realAttribute(text.get(), "bottomMargin"), 0.5, 1e-9);
}

TEST_F(TextBox, WithoutParagraphsBehavesAsAnEmptyText) {
    const auto bare = [] {
        return Owned<TextObject>(static_cast<TextObject*>(hostNewObject(hostClassIdByName("textEd"))));
    };
    Owned<TextObject> text = bare();
    Vec3 corners[4];
    double width = 1;
    StyleRecord* style = nullptr;
    textDraw(text.get());
    hostDrawObject(text.get());
    textCorners(text.get(), corners, kNoMargins);
    textSetAttr(text.get(), TEXT_ATTR_END);
    EXPECT_EQ(txCalcWidth(text.get(), &width), -1);
    EXPECT_EQ(hostGetCharStyle(text.get(), &style) + hostGetParaStyle(text.get(), &style), 0);
    EXPECT_EQ(charsOf(objectFromBytes(storedBytes(duplicate(text.get()).get())).get()), "");

    text = bare();
    text->boxWidth = 9;
    hostSelectAllText(text.get());
    type(text.get(), "a");
    EXPECT_EQ(charsOf(text.get()), "a");
}

Owned<TextObject> styledText() {
    const Vec3 anchor{1, 2, 3};
    const Matrix4 turn = rotationMatrix({1, 2, 3}, 0.2);
    Owned<TextObject> text(textMake(TEXT_ATTR_CHARS, "first", 5, TEXT_ATTR_TRANSFORM, &turn,
                                    TEXT_ATTR_ANCHOR_POINT, &anchor, TEXT_ATTR_ANCHOR_CODE, 0x22,
                                    TEXT_ATTR_UNBOXED, 1, TEXT_ATTR_FRAME, 1, TEXT_ATTR_END));
    type(text.get(), "\n\nthird one");
    selectChars(text.get(), 3, 10);
    setCharAttr(text.get(), "flag", int{FACE_BOLD});
    setParaAttr(text.get(), "align", int{ALIGN_CENTRE});
    hostFinishTextBox(text.get());
    return text;
}

TextObject& asText(const Owned<>& object) { return static_cast<TextObject&>(*object); }

int readInto(TextObject* text, const Bytes& bytes) {
    int answer = 0;
    standin::readStream(
        bytes, [&](ObjectStream* stream) { return answer = sendMessage(text, CM_STREAM, stream, &text); });
    return answer;
}

std::optional<Bytes> recordOf(TextObject* text) {
    return standin::writeStream(
        [&](ObjectStream* stream) { return sendMessage(text, CM_STREAM, stream, &text); });
}

TEST_F(TextBox, ACopyHasEverythingWithTheAnchor) {
    const Owned<TextObject> text = styledText();
    const Owned<> copy = duplicate(text.get());
    EXPECT_EQ(asText(copy).anchorCode, text->anchorCode);
    EXPECT_EQ(asText(copy).anchorPoint, text->anchorPoint);
    EXPECT_EQ(storedBytes(copy.get()), storedBytes(text.get()));
}

TEST_F(Storage, ReadsBackWhatWasWritten) {
    const Owned<TextObject> text = styledText();
    const Bytes bytes = storedBytes(text.get());
    const Owned<> read = objectFromBytes(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(storedBytes(read.get()), bytes);
    EXPECT_EQ(charsOf(read.get()), "first\n\nthird one");
    EXPECT_EQ(boldnessOf(asText(read)), "...bb\n\nbbb......");
    EXPECT_EQ(asText(read).anchorCode, 0x8022u);
    EXPECT_EQ(asText(read).transform, text->transform);
    EXPECT_EQ(asText(read).paraHead->runs.items[1].style, text->paraHead->runs.items[1].style);

    // Only a text that is sound is written: no change leaves one wider than a box can be.
    text->boxWidth = 1e16;
    EXPECT_FALSE(recordOf(text.get()));
}

// The carets are the edit's: a text stores the same bytes while it is edited, and so once loaded again. A
// record that holds carets puts them into the edited text only: here caret A at 2 in the first paragraph and
// caret B at 5 in the third, which stand in the fields of each paragraph that are otherwise two -1s.
TEST_F(Storage, StoresNoCaretsAndRestoresThemOnlyIntoTheEditedText) {
    const Owned<TextObject> text = styledText();
    const Bytes plain = *recordOf(text.get());
    selectChars(text.get(), 12, 2);
    EXPECT_EQ(*recordOf(text.get()), plain);
    Bytes bytes = plain;
    const std::uint8_t noCarets[] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<Bytes::iterator> fields;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), noCarets, noCarets + 4)) != bytes.end();
         at += 4)
        fields.push_back(at);
    ASSERT_EQ(fields.size(), 3u);
    fields[0][0] = 2, fields[0][1] = 0;
    fields[2][2] = 5, fields[2][3] = 0;
    type(text.get(), "x");

    const Owned<TextObject> other = makeBox("");
    EXPECT_GT(readInto(other.get(), bytes), 0);
    // Read, a box keeps its stored height until it is laid out.
    EXPECT_EQ(other->textFlags, TEXT_FRAME_SHOWN | TEXT_UNFITTED);
    EXPECT_EQ(caretA(), 3u);

    EXPECT_GT(readInto(text.get(), bytes), 0);
    EXPECT_EQ(std::pair(caretA(), caretB()), std::pair(std::size_t{2}, std::size_t{12}));
    EXPECT_EQ(recordedLines().back(), "one");
}

// Where a text keeps a height that its lines may not have, it says that a drawing would change it, and so
// does a copy, until a layout has fitted the box; measuring its natural width changes nothing.
TEST_F(Storage, ATextThatKeepsItsHeightUntilLaidOutSaysSo) {
    const Vec3 down{0, -3, 0};
    const struct {
        const char* name;
        std::function<void(TextObject*)> change;
    } changes[] = {
        {"read", [](TextObject* text) { readInto(text, *recordOf(text)); }},
        {"appended",
         [](TextObject* text) { txCreatePara(text, nullptr, nullptr, "six seven", 9, nullptr, 0); }},
        {"inserted",
         [](TextObject* text) { txInsertText2(text, text->paraHead, 0, 0, "nine ten ", 9, nullptr); }},
        {"dragged",
         [&](TextObject* text) {
             sendMessage(text, CM_SELECT_HANDLE, nullptr, HANDLE_SELECT, 3);
             sendMessage(text, CM_MOVE_HANDLES, &down, 0, -1);
         }},
    };
    for (const auto& [name, change] : changes) {
        const Owned<TextObject> text = makeBox("one two three four five", 8);
        EXPECT_EQ(sendMessage(text.get(), CM_NOT_AS_DRAWN), 0) << name;
        change(text.get());
        const Bytes changed = storedBytes(text.get());
        double width = 0;
        ASSERT_EQ(txCalcWidth(text.get(), &width), 0);
        EXPECT_EQ(storedBytes(text.get()), changed) << name;
        EXPECT_EQ(sendMessage(text.get(), CM_NOT_AS_DRAWN), 1) << name;
        EXPECT_EQ(sendMessage(duplicate(text.get()).get(), CM_NOT_AS_DRAWN), 1) << name;
        hostDrawObject(text.get());
        EXPECT_EQ(sendMessage(text.get(), CM_NOT_AS_DRAWN), 0) << name;
    }
}

TEST_F(Storage, ACutOrDamagedRecordLeavesATextThatStillWorks) {
    const Bytes bytes = *recordOf(styledText().get());
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const Owned<TextObject> text = makeBox("edited");
        hostSelectAllText(text.get());
        ASSERT_EQ(readInto(text.get(), {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(index)}),
                  -1)
            << index;
        type(text.get(), "a");

        Bytes damaged = bytes;
        damaged[index] ^= 0xC1;
        readInto(text.get(), damaged);
        type(text.get(), "a\n\b");
        hostDrawObject(text.get());
    }
}

TEST_F(Storage, RepairsRunsThatAreOutOfOrder) {
    const Owned<TextObject> text = makeBox("abcdefgh");
    for (const std::size_t start : {1, 3}) {
        selectChars(text.get(), start, start + 1);
        setCharAttr(text.get(), "flag", int{FACE_BOLD});
    }
    hostFinishTextBox(text.get());
    const std::uint32_t starts[] = {2, 5, 3, 900, 7};
    for (std::size_t i = 0; i < 5; ++i) text->paraHead->runs.items[i].start = starts[i];
    EXPECT_EQ(boldnessOf(asText(objectFromBytes(storedBytes(text.get())))), ".....bb.");
}

// A drawing with a text in which the caret is placed, or a range selected, stored, loaded and stored again,
// gives the same bytes.
TEST_F(Storage, ADrawingWithAnEditedTextLoadsAsTheSameBytes) {
    for (const char* select : {"t 40 30 aTextSetSel", "t 40 30 aTextDblSel"}) {
        outputOf(std::string("/t [/string (one two\nthree) /width 3] aText def t aInsert ") + select);
        const Bytes saved = standin::storeDrawing({}).value();
        standin::reset();
        ASSERT_EQ(standin::restoreDrawing(saved), std::nullopt) << select;
        EXPECT_EQ(standin::storeDrawing({}).value(), saved) << select;
        standin::reset();
    }
}

// No text holds more paragraphs than its record: a box of too many lines is not made, and a line end typed,
// pasted or appended to a full text is refused and changes nothing, while other characters still go in.
TEST_F(Storage, NoTextHoldsMoreParagraphsThanItsRecord) {
    const std::string lines(32768, '\n');
    ObjectList* list = nullptr;
    EXPECT_EQ(txMakeTextBox(lines.data(), 32768, 5, 1, {}, &list), nullptr);
    const Owned<TextObject> full = makeBox(lines.substr(1)), source = makeBox("x\ny");
    const auto paragraphs = [&] { return paragraphsOf(*full).size(); };
    ASSERT_EQ(paragraphs(), 32767u);

    hostSelectAllText(full.get());
    hostMoveCaret(full.get(), CARET_LEFT);
    EXPECT_EQ(hostInsertText(full.get(), "a\nb", 3), ERR_RANGE);
    EXPECT_EQ(hostPasteTextObject(full.get(), source.get()), ERR_RANGE);
    EXPECT_EQ(hostInsertText(full.get(), "ab", 2), 0);
    // Reflowed, a lone line feed is a blank, and only a pair breaks the paragraph.
    txSetInsFlags(INSERT_INTERACTIVE | INSERT_REFLOW);
    EXPECT_EQ(hostInsertText(full.get(), "c\nd", 3), 0);
    EXPECT_EQ(hostInsertText(full.get(), "e\r\nf", 4), ERR_RANGE);
    EXPECT_EQ(hostInsertText(full.get(), "e\n\nf", 4), ERR_RANGE);
    txSetInsFlags(INSERT_INTERACTIVE);
    hostFinishTextBox(full.get());
    EXPECT_EQ(hostInsertText(full.get(), "\nc", 2), ERR_RANGE);
    // Appended to a text that is not being edited, every line feed breaks the paragraph, reflowed or not.
    txSetInsFlags(INSERT_INTERACTIVE | INSERT_REFLOW);
    EXPECT_EQ(hostInsertText(full.get(), "c\nd", 3), ERR_RANGE);
    txSetInsFlags(INSERT_INTERACTIVE);
    EXPECT_EQ(txCreatePara(full.get(), nullptr, nullptr, "z", 1, nullptr, 0), nullptr);
    EXPECT_EQ(paragraphs(), 32767u);
    EXPECT_EQ(paragraphsOf(*full).front(), "abc d");
    EXPECT_TRUE(recordOf(full.get()));

    // Characters that would take a full paragraph past its length limit would make one more.
    const std::string longest(kMaxParagraphLength, 'l');
    EXPECT_EQ(hostInsertText(full.get(), longest.data(), static_cast<int>(longest.size())), 0);
    EXPECT_EQ(hostInsertText(full.get(), "z", 1), ERR_RANGE);
    EXPECT_EQ(paragraphs(), 32767u);
    EXPECT_EQ(paragraphsOf(*full).back().size(), longest.size());

    // Characters replaced in place keep the length; one more would split the paragraph.
    ParaRec* const last = full->paraHead->prev;
    txInsertText2(full.get(), last, 0, 1, "z", 1, nullptr);
    txInsertText2(full.get(), last, 0, 0, "y", 1, nullptr);
    EXPECT_EQ(paragraphs(), 32767u);
    EXPECT_EQ(paragraphsOf(*full).back().size(), longest.size());
    EXPECT_EQ(paragraphsOf(*full).back().substr(0, 2), "zl");
    EXPECT_TRUE(recordOf(full.get()));
}

// Appended to a full text that is not being edited, a carriage return is a character like any other, reflowed
// or not: it goes in, and the text still holds as many paragraphs as its record.
TEST_F(Storage, CarriageReturnsAppendedToAFullTextGoInAsCharacters) {
    const Owned<TextObject> full = makeBox(std::string(32767, '\n'));
    for (const int flags : {int{INSERT_INTERACTIVE}, INSERT_INTERACTIVE | INSERT_REFLOW}) {
        txSetInsFlags(flags);
        EXPECT_EQ(hostInsertText(full.get(), "a\rb\r", 4), 0) << flags;
    }
    txSetInsFlags(INSERT_INTERACTIVE);
    EXPECT_EQ(paragraphsOf(*full).size(), 32767u);
    EXPECT_EQ(paragraphsOf(*full).back(), "a\rb\ra\rb\r");
    EXPECT_TRUE(recordOf(full.get()));
}

// Appends one-letter paragraphs, in front of the last or at the end, until the text is full, and answers
// whether each went in, the next is refused, and the text then holds exactly as many as its record can.
bool fillsExactly(TextObject& text, bool inFrontOfLast) {
    const std::size_t room = 32767 - paragraphsOf(text).size();
    const auto append = [&](const char* chars) {
        return txCreatePara(&text, inFrontOfLast ? text.paraHead->prev : nullptr, nullptr, chars, 1, nullptr,
                            0);
    };
    for (std::size_t i = 0; i < room; ++i)
        if (!append("p")) return false;
    return !append("q") && paragraphsOf(text).size() == 32767;
}

// The limit stays exact however a text came to its paragraphs: appended, deleted by an edit, split from long
// characters, replaced by new characters (or not, when the change is refused), read back or copied, and
// after a caller has made another paragraph the first.
TEST_F(Storage, TheParagraphLimitHoldsThroughEveryChangeOfTheParagraphs) {
    const Owned<TextObject> text = makeBox("");
    const auto paragraphs = [&] { return paragraphsOf(*text).size(); };
    ASSERT_TRUE(fillsExactly(*text, false));

    selectChars(text.get(), 0, 3);
    type(text.get(), "\b");
    hostFinishTextBox(text.get());
    ASSERT_EQ(paragraphs(), 32765u);
    const std::string threePieces(2 * kMaxParagraphLength + 1, 'l');
    EXPECT_EQ(txCreatePara(text.get(), nullptr, nullptr, threePieces.data(),
                           static_cast<int>(threePieces.size()), nullptr, 0),
              nullptr);
    EXPECT_EQ(paragraphs(), 32765u);
    EXPECT_NE(txCreatePara(text.get(), text->paraHead, nullptr, threePieces.data(),
                           static_cast<int>(kMaxParagraphLength + 1), nullptr, 0),
              nullptr);
    EXPECT_TRUE(fillsExactly(*text, true));

    textSetAttr(text.get(), TEXT_ATTR_CHARS, "y", 1, TEXT_ATTR_SIZE, std::nan(""), TEXT_ATTR_END);
    EXPECT_TRUE(fillsExactly(*text, false));
    textSetAttr(text.get(), TEXT_ATTR_CHARS, "y", 1, TEXT_ATTR_END);
    ASSERT_EQ(paragraphs(), 1u);
    EXPECT_TRUE(fillsExactly(*text, true));

    const Owned<> read = objectFromBytes(storedBytes(text.get()));
    ASSERT_TRUE(read);
    EXPECT_TRUE(fillsExactly(asText(read), false));
    EXPECT_TRUE(fillsExactly(asText(duplicate(text.get())), true));

    text->paraHead = text->paraHead->next;
    EXPECT_TRUE(fillsExactly(*text, false));
    selectChars(text.get(), 0, 1);
    type(text.get(), "\b");
    hostFinishTextBox(text.get());
    EXPECT_TRUE(fillsExactly(*text, true));
}

// Characters that the length limit cuts into more paragraphs than the record holds are refused, and the text
// keeps its own. They take a gigabyte, which a process of 32 bits has no room for.
TEST_F(Storage, CharactersCutIntoMoreParagraphsThanTheRecordHoldsAreRefused) {
    if (sizeof(void*) < 8) GTEST_SKIP() << "no room for a gigabyte";
    const Owned<TextObject> text = makeBox("ab\ncd");
    const Bytes before = storedBytes(text.get());
    const std::string chars(std::size_t{kMaxParagraphLength} * texts::kMaxStoredCount + 1, 'l');
    EXPECT_EQ(
        textSetAttr(text.get(), TEXT_ATTR_CHARS, chars.data(), static_cast<int>(chars.size()), TEXT_ATTR_END),
        ERR_RANGE);
    EXPECT_EQ(storedBytes(text.get()), before);
}

} // namespace
