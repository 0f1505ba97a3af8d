// Whole files: their encodings and structure, and those that are refused.
#include "tests/illustrator_import/fixture.h"
#include "tests/illustrator_import/reference_page.h"

namespace {

using Files = ImportTest;

// The last occurrence is replaced, which for words of the trailer is the one at the end of the
// file. The text sought has to occur, since replace throws when rfind finds nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.rfind(from), from.size(), to);
}

// The unit flips with each of the encodings, so inches and millimetres both occur, and drawingOf
// turns either back into points. The circle's four curves must arrive as one arc of 360 degrees.
TEST_F(Files, EachEncodingGivesTheSameDrawingInEitherUnit) {
    const std::string square = "line(200 200, 300 200) line(300 200, 300 300) line(300 300, 200 200)";
    for (const std::string& file : referencePages()) {
        standin::documentRecord().metric ^= 1;
        EXPECT_EQ(drawingOf(file), "arc(200 500, 200 500 about 100 500 by 360) fill[" + square + "] clump[" +
                                       square + "] spline(400 100, 500 100) text(Label)");
    }
}

TEST_F(Files, StructuresThatAreAccepted) {
    const std::string stroke = "0 0 m 1 0 l S", line = "line(0 0, 1 0)";
    std::string withReturns = pdfPage(stroke);
    std::ranges::replace(withReturns, '\n', '\r');
    // A stream's length may be reached through two references, here 5 to 6 to the number 13, which
    // is the exact length of the stroke. The cross-reference table may start at object 1, and of
    // two trailers the last one counts. Contents given as an array are accepted but draw nothing,
    // as does a file that ends right after its set-up.
    const std::pair<std::string, std::string> cases[] = {
        {withReturns, line},
        {pdfOfContents({"<</Length 5 0 R>>stream\r\n" + stroke + "endstream", "6 0 R", "13"}), line},
        {replaced(pdfPage(stroke), "xref\n0 5\n0000000000 65535 f ", "xref\n1 4"), line},
        {replaced(pdfPage(stroke), "trailer", "trailer\n<<>>\nstartxref\n0\ntrailer"), line},
        {pdfOfContents({"[5 0 R]", streamObject(stroke)}), ""},
        {pdfOfObjects({"<</Pages<</Kids[<</Type/Pages/Kids[]>>]>>>>"}), ""},
        {"%!PS\r%%EndSetup\r" + stroke, line},
        {"%!PS\r\n%%EndSetup", ""},
    };
    for (const auto& [file, drawing] : cases) EXPECT_EQ(drawingOf(file), drawing) << file;
}

// A file of the classic form as it came from a Macintosh: a prolog and a set-up of its own, carriage returns,
// and a trailer that runs more PostScript.
constexpr std::string_view kClassicFile = R"(%!PS-Adobe-2.0 EPSF-1.2
%%Creator:Adobe Illustrator(TM) 3.2
%%Title:(part.ai)
%%DocumentProcSets:Adobe_Illustrator_1.1 0 0
%%DocumentFonts:Helvetica
%%BoundingBox:99 199 301 351
%%TemplateBox:306 396 306 396
%%EndComments
%%BeginProcSet:Adobe_Illustrator_1.1 0 0
/Adobe_Illustrator_1.1 75 dict dup begin
/_ null def /m { moveto } def /l { lineto } def (%%EndSetup in a string) pop
currentdict readonly pop end
%%EndProcSet
%%EndProlog
%%BeginSetup
Adobe_Illustrator_1.1 begin
n
%%BeginEncoding:_Helvetica Helvetica
[
39/quotesingle 96/grave 128/Adieresis/Aring
/_Helvetica/Helvetica 0 0 1 TZ
%%EndEncoding
%%EndSetup
0 O
0 g
0 R
0 G
0 i 0 J 0 j 1 w 4 M []0 d
%AI3_Note:
0 D
*u
100 200 m
300 200 l
300 350 l
100 350 l
100 200 l
f
150 250 m
150 300 L
250 300 L
250 250 L
f
*U
u
0.5 0 0.25 0 K
2 w
110 210 m
150 260 200 260 290 210 c
S
U
0 To
1 0 0 1 120 320 0 Tp
TP
0 Tr
0 O
0 g
/_Helvetica 12 9.5 -2.5 Tf
0 Ts
100 100 Tz
0 Tt
0 TA
0 0 5 TC
100 100 200 TW
0 0 0 Ti
0 Ta
0 Tq
0 0 Tl
0 Tc
0 Tw
(Label) Tx
(\r) TX
TO
%%PageTrailer
gsave annotatepage grestore showpage
%%Trailer
Adobe_Illustrator_1.1 /terminate get exec
%%EOF
)";

