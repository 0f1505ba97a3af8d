// Copy and paste, with a second process on the other side of the clipboard.
#include "host/text_editing.h"
#include "host/tracking.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/system.h"
#include "tests/pictures/fixture.h"
#include "text/text.h"

#include <windows.h>

namespace {

class Clipboard : public PictureTest {
protected:
    // The clipboard's owner is sent messages meanwhile.
    static void runPeer(const std::string& arguments) {
        std::string command = '"' + standin::programFolder() + "clipboard_peer.exe\" " + arguments;
        STARTUPINFOA startup{sizeof startup};
        PROCESS_INFORMATION peer{};
        // Wine can fail to start a process while the machine is busy with the other tests, so it is asked
        // again after a pause; the peer program itself is never run twice.
        bool started = false;
        for (int attempt = 0; attempt < 3 && !started; ++attempt) {
            if (attempt > 0) Sleep(500);
            started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &peer);
        }
        ASSERT_TRUE(started) << "the peer program could not be started, error " << GetLastError();
        for (MSG message; MsgWaitForMultipleObjects(1, &peer.hProcess, FALSE, INFINITE, QS_SENDMESSAGE) ==
                          WAIT_OBJECT_0 + 1;)
            PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        CloseHandle(peer.hThread);
        CloseHandle(peer.hProcess);
        standin::endCommand();
    }

    std::string seenByPeer() {
        runPeer("read \"" + scratchFile("seen") + '"');
        return std::string(textOf(contentOf("seen")));
    }

    static std::string charactersOf(ObjectHeader* text) {
        char* chars = nullptr;
        int length = 0;
        hostGetTextChars(text, &chars, &length, 0);
        const HostBlock<char[]> owner(chars);
        return {chars, chars + length};
    }

    // Undo puts the texts' kept states back in the drawing in their place.
    static std::vector<std::string> textsOfDrawing() {
        std::vector<std::string> texts;
        for (ObjectHeader* text : standin::drawingObjects()) texts.push_back(charactersOf(text));
        return texts;
    }

    static bool canPaste() { return hostGetEditFlags() & kEditCanPaste; }

    // Two texts of the drawing, the second below the first, both in the text selection and neither edited;
    // the drawing holds them.
    std::pair<ObjectHeader*, ObjectHeader*> selectTwoTexts(std::string_view first, std::string_view second) {
        ObjectList* lists[2] = {};
        ObjectHeader* const texts[2] = {
            txMakeTextBox(first.data(), static_cast<int>(first.size()), 7, 1, {}, &lists[0]),
            txMakeTextBox(second.data(), static_cast<int>(second.size()), 7, 1, {0, -5, 0}, &lists[1])};
        for (ObjectList* list : lists) hostInsertObjectList(list);
        outputOf("aAll 400 300 aTextSetSel");
        return {texts[0], texts[1]};
    }
};

TEST_F(Clipboard, AnotherProgramGetsAMetafileAndUpToASizeABitmap) {
    const Matrix4 view = *hostGetViewMatrix();
    outputOf("[20 20] [21 19.5] aLine dup /colorno 1 aSet aObjScratchCopy");
    EXPECT_EQ(seenByPeer(), "metafile 7 2540 1270;bitmap 105 57 0000ff ffffff;");
    EXPECT_EQ(*hostGetViewMatrix(), view);

    outputOf("[0 0] 128 aZoom [0 0] [3991.5 128 div 0] aLine aObjScratchCopy");
    EXPECT_THAT(seenByPeer(), testing::HasSubstr("bitmap 4001 9"));
    outputOf("[0 0] [3992.5 128 div 0] aLine aObjScratchCopy");
    EXPECT_THAT(seenByPeer(),
                testing::AllOf(testing::StartsWith("metafile"), testing::Not(testing::HasSubstr("bitmap"))));
}

// What the clipboard holds, read here: the columns and the rows that the lines of its metafile reach, each
// also within the metafile's window, and the columns in which its bitmap has ink.
struct Copied {
    bool metafile = false;
    std::optional<std::pair<int, int>> metafileLines, metafileRows;
    bool linesInWindow = false, rowsInWindow = false;
    std::optional<std::pair<int, int>> bitmapInk;
};

