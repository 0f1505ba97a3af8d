// Whole files: their encodings and structure, and those that are refused.
#include "tests/illustrator_import/fixture.h"
#include "tests/illustrator_import/reference_page.h"

namespace {

using Files = ImportTest;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.rfind(from), from.size(), to);
}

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

TEST_F(Files, RefusalsLeaveNothingBehind) {
    const std::string made = "u u 0 0 m 1 0 l S " + kCircle + " f ", page = pdfPage("S");
    const std::string unresolved = "cannot deference indirect object", badId = "itemid is invalid";
    const auto withLength = [](const std::string& length) {
        return "<<" + length + ">>stream\nS\nendstream";
    };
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
    const std::string path = fileWith(""), missing = scratchFile("missing%1.ai");
    EXPECT_EQ(refusalOf(""), path + ": unknown format []");
    EXPECT_EQ(refusalOf("%!Post"), path + ": unknown format [%!Po]");
    EXPECT_EQ(refusalOfPath(missing), missing + ": can't open file");
    standin::closeDocument();
    EXPECT_EQ(refusalOfPath(missing), "can't access current document");
}

TEST_F(Files, LackOfMemoryLeavesNothingBehind) {
    const std::string path =
        fileWith(illustratorFile("u " + kCircle + " 1 2 3 4 5 9 c b 0 To (a\\rb) Tx TO U"));
    withEachAllocationFailing([&] {
        const auto [status, list] = callHandler(path);
        EXPECT_EQ(membersOf(list.get()).size(), status == 0 ? 1 : 0);
    });
}

} // namespace