// The %%EndSetup within a string of the prolog must not be taken for the end of the set-up. The
// two paths between *u and *U give one fill and one clump, the group gives the second clump, and
// the (\r) after the label adds no text object.
TEST_F(Files, AClassicFileLiesWithinItsBoundingBox) {
    std::string file(kClassicFile);
    std::ranges::replace(file, '\n', '\r');
    Bounds declared{};
    // The 14 skips the characters of "%%BoundingBox:" itself, so the scan starts at the first
    // number.
    std::sscanf(file.c_str() + file.find("%%BoundingBox:") + 14, "%lf %lf %lf %lf", &declared.min.x,
                &declared.min.y, &declared.max.x, &declared.max.y);
    std::optional<Bounds> extent;
    std::vector<std::string> kinds;
    for (ObjectHeader* object : objectsOf(file)) {
        for (const char* kind : {"fill", "clump", "textEd"})
            if (hostIsObjectOfClass(object, kind)) kinds.emplace_back(kind);
        // A text is counted among the kinds, but its box is left out of the extent.
        if (hostIsObjectOfClass(object, "textEd")) continue;
        const Bounds box = boundsOf(object);
        // The extent starts from the first box, because an empty one at the origin would always
        // take in 0 0.
        if (!extent) extent = box;
        extend(*extent, box);
    }
    EXPECT_THAT(kinds, testing::ElementsAre("fill", "clump", "clump", "textEd"));
    ASSERT_TRUE(extent);
    // The declared box is 99 199 301 351 and the paths reach from 100 200 to 300 350, so each side
    // may differ by one point. The factor 72 turns the drawing's inches into points.
    const Vec3 corners[][2] = {{extent->min * 72, declared.min}, {extent->max * 72, declared.max}};
    for (const auto& [imported, stated] : corners)
        for (int axis = 0; axis < 2; ++axis) EXPECT_NEAR(imported[axis], stated[axis], 1) << axis;
}