// Along x for axis 0, along y for axis 1. A record of the window gives y first, a point x first.
std::optional<std::pair<int, int>> spanOfLines(HMETAFILE metafile, int axis, bool& inWindow) {
    std::vector<std::uint16_t> words(GetMetaFileBitsEx(metafile, 0, nullptr) / 2);
    GetMetaFileBitsEx(metafile, static_cast<UINT>(2 * words.size()), words.data());
    const auto wordAt = [&](std::size_t at) { return static_cast<std::int16_t>(words.at(at)); };
    int windowStart = 0, windowLength = 0;
    std::optional<std::pair<int, int>> span;
    for (std::size_t at = 9; at + 3 <= words.size() && words[at + 2] != 0;) { // after the header
        const std::size_t size = words[at] | std::size_t{words[at + 1]} << 16, parameters = at + 3;
        if (words[at + 2] == META_SETWINDOWORG) windowStart = wordAt(parameters + 1 - axis);
        if (words[at + 2] == META_SETWINDOWEXT) windowLength = wordAt(parameters + 1 - axis);
        for (int point = 0; words[at + 2] == META_POLYLINE && point < wordAt(parameters); ++point) {
            const int x = wordAt(parameters + 1 + 2 * point + axis);
            span = span ? std::pair{std::min(span->first, x), std::max(span->second, x)} : std::pair{x, x};
        }
        at += std::max<std::size_t>(size, 3);
    }
    inWindow = span && windowStart <= span->first && span->second <= windowStart + windowLength;
    return span;
}

std::optional<std::pair<int, int>> columnsOfInk(HBITMAP bitmap) {
    BITMAP size{};
    GetObjectA(bitmap, sizeof size, &size);
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    std::optional<std::pair<int, int>> columns;
    for (int x = 0; x < size.bmWidth; ++x)
        for (int y = 0; y < size.bmHeight; ++y)
            if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                columns = columns ? std::pair{columns->first, x} : std::pair{x, x};
                break;
            }
    DeleteDC(dc);
    return columns;
}

Copied copiedHere() {
    Copied copied;
    if (!OpenClipboard(nullptr)) return copied;
    if (const HANDLE block = GetClipboardData(CF_METAFILEPICT)) {
        copied.metafile = true;
        const HMETAFILE metafile = static_cast<METAFILEPICT*>(GlobalLock(block))->hMF;
        copied.metafileLines = spanOfLines(metafile, 0, copied.linesInWindow);
        copied.metafileRows = spanOfLines(metafile, 1, copied.rowsInWindow);
        GlobalUnlock(block);
    }
    if (const HANDLE bitmap = GetClipboardData(CF_BITMAP))
        copied.bitmapInk = columnsOfInk(static_cast<HBITMAP>(bitmap));
    CloseClipboard();
    return copied;
}

// Two short lines a given number of pixels apart, the far one ending short of the largest doubles by a
// number of pixels, zoomed out so far that a pixel is 2^1000 units. The copy frames them from their top left
// corner, where the window must still map within the doubles, and its metafile is drawn in a view that
// covers their pixels with a margin. Where no view can, no metafile holds them all: the copy says that they
// are too large for one, and its bitmap, which no view limits, holds them. Where the window's corner cannot
// be put at the lines, the view stays where it was: the metafile is of its area where that holds them, or
// none.
TEST_F(Clipboard, AMetafileIsCopiedOnlyWhenItsViewCoversEveryObject) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const double unitsPerPixel = std::ldexp(1.0, 1000);
    const struct {
        double centre; // of the view, in pixels short of the largest doubles; 0 at the origin
        double apart, shortOfTheEnd;
        bool metafile;
    } cases[] = {
        {0, 1000, 10, true},     // the far line beyond the window's width
        {0, 1000, 2.5, false},   // the margin would reach beyond the doubles
        {1000, 100, 400, false}, // the window would reach beyond the doubles from the lines' corner
        {450, 100, 400, true},   // so too, but the view where it was shows them
    };
    for (const auto& [centre, apart, shortOfTheEnd, metafile] : cases) {
        SCOPED_TRACE(testing::Message()
                     << apart << " pixels apart, " << shortOfTheEnd << " short, seen from " << centre);
        const auto at = [&](double pixelsShort) {
            return standin::formatText("[%.17g 0] ", kLargest - pixelsShort * unitsPerPixel);
        };
        const std::string farEnd = at(shortOfTheEnd), farStart = at(shortOfTheEnd + 2);
        const std::string nearStart = at(shortOfTheEnd + apart), nearEnd = at(shortOfTheEnd + apart - 2);
        ASSERT_TRUE(outcomeOf((centre ? at(centre) : "[0 0] ") +
                              standin::formatText("%.17g aZoom ", 1 / unitsPerPixel)));
        ASSERT_TRUE(outcomeOf(nearStart + nearEnd + "aLine aInsert " + farStart + farEnd +
                              "aLine aInsert aAll aObjScratchCopy aAll aDelete"));
        const Copied copied = copiedHere();
        const auto spansTheLines = [&](const std::optional<std::pair<int, int>>& columns) {
            return columns && columns->second - columns->first >= apart - 1;
        };
        EXPECT_EQ(copied.metafile, metafile);
        if (metafile) {
            EXPECT_TRUE(spansTheLines(copied.metafileLines));
            EXPECT_TRUE(copied.linesInWindow);
            EXPECT_THAT(takeAlerts(), testing::IsEmpty());
        } else {
            EXPECT_THAT(takeAlerts(), testing::ElementsAre(testing::HasSubstr(
                                          "A picture this large cannot be made into a metafile")));
        }
        EXPECT_TRUE(spansTheLines(copied.bitmapInk));
    }
}

