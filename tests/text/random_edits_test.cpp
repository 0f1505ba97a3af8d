// Random edits, checked against a plain string with a style for each character, and against a full redraw.
#include "common/shift_jis.h"
#include "tests/text/fixture.h"

#include <random>

namespace {

// Only the two attributes that restyle() changes are compared; a difference in another style
// property goes unnoticed here.
struct Look {
    float size = kSize;
    int face = 0;

    bool operator==(const Look&) const = default;
};

Look lookOf(const StyleRecord* style) { return {style->size(), styleGetCharProp(style, STYLE_FACE, 0, 0)}; }

// A line feed stands for a paragraph break, and is plain.
struct Character {
    char code;
    Look look;

    bool operator==(const Character&) const = default;
};

using Characters = std::vector<Character>;

// Each character's style is that of the last run starting at or before it. With runs at 0 and 3,
// index 2 finds the run at 3 and steps back to the one at 0, while index 3 finds the end and steps
// back to the run at 3. The step back needs a run at 0, hence the first check. Equal starts pass
// as sorted, since a pending style is a run without characters.
Characters charactersOf(const TextObject& text) {
    Characters all;
    for (const ParaRec* para = text.paraHead; para; para = text.after(para)) {
        const std::span<const StyleRun> runs = para->runs.all();
        EXPECT_EQ(runs.front().start, 0u);
        EXPECT_TRUE(std::ranges::is_sorted(runs, {}, &StyleRun::start));
        EXPECT_EQ(std::ranges::adjacent_find(runs, {}, &StyleRun::style), runs.end());
        for (std::uint32_t index = 0; index < para->length; ++index)
            all.push_back({para->chars[index],
                           lookOf((std::ranges::upper_bound(runs, index, {}, &StyleRun::start) - 1)->style)});
        // The last paragraph gets no line feed, so three paragraphs give two.
        if (text.after(para)) all.push_back({'\n'});
    }
    return all;
}

// Flattens the laid out lines into one list, so that a layout reached by edits can be compared
// with a fresh one within a tolerance. Lists of different lengths, from a line too many or too
// few, do not match either.
std::vector<double> lineTableNumbers() {
    std::vector<double> numbers{txGetCE()->object->boxHeight};
    for (const ParaLines& entry : txGetCE()->lineTable.all()) {
        numbers.insert(numbers.end(), {entry.x, entry.top, entry.height});
        for (const LineRec& l : entry.lines.all())
            numbers.insert(numbers.end(), {l.x, l.baseline, l.ascent, l.descent, l.width, l.inkWidth,
                                           l.gapExtra, l.freeSpace, 1.0 * l.first, 1.0 * l.count,
                                           1.0 * l.changed, lookOf(l.style).size});
    }
    for (const CaretRec& caret : {txGetCE()->caretA, txGetCE()->caretB})
        numbers.insert(numbers.end(), {caret.x, caret.baseline});
    return numbers;
}

// Each step makes one edit twice, on the object and on the characters in `expected`, and the tests
// then compare the two. The generator is seeded anew in start(), so a failure is named by its seed
// and step.
class RandomEdits : public TextTest, public testing::WithParamInterface<int> {
protected:
    void start(unsigned seed, const char* font, bool doubleByte = false) {
        random.seed(seed);
        this->doubleByte = doubleByte;
        standin::setDoubleByteText(doubleByte);
        text = makeBox("the quick brown fox jumps over it\n\nlazy dog, at last", 14);
        setCharAttr(text.get(), "fontName", std::string_view(font));
        setParaAttr(text.get(), "align", GetParam());
        if (seed % 2) {
            setParaAttr(text.get(), "firstLineIndent", 1.5);
            setParaAttr(text.get(), "spaceBefore", 0.25);
            setParaAttr(text.get(), "lineSpacing", 0.125);
            hostSetTextStyleAttr(text.get(), *OwnedValue::name("bottomMargin"), *OwnedValue(0.5));
        }
        // The model is read from the object only here; from now on each edit changes it
        // separately.
        expected = charactersOf(*text);
        putCaret(text.get(), 0);
    }