// Many of the cases change one thing in a sound file and expect the exact message. That nothing is
// left behind is checked in callHandler and refusalOfPath, through the host's unfinished work and
// the missing list.
TEST_F(Files, RefusalsLeaveNothingBehind) {
    // This begins two groups, strokes a line and fills a circle, so a failure after it meets
    // finished objects and open groups that have to be given up.
    const std::string made = "u u 0 0 m 1 0 l S " + kCircle + " f ", page = pdfPage("S");
    const std::string unresolved = "cannot deference indirect object", badId = "itemid is invalid";
    // The data stays the same while the entry varies, so it is the length alone that decides how
    // the stream is refused.
    const auto withLength = [](const std::string& length) {
        return "<<" + length + ">>stream\nS\nendstream";
    };
    // Objects that refer to each other, or a length that refers to itself, must end in a refusal
    // and not in an endless search. A table of 0 4 leaves out object 4, which the page still
    // needs. In the case of /F4 the new text is as long as the old, 15 characters, so the offsets
    // in the table stay true and only the font entry is wrong. A length of 0 is refused like a
    // missing one, and 1.0 is no integer although it is whole.
    const std::pair<std::string, std::string> cases[] = {
        {"%PDF\ntrailer\n", "cannot find trailer"},
        {replaced(page, "trailer\n", "trailer "), "cannot find trailer"},
        {replaced(page, "startxref", "startxref startxref"), "expected int"},
        {replaced(page, "startxref", "1 startxref"), "expected dictionary"},
        {replaced(page, "startxref\n", "startxref\n-"), "premature EOF"},
        {replaced(page, "xref\n0 5", "xref\n0 500"), "premature EOF"},
        {replaced(page, "xref\n0 5", "xref\n-1 5"), badId},
        {replaced(page, "xref\n0 5", "xref\n0 2000000000"), badId},
        {replaced(page, "xref\n0 5", "xref\n0 4"), badId},
        {replaced(page, "/Root 1", "/Root 0"), badId},
        {replaced(page, "00000 n", "00000 f"), unresolved},
        {replaced(page, "65535 f \n", "65535 f \n\n"), unresolved},
        {replaced(page, "/Root", "/Boot"), "format error: no root element"},
        {pdfOfObjects({"<<>>"}), "format error: no /Pages element"},
        {pdfOfObjects({"<</Pages<</Kids 1>>>>"}), "format error: no /Kids element"},
        {pdfOfObjects({"<</Pages<</Kids[]>>>>"}), "format error: no /Page1 element"},
        {pdfOfObjects({""}), "reference to NULL object"},
        {pdfOfObjects({"2 0 R", "1 0 R"}), unresolved},
        {pdfOfContents({withLength("/Length 4 0 R")}), unresolved},
        {pdfOfContents({withLength("/Length 5 0 R"), "5 0 R"}), unresolved},
        {pdfOfContents({withLength("")}), "stream bas bad length"},
        {pdfOfContents({withLength("/Length 0")}), "stream bas bad length"},
        {pdfOfContents({withLength("/Length 1.0")}), "expected int"},
        {pdfOfContents({withLength("/Length 2000000000")}), "premature EOF"},
        {pdfOfContents({streamObject("S", "/Filter/LZWDecode")}), "unknown filter type"},
        {pdfOfContents({streamObject("S", "/Filter 5 0 R"), "/FlateDecode"}), "unknown filter type"},
        {pdfOfContents({streamObject("S", "/Filter/FlateDecode")}), "format error: stream data corrupted"},
        {pdfPage(made + "h"), "index out of range"},
        {pdfPage("1 m"), "expected number"},
        {pdfPage("1 /A m"), "expected number"},
        {pdfPage("1 2 cm"), "expected number"},
        {pdfPage("J"), "expected int"},
        {pdfPage("Tj"), "expected name/string"},
        {pdfPage("(A) gs"), "format error: expected name"},
        {pdfPage("ET"), "format error: expected mark"},
        {pdfPage("/Layer <<>> BDC"), "expected name/string"},
        {pdfPage("/F9 1 Tf"), "no font resource"},
        {replaced(pdfPage("/F4 1 Tf"), "/F3<</Type/Font", "/F4 7/F3<<     "), "expected dictionary"},
        {pdfPage("(a) '"), "unknown character"},
        {"%!PS\n%%EndSetup \n", "cannot find data section"},
        {illustratorFile(made + "LB"), "format error: expected mark"},
        {illustratorFile(made + "[/A] 0 d"), "expected float"},
    };
    for (const auto& [file, message] : cases) EXPECT_EQ(refusalOf(file), message) << file;
}

TEST_F(Files, RefusalsBeforeAnyReader) {
    // Each file that fileWith writes in a test has the same path, so this one stands in the
    // messages for the later contents too. The %1 in the other name must come out in the message
    // as it is, not be filled in as a placeholder.
    const std::string path = fileWith(""), missing = scratchFile("missing%1.ai");
    EXPECT_EQ(refusalOf(""), path + ": unknown format []");
    // The message quotes at most the first four characters of the file.
    EXPECT_EQ(refusalOf("%!Post"), path + ": unknown format [%!Po]");
    EXPECT_EQ(refusalOfPath(missing), missing + ": can't open file");
    // Without a document the same missing file gives another message, so the document is asked for
    // before the file is opened.
    standin::closeDocument();
    EXPECT_EQ(refusalOfPath(missing), "can't access current document");
}

TEST_F(Files, LackOfMemoryLeavesNothingBehind) {
    // The file is written outside the callback, so only the import itself meets the failures. It
    // holds a group, arcs, a spline, a fill and a text of two lines, to reach many kinds of
    // allocation.
    const std::string path =
        fileWith(illustratorFile("u " + kCircle + " 1 2 3 4 5 9 c b 0 To (a\\rb) Tx TO U"));
    withEachAllocationFailing([&] {
        const auto [status, list] = callHandler(path);
        // The group encloses everything, so success means exactly one object. A failed import must
        // hand over none, never a part of the drawing.
        EXPECT_EQ(membersOf(list.get()).size(), status == 0 ? 1 : 0);
    });
}

} // namespace