// A Windows metafile holds 16-bit numbers, and the copy's window, where the objects lie, is as many pixels
// across as they take at the view's scale (96 a unit here). Lines that take 30,000 pixels, or 32,496 with
// their margin just short of the largest 16-bit number, are recorded whole; at 40,000 pixels, across or down,
// no window of a metafile reaches them at that scale: the copy says that they are too large for one, and
// since they are too large for a bitmap too, puts neither.
TEST_F(Clipboard, AMetafileIsCopiedOnlyWhenItsNumbersReachEveryObject) {
    const struct {
        const char* end;
        double across, down; // the pixels that the line takes
        bool metafile;
    } cases[] = {
        {"[312.5 0]", 30000, 0, true},  {"[0 -312.5]", 0, 30000, true}, {"[338.5 0]", 32496, 0, true},
        {"[0 -338.5]", 0, 32496, true}, {"[416.5 0]", 40000, 0, false}, {"[0 -416.5]", 0, 40000, false},
    };
    for (const auto& [end, across, down, metafile] : cases) {
        SCOPED_TRACE(end);
        ASSERT_TRUE(
            outcomeOf(std::string("[0 0] ") + end + " aLine aInsert aAll aObjScratchCopy aAll aDelete"));
        const Copied copied = copiedHere();
        const auto spans = [](const std::optional<std::pair<int, int>>& reached, double pixels) {
            return reached && reached->second - reached->first >= pixels - 1;
        };
        EXPECT_EQ(copied.metafile, metafile);
        if (metafile) {
            EXPECT_TRUE(spans(copied.metafileLines, across));
            EXPECT_TRUE(spans(copied.metafileRows, down));
            EXPECT_TRUE(copied.linesInWindow);
            EXPECT_TRUE(copied.rowsInWindow);
            EXPECT_THAT(takeAlerts(), testing::IsEmpty());
        } else {
            EXPECT_THAT(takeAlerts(), testing::ElementsAre(testing::HasSubstr(
                                          "A picture this large cannot be made into a metafile")));
        }
        EXPECT_FALSE(copied.bitmapInk);
    }
}

TEST_F(Clipboard, OwnContentCascadesFromTheCentre) {
    for (int copies = 0; copies < 2; ++copies) {
        outputOf("[20 20 3] [22 21 3] aLine dup aObjScratchCopy [9 9 9] aTranslate");
        for (int pastes = 0; pastes < 3; ++pastes) {
            const Vec3 centre = Vec3{5, -4, 0} * pastes / 96, half{1, 0.5, 0};
            EXPECT_TRUE(boundsAreNear(boundsOf(objectFrom<ObjectHeader>("aObjScratchPaste").get()),
                                      {centre - half, centre + half}));
        }
    }
    EXPECT_TRUE(canPaste());
    runPeer("empty");
    EXPECT_FALSE(canPaste());
    EXPECT_EQ(resultOf("aObjScratchPaste"), "null");
    runPeer("text");
    hostSetEditFlags(0);
    outputOf("aPasteMenu");
    EXPECT_TRUE(canPaste());
}