    void step() {
        // Of 17 equally likely draws, five erase and six (10 to 15) type.
        switch (random() % 17) {
        case 0:  restyle(); break;
        case 1:  copyOrPaste(); break;
        case 2:  jump(); break;
        case 3:
        // The low byte picks one of six moves, and bits 8 and 9 hold one of four modifier values:
        // move 2 with modifier 3 gives 0x302. The model stays as it is, since a move changes no
        // text.
        case 4:  hostMoveCaret(text.get(), static_cast<int>(random() % 6 | (random() % 4) << 8)); break;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:  backspace(); break;
        case 16: clickAt(text.get(), cell(random() % 15, random() % 12), hostSelectWord); break;
        default: typeToken(); break;
        }
    }

    // A caret right of the box, behind trailing blanks, is not erased with it, so only the box's columns
    // count.
    standin::Image boxColumns(standin::Image image) const {
        // The image is a copy, so blanking each row from this column on leaves the caller's
        // picture alone.
        const int end = static_cast<int>(worldToScreen({text->boxWidth, 0, 0}).x);
        for (int y = 0; y < image.height; ++y)
            std::fill(&image.at(end, y), &image.at(0, y) + image.width, standin::kBackground);
        return image;
    }

    // Where the character that holds the byte before an offset starts, and where it ends: a double-byte
    // character is a lead byte and the byte after it, within one paragraph.
    std::pair<std::size_t, std::size_t> characterBefore(std::size_t offset) const {
        // The offset must not be 0. The walk goes back to the paragraph's start and then forward,
        // because a byte alone does not tell whether it leads or trails: some values can do both.
        // For the bytes 93 FA 96 7B, offsets 1 and 2 both give {0, 2}, and offset 3 gives {2, 4}.
        std::size_t at = offset - 1;
        while (at > 0 && expected[at - 1].code != '\n') --at;
        while (true) {
            // A lead byte at the end of a paragraph has no partner and counts as a character by
            // itself.
            const bool pair = doubleByte && isLeadByte(expected[at].code) && isLetter(at + 1);
            const std::size_t next = at + (pair ? 2 : 1);
            if (next >= offset) return {at, next};
            at = next;
        }
    }

    // Whether an offset splits a double-byte character.
    bool splitsACharacter(std::size_t offset) const {
        // The start of the text and the place behind a line feed are boundaries; the first test
        // also keeps `offset - 1` from wrapping.
        return offset > 0 && expected[offset - 1].code != '\n' && characterBefore(offset).second > offset;
    }

    std::mt19937 random;
    bool doubleByte = false;
    Owned<TextObject> text;
    Owned<> clipboard;
    // `copied` is the model of what `clipboard` holds, so the two change together.
    Characters expected, copied;

    // Members are destroyed only after TearDown, so without these resets the objects would outlive
    // the fixture's teardown.
    void TearDown() override {
        text.reset();
        clipboard.reset();
        TextTest::TearDown();
    }

private:
    // The second caret may lie before the first. With a braced list, minmax returns values, not
    // references to the temporaries.
    static std::pair<std::size_t, std::size_t> range() { return std::minmax({caretA(), caretB()}); }
    Characters::iterator at(std::size_t offset) {
        return expected.begin() + static_cast<std::ptrdiff_t>(offset);
    }
    // Blanks count too: only a line feed or the end of the text is no letter.
    bool isLetter(std::size_t offset) const {
        return offset < expected.size() && expected[offset].code != '\n';
    }

    // The range is read before the action moves the carets. Afterwards both must stand behind the
    // new characters: replacing 3 to 5 with two characters leaves them at 5, and with none at 3.
    void replaceSelection(const Characters& with, const std::function<void()>& action) {
        const auto [from, to] = range();
        expected.insert(expected.erase(at(from), at(to)), with.begin(), with.end());
        action();
        EXPECT_EQ(caretA(), from + with.size());
        EXPECT_EQ(caretB(), caretA());
    }

