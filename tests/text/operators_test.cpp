// The script operators, plain-text files included.
#include "standin/orvane/session.h"
#include "tests/text/fixture.h"

namespace {

#ifdef _WIN32
const std::string kLineEnd = "\r\n";
#else
const std::string kLineEnd = "\n";
#endif

class Operators : public TextTest {
protected:
    static TextObject& newest() { return static_cast<TextObject&>(*standin::drawingObjects().back()); }

    // Puts a text into the drawing as `t`, and edits it with the caret at the start.
    static void startEditing(const std::string& chars) {
        outputOf("/t [/width 6 /string (" + chars + ")] aText def t aInsert t 0 0 aTextSetSel");
    }

    // A fresh drawing with the current styles set, made by `script`, and no report yet.
    static void startAfresh(const std::string& script) {
        standin::reset();
        setCurrentStyles();
        outputOf(script);
        standin::reports() = {};
    }

    // From a fresh drawing, a stored text "ab" edited with all of it selected, for a paste over it; gives the
    // bytes that the text holds before the paste.
    static Bytes startPastingOverAll() {
        standin::reset();
        setCurrentStyles();
        startEditing("ab");
        outputOf("aStore");
        hostSelectAllText(&newest());
        Bytes before = storedBytes(&newest());
        standin::reports() = {};
        return before;
    }

    // From a fresh drawing, a stored text "ab" edited as `t`, and behind it a stored text "cd", `u`, not
    // edited; where the editing has ended, as the end of the text selection ends it, neither is edited.
    static void startWithASecondText(bool editingEnded) {
        standin::reset();
        setCurrentStyles();
        startEditing("ab");
        outputOf("/u [/width 6 /string (cd)] aText def u aInsert");
        if (editingEnded) outputOf("aTextClrSel");
        outputOf("aStore");
        standin::reports() = {};
    }

    // Undo takes back what the text `u` took, redo brings it again, the text takes a second edit, and the
    // drawing is stored, loaded and stored again as the same bytes.
    static void expectUndoneRedoneEditedAndStored(const std::string& before, const std::string& after) {
        outputOf("aUndo");
        EXPECT_EQ(resultOf("u /string aGet"), "(" + before + ")") << "undone";
        outputOf("aRedo");
        EXPECT_EQ(resultOf("u /string aGet"), "(" + after + ")") << "redone";
        type(standin::drawingObjects().back(), "!");
        const Bytes stored = storedDrawing();
        restoreAnew(stored);
        EXPECT_EQ(resultOf("aAll 1 get /string aGet"), "(" + after + "!)");
        EXPECT_TRUE(storedDrawing() == stored) << "stored again otherwise";
    }

    std::string fileWith(std::string_view bytes) {
        EXPECT_TRUE(writeFile(scratchFile("in.txt").c_str(), bytesOf(bytes)));
        return "(" + scratchFile("in.txt") + ") ";
    }