TEST_F(Clipboard, WhatAnotherProgramSuppliesBecomesAnObject) {
    outputOf("[0 0] [1 1] aLine aObjScratchCopy");
    runPeer("bitmap");
    EXPECT_TRUE(hasCorners(*objectFrom("aObjScratchPaste dup aInsert"), rectangle(-0.5, 0.25, 0.5, -0.25)));
    EXPECT_EQ(standin::renderView().at(400, 300), 0xFF0000u);

    for (const auto& [extent, inches] : {std::pair{"5080", 2.0}, {"0", 4.0}, {"-3", 4.0}}) {
        runPeer(std::string("metafile ") + extent);
        EXPECT_NEAR(realAttribute(objectFrom("aObjScratchPaste").get(), "height").value(), inches, 1e-12);
    }
    runPeer("text");
    EXPECT_EQ(charactersOf(objectFrom<ObjectHeader>("aObjScratchPaste").get()), "one\ntwo");
}

TEST_F(Clipboard, TextGoesOutAndComesInWhileItIsEdited) {
    EXPECT_EQ(outcomeOf("aTextScratchPaste").status, OP_FAILED);
    ObjectList* list = nullptr;
    const Held<> text(txMakeTextBox("abc", 3, 7, 1, {}, &list));
    hostInsertObjectList(list);
    outputOf("aAll 400 300 aTextSetSel aTextAllSel aTextScratchCopy aTextScratchPaste aTextScratchPaste");
    EXPECT_EQ(charactersOf(text.get()), "abc\nabc\n"); // a selection of everything has the paragraph's end
    EXPECT_EQ(seenByPeer(), "text abc\n;");

    runPeer("text");
    outputOf("aTextScratchPaste aTextClrSel");
    EXPECT_EQ(charactersOf(text.get()), "abc\nabc\none\ntwo");
}

// The text selection holds another text in front of the edited one: the copy is the edited text's, a paste
// into the other brings it, and characters that another program supplies go into the edited text too.
TEST_F(Clipboard, TheEditedTextIsCopiedAndPastedIntoWhereverItStandsInTheTextSelection) {
    const auto [first, edited] = selectTwoTexts("abc", "xyz");
    hostSelectAllText(edited);
    outputOf("aTextScratchCopy");
    EXPECT_EQ(seenByPeer(), "text xyz\n;");
    hostSelectAllText(first);
    outputOf("aTextScratchPaste");
    EXPECT_EQ(charactersOf(first), "xyz\n");
    EXPECT_EQ(charactersOf(edited), "xyz");

    runPeer("text");
    hostSelectAllText(edited);
    outputOf("aTextScratchPaste aTextClrSel");
    EXPECT_EQ(charactersOf(first), "xyz\n");
    EXPECT_EQ(charactersOf(edited), "one\ntwo");
}

// Where the current character style cannot take its size at the drawing's scale, a paste that would give a
// paragraph that style, of the scratch text or of characters from another program, fails the word with the
// text's one alert, which says why, and leaves both texts as they were.
TEST_F(Clipboard, APasteThatTheCurrentStyleRefusesAtTheScaleIsToldOnce) {
    const auto [copied, edited] = selectTwoTexts("abc", "xyz");
    hostSelectAllText(copied);
    outputOf("aTextScratchCopy");
    outputOf("1e-20 aSetDrawingScale");
    for (const bool fromAnotherProgram : {false, true}) {
        SCOPED_TRACE(fromAnotherProgram);
        if (fromAnotherProgram) runPeer("text");
        outputOf("aAll 400 300 aTextSetSel");
        hostSelectAllText(edited);
        standin::reports() = {};
        EXPECT_EQ(outcomeOf("aTextScratchPaste").status, OP_FAILED);
        EXPECT_THAT(standin::reports().alerts, testing::ElementsAre(testing::HasSubstr("drawing scale")));
        outputOf("aTextClrSel");
        EXPECT_EQ(textsOfDrawing(), (std::vector<std::string>{"abc", "xyz"}));
    }
}