    void jump() { clickAt(text.get(), cell(random() % 15, random() % 12)); }

    // A selection is erased as a whole, and at offset 0 nothing may change. Otherwise both bytes
    // of a double-byte character go at once. The model is edited first, while caretA() still tells
    // the old place.
    void backspace() {
        if (caretA() != caretB() || caretA() == 0)
            return replaceSelection({}, [&] { type(text.get(), "\b"); });
        const std::size_t from = characterBefore(caretA()).first;
        expected.erase(at(from), at(caretA()));
        type(text.get(), "\b");
    }

    // The plain text knows nothing of pending styles: where there is one, the object is asked.
    Look lookInEffect() {
        const CaretRec& caret = txGetCE()->caretA;
        // Inside a paragraph one run may start at the caret in the ordinary way, so a second one
        // is pending; at the end, one is enough. Runs at 0, 3 and 3 with the caret at 3 of 6 have
        // a pending style. An empty paragraph also asks the object, as its run starts at its end.
        const auto here = std::ranges::count(caret.para->runs.all(), caret.index, &StyleRun::start);
        if (here > (caret.index < caret.para->length ? 1 : 0)) return lookOf(caret.style);
        const std::size_t offset = caretA();
        // Typing takes the look of the character before it, except at a paragraph's start or
        // between a blank and a further character. In "ab cd", offset 2 takes the look of b, but
        // offset 3 that of c.
        const bool takesNext = caret.index == 0 || (expected[offset - 1].code == ' ' && isLetter(offset));
        return expected[takesNext ? offset : offset - 1].look;
    }

    void typeToken() {
        static constexpr std::string_view kTokens[] = {"a",     "b",  "W", "i", " ",  " ",
                                                       "word ", "to", ",", "-", "\n", "unbreakable"};
        // Trail bytes that are letters, a bracket, a blank-like character and a word of several pairs.
        static constexpr std::string_view kDoubleByte[] = {"\x88\x9F",
                                                           "\x83\x41",
                                                           "\x81\x5B",
                                                           "\x81\x40",
                                                           "\x93\xFA\x96\x7B\x8C\xEA",
                                                           "a\x82\xA0"
                                                           "b"};
        // Picks 0 to 11 are plain tokens; 12 to 17 come up only in double-byte runs.
        const std::size_t pick = random() % (std::size(kTokens) + (doubleByte ? std::size(kDoubleByte) : 0));
        const std::string_view token =
            pick < std::size(kTokens) ? kTokens[pick] : kDoubleByte[pick - std::size(kTokens)];
        // The selection goes first, so that lookInEffect() sees the caret where the token will
        // stand, with a style that the deletion may have left pending.
        replaceSelection({}, [&] { hostDeleteSelection(text.get()); });
        Characters typed;
        for (const char code : token) typed.push_back({code, code == '\n' ? Look{} : lookInEffect()});
        replaceSelection(typed, [&] { type(text.get(), token); });
    }

    void restyle() {
        // Trailing blanks of the selection keep their look: with "fox " selected, only "fox" is
        // restyled. An empty or all-blank selection leaves the model unchanged.
        auto [from, to] = range();
        while (to > from && expected[to - 1].code == ' ') --to;
        const bool resizes = random() % 2, on = random() % 2;
        for (Character& character : std::span(at(from), at(to))) {
            if (character.code == '\n') continue;
            if (resizes) character.look.size = on ? 2 * kSize : kSize;
            if (!resizes) character.look.face = on;
        }
        if (resizes)
            setCharAttr(text.get(), "size", on ? 2 * kSize : kSize);
        else
            setCharAttr(text.get(), "flag", int{on});
    }