    std::string exported(int flags) {
        const std::string path = scratchFile("out.txt");
        outputOf("(" + path + ") " + std::to_string(flags) + " aTextExport");
        const std::optional<Bytes> bytes = readFile(path.c_str());
        return bytes ? std::string(textOf(*bytes)) : "no file";
    }
};

TEST_F(Operators, MakeATextFromAttributes) {
    outputOf("/t [/origin [1 2 3] /string (abcd\\nef) /colorno 3 /leftMargin 1] aText def");
    EXPECT_EQ(resultOf("t /string aGet t /colorno aGet t /origin.y aGet 2 eq t /width aGet 4.015625 eq"),
              "(abcd\\nef) 3 true true");
    EXPECT_EQ(resultOf("t aTextGetXform 11 get 3 eq t aDescribe t aProperties /font get"),
              "true (text) (Plotter)");
    EXPECT_EQ(outcomeOf("[] aText").status, ERR_ARRAY_LENGTH);
    EXPECT_EQ(outcomeOf("[/width 1 /height] aText").status, ERR_ARRAY_LENGTH);
    EXPECT_EQ(outcomeOf("(text) aText").status, ERR_TYPE);
}

TEST_F(Operators, WorkOnTheTextSelection) {
    for (const char* script :
         {"aTextAllSel", "(a) aTextIns", "aTextDel", "0 aTextCursCtl", "(f) 0 aTextExport"})
        EXPECT_EQ(outcomeOf(script).status, OP_NOTHING) << script;
    EXPECT_EQ(resultOf("aTextSize aTextCur NoText"), "-1 false 1");

    startEditing("one two\\nx");
    EXPECT_EQ(resultOf("1 aTextCursCtl (-) aTextIns aTextSize aTextCur exch /string aGet"),
              "9 true (o-ne two\\nx)");
    EXPECT_EQ(resultOf("t 90 20 aTextDblSel aTextDel t /string aGet"), "(o-ne \\nx)");
    EXPECT_TRUE(hostGetEditFlags() & kEditTextActive);

    const TextObject& first = newest();
    outputOf("[0 0] [1 1] aLine 0 0 aTextSetSel");
    EXPECT_FALSE(first.has(TEXT_EDITED));
    EXPECT_EQ(resultOf("aTextSize {(f) 0 aTextExport} status aTextClrSel aTextCur"), "-1 -1 false");
    EXPECT_EQ(hostGetEditFlags(), 0);
}

// The text selection of `t` "ab", edited with the caret at its start, and behind it `u` "cd", both stored;
// `u` comes first in the selection.
constexpr const char* kTwoTextsSelected = "/t [/width 6 /string (ab)] aText def "
                                          "/u [/width 6 /string (cd) /origin [0 -5 0]] aText def "
                                          "t aInsert u aInsert [u t] 0 0 aTextSetSel aStore";

// Typing goes into every text of the text selection, in its order: the edited text takes the characters at
// its caret, any other text at its end. Undo takes them back from both, redo brings them again, and the
// texts then take more and are stored, loaded and stored again alike.
TEST_F(Operators, TypingGoesIntoEveryTextOfTheSelection) {
    outputOf(kTwoTextsSelected);
    const std::string both = "t /string aGet u /string aGet";
    EXPECT_EQ(resultOf("(x\\ny) aTextIns " + both), "(x\\nyab) (cdx\\ny)");
    outputOf("aStore aUndo");
    EXPECT_EQ(resultOf(both), "(ab) (cd)");
    outputOf("aRedo");
    EXPECT_EQ(resultOf(both), "(x\\nyab) (cdx\\ny)");
    EXPECT_EQ(resultOf("(z) aTextIns " + both), "(x\\nyzab) (cdx\\nyz)");
    const Bytes stored = storedDrawing();
    restoreAnew(stored);
    EXPECT_EQ(resultOf("aAll 0 get /string aGet aAll 1 get /string aGet"), "(x\\nyzab) (cdx\\nyz)");
    EXPECT_TRUE(storedDrawing() == stored);
}

// Typing into the texts of the selection is all or nothing: where memory runs out for one of them, also for
// the second after the first took the characters, the word fails after one alert and neither text changed;
// otherwise both took them without an alert.
TEST_F(Operators, TypingIntoTheTextsOfTheSelectionWithoutMemoryChangesNone) {
    const std::string both = "t /string aGet u /string aGet";
    standin::Outcome outcome;
    int failures = 0;
    withEachAllocationFailing({
        .restore = [&] { startAfresh(kTwoTextsSelected); },
        .operation = [&] { outcome = outcomeOf("(x\\ny) aTextIns"); },
        .check =
            [&] {
                const Strings alerts = standin::reports().alerts;
                if (outcome) {
                    EXPECT_THAT(alerts, testing::IsEmpty());
                    EXPECT_EQ(resultOf(both), "(x\\nyab) (cdx\\ny)");
                    return;
                }
                ++failures;
                EXPECT_THAT(alerts, testing::ElementsAre("There is not enough memory.")) << outcome.message;
                EXPECT_EQ(resultOf(both), "(ab) (cd)");
            },
    });
    EXPECT_GT(failures, 0);
}

// A text of the selection that a clump holds takes typing as a text of the drawing does, without an alert:
// the clump is kept for undo. Where that text refuses after one before it took the characters (a carriage
// return appended is a character, one typed breaks the paragraph, which needs the current character style),
// both are as they were and so is the undo log: undo takes back the typing before, and redo brings it again.
// The drawing then stores, loads and stores again alike.
TEST_F(Operators, ATextInAClumpTakesTypingAndTakesBackTheOthersWhereItRefuses) {
    for (const bool clumped : {false, true}) {
        SCOPED_TRACE(clumped ? "in a clump" : "in the drawing");
        startAfresh(std::string("/t [/width 6 /string (ab)] aText def "
                                "/u [/width 6 /string (cd) /origin [0 -5 0]] aText def ") +
                    (clumped ? "/c [u] aClump def t aInsert c aInsert " : "t aInsert u aInsert ") +
                    "[t u] 0 0 aTextSetSel aStore");
        const std::string both =
            clumped ? "t /string aGet c aMembers 0 get /string aGet" : "t /string aGet u /string aGet";
        EXPECT_EQ(resultOf("(q) aTextIns " + both), "(abq) (qcd)");
        EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
        outputOf("aStore aUndo");
        EXPECT_EQ(resultOf(both), "(ab) (cd)");
        outputOf("aRedo 1e-20 aSetDrawingScale aStore");
        EXPECT_EQ(resultOf(both), "(abq) (qcd)");

        const standin::Outcome refused = outcomeOf("(x\\r) aTextIns");
        EXPECT_FALSE(refused);
        EXPECT_THAT(standin::reports().alerts, testing::ElementsAre(testing::HasSubstr("drawing scale")));
        EXPECT_EQ(resultOf(both), "(abq) (qcd)");
        outputOf("aUndo");
        EXPECT_EQ(resultOf(both), "(abq) (qcd)") << "the drawing scale is a step of its own";
        outputOf("aUndo");
        EXPECT_EQ(resultOf(both), "(ab) (cd)") << "the refused word left a step of its own";
        outputOf("aRedo aRedo 1 aSetDrawingScale");
        EXPECT_EQ(resultOf(both), "(abq) (qcd)") << "redone";
        EXPECT_EQ(resultOf("(z) aTextIns " + both), "(abqz) (qzcd)") << "typed again";
        const Bytes stored = storedDrawing();
        restoreAnew(stored);
        EXPECT_TRUE(storedDrawing() == stored);
    }
}

// Deleting the selection changes the edited text alone: a text of the selection that is not edited is not
// kept for undo, and undo and redo leave its record where it is.
TEST_F(Operators, DeletingTheSelectionKeepsOnlyTheEditedTextForUndo) {
    startAfresh("/t [/width 6 /string (ab)] aText def /u [/width 6 /string (cd) /origin [0 -5 0]] aText def "
                "t aInsert u aInsert [t u] 0 0 aTextSetSel aStore");
    const std::string both = "t /string aGet u /string aGet";
    ObjectHeader* const t = standin::drawingObjects().at(0);
    outputOf("aTextAllSel aTextDel"); // which edits each in turn, u last
    EXPECT_EQ(resultOf(both), "(ab) ()");
    outputOf("aStore aUndo");
    EXPECT_EQ(resultOf(both), "(ab) (cd)");
    EXPECT_EQ(standin::drawingObjects().at(0), t) << "undone";
    outputOf("aRedo");
    EXPECT_EQ(resultOf(both), "(ab) ()");
    EXPECT_EQ(standin::drawingObjects().at(0), t) << "redone";
    EXPECT_EQ(resultOf("(x) aTextIns " + both), "(abx) (x)");
    const Bytes stored = storedDrawing();
    restoreAnew(stored);
    EXPECT_TRUE(storedDrawing() == stored);
}

// A size that the user would see beyond the range of a style is refused rather than shown.
TEST_F(Operators, AStyleIsNotShownAtASizeBeyondItsRange) {
    const struct {
        const char* scale;
        const char* size;
    } cases[] = {{"1e11", "124999999488"}, {"1e12", ""}, {"1e296", ""}};
    for (const auto& [scale, size] : cases) {
        SCOPED_TRACE(scale);
        outputOf(std::string("/t [/string (abc)] aText def t [") + scale + " 0 0 0 0 " + scale +
                 " 0 0 0 0 1 0 0 0 0 1] aTransform");
        const standin::Outcome outcome = outcomeOf("t aTextGetCharStyle /size aGet");
        EXPECT_EQ(outcome.status, *size ? OP_OK : ERR_RANGE);
        if (*size) {
            EXPECT_EQ(resultOf("t aTextGetCharStyle /size aGet"), size);
        }
    }
}

TEST_F(Operators, PutAndGetStylesInDisplayedSizes) {
    outputOf("/t [/string (abc)] aText def t [2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1] aTransform t aInsert 0.25 "
             "aSetDrawingScale "
             "t /size 3 aTextPutCharStyle t /align 2 aTextPutParaStyle t /leftMargin 0.5 aTextPutTextStyle");
    EXPECT_EQ(newest().paraHead->runs.items[0].style->size(), 6);
    for (const std::string list : {"t", "[]"})
        EXPECT_EQ(resultOf(list + " aTextGetCharStyle /size aGet 3 eq " + list +
                           " aTextGetParaStyle /align aGet " + list + " aTextGetTextStyle /leftMargin aGet"),
                  "true 2 0.5");
    EXPECT_EQ(resultOf("t aProperties /size get 3 eq"), "true");
    EXPECT_EQ(outcomeOf("t (size) 1 aTextPutCharStyle").status, ERR_TYPE);
    EXPECT_EQ(outcomeOf("t /size (1) aTextPutCharStyle").status, ERR_TYPE);

    outputOf("/u t def");
    startEditing("de");
    EXPECT_EQ(resultOf("aTextAllSel u /flag 1 aTextPutCharStyle u /flag 2 aTextPutCharStyleX aTextClrSel "
                       "t aTextGetCharStyle /flag aGet u aTextGetCharStyle /flag aGet"),
              "1 2");
}

// A text that runs out of memory as a word restyles it fails the word, which says so, and leaves the text and
// the current style, which new texts take, as they were.
TEST_F(Operators, AStyleWordThatRunsOutOfMemoryFailsAndLeavesTheCurrentStyle) {
    const struct {
        const char *word, *current;
    } words[] = {
        {"t /size 0.5 aTextPutCharStyle", "[] aTextGetCharStyle /size aGet"},
        {"t /align 2 aTextPutParaStyle", "[] aTextGetParaStyle /align aGet"},
        {"t /leftMargin 0.5 aTextPutTextStyle", "[] aTextGetTextStyle /leftMargin aGet"},
    };
    for (const auto& [word, current] : words) {
        SCOPED_TRACE(word);
        int failures = 0;
        std::string style;
        Bytes text;
        standin::Outcome outcome;
        withEachAllocationFailing({
            .restore =
                [&] {
                    standin::reset();
                    outputOf("/t [/width 6 /string (ab)] aText def t aInsert");
                    style = resultOf(current);
                    text = storedBytes(&newest());
                },
            .operation = [&] { outcome = outcomeOf(word); },
            .check =
                [&] {
                    if (outcome) {
                        EXPECT_NE(resultOf(current), style);
                        EXPECT_FALSE(storedBytes(&newest()) == text);
                        return;
                    }
                    ++failures;
                    EXPECT_EQ(outcome.status, ERR_FAILED) << outcome.message;
                    EXPECT_EQ(resultOf(current), style);
                    EXPECT_TRUE(storedBytes(&newest()) == text);
                },
        });
        EXPECT_GT(failures, 0);
    }
}

// A style word over several texts is all or nothing, whether one of them refuses the value or memory runs out
// on the way: it leaves every text and the current styles as they were, and the drawing then goes through
// undo, redo, a move, storing and reading as a twin that never ran the word, or, where the word succeeded, as
// one whose word had all the memory it asked for. The last text is scaled so far that it refuses a margin
// that the others take.
class StyleWords : public Operators {
protected:
    void restore() {
        standin::reset();
        setCurrentStyles();
        outputOf(kDrawing);
        before_ = storedDrawing();
        current_ = resultOf(kCurrentStyles);
    }

