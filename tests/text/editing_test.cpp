// Typing, deleting, pasting, the caret and the mouse, and the styles that characters get.
#include "tests/text/fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ranges>
#include <span>
#include <tuple>

namespace {

using Editing = TextTest;

void makeBold(TextObject* text, std::size_t from, std::size_t to) {
    selectChars(text, from, to);
    ASSERT_EQ(setCharAttr(text, "flag", int{FACE_BOLD}), 0);
}

// As selectChars, from a click on the first character and through whole paragraphs at a time, for texts
// with long ones.
void selectByParagraphs(TextObject* text, std::size_t anchor, std::size_t moving) {
    const Vec3 start = worldToScreen({0, -kLineHeight / 2, 0});
    hostSetTextSelection(text, start.x, start.y);
    const auto moveTo = [&](std::size_t offset, int extend) {
        while (caretA() < offset) {
            const CaretRec& caret = txGetCE()->caretA;
            const bool passesEnd = caretA() + caret.para->length - caret.index < offset;
            hostMoveCaret(text, extend | (passesEnd ? CARET_PARAGRAPH_END : CARET_RIGHT));
            if (passesEnd) hostMoveCaret(text, extend | CARET_RIGHT);
        }
        while (caretA() > offset) hostMoveCaret(text, extend | CARET_LEFT);
    };
    moveTo(anchor, 0);
    moveTo(moving, CARET_EXTEND);
}

Owned<> copiedSelection(TextObject* text) {
    ObjectHeader* copy = nullptr;
    const int answer = hostCopyTextSelection(text, &copy);
    EXPECT_EQ(answer, copy ? 0 : 1);
    return Owned<>(copy);
}

TEST_F(Editing, InsertsAsTheFlagsSay) {
    const struct {
        int flags;
        std::string_view bytes, expected;
    } cases[] = {
        {1, "ab\ncd", "[ab\ncd]"}, {1, "ab\r\ncd", "[ab\n\ncd]"},
        {3, "ab\ncd", "[ab cd]"},  {3, "a\r\nb\n\nc", "[a\nb\nc]"},
        {3, "a\rb\r", "[a\nb\n]"}, {1, "(a)\n b", "[(a)\n b]"},
        {1, "abc\b\bd", "[ad]"},   {0, "one two three", "[one two three]"},
        {1, "\b\b\b", "]"},        {1, "a\n\b\bb", "[b]"},
    };
    for (const auto& c : cases) {
        const Owned<TextObject> text = makeBox("[old\ntext]");
        selectChars(text.get(), 9, 1);
        txSetInsFlags(c.flags);
        type(text.get(), c.bytes);
        txSetInsFlags(INSERT_INTERACTIVE);
        EXPECT_EQ(charsOf(text.get()), c.expected);
        EXPECT_EQ(caretA(), c.expected.size() - 1);
        EXPECT_EQ(caretB(), caretA());
    }
}

TEST_F(Editing, AppendsToATextThatIsNotEditedAndRefusesTheRest) {
    const Owned<TextObject> edited = makeBox("edited"), other = makeBox("a");
    hostSelectAllText(edited.get());
    type(other.get(), "b\r\nc");
    EXPECT_THAT(paragraphsOf(*other), ElementsAre("ab\r", "c"));
    EXPECT_EQ(hostDeleteSelection(other.get()), -1);
    EXPECT_EQ(hostPasteTextObject(other.get(), edited.get()), -1);
    EXPECT_EQ(hostMoveCaret(other.get(), CARET_LEFT), -1);
    EXPECT_EQ(hostFinishTextBox(other.get()), -1);
    EXPECT_FALSE(copiedSelection(other.get()));
    EXPECT_EQ(charsOf(edited.get()), "edited");

    hostSelectAllText(other.get());
    EXPECT_EQ(txGetCE()->object, other.get());
    EXPECT_FALSE(edited->has(TEXT_EDITED | TEXT_RECORDS_LINES));
}

TEST_F(Editing, DestroyingTheEditedTextEndsTheEdit) {
    hostSelectAllText(makeBox("gone").get());
    EXPECT_EQ(txGetCE()->object, nullptr);
    EXPECT_EQ(txGetCE()->lineTable.count, 0u);
}

TEST_F(Editing, TypedCharactersTakeTheStyleInEffect) {
    const struct {
        std::string_view chars;
        std::size_t boldFrom, boldTo, caret;
        std::string_view expected;
    } cases[] = {
        {"abcd", 2, 4, 2, "....bb"},     {"a cd", 2, 4, 2, "..bbbb"},   {"abcd", 0, 2, 2, "bbbb.."},
        {"abcd", 0, 2, 0, "bbbb.."},     {"abcd", 2, 2, 2, "..bb.."},   {"abcd", 0, 0, 0, "bb...."},
        {"abcd", 4, 4, 4, "....bb"},     {"", 0, 0, 0, "bb"},           {"abcd", 3, 3, 1, "......"},
        {"ab  cd", 0, 4, 6, "bb......"}, {"a   b", 2, 3, 0, "......."},
    };
    for (const auto& c : cases) {
        const Owned<TextObject> text = makeBox(c.chars);
        makeBold(text.get(), c.boldFrom, c.boldTo);
        putCaret(text.get(), c.caret);
        type(text.get(), "x");
        type(text.get(), "y");
        EXPECT_EQ(boldnessOf(*text), c.expected) << c.chars << ' ' << c.boldFrom << ' ' << c.caret;
    }
}

TEST_F(Editing, SeveralAttributesAtTheCaretAllHold) {
    for (const std::size_t caret : {2, 4}) {
        const Owned<TextObject> text = makeBox("abcd");
        putCaret(text.get(), caret);
        setCharAttr(text.get(), "size", 2.5);
        setCharAttr(text.get(), "flag", int{FACE_BOLD});
        type(text.get(), "x");
        type(text.get(), "y");
        const DrawnPiece typed = piecesOf(text.get()).at(1);
        EXPECT_EQ(typed.chars, "xy");
        EXPECT_EQ(typed.style->size(), 2.5);
        EXPECT_EQ(styleGetCharProp(typed.style, STYLE_FACE, 0, 0), FACE_BOLD);
    }
}

TEST_F(Editing, AnEmptiedParagraphTakesTheCurrentStyleAtTheDrawingScale) {
    const Owned<TextObject> text = makeBox("abc");
    makeBold(text.get(), 0, 3);
    outputOf("0.5 aSetDrawingScale");
    hostDeleteSelection(text.get());
    type(text.get(), "x");
    EXPECT_EQ(boldnessOf(*text), ".");
    EXPECT_EQ(text->paraHead->runs.items[0].style->size(), 2 * kSize);
}

TEST_F(Editing, ARefusedAttributeChangesNothing) {
    const Owned<TextObject> text = makeBox("abcd");
    selectChars(text.get(), 1, 3);
    EXPECT_EQ(setCharAttr(text.get(), "colour", 1), ERR_UNDEFINED);
    EXPECT_EQ(text->paraHead->runs.count, 1u);
}

TEST_F(Editing, TheStyleOfASelectionIsThatNextToCaretA) {
    const Owned<TextObject> text = makeBox("abcd\nef");
    makeBold(text.get(), 1, 2);
    makeBold(text.get(), 5, 6);
    const struct {
        std::size_t b, a;
        int face;
    } cases[] = {{3, 1, FACE_BOLD}, {0, 2, FACE_BOLD}, {4, 2, 0}, {0, 1, 0}, {2, 5, FACE_BOLD}, {7, 4, 0}};
    for (const auto& c : cases) {
        selectChars(text.get(), c.b, c.a);
        StyleRecord* style = nullptr;
        ASSERT_EQ(hostGetCharStyle(text.get(), &style), 0);
        EXPECT_EQ(styleGetCharProp(style, STYLE_FACE, 0, 0), c.face) << c.b << ' ' << c.a;
    }
}

TEST_F(Editing, CopiesAndPastesCharactersWithTheirStyles) {
    const Owned<TextObject> text = makeBox("one\ntwo\nthree");
    makeBold(text.get(), 5, 10);
    selectChars(text.get(), 11, 2);
    const Owned<> copy = copiedSelection(text.get());
    putCaret(text.get(), 1);
    EXPECT_EQ(hostPasteTextObject(text.get(), copy.get()), 0);
    EXPECT_EQ(charsOf(text.get()), "oe\ntwo\nthrne\ntwo\nthree");
    EXPECT_EQ(boldnessOf(*text), "..\n.bb\nbb...\n.bb\nbb...");
    EXPECT_EQ(caretA(), 10u);

    selectChars(text.get(), 4, 6);
    EXPECT_EQ(charsOf(copiedSelection(text.get()).get()), "wo\n");
    const std::string before = charsOf(text.get());
    hostSelectAllText(text.get());
    hostPasteTextObject(text.get(), text.get());
    EXPECT_EQ(charsOf(text.get()), before);
}

TEST_F(Editing, MovesTheCaret) {
    const Owned<TextObject> text = makeBox("lengthy to abcdef\n\nxy z", 8); // "lengthy ", "to ", "abcdef"
    const struct {
        std::size_t from;
        std::vector<int> codes;
        std::size_t a, b;
    } cases[] = {
        {0, {CARET_LEFT}, 0, 0},
        {18, {CARET_LEFT}, 17, 17},
        {23, {CARET_RIGHT}, 23, 23},
        {0, {CARET_RIGHT | CARET_BY_WORD}, 8, 8},
        {7, {CARET_RIGHT | CARET_BY_WORD | CARET_EXTEND}, 10, 7},
        {17, {CARET_RIGHT | CARET_BY_WORD}, 18, 18},
        {5, {CARET_DOWN}, 10, 10},
        {5, {CARET_DOWN, CARET_DOWN}, 16, 16},
        {16, {CARET_UP, CARET_UP, CARET_UP}, 5, 5},
        {2, {CARET_UP}, 2, 2},
        {5, {CARET_RIGHT | CARET_EXTEND, CARET_UP | CARET_EXTEND}, 5, 5},
        {21, {CARET_UP}, 18, 18},
        {21, {CARET_UP, CARET_UP}, 13, 13},
        {21, {CARET_UP, CARET_UP, CARET_DOWN}, 18, 18},
        {21, {CARET_DOWN}, 21, 21},
        {13, {CARET_DOWN, CARET_DOWN | CARET_EXTEND, CARET_DOWN | CARET_EXTEND}, 21, 18},
        {20, {CARET_PARAGRAPH_START, CARET_PARAGRAPH_START}, 18, 18},
        {21, {CARET_PARAGRAPH_START}, 19, 19},
        {19, {CARET_PARAGRAPH_START}, 18, 18},
        {3, {CARET_PARAGRAPH_END, CARET_PARAGRAPH_END, CARET_PARAGRAPH_END}, 23, 23},
    };
    for (const auto& c : cases) {
        putCaret(text.get(), c.from);
        for (const int code : c.codes) EXPECT_EQ(hostMoveCaret(text.get(), code), 0);
        EXPECT_EQ(std::pair(caretA(), caretB()), std::pair(c.a, c.b)) << c.from << ' ' << c.codes.back();
    }
    EXPECT_EQ(hostMoveCaret(text.get(), 6), 1);

    // Down into a paragraph of two lines, "lengthy " and "to abc", reaches its first line, and up from its
    // second line stays in it.
    const Owned<TextObject> two = makeBox("ab cd\nlengthy to abc", 8);
    putCaret(two.get(), 1);
    hostMoveCaret(two.get(), CARET_DOWN);
    EXPECT_EQ(caretA(), 7u);
    hostMoveCaret(two.get(), CARET_DOWN);
    EXPECT_EQ(caretA(), 15u);
    hostMoveCaret(two.get(), CARET_UP);
    EXPECT_EQ(caretA(), 7u);
}

// "aa bb cc " and "dd ee ff " are stretched by one column at each of their two gaps, which come before the
// blanks: a caret before a gap stands at the end of the word, and one after a blank past the gap.
TEST_F(Editing, PlacesTheCaretOnAJustifiedLineBeforeItsGaps) {
    const Owned<TextObject> text = makeBox("aa bb cc dd ee ff gggggggggg", 10);
    setParaAttr(text.get(), "align", int{ALIGN_JUSTIFIED});
    putCaret(text.get(), 0);
    ASSERT_THAT(recordedLines(), ElementsAre("aa bb cc ", "dd ee ff ", "gggggggggg"));
    const double columns[] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (std::size_t index = 0; index < std::size(columns); ++index) {
        putCaret(text.get(), index);
        EXPECT_NEAR(txGetCE()->caretA.x, columns[index] * kPitch, 1e-5) << index;
    }

    putCaret(text.get(), 2);
    hostMoveCaret(text.get(), CARET_DOWN);
    EXPECT_EQ(caretA(), 11u);
    EXPECT_NEAR(txGetCE()->caretA.x, 2 * kPitch, 1e-5);
    type(text.get(), "^");
    EXPECT_THAT(recordedLines(), ElementsAre("aa bb cc ", "dd^ ee ff ", "gggggggggg"));

    clickAt(text.get(), cell(2.9, 0));
    EXPECT_EQ(caretA(), 2u);
    clickAt(text.get(), cell(3.6, 0));
    EXPECT_EQ(caretA(), 3u);

    // Blanks that end a stretched line get no gap: "aa", a gap of three, " bb", then two blanks.
    const Owned<TextObject> trailing = makeBox("aa bb  cccccccc", 8);
    setParaAttr(trailing.get(), "align", int{ALIGN_JUSTIFIED});
    putCaret(trailing.get(), 6);
    ASSERT_THAT(recordedLines(), ElementsAre("aa bb  ", "cccccccc"));
    EXPECT_NEAR(txGetCE()->caretA.x, 9 * kPitch, 1e-5);

    // A last line of one character leaves the line before it stretched: half a column at each gap.
    const Owned<TextObject> lastIsOne = makeBox("aa bb ccc d", 10);
    setParaAttr(lastIsOne.get(), "align", int{ALIGN_JUSTIFIED});
    putCaret(lastIsOne.get(), 3);
    ASSERT_THAT(recordedLines(), ElementsAre("aa bb ccc ", "d"));
    EXPECT_NEAR(txGetCE()->caretA.x, 3.5 * kPitch, 1e-5);
}

TEST_F(Editing, TreatsADoubleByteCharacterAsOne) {
    standin::setDoubleByteText(true);
    const Owned<TextObject> text = makeBox("a\x88\x9F\x88\x9F");
    for (const auto& [column, offset] : {std::pair{1.9, 1u}, {2.1, 3u}, {3.9, 3u}, {4.1, 5u}}) {
        clickAt(text.get(), cell(column, 0));
        EXPECT_EQ(caretA(), offset) << column;
    }
    clickAt(text.get(), cell(1.9, 0));
    hostMoveCaret(text.get(), CARET_RIGHT);
    EXPECT_EQ(caretA(), 3u);
    type(text.get(), "\b");
    EXPECT_EQ(charsOf(text.get()), "a\x88\x9F");
}

TEST_F(Editing, SelectsWithTheMouseInATurnedText) {
    const Owned<TextObject> text = makeBox("one two, three\nfour", 10);
    text->transform = rotationMatrix({0, 0, 1}, 0.1);
    const auto at = [&](double column, double row) {
        return transformPoint(text->transform, cell(column, row));
    };
    for (const auto& [point, offset] :
         {std::pair{at(1.4, 0), 1u}, {at(1.6, 0), 2u}, {at(9.8, 0), 8u}, {at(-3, 1), 9u}, {at(30, 9), 19u}}) {
        EXPECT_EQ(clickAt(text.get(), point), 0);
        EXPECT_EQ(caretA(), offset);
    }
    for (const double column : {5.0, 3.7}) { // inside "two", and just before it
        clickAt(text.get(), at(column, 0), hostSelectWord);
        EXPECT_EQ(std::pair(caretA(), caretB()), std::pair(std::size_t{4}, std::size_t{7})) << column;
    }
    EXPECT_TRUE(hostGetEditFlags() & kEditTextSelected);

    text->transform = frameMatrix({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {});
    EXPECT_EQ(clickAt(text.get(), {}), -1);
}

TEST_F(Editing, ADragLeavesJustItsRangeHighlighted) {
    const Owned<TextObject> text = makeBox("one two three\nfour five", 10);
    const standin::Recorder dragged;
    for (const Vec3& point :
         {cell(7, 0), cell(3, 2), cell(2, 1), cell(1, 0), cell(5, 0), cell(6, 2), cell(2, 2)})
        standin::queueMouseMove(point);
    clickAt(text.get(), cell(5, 0));
    EXPECT_EQ(std::pair(caretA(), caretB()), std::pair(std::size_t{5}, std::size_t{16}));
    const standin::Image image = dragged.image();

    const standin::Recorder fresh;
    hostDrawObject(text.get());
    EXPECT_TRUE(image == fresh.image());
    EXPECT_GT(image.ink(), 12 * 24 * 10 / 2);
}

// The highlight inverts a band for each line, over its trailing blanks but for the last line's end. The
// lines are "aa ", "bb " and "cc": eight cells of 12 by 24 pixels, so the glyphs' ink and the selection's add
// up to them.
TEST_F(Editing, AHighlightCoversTheTrailingBlanksOfEachLineButTheLast) {
    const Owned<TextObject> text = makeBox("aa bb cc", 4);
    const standin::Recorder plain;
    hostDrawObject(text.get());
    const std::size_t glyphs = plain.image().ink();
    hostSelectAllText(text.get());
    ASSERT_THAT(recordedLines(), ElementsAre("aa ", "bb ", "cc"));
    const standin::Recorder selected;
    hostDrawObject(text.get());
    EXPECT_EQ(selected.image().ink() + glyphs, 8u * 12 * 24);
}

TEST_F(Editing, StartsANewParagraphAtTheLengthLimit) {
    standin::setDoubleByteText(true);
    const std::string letters(kMaxParagraphLength - 1, 'a');
    const Owned<TextObject> text = makeBox(letters + "\x88\x9Fz");
    EXPECT_THAT(paragraphsOf(*text), ElementsAre(letters, "\x88\x9Fz"));

    hostSelectAllText(text.get());
    hostMoveCaret(text.get(), CARET_PARAGRAPH_END);
    type(text.get(), "bcd");
    EXPECT_THAT(paragraphsOf(*text), ElementsAre(letters + "b", "cd", "\x88\x9Fz"));
    type(text.get(), "\b\b\be");
    EXPECT_THAT(paragraphsOf(*text), ElementsAre(letters + "b", "e", "\x88\x9Fz"));
}

// Each paragraph that a paste or a typed string makes stays within the limit, and no other paragraph is
// broken.
TEST_F(Editing, PastesAndTypesUpToTheLengthLimit) {
    const std::string a(20000, 'a'), b(20000, 'b'), c(20000, 'c'), d(40000, 'd');
    const struct {
        std::string pasted;
        std::vector<std::size_t> lengths;
        std::size_t caret;
    } cases[] = {
        {b, {32767, 7233}, 30000},
        {b + "\n" + c, {30000, 30000}, 50001},
        {b + "\nx\n" + d + "\n" + c, {30000, 1, 32767, 7233, 30000}, 90005},
    };
    for (const bool pastes : {true, false}) {
        for (const auto& c : cases) {
            const Owned<TextObject> text = makeBox(a), source = makeBox(c.pasted);
            putCaret(text.get(), 10000);
            if (pastes)
                ASSERT_EQ(hostPasteTextObject(text.get(), source.get()), 0);
            else
                type(text.get(), c.pasted);
            std::vector<std::size_t> lengths;
            for (const std::string& para : paragraphsOf(*text)) lengths.push_back(para.size());
            EXPECT_EQ(lengths, c.lengths) << pastes;
            EXPECT_EQ(caretA(), c.caret) << pastes;
        }
    }
}

// A paragraph too long for the limit is cut into pieces in which each character keeps its style: a run that
// starts at a cut starts its piece, one that spans a cut goes on in the next piece, and of two that start at
// the same place the later one holds.
TEST_F(Editing, ALongParagraphIsCutWithEveryCharacterInItsStyle) {
    const Owned<TextObject> styles = makeBox("ab"), text = makeBox("");
    makeBold(styles.get(), 0, 1);
    StyleRecord *const bold = styles->paraHead->runs.items[0].style, *const plain =
                                                                         styles->paraHead->runs.items[1]
                                                                             .style;
    constexpr std::uint32_t kLimit = kMaxParagraphLength;
    const StyleRun runs[] = {{plain, 0},
                             {bold, kLimit - 1},
                             {plain, kLimit},
                             {bold, kLimit},
                             {plain, 2 * kLimit + 2},
                             {bold, 2 * kLimit + 2},
                             {plain, 2 * kLimit + 5}};
    const std::string chars(2 * kLimit + 10, 'l');
    ASSERT_NE(txCreatePara(text.get(), nullptr, nullptr, chars.data(), static_cast<int>(chars.size()), runs,
                           std::size(runs)),
              nullptr);
    const std::string expected = '\n' + std::string(kLimit - 1, '.') + 'b' + '\n' + std::string(kLimit, 'b') +
                                 '\n' + "bb" + "bbb" + ".....";
    EXPECT_EQ(boldnessOf(*text), expected);
}

TEST_F(Editing, ReplacesARangeOfAParagraphDirectly) {
    const Owned<TextObject> text = makeBox("abcdef");
    makeBold(text.get(), 4, 6);
    hostFinishTextBox(text.get());
    ParaRec* para = text->paraHead;
    StyleRecord* style = nullptr;
    txSetStyle(para, 1, &style);
    txInsertText2(text.get(), para, 3, 1, "x", 1, style);
    txInsertText2(text.get(), para, 1, 7, "x", 1, style);
    txInsertText2(text.get(), para, 1, 3, "XYZ", 3, style);
    EXPECT_EQ(charsOf(text.get()), "aXYZdef");
    EXPECT_EQ(boldnessOf(*text), ".....bb");
    txCreatePara(text.get(), para, nullptr, "end", 3, nullptr, 0);
    EXPECT_THAT(paragraphsOf(*text), ElementsAre("aXYZdef", "end"));
}

TEST_F(Editing, SurvivesAnyFailedAllocation) {
    const Owned<TextObject> original = makeBox("one two\nthree\nfour", 6);
    makeBold(original.get(), 2, 10);
    const Owned<> clipboard = copiedSelection(original.get());
    withEachAllocationFailing([&] {
        const Owned<TextObject> text = copyOrNone(original.get());
        if (!text) return;
        hostSelectAllText(text.get());
        hostMoveCaret(text.get(), CARET_RIGHT | CARET_EXTEND);
        setCharAttr(text.get(), "size", 2.0);
        hostPasteTextObject(text.get(), clipboard.get());
        hostInsertText(text.get(), "a\nb\b\b\b\b", 7);
        hostDrawObject(text.get());
    });
}

// Each edit of a chain on one text, with any one allocation refused: an edit either is done as it is with
// all the memory it asks for, or fails with the memory message and leaves the text, its carets included, as
// it was, so that the same edit made again gives what it gives at the first try. The chain types line ends
// and backspaces that reach into the paragraph before, pastes over a selection across paragraphs, types into
// a paragraph at the length limit, which then splits, deletes across paragraphs, and appends to a text that
// is not edited.
TEST_F(Editing, AnEditThatRunsOutOfMemoryIsAllOrNothing) {
    std::string longWords;
    while (longWords.size() + 3 <= kMaxParagraphLength - 2) longWords += "ab ";
    const Owned<TextObject> original = makeBox("one two\nthree\nfour\n" + longWords + "\nend", 400);
    makeBold(original.get(), 2, 10);
    const Owned<> clipboard = copiedSelection(original.get());
    hostFinishTextBox(original.get());
    const std::size_t longStart = 19;

    // The selection is made with all the memory it asks for; only the edit goes without.
    struct Edit {
        std::function<void(TextObject*)> prepare;
        std::function<int(TextObject*)> act;
    };
    const auto selecting = [](std::size_t from, std::size_t to) {
        return [=](TextObject* text) { selectByParagraphs(text, from, to); };
    };
    const auto typing = [](std::string bytes) {
        return [=](TextObject* text) {
            return hostInsertText(text, bytes.data(), static_cast<int>(bytes.size()));
        };
    };
    const auto deleting = [](TextObject* text) { return hostDeleteSelection(text); };
    const Edit edits[] = {
        {selecting(10, 10), typing("xy\nz\b")},
        {selecting(4, 12), [&](TextObject* text) { return hostPasteTextObject(text, clipboard.get()); }},
        {selecting(14, 14), typing("\b\b\bq")},
        {selecting(longStart + 5, longStart + 5), typing("abcdefgh")},
        {selecting(longStart + 9, longStart + 7), typing("\n\n")},
        {selecting(3, 16), deleting},
        {[](TextObject* text) { hostFinishTextBox(text); }, typing("k\nl")},
    };
    // What is stored, and where the carets are.
    using State = std::tuple<std::string, std::size_t, std::size_t>;
    const auto stateOf = [](TextObject* text) {
        const Bytes bytes = storedBytes(text);
        const bool edited = txGetCE()->object == text;
        return State{std::string(bytes.begin(), bytes.end()), edited ? caretA() : 0, edited ? caretB() : 0};
    };
    const auto expectState = [&](TextObject* text, const State& wanted, const std::string& when) {
        const State state = stateOf(text);
        EXPECT_EQ(std::get<0>(state) == std::get<0>(wanted), true) << "stored bytes " << when;
        EXPECT_EQ(std::pair(std::get<1>(state), std::get<2>(state)),
                  std::pair(std::get<1>(wanted), std::get<2>(wanted)))
            << "carets " << when;
    };
    const auto fresh = [&] {
        return Owned<TextObject>(static_cast<TextObject*>(duplicate(original.get()).release()));
    };

    // Before and after each edit, with all the memory that it asks for.
    std::vector<std::pair<State, State>> expected;
    {
        const Owned<TextObject> text = fresh();
        for (const Edit& edit : edits) {
            edit.prepare(text.get());
            const State prepared = stateOf(text.get());
            ASSERT_EQ(edit.act(text.get()), 0);
            expected.emplace_back(prepared, stateOf(text.get()));
        }
    }
    int refusals = 0;
    Owned<TextObject> text;
    std::size_t step = 0;
    withEachAllocationFailing({
        .restore =
            [&] {
                text = fresh();
                standin::reports().alerts.clear();
            },
        .operation =
            [&] {
                for (step = 0; step < std::size(edits); ++step) {
                    withAllMemory([&] { edits[step].prepare(text.get()); });
                    if (edits[step].act(text.get()) != 0) return;
                    withAllMemory([&] {
                        expectState(text.get(), expected[step].second, "after edit " + std::to_string(step));
                    });
                }
            },
        .check =
            [&] {
                if (step == std::size(edits)) return;
                ++refusals;
                expectState(text.get(), expected[step].first,
                            "after edit " + std::to_string(step) + " refused");
                EXPECT_THAT(standin::reports().alerts, testing::Contains("There is not enough memory."))
                    << step;
                EXPECT_EQ(edits[step].act(text.get()), 0) << step;
                expectState(text.get(), expected[step].second,
                            "after edit " + std::to_string(step) + " again");
            },
    });
    EXPECT_GT(refusals, 0);
}

// "abcd" fills the line to the box's right edge, and the line wraps at the blank behind it. A caret before
// that blank stands at the edge, but is drawn on the box's last column of pixels: on the edge it would lie on
// the frame, outside what an erasure of the box takes away. Elsewhere a caret is drawn where it stands.
TEST_F(Editing, ACaretAtTheBoxsRightEdgeIsDrawnInsideTheBox) {
    const Owned<TextObject> text = makeBox("abcd efgh", 4);
    text->set(TEXT_FRAME_SHOWN);
    const double left = worldToScreen({0, 0, 0}).x, right = worldToScreen({4 * kPitch, 0, 0}).x;
    const struct {
        std::size_t offset;
        double x; // in pixels
    } cases[] = {{4, right - 1}, {3, left + 3 * kPitch * kPixelsPerUnit}, {5, left}, {0, left}};
    for (const auto& [offset, x] : cases) {
        SCOPED_TRACE(offset);
        const standin::Recorder screen;
        putCaret(text.get(), offset);
        const auto caret =
            std::ranges::find_if(screen.marks() | std::views::reverse, [](const standin::Mark& mark) {
                return mark.kind == standin::MarkKind::Line && mark.pen.mode == kDrawXor;
            });
        ASSERT_NE(caret, (screen.marks() | std::views::reverse).end());
        EXPECT_EQ(caret->screen.front().x, x);
        EXPECT_EQ(caret->screen.back().x, x);
    }
    EXPECT_EQ(txGetCE()->caretA.x, 0) << "the caret's place is the layout's";
    putCaret(text.get(), 4);
    EXPECT_EQ(txGetCE()->caretA.x, 4 * kPitch);
}

// The caret is drawn by XOR, so it goes by drawing the same pixels again: after the text has moved, the view
// has changed or another view has been drawn, and through undo and redo, the window shows what a fresh paint
// of it shows, and no XOR mark goes off the screen. A window painted afresh, in a new view, after each change
// or all of it at the end, has no caret left to take away, so there the caret is drawn just once.
TEST_F(Editing, TheCaretGoesFromWhereItWasShown) {
    const auto script = [](const char* text) { return [text] { outputOf(text); }; };
    const struct {
        const char* name;
        std::function<void()> change;
        bool newView = false;
    } changes[] = {
        {"moved", script("t [3 -2] aTranslate")},
        {"dragged", script("t [1 -1.5] [4 -6] aDrag")},
        {"moved far", script("t [1.7976931348623157e+308 -7] aTranslate (x) aTextIns t "
                             "[-1.7976931348623157e+308 0] aTranslate")},
        {"panned", script("[12 -8 0] 16 aZoom"), true},
        {"turned", script("/iso aSetView"), true},
        {"previewed", [] { standin::previewMetafile(); }},
        {"undone", script("aUndo")},
        {"undone and redone", script("aUndo aRedo")},
    };
    const auto xorLinesFrom = [](const standin::Recorder& recorder, std::size_t first) {
        return std::ranges::count_if(
            std::span(recorder.marks()).subspan(first), [](const standin::Mark& mark) {
                return mark.kind == standin::MarkKind::Line && mark.pen.mode == kDrawXor;
            });
    };
    for (const auto& [name, change, newView] : changes) {
        outputOf("/top aSetView");
        standin::setViewCentre({9, -11.5, 0}, kPixelsPerUnit);
        const standin::Recorder screen;
        outputOf("/t [/origin [1 -1] /width 7 /string (Type in place)] aText def t aInsert "
                 "t aList 0 0 aTextSetSel 5 aTextCursCtl (ab) aTextIns");
        const std::size_t before = screen.marks().size();
        change();
        standin::updateWindow();
        if (newView) {
            EXPECT_EQ(xorLinesFrom(screen, before), 1) << name;
        }
        // An undo that takes the text out leaves the caret nothing to move in.
        const bool isIn = resultOf("clear aAll length") == "1";
        EXPECT_EQ(static_cast<bool>(outcomeOf("0 aTextCursCtl")), isIn) << name;
        standin::updateWindow();
        std::size_t offScreen = 0;
        for (const standin::Mark& mark : screen.marks())
            if (mark.pen.mode == kDrawXor)
                for (const Vec3& point : mark.screen)
                    offScreen += !std::isfinite(point.x) || !std::isfinite(point.y);
        EXPECT_EQ(offScreen, 0u) << name;
        const standin::Image shown = screen.image();
        const standin::Recorder fresh;
        standin::redrawWindow();
        EXPECT_TRUE(shown == fresh.image())
            << name << ": " << shown.ink() << " pixels inked against " << fresh.image().ink();
        EXPECT_EQ(xorLinesFrom(fresh, 0), isIn ? 1 : 0)
            << name << ": the caret is hidden where the paint has just been";
        outputOf("aAll aDelete");
    }
}

} // namespace
// A text moved so far out that its box maps beyond the screen draws nothing off it, whatever the edit does
// there: its frame, the erase of its box, its caret. Brought back, it shows as a fresh paint shows it.
TEST_F(Editing, ATextBeyondTheScreenDrawsNothingOffIt) {
    outputOf("/top aSetView");
    standin::setViewCentre({9, -11.5, 0}, kPixelsPerUnit);
    outputOf("/t [/origin [1 -1] /width 7 /string (Type in place)] aText def t aInsert aStore");
    const char* const steps[] = {
        "t [1.7976931348623157e+308 -7] aTranslate",
        "t aList 0 0 aTextSetSel (x) aTextIns",
        "aTextAllSel aTextDel",
        "aTextClrSel",
        "t true aSelect",
        "aUndo",
        "aRedo",
        "t [-1.7976931348623157e+308 0] aTranslate",
    };
    const standin::Recorder screen;
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        const std::size_t before = screen.marks().size();
        outputOf(step);
        standin::updateWindow();
        std::size_t offScreen = 0;
        for (const standin::Mark& mark : std::span(screen.marks()).subspan(before))
            for (const Vec3& point : mark.screen)
                offScreen += !std::isfinite(point.x) || !std::isfinite(point.y);
        EXPECT_EQ(offScreen, 0u);
    }
    const standin::Image shown = screen.image();
    const standin::Recorder fresh;
    standin::redrawWindow();
    EXPECT_TRUE(shown == fresh.image()) << shown.ink() << " pixels inked against " << fresh.image().ink();
}
