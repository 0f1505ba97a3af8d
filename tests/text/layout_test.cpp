// Breaking into lines, alignment, margins, and what is drawn.
#include "host/attributes.h"
#include "standin/orvane/console.h"
#include "tests/text/fixture.h"

#include <functional>
#include <random>

namespace {

class Layout : public TextTest {
protected:
    static Strings linesOf(std::string_view chars, double columns) {
        // The box starts empty and gets the characters as one paragraph through txCreatePara(), so
        // that line feeds and carriage returns reach the line breaker inside the paragraph.
        const Owned<TextObject> text = makeBox("", columns);
        txCreatePara(text.get(), nullptr, nullptr, chars.data(), static_cast<int>(chars.size()), nullptr, 0);
        Strings lines;
        // One piece stands for one line here, since the whole paragraph has a single style and
        // keeps its default alignment.
        for (const DrawnPiece& piece : piecesOf(text.get())) lines.push_back(piece.chars);
        return lines;
    }
};

// Gives words of 1 to 8 equal letters with single spaces between them. The count must be at least
// 1, because pop_back() takes off the last space and may not be called on an empty string. A
// generator with a fixed seed repeats the same words on each run.
std::string randomWords(std::mt19937& random, int count) {
    std::string words;
    for (int i = 0; i < count; ++i)
        words += std::string(1 + random() % 8, static_cast<char>('a' + i % 26)) + ' ';
    words.pop_back();
    return words;
}

// A line ends after the last token that fits, and what does not fit moves down whole: "so well?"
// would fill 8 columns, yet "well?!" stays together. Spaces at the end hang over the limit, so
// "one    " takes 7 characters in 4 columns. Only a token wider than the line is cut, and a line
// takes at least one character, even at half a column. Break characters stay at the end of their
// line.
TEST_F(Layout, BreaksOnlyBetweenTokens) {
    const struct {
        std::string_view chars;
        double columns;
        Strings lines;
    } cases[] = {
        {"pi 3.14159", 8, {"pi ", "3.14159"}},
        {"of 1,000,000", 10, {"of ", "1,000,000"}},
        {"ab cd,efgh", 8, {"ab cd,", "efgh"}},
        {"we don't", 6, {"we ", "don't"}},
        {"see (this)", 7, {"see (", "this)"}},
        {"see (this)", 9, {"see (this", ")"}},
        {"so well?!", 8, {"so ", "well?!"}},
        {"half-way", 6, {"half-", "way"}},
        {"one    two", 4, {"one    ", "two"}},
        {"unbreakable", 4, {"unbr", "eaka", "ble"}},
        {"abc", 0.5, {"a", "b", "c"}},
        {"a\nb\rc", 2, {"a\n", "b\r", "c"}},
        {"ab  ", 3, {"ab  "}},
    };
    for (const auto& c : cases) EXPECT_EQ(linesOf(c.chars, c.columns), c.lines) << c.chars;
}

TEST_F(Layout, KeepsDoubleByteCharactersWhole) {
    standin::setDoubleByteText(true);
    const std::string pair = "\x88\x9F";
    // A pair is kept whole even where the box is only one column wide.
    EXPECT_THAT(linesOf(pair + pair, 1), ElementsAre(pair, pair));
    EXPECT_THAT(linesOf("a" + pair + pair, 4), ElementsAre("a" + pair, pair));

    const std::string chars = "a" + pair + pair;
    std::vector<int> kinds;
    for (int index = 0; index < 5; ++index) kinds.push_back(IsKanjiByte(chars.c_str(), index));
    // 0 marks a single byte, 1 the first byte of a pair and 2 the second. With double-byte text
    // switched off, the same call answers -1.
    EXPECT_THAT(kinds, ElementsAre(0, 1, 2, 1, 2));
    standin::setDoubleByteText(false);
    EXPECT_EQ(IsKanjiByte(chars.c_str(), 2), -1);
}

TEST_F(Layout, EqualsAGreedyWrap) {
    std::mt19937 random(1);
    // Words have at most 8 letters, so from 8 columns on there is a space at or before index 8 in
    // any rest that is too long for a line. With fewer columns rfind() could find none, the
    // expected line would be empty and the loop would not end.
    for (std::size_t columns = 8; columns < 40; ++columns) {
        const std::string words = randomWords(random, 60);
        Strings expected;
        // The search includes the index equal to the column count, because a space just past a
        // full line may hang: with 8 columns, "aaaa bbb cc" gives "aaaa bbb " of 9 characters. The
        // step then removes the line just added.
        for (std::string_view rest = words; !rest.empty(); rest.remove_prefix(expected.back().size()))
            expected.emplace_back(rest.size() <= columns ? rest
                                                         : rest.substr(0, rest.rfind(' ', columns) + 1));
        EXPECT_EQ(linesOf(words, static_cast<double>(columns)), expected);
    }
}

TEST_F(Layout, JustifiedLinesEndAtTheRightLimitExceptTheLast) {
    std::mt19937 random(2);
    const std::string words = randomWords(random, 80);
    const Owned<TextObject> text = makeBox(words, 24);
    setParaAttr(text.get(), "align", int{ALIGN_JUSTIFIED});
    setParaAttr(text.get(), "rightIndent", kPitch);
    // Bold stretches of 7 characters, begun 13 apart, cut across words and lines, so justification
    // has to work over changes of style. Selecting also makes this the edited text, which
    // recordedLines() reads below.
    for (std::size_t start = 0; start + 7 < words.size(); start += 13) {
        selectChars(text.get(), start, start + 7);
        setCharAttr(text.get(), "flag", int{FACE_BOLD});
    }

    // Maps a baseline to the end of its last visible character. Later pieces on the same baseline
    // overwrite earlier ones, so the pieces must come from left to right. Counting plain pitches
    // from the start of a piece is right only if no stretched space lies inside it before that
    // character.
    std::map<double, double> inkEnds;
    for (const DrawnPiece& piece : piecesOf(text.get()))
        if (const std::size_t last = piece.chars.find_last_not_of(' '); last != std::string::npos)
            inkEnds[piece.baseline] = piece.x + static_cast<double>(last + 1) * kPitch;
    ASSERT_GT(inkEnds.size(), 10u);
    // Baselines grow downwards, so the last entry is the last line. It is not stretched and ends
    // at its own length, as the words have no space at the end.
    EXPECT_NEAR(inkEnds.rbegin()->second, static_cast<double>(recordedLines().back().size()) * kPitch, 1e-5);
    inkEnds.erase(std::prev(inkEnds.end()));
    // The box has 24 columns and the right indent takes one, which leaves the limit at 23.
    for (const auto& [baseline, end] : inkEnds) EXPECT_NEAR(end, 23 * kPitch, 1e-5) << baseline;
}

// The box is 7.5 wide, so lines run from 1 + 0.5 = 1.5 to 7.5 - 0.25 - 0.5 = 6.75, and the first
// starts 2 further in, at 3.5. Aligned right, "abcd" starts at 6.75 - 3 = 3.75 and "efg" at 6.75 -
// 2.25 = 4.5; centred, "abcd" starts at (3.5 + 6.75 - 3) / 2 = 3.625. The space after "abcd" does
// not count.
TEST_F(Layout, HonoursMarginsIndentsSpacingAndAlignment) {
    const struct {
        int alignment;
        double firstX, secondX;
    } cases[] = {{ALIGN_LEFT, 3.5, 1.5}, {ALIGN_RIGHT, 3.75, 4.5}, {ALIGN_CENTRE, 3.625, 3}};
    for (const auto& c : cases) {
        const Owned<TextObject> text = makeBox("abcd efg", 10);
        for (const auto& [key, value] :
             {std::pair{"topMargin", 2.0}, {"bottomMargin", 3.0}, {"leftMargin", 1.0}, {"rightMargin", 0.25}})
            hostSetTextStyleAttr(text.get(), *OwnedValue::name(key), *OwnedValue(value));
        for (const auto& [key, value] : {std::pair{"leftIndent", 0.5},
                                         {"rightIndent", 0.5},
                                         {"firstLineIndent", 2.0},
                                         {"spaceBefore", 0.25},
                                         {"lineSpacing", 1.0}})
            setParaAttr(text.get(), key, value);
        setParaAttr(text.get(), "align", c.alignment);

        const std::vector<DrawnPiece> pieces = piecesOf(text.get());
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_NEAR(pieces[0].x, c.firstX, 1e-6);
        EXPECT_NEAR(pieces[1].x, c.secondX, 1e-6);
        EXPECT_NEAR(pieces[0].baseline, 2.25 + kAscent, 1e-6);
        EXPECT_NEAR(pieces[1].baseline, 3.25 + kAscent + kLineHeight, 1e-6);
        // Line spacing counts after the last line too: 2.25 + 2 * 2.5 + 3 = 10.25.
        hostDrawObject(text.get());
        EXPECT_NEAR(text->boxHeight, 2.25 + 2 * (kLineHeight + 1) + 3, 1e-6);
    }
}

// An indent that is negative or wider than the box of 15 units counts as none. For the right
// indent, x would be 0 anyway; there the single piece is the proof, as a narrowed line would break
// "abc" up.
TEST_F(Layout, DropsIndentsThatLeaveNoRoom) {
    for (const auto& [key, value] : {std::pair{"leftIndent", -1.0},
                                     {"leftIndent", 99.0},
                                     {"rightIndent", 99.0},
                                     {"firstLineIndent", -1.0},
                                     {"firstLineIndent", 99.0}}) {
        const Owned<TextObject> text = makeBox("abc");
        setParaAttr(text.get(), key, value);
        const std::vector<DrawnPiece> pieces = piecesOf(text.get());
        ASSERT_EQ(pieces.size(), 1u) << key;
        EXPECT_EQ(pieces[0].x, 0) << key;
    }
}

// A box without room between its margins, as one of width 0 has, is narrower than any character: it takes one
// character a line, and draws every line, where the layout's pieces say. Made so, or given such a width or
// margins after it was drawn, and when loaded again.
TEST_F(Layout, ABoxWithoutRoomBetweenItsMarginsDrawsACharacterALine) {
    const auto drawn = [](TextObject* text) {
        const standin::Recorder recorder;
        hostDrawObject(text);
        std::vector<std::pair<std::string, Vec3>> marks;
        for (const standin::Mark& mark : recorder.marks(standin::MarkKind::Text))
            marks.emplace_back(mark.text, mark.world.front());
        return marks;
    };
    const auto laidOut = [](TextObject* text) {
        std::vector<std::pair<std::string, Vec3>> pieces;
        for (const DrawnPiece& piece : piecesOf(text))
            pieces.emplace_back(piece.chars, transformPoint(text->transform, {piece.x, -piece.baseline, 0}));
        return pieces;
    };
    const struct {
        const char* name;
        double columns, leftMargin, rightMargin;
    } cases[] = {{"no width", 0, 0, 0},
                 {"a left margin as wide", 2, 2 * kPitch, 0},
                 {"a left margin wider", 2, 3 * kPitch, 0},
                 {"both margins", 2, kPitch, kPitch},
                 {"a right margin wider", 2, 0, 5 * kPitch}};
    for (const auto& [name, columns, leftMargin, rightMargin] : cases) {
        const Owned<TextObject> text = makeBox("abc", 3);
        // Drawn once with room for all three characters, so that the changes below meet a text
        // already laid out on one line.
        ASSERT_EQ(drawn(text.get()).size(), 1u) << name;
        hostSetTextStyleAttr(text.get(), *OwnedValue::name("leftMargin"), *OwnedValue(leftMargin));
        hostSetTextStyleAttr(text.get(), *OwnedValue::name("rightMargin"), *OwnedValue(rightMargin));
        text->boxWidth = columns * kPitch;
        // The empty entry stands for the text itself, the other for a copy loaded from its bytes.
        // Both entries are made before the loop body runs, so the bytes are stored before the
        // changed text is drawn here.
        for (const Owned<>& loaded : {Owned<>(), objectFromBytes(storedBytes(text.get()))}) {
            TextObject* shown = loaded ? static_cast<TextObject*>(loaded.get()) : text.get();
            const auto marks = drawn(shown);
            ASSERT_EQ(marks.size(), 3u) << name;
            for (std::size_t line = 0; line < marks.size(); ++line) {
                EXPECT_EQ(marks[line].first, std::string(1, "abc"[line])) << name;
                EXPECT_TRUE(isNear(marks[line].second, laidOut(shown)[line].second, 1e-9)) << name;
                EXPECT_NEAR(marks[line].second.x, leftMargin, 1e-9) << name;
            }
            // Static because the callback captures nothing; std::exchange() empties it for the
            // next round.
            static Strings handed;
            fqHandleText(shown, [](TextPiece* piece) { handed.emplace_back(piece->chars); });
            EXPECT_THAT(std::exchange(handed, {}), ElementsAre("a", "b", "c")) << name;
        }
    }
}

// The width asked for is that of "abc def" unbroken, 7 pitches, although the box of 3 columns
// wraps it. The result is larger by 1/256 of itself, and the box keeps its own width. The loop
// relies on the alignments being consecutive numbers.
TEST_F(Layout, NaturalWidthIsThatOfTheLongestParagraphInEveryAlignment) {
    for (int alignment = ALIGN_LEFT; alignment <= ALIGN_JUSTIFIED; ++alignment) {
        const Owned<TextObject> text = makeBox("ab\nabc def\nx", 3);
        setParaAttr(text.get(), "align", alignment);
        double width = 0;
        EXPECT_EQ(txCalcWidth(text.get(), &width), 0);
        EXPECT_NEAR(width, 7 * kPitch * 1.00390625, 1e-6);
        EXPECT_EQ(text->boxWidth, 3 * kPitch);
    }
}

TEST_F(Layout, DrawsOnlyTheLinesInViewAndErasesNothing) {
    std::string chars;
    for (int i = 0; i < 100; ++i) chars += std::to_string(i) + "\n";
    const Owned<TextObject> text = makeBox(chars);
    const standin::Recorder recorder;
    hostDrawObject(text.get());

    const std::vector<standin::Mark> drawn = recorder.marks(standin::MarkKind::Text);
    // The view is 400 / 16 = 25 units high and reaches from y = 1 down to -24. Sixteen lines of
    // 1.5 fill the 24 units below the origin, and the seventeenth, which begins right at the lower
    // edge, is drawn as well. The box height still counts all 100 lines.
    ASSERT_EQ(drawn.size(), 17u);
    EXPECT_EQ(drawn[12].text, "12");
    EXPECT_TRUE(isNear(drawn[12].world[0], {0, -12 * kLineHeight - kAscent, 0}, 1e-5));
    EXPECT_TRUE(recorder.marks(standin::MarkKind::Area).empty());
    EXPECT_NEAR(text->boxHeight, 100 * kLineHeight, 1e-6);
}

// The callback owns the x position: the second piece is reported at 100, where the first call left
// it, and not at 4.5, the width of "plain ".
TEST_F(Layout, HandsPiecesToACallbackThatAdvancesX) {
    const Owned<TextObject> text = makeBox("plain bold");
    selectChars(text.get(), 6, 10);
    setCharAttr(text.get(), "flag", int{FACE_BOLD});
    static Strings seen;
    fqHandleText(text.get(), [](TextPiece* piece) {
        seen.push_back(piece->chars + ("@" + std::to_string(piece->first)) + "," +
                       std::to_string(int(*piece->x)));
        *piece->x += 100;
    });
    EXPECT_THAT(std::exchange(seen, {}), ElementsAre("plain @0,0", "bold@6,100"));
}

TEST_F(Layout, StacksFractionsAndSurvivesCutCommands) {
    const auto measure = [](std::string_view chars) {
        // An exact copy without a closing zero, so that the end of the characters is known by the
        // count alone, even where a command is cut after its first byte.
        const std::vector<char> exact(chars.begin(), chars.end());
        TextMeasure result;
        glentMeasureText(nullptr, styleCurrentChar(), 0, kUnlimitedWidth, exact.data(),
                         static_cast<int>(exact.size()), &result);
        EXPECT_EQ(result.fitted, static_cast<int>(exact.size()));
        return result;
    };
    const std::string stacked = "1\xFF^\xFF%2+12\xFF\n-3\xFF%d\xFF@x";
    EXPECT_NEAR(measure(stacked).width, 3.5 * kPitch, 1e-9);
    const TextMeasure fraction = measure("\xFF(3\xFF/16\xFF)");
    // The fraction is as wide as its wider part, "16", whose characters take 0.7 of the pitch.
    EXPECT_NEAR(fraction.width, 2 * 0.7 * kPitch, 1e-9);
    EXPECT_GT(fraction.ascent + fraction.descent, kLineHeight);
    for (std::size_t cut = 0; cut < stacked.size(); ++cut)
        EXPECT_LE(measure(stacked.substr(0, cut)).width, measure(stacked).width);
}

// A user's break may cut a drawing short, but not the fit of a box to its lines: six paragraphs changed with
// a break pending end as high as their twin changed without one, and a drawing broken off after the first
// line leaves the box as it was.
TEST_F(Layout, ABreakCutsShortNoFitOfTheBoxToItsLines) {
    const auto changed = [](bool isBroken) {
        Owned<TextObject> text = makeBox("one\ntwo\nthree\nfour\nfive\nsix", 8);
        // The narrower box wraps "three", and doubled characters then leave room for two on a
        // line, so both changes alter the number of lines as well as the height.
        const std::function<void()> changes[] = {
            [&] { hostSetObjectAttrValue(text.get(), *OwnedValue::name("width"), *OwnedValue(4 * kPitch)); },
            [&] { setCharAttr(text.get(), "size", 2 * kSize); },
            [&] { hostDrawObject(text.get()); },
        };
        for (const auto& change : changes) {
            // 0 leaves a break pending from the start and -1 asks for none. It is lifted after
            // each change, so the next one starts afresh.
            standin::requestUserBreakAfter(isBroken ? 0 : -1);
            change();
            standin::requestUserBreakAfter(-1);
        }
        return text;
    };
    const Owned<TextObject> broken = changed(true), whole = changed(false);
    EXPECT_GT(whole->boxHeight, 6 * 2 * kLineHeight);
    EXPECT_EQ(broken->boxHeight, whole->boxHeight);
    EXPECT_EQ(storedBytes(broken.get()), storedBytes(whole.get()));
}

// A text given paragraphs without a layout is fitted by the drawing that lays it out, and no further than
// that drawing goes: a drawing broken off after two paragraphs leaves the text as high as those two and still
// to be fitted, and the next drawing fits it to all six.
TEST_F(Layout, ADrawingBrokenOffFitsATextGivenParagraphsOnlyAsFarAsItWent) {
    const Owned<TextObject> text = makeBox("one", 8);
    for (const std::string_view chars : {"two", "three", "four", "five", "six"})
        txCreatePara(text.get(), nullptr, nullptr, chars.data(), static_cast<int>(chars.size()), nullptr, 0);
    // The message answers 1 while the text has still to be fitted by a drawing, and 0 once a
    // complete drawing has done so.
    ASSERT_EQ(sendMessage(text.get(), CM_NOT_AS_DRAWN), 1);
    const double unfitted = text->boxHeight;

    standin::requestUserBreakAfter(1);
    hostDrawObject(text.get());
    standin::requestUserBreakAfter(-1);
    EXPECT_GT(text->boxHeight, unfitted);
    EXPECT_LT(text->boxHeight, 3 * kLineHeight);
    EXPECT_EQ(sendMessage(text.get(), CM_NOT_AS_DRAWN), 1);

    hostDrawObject(text.get());
    EXPECT_NEAR(text->boxHeight, 6 * kLineHeight, 1e-9);
    EXPECT_EQ(sendMessage(text.get(), CM_NOT_AS_DRAWN), 0);
}

} // namespace