    // The bytes after the word and after each step, the drawing stored and read again alike.
    std::vector<Bytes> afterwards(const standin::Outcome& outcome) {
        if (!outcome) {
            EXPECT_TRUE(storedDrawing() == before_) << outcome.message;
            EXPECT_EQ(resultOf(kCurrentStyles), current_) << outcome.message;
        }
        std::vector<Bytes> drawings{storedDrawing()};
        for (const char* step : kSteps) {
            outputOf(step);
            drawings.push_back(storedDrawing());
        }
        const Bytes stored = drawings.back();
        standin::reset();
        EXPECT_FALSE(standin::restoreDrawing(stored));
        EXPECT_TRUE(storedDrawing() == stored);
        return drawings;
    }

    std::vector<Bytes> drawingsAfter(const char* word) {
        restore();
        return afterwards(word ? outcomeOf(word) : standin::Outcome{});
    }

    static void expectAlike(const std::vector<Bytes>& tried, const std::vector<Bytes>& twin) {
        for (std::size_t step = 0; step < twin.size(); ++step)
            EXPECT_TRUE(tried[step] == twin[step]) << (step == 0 ? "the word" : kSteps[step - 1]);
    }

    // The texts are placed where they are made, so that neither they nor the copies that undo keeps of them
    // have an anchor.
    static constexpr const char* kDrawing =
        "[/width 6 /string (ab)] aText aInsert [/origin [0 3] /width 6 /string (cd ef)] aText aInsert "
        "[/width 6 /string (g)] aText aInsert aStore aAll 1 get /colorno 3 aSet aStore "
        "aAll 2 get [1e296 0 0 0 0 1e296 0 0 0 0 1 0 0 0 0 1] aTransform aStore ";
    static constexpr const char* kSteps[] = {"aUndo", "aRedo", "aAll 0 get [1 0] aTranslate",
                                             "aUndo", "aUndo", "aUndo"};
    static constexpr const char* kCurrentStyles = "[] aTextGetCharStyle /size aGet [] aTextGetParaStyle "
                                                  "/align aGet [] aTextGetTextStyle /leftMargin aGet";