// A copy of one text is pasted while the text selection holds it and, behind it, the edited one. Where a
// text runs out of memory on the way, also the first as it is kept for undo, the user hears of it, the word
// fails, neither text changes and the undo log is as it was; otherwise the edited text takes the paste
// without an alert, and undo takes it back.
TEST_F(Clipboard, APasteThatRunsOutOfMemoryChangesNoText) {
    using Strings = std::vector<std::string>;
    const auto chars = [] {
        Strings texts;
        for (ObjectHeader* text : standin::drawingObjects()) texts.push_back(charactersOf(text));
        return texts;
    };
    int status = 0;
    std::size_t failures = 0;
    withEachAllocationFailing({
        .restore =
            [&] {
                standin::reset();
                const auto [copied, edited] = selectTwoTexts("abc", "xyz");
                hostSelectAllText(copied);
                outputOf("aTextScratchCopy");
                hostSelectAllText(edited);
                outputOf("aStore");
                standin::reports() = {};
            },
        .operation = [&] { status = outcomeOf("aTextScratchPaste").status; },
        .check =
            [&] {
                const Strings alerts = standin::reports().alerts;
                if (chars() == Strings{"abc", "xyz"}) {
                    ++failures;
                    EXPECT_EQ(status, OP_FAILED);
                    EXPECT_THAT(alerts, testing::AllOf(testing::Not(testing::IsEmpty()),
                                                       testing::Each("There is not enough memory.")));
                    outcomeOf("aStore aUndo");
                    EXPECT_THAT(chars(), testing::IsEmpty())
                        << "the texts' insertion is what undo takes back";
                    return;
                }
                EXPECT_EQ(status, 0);
                EXPECT_EQ(chars(), (Strings{"abc", "abc\n"}));
                EXPECT_THAT(alerts, testing::IsEmpty()) << "pasted after a text ran out of memory";
                outcomeOf("aStore aUndo");
                outputOf("aTextClrSel");
                EXPECT_EQ(chars(), (Strings{"abc", "xyz"})) << "undone";
            },
    });
    EXPECT_GT(failures, 0u);
}

// A paste that would give a text more paragraphs than it holds is refused: the word fails with one alert and
// the text stays; the next paste, of a copy that fits, goes in and undo takes it back.
TEST_F(Clipboard, APasteThatATextRefusesForRangeFailsTheWord) {
    std::string full;
    for (int para = 1; para < 32767; ++para) full += "x\n"; // as many paragraphs as a text holds
    full += 'x';
    const auto [small, big] = selectTwoTexts("ab", full);
    ASSERT_TRUE(small && big);
    hostSelectAllText(big);
    outputOf("aTextScratchCopy"); // with the last paragraph's end, one paragraph more
    hostSelectAllText(small);
    standin::reports() = {};
    EXPECT_EQ(outcomeOf("aTextScratchPaste").status, OP_FAILED);
    EXPECT_THAT(standin::reports().alerts,
                testing::ElementsAre(testing::HasSubstr("more than a text holds")));
    EXPECT_EQ(charactersOf(small), "ab");

    hostSelectAllText(small);
    outputOf("aTextScratchCopy");
    hostSelectAllText(big);
    outputOf("aStore");
    EXPECT_EQ(outcomeOf("aTextScratchPaste").status, OP_OK);
    EXPECT_EQ(charactersOf(big), "ab\n");
    outputOf("aStore aUndo aTextClrSel");
    EXPECT_EQ(textsOfDrawing(), (std::vector<std::string>{"ab", full})) << "undone";
}

// A copy that runs out of memory fails the word with the alert and changes no text; one that succeeds is what
// the next paste brings, and undo takes the paste back.
TEST_F(Clipboard, ACopyThatRunsOutOfMemoryFailsTheWord) {
    ObjectHeader* copied = nullptr;
    ObjectHeader* edited = nullptr;
    int status = 0;
    std::size_t failures = 0;
    withEachAllocationFailing({
        .restore =
            [&] {
                standin::reset();
                std::tie(copied, edited) = selectTwoTexts("abc", "xyz");
                hostSelectAllText(copied);
                standin::reports() = {};
            },
        .operation = [&] { status = outcomeOf("aTextScratchCopy").status; },
        .check =
            [&] {
                EXPECT_EQ(textsOfDrawing(), (std::vector<std::string>{"abc", "xyz"}));
                if (status == OP_FAILED) {
                    ++failures;
                    EXPECT_THAT(standin::reports().alerts,
                                testing::AllOf(testing::Not(testing::IsEmpty()),
                                               testing::Each("There is not enough memory.")));
                    return;
                }
                EXPECT_EQ(status, OP_OK);
                hostSelectAllText(edited);
                outputOf("aStore aTextScratchPaste");
                EXPECT_EQ(charactersOf(edited), "abc\n");
                outputOf("aStore aUndo aTextClrSel");
                EXPECT_EQ(textsOfDrawing(), (std::vector<std::string>{"abc", "xyz"})) << "undone";
            },
    });
    EXPECT_GT(failures, 0u);
}

} // namespace
