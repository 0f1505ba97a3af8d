// Values that an object cannot hold leave that object out, with a warning, and the rest of the file arrives;
// a lack of memory still ends the import.
#include "tests/illustrator_import/fixture.h"

namespace {

using RefusedValues = ImportTest;

const std::string kTextWarning = "A text holds a number that the drawing cannot hold, text left out.";
const std::string kCurveWarning = "A path holds a number that the drawing cannot hold, curve left out.";

std::string pointText(const std::string& operators) {
    return "0 To /_Plotter " + operators + " Tx TO 0 To /_Plotter 10 9 -3 Tf (b) Tx TO";
}

TEST_F(RefusedValues, LeaveTheirObjectOutAndTheRestArrives) {
    struct Case {
        std::string file, drawing;
        std::vector<std::string> warnings;
    };
    const std::string wide(60, 'a');
    const Case cases[] = {
        // Sizes and widths that a text cannot hold.
        {illustratorFile(pointText("1e39 9 -3 Tf (a)")), "text(b)", {kTextWarning}},
        {illustratorFile(pointText("-5 9 -3 Tf (a)")), "text(b)", {kTextWarning}},
        {illustratorFile(pointText("1e14 9 -3 Tf (" + wide + ')')), "text(b)", {kTextWarning}},
        {pdfPage("BT /F2 1e39 Tf (a) Tj ET BT /F2 10 Tf (b) Tj ET"), "text(b)", {kTextWarning}},
        {illustratorFile("1 To 1 0 0 1 0 0 0 Tp -1e20 0 m 1e20 0 l n TP /_Plotter 10 9 -3 Tf (a) Tx TO " +
                         pointText("10 9 -3 Tf (c)")),
         "text(c) text(b)",
         {kTextWarning}},
        // One warning for all the texts of a file.
        {illustratorFile(pointText("1e39 9 -3 Tf (a)") + ' ' + pointText("1e39 9 -3 Tf (a)")),
         "text(b) text(b)",
         {kTextWarning}},
        // A line width beyond a float, and the curves and fills that have it.
        {illustratorFile("1.7e308 w 0 0 m 1 0 l 1 1 l S 1 w 0 0 m 2 0 l S"),
         "line(0 0, 2 0)",
         {kCurveWarning}},
        {illustratorFile("1.7e308 w 0 0 m 9 0 l 9 9 l f 1 w 0 0 m 2 0 l S"),
         "line(0 0, 2 0)",
         {kCurveWarning}},
        {illustratorFile("1.7e308 w 0 To /_Plotter 10 9 -3 Tf (a) Tx TO 1 w 0 0 m 2 0 l S"),
         "line(0 0, 2 0)",
         {kTextWarning}},
        // Points beyond a float that a line holds, and an arc too large for one, which becomes a spline.
        {illustratorFile("0 0 m 1e39 0 l S -1e306 0 m 1e306 0 l S"),
         "line(0 0, 1e+39 0) line(-1e+306 0, 1e+306 0)",
         {}},
        {illustratorFile("1e200 0 m 1e200 5.5228475e199 5.5228475e199 1e200 0 1e200 c S"),
         "spline(1e+200 0, 0 1e+200)",
         {}},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.file.substr(expected.file.find("%%EndSetup") + 11, 120));
        const Warned imported = importWithWarnings(expected.file);
        EXPECT_EQ(imported.drawing, expected.drawing);
        EXPECT_EQ(imported.warnings, expected.warnings);
        for (ObjectHeader* object : imported.objects) EXPECT_TRUE(storesAndLoadsAlike(object));
    }
}

// Each import either fails as out of memory, with nothing made, or makes every object as it does with memory
// enough, style and all: also where memory runs out while a text takes its later lines.
TEST_F(RefusedValues, ALackOfMemoryStillEndsTheImport) {
    const std::string path = fileWith(illustratorFile(
        "0.5 w 1 0 0 Xa 0 To 1 0 0 1 5 5 0 Tp 2 Ta /_Plotter 10 9 -3 Tf (ab\\rcd\\ref) Tx TO 0 0 m 9 0 l S " +
        kCircle + " S 0 0 m 1 2 3 2 4 0 c S 0 0 m 9 0 l 9 9 l f"));
    const auto storedAll = [](const ObjectList* list) {
        std::vector<Bytes> stored;
        for (ObjectHeader* object : membersOf(list)) stored.push_back(storedBytes(object));
        return stored;
    };
    const std::vector<Bytes> whole = storedAll(callHandler(path).second.get());
    ASSERT_EQ(whole.size(), 6u);
    withEachAllocationFailing([&] {
        const auto [status, list] = callHandler(path);
        standin::failAllocationAfter(-1);
        const std::vector<std::string> alerts = std::exchange(standin::reports().alerts, {});
        if (status != 0) {
            EXPECT_FALSE(list);
            EXPECT_THAT(alerts, testing::Contains("AI Importer: std::bad_alloc"));
        } else {
            EXPECT_THAT(alerts, testing::IsEmpty());
            EXPECT_TRUE(storedAll(list.get()) == whole);
        }
    });
}

} // namespace