    Bytes before_;
    std::string current_;
};

TEST_F(StyleWords, AStyleWordOverSeveralTextsThatOneRefusesChangesNone) {
    const std::vector<Bytes> untried = drawingsAfter(nullptr);
    for (const char* word : {"aAll /leftMargin 1e12 aTextPutTextStyle", "aAll /size -1 aTextPutCharStyle",
                             "[aAll 0 get aAll 2 get] /leftMargin 1e12 aTextPutTextStyle"}) {
        SCOPED_TRACE(word);
        restore();
        const standin::Outcome outcome = outcomeOf(word);
        EXPECT_EQ(outcome.status, ERR_RANGE) << outcome.message;
        expectAlike(afterwards(outcome), untried);
    }
}

TEST_F(StyleWords, AStyleWordOverSeveralTextsWithoutMemoryIsAllOrNothing) {
    const std::vector<Bytes> untried = drawingsAfter(nullptr);
    for (const char* word : {"aAll /size 0.5 aTextPutCharStyle", "aAll /align 2 aTextPutParaStyle",
                             "aAll /leftMargin 0.5 aTextPutTextStyle"}) {
        SCOPED_TRACE(word);
        const std::vector<Bytes> taken = drawingsAfter(word);
        ASSERT_FALSE(taken[0] == untried[0]);
        int failures = 0;
        standin::Outcome outcome;
        withEachAllocationFailing({
            .restore = [&] { restore(); },
            .operation = [&] { outcome = outcomeOf(word); },
            .check =
                [&] {
                    if (!outcome) {
                        ++failures;
                        EXPECT_EQ(outcome.status, ERR_FAILED) << outcome.message;
                    }
                    SCOPED_TRACE(outcome ? "the word succeeded" : outcome.message);
                    expectAlike(afterwards(outcome), outcome ? taken : untried);
                },
        });
        EXPECT_GT(failures, 1);
    }
}

// A box with room for its line but not for its margins too centres the line between them, both margins or
// neither: where memory runs out, a new box is not made and a new height leaves the text as it was, and the
// user hears of the memory alone.
TEST_F(Operators, ABoxThatCentresItsLineIsMadeOrChangedWholeOrNotAtAll) {
    const char* const words[] = {
        "[/width 6 /height 2.5 /string (ab)] aText aInsert",
        "aAll 0 get /height 2.5 aSet",
        "[1 1] aMouseClick [0 0] 4 2.5 true (prompt) aTextTrack pop",
        "[1 1] aMouseClick [2 2] aMouseMove [5 -1.5] aMouseClick [0 0] 4 3 true (prompt) aTextTrack pop",
    };
    const std::string centred = "0.5 0.5 2.5";
    for (const char* word : words) {
        SCOPED_TRACE(word);
        Bytes before;
        standin::Outcome outcome;
        int failures = 0;
        withEachAllocationFailing({
            .restore =
                [&] {
                    startAfresh(
                        "[] aTextGetTextStyle [/topMargin 1 /bottomMargin 1] aApply /prompt {pop} def "
                        "[/width 6 /string (cd)] aText aInsert aStore");
                    before = storedBytes(&newest());
                },
            .operation = [&] { outcome = outcomeOf(word); },
            .check =
                [&] {
                    const std::string last =
                        resultOf("aAll dup length 1 sub get dup /topMargin aGet exch dup /bottomMargin aGet "
                                 "exch /height aGet");
                    if (last == centred) return;
                    ++failures;
                    EXPECT_TRUE(resultOf("aAll aCount") == "1" && storedBytes(&newest()) == before)
                        << last << " " << outcome.message;
                    if (!outcome) {
                        EXPECT_EQ(outcome.status, ERR_FAILED) << outcome.message;
                    }
                    EXPECT_THAT(standin::reports().alerts,
                                testing::AllOf(testing::Not(testing::IsEmpty()),
                                               testing::Each(testing::Eq("There is not enough memory."))));
                },
        });
        EXPECT_GT(failures, 0);
    }
    outputOf("[] aTextGetTextStyle [/topMargin 0 /bottomMargin 0] aApply");
}

// A style word that a text outside the drawing refuses, after a text of the drawing took the style, changes
// neither.
TEST_F(Operators, AStyleWordThatATextOutsideTheDrawingRefusesChangesNone) {
    outputOf("[/width 6 /string (ab)] aText aInsert aStore /f [/width 6 /string (g)] aText def "
             "f [1e296 0 0 0 0 1e296 0 0 0 0 1 0 0 0 0 1] aTransform");
    const Bytes before = storedBytes(&newest());
    const standin::Outcome outcome = outcomeOf("[aAll 0 get f] /leftMargin 1e12 aTextPutTextStyle");
    EXPECT_EQ(outcome.status, ERR_RANGE) << outcome.message;
    EXPECT_TRUE(storedBytes(&newest()) == before);
    EXPECT_EQ(resultOf("aAll 0 get /leftMargin aGet f /leftMargin aGet"), "0 0");
}

// A size that the current style refuses, though the text itself would take it at the drawing's scale, fails
// the word and leaves the text as it was: undone and redone, the drawing gives back the same bytes.
TEST_F(Operators, ASizeThatTheCurrentStyleRefusesLeavesTheTextAsItWas) {
    for (const char* size : {"1e+20", "-1e+20"}) {
        SCOPED_TRACE(size);
        standin::reset();
        outputOf("[/origin [1 1] /width 4 /string (Type in place)] aText aInsert 10000000000000 "
                 "aSetDrawingScale aStore");
        const Bytes before = standin::storeDrawing({}).value();
        const std::string current = resultOf("[] aTextGetCharStyle /size aGet");
        const standin::Outcome word =
            outcomeOf(std::string("aAll 0 get /size ") + size + " aTextPutCharStyle");
        EXPECT_EQ(word.status, ERR_RANGE) << word.message;
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        EXPECT_EQ(resultOf("[] aTextGetCharStyle /size aGet"), current);
        outputOf("aUndo aRedo");
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
        EXPECT_TRUE(outcomeOf("aAll 0 get /size 2 aTextPutCharStyle aStore aUndo"));
        EXPECT_TRUE(standin::storeDrawing({}).value() == before);
    }
}

// Away from drawing scale 1 a new text's style is the current one at the scale, through every change of the
// current style or the scale, undone, done again or loaded with a drawing, with the style made again only
// where it changed.
TEST_F(Operators, ANewTextTakesTheCurrentStyleAtTheScaleThroughAChainOfChanges) {
    const auto expectCurrentTaken = [&](const std::string& after) {
        SCOPED_TRACE(after);
        const Owned<TextObject> made = makeBox("x");
        const StyleRecord* taken = made->paraHead->runs.items[0].style;
        double scale = 1;
        hostGetDocUnitScale(1, &scale);
        StyleRecord* wanted = nullptr;
        styleCopy(styleCurrentChar(), &wanted);
        ASSERT_NE(wanted, nullptr);
        const Owned<> owner(wanted);
        wanted->setSize(static_cast<float>(styleCurrentChar()->size() / scale));
        EXPECT_TRUE(styleEqual(taken, wanted)) << taken->size() << " " << wanted->size();
    };
    outputOf("[/string (a)] aText aInsert 2 aSetDrawingScale aStore");
    expectCurrentTaken("the scale");
    const char* const steps[] = {"[] /size 3 aTextPutCharStyle",
                                 "[] /flag 1 aTextPutCharStyle",
                                 "4 aSetDrawingScale",
                                 "aUndo",
                                 "aRedo",
                                 "[] /fontName (Other) aTextPutCharStyle",
                                 "0.5 aSetDrawingScale"};
    for (const char* step : steps) {
        EXPECT_TRUE(outcomeOf(std::string(step) + " aStore")) << step;
        expectCurrentTaken(step);
    }
    const Bytes stored = storedDrawing();
    outputOf("3 aSetDrawingScale [] /size 1 aTextPutCharStyle");
    expectCurrentTaken("a change before the load");
    ASSERT_FALSE(standin::restoreDrawing(stored));
    expectCurrentTaken("the load");
    outputOf("1 aSetDrawingScale");
}

// A paste into an edited text of the drawing is kept for undo first: where memory runs out for that, as the
// paste begins or as it goes in, or for the paste, the text is as it was and the user hears of the memory;
// otherwise the paste goes in without an alert and undo takes it back.
TEST_F(Operators, APasteIntoATextOfTheDrawingIsUndoneOrNotMade) {
    const Owned<TextObject> source = makeBox("xy");
    Bytes before;
    int answer = 0, failures = 0;
    withEachAllocationFailing({
        .restore = [&] { before = startPastingOverAll(); },
        .operation =
            [&] {
                hostBeginTextPaste();
                answer = hostPasteTextObject(&newest(), source.get());
            },
        .check =
            [&] {
                if (answer == 0) {
                    EXPECT_THAT(standin::reports().alerts, testing::IsEmpty()) << "pasted after an alert";
                    EXPECT_EQ(resultOf("t /string aGet"), "(xy)");
                    outputOf("aUndo");
                    ASSERT_EQ(resultOf("aAll aCount"), "1") << "undone";
                    EXPECT_TRUE(storedBytes(&newest()) == before) << "undone";
                    return;
                }
                ++failures;
                EXPECT_EQ(answer, ERR_FAILED);
                EXPECT_TRUE(storedBytes(&newest()) == before) << "refused";
                EXPECT_THAT(standin::reports().alerts, testing::Contains("There is not enough memory."));
            },
    });
    EXPECT_GT(failures, 0);
}

// A paste begun where the edited text could not be kept for undo, and then not made (no object took it),
// leaves nothing behind it: the words that follow edit that text as they would have.
TEST_F(Operators, APasteBegunWithoutMemoryLeavesNoLaterEditRefused) {
    Bytes before;
    int failures = 0;
    withEachAllocationFailing({
        .restore = [&] { before = startPastingOverAll(); },
        .operation = [&] { hostBeginTextPaste(); },
        .check =
            [&] {
                failures += !standin::reports().alerts.empty();
                EXPECT_TRUE(storedBytes(&newest()) == before);
                standin::reports() = {};
                EXPECT_EQ(resultOf("(xy) aTextIns t /string aGet"), "(xy)");
                EXPECT_EQ(resultOf("aTextAllSel (z) aTextIns t /string aGet"), "(z)");
                EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
            },
    });
    EXPECT_GT(failures, 0);
}

// A paste begins by keeping for undo the texts being edited, and those alone: a text whose editing has ended
// with the text selection is not kept, so that memory running out for it cannot fail a paste into another
// text, nor tell the user of it while the paste goes in.
TEST_F(Operators, APasteKeepsForUndoOnlyTheTextsStillEdited) {
    int answer = 0;
    EXPECT_TRUE(withEachAllocationFailing({
        .restore = [] { startWithASecondText(true); },
        .operation =
            [&] {
                hostBeginTextPaste();
                withAllMemory([&] { answer = hostInsertText(standin::drawingObjects().back(), "xy", 2); });
            },
        .check =
            [&] {
                EXPECT_EQ(answer, 0);
                EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
                EXPECT_EQ(resultOf("u /string aGet t /string aGet"), "(cdxy) (ab)");
            },
    }));
    expectUndoneRedoneEditedAndStored("cd", "cdxy");
}

// Where the edited text cannot be kept as a paste begins, the user hears of it once, and the paste fails
// whichever text of the selection it reaches first, also one not edited, which would take it at its end:
// outside a script word, where each lack of memory is told, a second try at keeping that text would tell it
// again. Otherwise the paste goes in without an alert.
TEST_F(Operators, APasteBegunWithoutMemoryIsToldOnceAndGoesIntoNoText) {
    int answer = 0, failures = 0;
    withEachAllocationFailing({
        .restore = [] { startWithASecondText(false); },
        .operation =
            [&] {
                hostBeginTextPaste();
                // As the clipboard offers it, to the selection in order: the text not edited first.
                answer = hostInsertText(standin::drawingObjects().back(), "xy", 2);
            },
        .check =
            [&] {
                const Strings alerts = standin::reports().alerts;
                if (answer == 0) {
                    EXPECT_THAT(alerts, testing::IsEmpty()) << "pasted after an alert";
                    EXPECT_EQ(resultOf("u /string aGet"), "(cdxy)");
                    return;
                }
                ++failures;
                EXPECT_EQ(answer, ERR_FAILED);
                EXPECT_EQ(resultOf("u /string aGet t /string aGet"), "(cd) (ab)");
                EXPECT_THAT(alerts, testing::ElementsAre("There is not enough memory."));
            },
    });
    EXPECT_GT(failures, 0);
    expectUndoneRedoneEditedAndStored("cd", "cdxy");
}

// A paste begun outside an operation, whose keep for undo failed, refuses only the paste of its command: one
// that never came refuses nothing once the command has ended.
TEST_F(Operators, APasteBegunWithoutMemoryThatNeverCameEndsWithItsCommand) {
    int failures = 0;
    withEachAllocationFailing({
        .restore = [] { startPastingOverAll(); },
        .operation = [] { hostBeginTextPaste(); },
        .check =
            [&] {
                failures += !standin::reports().alerts.empty();
                standin::endCommand();
                EXPECT_EQ(hostInsertText(&newest(), "xy", 2), 0);
                EXPECT_EQ(resultOf("t /string aGet"), "(xy)");
            },
    });
    EXPECT_GT(failures, 0);
    outputOf("aStore aUndo");
    EXPECT_EQ(resultOf("t /string aGet"), "(ab)");
    outputOf("aRedo");
    EXPECT_EQ(resultOf("(z) aTextIns t /string aGet"), "(xyz)");
    const Bytes stored = storedDrawing();
    restoreAnew(stored);
    EXPECT_TRUE(storedDrawing() == stored);
}

// The box spans the corners tracked, from its top; its height is that of its lines, which it is drawn in.
TEST_F(Operators, TrackABox) {
    const struct {
        const char* mouse;
        double left, right, top;
    } cases[] = {{"[1 1] aMouseClick", 1, 5, 1},
                 {"[1 1] aMouseClick [2 2] aMouseMove [3 -4] aMouseClick", 1, 3, 1},
                 {"[1 1] aMouseClick [-2 6] aMouseClick", -2, 1, 6}};
    outputOf("/phase 0 def /prompt {/phase exch store} def");
    for (const auto& c : cases) {
        EXPECT_EQ(resultOf(c.mouse + std::string(" [0 0] -4 3 true (prompt) aTextTrack")), "true");
        const Bounds box = boundsOf(&newest());
        hostDrawObject(&newest());
        EXPECT_EQ(boundsOf(&newest()), box);
        EXPECT_TRUE(boundsAreNear(box, {{c.left, c.top - newest().boxHeight, 0}, {c.right, c.top, 0}}));
    }
    EXPECT_EQ(resultOf("phase"), "2");
    EXPECT_EQ(resultOf("[1 1] aMouseClick [0 0] 4 3 false (prompt) aTextTrack "
                       "aMouseCancel [0 0] 4 3 true (prompt) aTextTrack aAll aCount"),
              "false false 3");
    EXPECT_EQ(resultOf("aAll 2 get 0 0 aTextSetSel aUndo aTextCur aAll aCount"), "false 0");
}

TEST_F(Operators, FindATextUnderThePixelAtAnyZoom) {
    outputOf("/t [/width 6 /height 2] aText def t [0.6 -0.8 0 0 0.8 0.6 0 0 0 0 1 0 0 0 0 1] aTransform t "
             "aInsert");
    for (const std::string zoom : {"16", "100000"}) {
        EXPECT_EQ(resultOf("[2 1] " + zoom + " aZoom [2 1] aToPixel aTextTest"), "true");
        EXPECT_EQ(resultOf("[1 4] " + zoom + " aZoom [1 4] aToPixel aTextTest"), "false");
    }
    newest().setFlag(OBJECT_LOCKED);
    EXPECT_EQ(resultOf("[2 1] 16 aZoom [2 1] aToPixel aTextTest"), "false");
}

TEST_F(Operators, ImportThenExportReproducesTheFile) {
    standin::setDoubleByteText(true);
    std::string bytes;
    for (int i = 0; i < 90; ++i)
        bytes +=
            "line (" + std::to_string(i) + ")" + kLineEnd + " \x93\xFA\x96\x7B\x8C\xEA" + kLineEnd + kLineEnd;
    EXPECT_EQ(resultOf(fileWith(bytes) + "0 aTextImport"), "true");
    EXPECT_NEAR(newest().boxWidth, 9 * kPitch * 1.00390625, 1e-5);
    EXPECT_EQ(txGetCE()->object, nullptr);
    outputOf("aAll 0 0 aTextSetSel");
    EXPECT_EQ(exported(0), bytes);
}

TEST_F(Operators, ImportTakesOnlyTheStartOfALargeFile) {
    outputOf(fileWith(std::string(40000, 'a')) + "0 aTextImport aAll 0 0 aTextSetSel");
    EXPECT_THAT(standin::reports().alerts,
                ElementsAre("File size greater than 32768, text partially imported."));
    EXPECT_EQ(resultOf("pop aTextSize"), "32768");
    EXPECT_EQ(charsOf(objectFromBytes(storedBytes(&newest())).get()), std::string(32767, 'a') + "\na");
}

// The blocks of an import break a long paragraph as the whole file would.
TEST_F(Operators, ImportIntoALongParagraphBreaksItOnce) {
    startEditing(std::string(20000, 'a'));
    putCaret(&newest(), 10000);
    outputOf(fileWith(std::string(20000, 'b')) + "0 aTextImport");
    std::vector<std::size_t> lengths;
    for (const std::string& para : paragraphsOf(newest())) lengths.push_back(para.size());
    EXPECT_THAT(lengths, ElementsAre(32767, 7233));
    outputOf("(c) aTextIns");
    EXPECT_EQ(newest().paraHead->text().substr(30000, 2), "ca");
}

// Memory running out anywhere in an import, also where its blocks have made the paragraph at the caret too
// long and it is broken at the end, leaves the text as it was, with the memory message; otherwise the import
// is whole.
TEST_F(Operators, AnImportThatRunsOutOfMemoryIsAllOrNothing) {
    const std::string file = fileWith(std::string(300, 'b') + kLineEnd + std::string(300, 'c') + "\b\bd");
    const auto edited = [] {
        outputOf("/t [/width 2000 /string (" + std::string(kMaxParagraphLength - 100, 'a') +
                 ")] aText def t aInsert t 0 0 aTextSetSel");
        return std::tuple(storedBytes(&newest()), caretA(), caretB());
    };
    const auto stateOf = [] { return std::tuple(storedBytes(&newest()), caretA(), caretB()); };
    edited();
    outputOf(file + "0 aTextImport");
    const auto imported = stateOf();
    std::vector<std::size_t> lengths;
    for (const std::string& para : paragraphsOf(newest())) lengths.push_back(para.size());
    // The c's but two, the d and the a's, held to the limit.
    EXPECT_THAT(lengths, ElementsAre(300, kMaxParagraphLength, 300 - 2 + 1 - 100));
    int refusals = 0;
    decltype(edited()) before;
    int status = 0;
    withEachAllocationFailing({
        .restore =
            [&] {
                before = edited();
                standin::reports().alerts.clear();
            },
        .operation = [&] { status = outcomeOf(file + "0 aTextImport").status; },
        .check =
            [&] {
                if (status == 0) {
                    EXPECT_TRUE(stateOf() == imported);
                    return;
                }
                ++refusals;
                EXPECT_TRUE(stateOf() == before);
                EXPECT_THAT(standin::reports().alerts, testing::Contains("There is not enough memory."));
            },
    });
    EXPECT_GT(refusals, 0);
}

// An import into the selected text is a change of that text, as typing is: a step of its own that undo takes
// back and redo brings again, made in what stands in the text's place after an undo, and refused, with the
// text as it was, while the text is out of the drawing.
TEST_F(Operators, AnImportIntoTheSelectedTextIsAChangeOfItThatUndoTakesBack) {
    const struct {
        const char* name;
        bool inClump;
        const char* before; // from a stored text "ab" edited as `t` with the caret at its start
        const char* imported;
    } chains[] = {
        {"live", false, "", "(IMPab)"},
        {"after typing and its undo", false, "(x) aTextIns aStore aUndo", "(aIMPb)"},
        {"in a clump", true, "", "(IMPab)"},
    };
    for (const auto& chain : chains) {
        SCOPED_TRACE(chain.name);
        startAfresh(chain.inClump
                        ? "/t [/width 6 /string (ab)] aText def /c [t] aClump def c aInsert "
                          "c aMembers 0 get 0 0 aTextSetSel aStore"
                        : "/t [/width 6 /string (ab)] aText def t aInsert t 0 0 aTextSetSel aStore");
        outputOf(chain.before);
        const std::string text = chain.inClump ? "aAll 0 get aMembers 0 get" : "aAll 0 get";
        const Bytes before = storedDrawing();
        EXPECT_EQ(resultOf(fileWith("IMP") + "0 aTextImport"), "false");
        EXPECT_EQ(resultOf(text + " /string aGet"), chain.imported);
        const Bytes imported = storedDrawing();
        outputOf("aStore aUndo");
        EXPECT_EQ(resultOf(text + " /string aGet"), "(ab)");
        EXPECT_TRUE(storedDrawing() == before) << "undone otherwise";
        outputOf("aRedo");
        EXPECT_EQ(resultOf(text + " /string aGet"), chain.imported);
        EXPECT_TRUE(storedDrawing() == imported) << "redone otherwise";
        outputOf("(!) aTextIns");
        const Bytes typed = storedDrawing();
        restoreAnew(typed);
        EXPECT_TRUE(storedDrawing() == typed);
    }

    // An empty file changes nothing, and leaves no step: undo takes back the insert.
    startAfresh("/t [/width 6 /string (ab)] aText def t aInsert t 0 0 aTextSetSel aStore");
    EXPECT_EQ(resultOf(fileWith("") + "0 aTextImport aStore aUndo aAll length"), "false 0");

    // Nor does a file that a full text takes none of: the import fails, and undo takes back the insert.
    startAfresh(fileWith(std::string(32766, '\n')) +
                "0 aTextImport pop /t aAll 0 get def aStore t 0 0 aTextSetSel");
    EXPECT_EQ(resultOf("{" + fileWith("\n\n") + "0 aTextImport} stopped aStore aUndo aAll length"), "true 0");
    // Nor does one that a text without room between its margins takes none of: the import succeeds, as typing
    // there does.
    startAfresh("/t [/width 0 /string (ab)] aText def t aInsert t 0 0 aTextSetSel aStore");
    EXPECT_EQ(resultOf(fileWith("IMP") + "0 aTextImport aAll 0 get /string aGet aStore aUndo aAll length"),
              "false (ab) 0");

    startAfresh("/t [/width 6 /string (ab)] aText def t aInsert t 0 0 aTextSetSel aStore [t] aDelete aStore");
    const standin::Outcome outcome = outcomeOf(fileWith("IMP") + "0 aTextImport");
    EXPECT_FALSE(outcome);
    EXPECT_THAT(outcome.message, testing::HasSubstr("nothing to act on"));
    EXPECT_EQ(resultOf("t /string aGet"), "(ab)");
    outputOf("aUndo");
    EXPECT_EQ(resultOf("aAll 0 get /string aGet"), "(ab)");
}

TEST_F(Operators, ImportReflowsOverTheSelectionAcrossBlocks) {
    startEditing("old text");
    const std::string longLine(255, 'a');
    EXPECT_EQ(resultOf("aTextAllSel " + fileWith(longLine + kLineEnd + kLineEnd + "b c" + kLineEnd + "d") +
                       "2 aTextImport"),
              "false");
    outputOf("(!) aTextIns");
    EXPECT_THAT(paragraphsOf(newest()), ElementsAre(longLine, "b c d!"));
    EXPECT_EQ(recordedLines().back(), "b c d!");
}

TEST_F(Operators, ImportKeepsWhatWasReadBeforeABreakAndReportsFailures) {
    standin::requestUserBreakAfter(3);
    outcomeOf(fileWith(std::string(1000, 'a')) + "0 aTextImport");
    EXPECT_THAT(newest().paraHead->length, testing::AnyOf(256u, 512u));
    standin::endCommand();
    EXPECT_EQ(outcomeOf("(" + scratchFile("missing") + ") 0 aTextImport").status, OP_FAILED);
    EXPECT_EQ(outcomeOf("(" + scratchFile("") + ") 0 aTextImport").status, OP_FAILED);
    EXPECT_EQ(standin::drawingObjects().size(), 3u);
}

// A file of more line ends than a text holds paragraphs goes in as far as the text takes it, and the import
// says why it stopped; the text can still be stored.
TEST_F(Operators, ImportStopsWithAMessageWhereTheTextIsFull) {
    standin::reports() = {};
    EXPECT_EQ(outcomeOf(fileWith(std::string(32768, '\n')) + "0 aTextImport").status, OP_FAILED);
    EXPECT_THAT(standin::reports().alerts, ElementsAre(testing::HasSubstr("partially imported")));
    EXPECT_GT(paragraphsOf(newest()).size(), 32000u);
    EXPECT_TRUE(standin::storeDrawing({}));
}

TEST_F(Operators, ExportTheSelectionOrTheLines) {
    startEditing("one two three\\nfour");
    EXPECT_EQ(exported(1), "no file");
    EXPECT_THAT(standin::reports().alerts,
                ElementsAre("You must select the text to export from the text tool."));
    EXPECT_EQ(exported(2), "one two " + kLineEnd + "three" + kLineEnd + kLineEnd + "four" + kLineEnd);
    selectChars(&newest(), 2, 12);
    EXPECT_EQ(exported(1), "e two thre");
    EXPECT_EQ(exported(3), "e two " + kLineEnd + "thre" + kLineEnd);
    EXPECT_EQ(outcomeOf("(" + scratchFile("no/folder") + ") 1 aTextExport").status, OP_FAILED);
#ifndef _WIN32
    EXPECT_EQ(outcomeOf("(/dev/full) 0 aTextExport").status, 1);
#endif
}

// Undo puts a copy of the edited text in its place, and typing goes on in the copy with the caret at the same
// paragraph and character; a caret in a paragraph that the copy lacks stands at the copy's end.
TEST_F(Operators, TypingAfterUndoGoesOnInTheCopyWithTheCaretWithinIt) {
    const struct {
        const char* typed;
        const char* retyped;
    } cases[] = {{"q", "(azb)"}, {"x\\ny", "(abz)"}};
    for (const auto& [typed, retyped] : cases) {
        SCOPED_TRACE(typed);
        startAfresh("/t [/width 6 /string (ab)] aText def t aInsert t 0 0 aTextSetSel aStore");
        outputOf(std::string("(") + typed + ") aTextIns aStore aUndo");
        EXPECT_EQ(resultOf("t /string aGet"), "(ab)");
        EXPECT_EQ(resultOf("(z) aTextIns t /string aGet"), retyped);
        const Bytes stored = storedDrawing();
        restoreAnew(stored);
        EXPECT_TRUE(storedDrawing() == stored);
    }
}

} // namespace