    void copyOrPaste() {
        const auto [from, to] = range();
        // With nothing selected, a filled clipboard is pasted; with a selection, a paste or a new
        // copy is equally likely. Without either, the step does nothing.
        if (clipboard && (from == to || random() % 2)) {
            replaceSelection(copied, [&] { hostPasteTextObject(text.get(), clipboard.get()); });
        } else if (from != to) {
            ObjectHeader* copy = nullptr;
            hostCopyTextSelection(text.get(), &copy);
            clipboard.reset(copy);
            copied.assign(at(from), at(to));
            // A copy that stops at a paragraph's end takes the break along. In "ab\ncd", copying 0
            // to 2 gives "ab\n", the same as copying 0 to 3.
            if (!isLetter(to)) copied.push_back({'\n'});
        }
    }
};

// Some runs let many edits pile up between full redraws, so that errors can gather.
TEST_P(RandomEdits, MatchAPlainTextAndAFullLayout) {
    for (unsigned seed = 0; seed < 12; ++seed) {
        start(seed, seed % 3 ? "Drafting" : "Arial");
        for (int count = 1; count <= 400; ++count) {
            step();
            ASSERT_TRUE(charactersOf(*text) == expected) << "seed " << seed << ", step " << count;
            // Seeds 8 to 11 are laid out afresh only at steps 50, 100 and so on, but their
            // characters are compared at every step.
            if (seed >= 8 && count % 50 != 0) continue;
            // Must be read before the redraw, which lays the lines out anew.
            const std::vector<double> edited = lineTableNumbers();
            hostDrawObject(text.get());
            ASSERT_THAT(edited, testing::Pointwise(testing::DoubleNear(1e-4), lineTableNumbers()))
                << "seed " << seed << ", step " << count;
        }
    }
}

TEST_P(RandomEdits, LeaveThePixelsOfAFullRedraw) {
    std::size_t moves = 0;
    for (unsigned seed = 20; seed < 26; ++seed) {
        start(seed, seed % 4 < 2 ? "Plotter" : "Drafting", seed >= 24);
        standin::Recorder screen;
        hostDrawObject(text.get());
        for (int count = 0; count < 50; ++count) {
            for (int i = 0; i < 3; ++i) step();
            moves += screen.marks(standin::MarkKind::Move).size();
            const standin::Image edited = boxColumns(screen.image());
            // Clearing leaves only the redraw in the picture, which is then also the ground on
            // which the next three edits draw.
            screen.clear();
            hostDrawObject(text.get());
            ASSERT_TRUE(edited == boxColumns(screen.image())) << "seed " << seed << ", round " << count;
        }
    }
    // Makes sure that the runs did move pixels, or the comparison would say nothing about moving.
    EXPECT_GT(moves, 20u);
}

// No edit, move, click or word pick splits a double-byte character, nor does any line start inside one.
TEST_P(RandomEdits, KeepDoubleByteCharactersWhole) {
    for (unsigned seed = 40; seed < 46; ++seed) {
        start(seed, seed % 2 ? "Drafting" : "Plotter", true);
        for (int count = 1; count <= 300; ++count) {
            step();
            ASSERT_TRUE(charactersOf(*text) == expected) << "seed " << seed << ", step " << count;
            ASSERT_FALSE(splitsACharacter(caretA()) || splitsACharacter(caretB()))
                << "seed " << seed << ", step " << count << ": " << caretA() << ' ' << caretB();
            for (const ParaLines& entry : txGetCE()->lineTable.all())
                for (const LineRec& line : entry.lines.all())
                    ASSERT_NE(IsKanjiByte(entry.para->chars, static_cast<int>(line.first)), KANJI_TRAIL)
                        << "seed " << seed << ", step " << count;
            if (count % 10 != 0) continue;
            const std::vector<double> edited = lineTableNumbers();
            hostDrawObject(text.get());
            ASSERT_THAT(edited, testing::Pointwise(testing::DoubleNear(1e-4), lineTableNumbers()))
                << "seed " << seed << ", step " << count;
        }
    }
}

// The end of the range is excluded, hence the 1 added.
INSTANTIATE_TEST_SUITE_P(Alignments, RandomEdits, testing::Range<int>(ALIGN_LEFT, ALIGN_JUSTIFIED + 1));

class Repainting : public TextTest {
protected:
    static Strings drawnBy(TextObject* text, std::string_view bytes) {
        const standin::Recorder recorder;
        type(text, bytes);
        Strings drawn;
        for (const standin::Mark& mark : recorder.marks(standin::MarkKind::Text)) drawn.push_back(mark.text);
        return drawn;
    }
};

TEST_F(Repainting, DrawsOnlyNewCharactersWhileWordsMoveBetweenLines) {
    for (const int alignment : {ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTRE}) {
        const Owned<TextObject> text = makeBox("aa bb cc dd ee ff g\nnext", 8);
        setParaAttr(text.get(), "align", alignment);
        putCaret(text.get(), 1);
        // The X makes "aXa bb cc" nine wide in a box of eight, so cc moves down and pushes ff on
        // to the third line. Those words must be moved, not drawn.
        EXPECT_THAT(drawnBy(text.get(), "X"), ElementsAre("X"));
        EXPECT_THAT(recordedLines(), ElementsAre("aXa bb ", "cc dd ee ", "ff g", "next"));
        EXPECT_THAT(drawnBy(text.get(), "\b"), ElementsAre());
        EXPECT_THAT(recordedLines(), ElementsAre("aa bb cc ", "dd ee ff ", "g", "next"));
    }
}

TEST_F(Repainting, RedrawsOnlyChangedLinesAndMovesLaterParagraphs) {
    const Owned<TextObject> text = makeBox("aaa bbb ccc ddd\nnext\nlast", 8);
    // Offset 15 is the end of the first paragraph. Two more letters make "ccc ddddd" nine wide, so
    // the last word gets its own line.
    putCaret(text.get(), 15);
    EXPECT_THAT(drawnBy(text.get(), "dd"), ElementsAre("ccc ", "ddddd"));

    // In a slightly turned box the whole changed line is drawn again, not the new letter alone.
    hostTransformObject(text.get(), rotationMatrix({0, 0, 1}, -0.01), nullptr, kNoFeedback);
    putCaret(text.get(), 1);
    EXPECT_THAT(drawnBy(text.get(), "a"), ElementsAre("aaaa bbb "));
}

TEST_F(Repainting, FollowsWhatAnotherModuleDidToTheEditedText) {
    // One change drops the first paragraph's line positions; the other cuts it to "aaa", which
    // takes one line where there were two.
    void (*const changes[])(ParaRec*) = {txDeleteLinePos, [](ParaRec* para) {
                                             para->length = 3;
                                             para->changed = 1;
                                         }};
    for (const auto change : changes) {
        const Owned<TextObject> text = makeBox("aaa bbb ccc\nnext", 8);
        // Offset 16 is the end of "next", so the typing happens in a paragraph that was not
        // tampered with.
        putCaret(text.get(), 16);
        change(text->paraHead);
        type(text.get(), "!");
        const Strings lines = recordedLines();
        const float baseline = txGetCE()->caretA.baseline;
        hostDrawObject(text.get());
        EXPECT_EQ(lines, recordedLines());
        EXPECT_EQ(baseline, txGetCE()->caretA.baseline);
        // Once caught up, typing draws only the new character again.
        EXPECT_THAT(drawnBy(text.get(), "?"), ElementsAre("?"));
    }
}

TEST_F(Repainting, ARippleThroughALongNarrowParagraphIsLaidOutAgain) {
    std::string words;
    for (int i = 0; i < 8000; ++i) words += "a b ";
    const Owned<TextObject> text = makeBox(words + "c", 3);
    putCaret(text.get(), 0);
    // "xa b" is too wide for three, so b moves down, and each of the 8000 lines passes a word on
    // to the next, down to the last.
    type(text.get(), "x");
    EXPECT_EQ(recordedLines()[1], "b a ");
    EXPECT_EQ(recordedLines().back(), "b c");
}

} // namespace