namespace {

// A text taken out of the drawing, by a delete or by an undo of what put it in, takes no typing while it is
// out, though the text selection still names it; once undo or redo brings it back it takes typing at its
// caret again. A text in a clump goes out and comes back with its clump. The size of the selected text is
// that of the text as it stands after each step.
TEST_F(Operators, ATextOutOfTheDrawingTakesNoTypingUntilItComesBack) {
    struct Step {
        const char* script;
        const char* text; // what the text holds after the step
        bool isIn;        // whether the drawing holds it then
    };
    // Typing that reaches no text fails as the word does that has nothing to act on.
    const auto isTypedNowhere = [](const Step& step) {
        return !step.isIn && std::string_view(step.script).ends_with("aTextIns");
    };
    // Typing before a delete, after it, and about its undo and redo.
    const auto deletedBy = [](const char* deleting) {
        return std::vector<Step>{{"(x) aTextIns aStore", "(xab)", true},
                                 {deleting, "(xab)", false},
                                 {"(y) aTextIns", "(xab)", false},
                                 {"aUndo", "(xab)", true},
                                 {"aRedo", "(xab)", false},
                                 {"(w) aTextIns", "(xab)", false},
                                 {"aUndo", "(xab)", true},
                                 {"(z) aTextIns aStore", "(xzab)", true},
                                 {"aUndo", "(xab)", true},
                                 {"aRedo", "(xzab)", true}};
    };
    const struct {
        const char* name;
        const char* start; // leaves the text "ab" selected as `t`, with the caret at its start
        const char* text;  // the text as a script reaches it
        std::vector<Step> steps;
    } chains[] = {
        {"deleted", "/t [/width 6 /string (ab)] aText def t aInsert t 0 0 aTextSetSel aStore", "t",
         deletedBy("[t] aDelete aStore")},
        {"deleted with its clump",
         "/t [/width 6 /string (ab)] aText def /c [t] aClump def c aInsert t 0 0 aTextSetSel aStore",
         "c aMembers 0 get", deletedBy("[c] aDelete aStore")},
        {"taken out by undo",
         "/t [/width 6 /string (ab)] aText def aStore t aInsert aStore t 0 0 aTextSetSel",
         "t",
         {{"(x) aTextIns aStore", "(xab)", true},
          {"aUndo aUndo", "(ab)", false},
          {"(y) aTextIns", "(ab)", false},
          {"aRedo", "(ab)", true},
          {"(z) aTextIns", "(azb)", true}, // the caret kept its place after the x undone
          {"aStore aUndo", "(ab)", true},
          {"aUndo", "(ab)", false},
          {"(w) aTextIns", "(ab)", false},
          {"aRedo aRedo", "(azb)", true},
          {"(v) aTextIns", "(azvb)", true}}},
    };
    for (const auto& chain : chains) {
        SCOPED_TRACE(chain.name);
        startAfresh("");
        const Bytes empty = storedDrawing();
        outputOf(chain.start);
        Bytes lastIn;
        for (const Step& step : chain.steps) {
            SCOPED_TRACE(step.script);
            if (isTypedNowhere(step)) {
                const standin::Outcome outcome = outcomeOf(step.script);
                EXPECT_FALSE(outcome);
                EXPECT_THAT(outcome.message, testing::HasSubstr("nothing to act on"));
            } else {
                outputOf(step.script);
            }
            EXPECT_EQ(resultOf(std::string(chain.text) + " /string aGet"), step.text);
            EXPECT_EQ(resultOf("aTextSize"), std::to_string(std::string_view(step.text).size() - 2));
            EXPECT_EQ(resultOf("aAll length"), step.isIn ? "1" : "0");
            EXPECT_THAT(standin::reports().alerts, testing::IsEmpty());
            const Bytes stored = storedDrawing();
            if (step.isIn) {
                lastIn = stored;
            } else {
                EXPECT_TRUE(stored == empty) << "the drawing took what was typed";
            }
        }
        restoreAnew(lastIn);
        EXPECT_TRUE(storedDrawing() == lastIn);
    }
}

} // namespace
