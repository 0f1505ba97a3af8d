// Records, parameters, units, the pass and its log, and files that are damaged.
#include "host/shapes.h"
#include "iges/numbers.h"
#include "iges/object_setup.h"
#include "iges/wentrix.h"
#include "tests/iges/fixture.h"

namespace {

// Writes IGES text from a small model, sometimes damages it, imports it and compares what comes
// out. Three results are checked together: the objects, the verdict read from the log, which names
// failed entity types and gives done/total, and the alerts shown to the user. Alerts pile up over
// several imports until takeAlerts() hands them over, so a test that loops has to take them at
// each turn or expect their sum at the end. The last tests cut the file short, stop the import at
// its polls and make allocations fail.
class Reader : public IgesTest {};

const std::string kCannotRead = "Error in Opening/Reading IGES File";

// Changes the first match and no other. When the pattern is absent, find gives npos and replace
// throws std::out_of_range, so a test whose pattern has gone from the text fails instead of
// running on an undamaged file.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    return text.replace(text.find(from), from.size(), to);
}

// A little of everything, with each entity ahead of those that use it.
Model sampler() {
    // This makes seven objects from eight counted entities, as the drawing at the end is counted
    // but gives no object of its own. Adding an entity here changes the totals that the
    // geometry-only and cut-file tests expect.
    Model model;
    const int view = model.view(2, model.matrix(rotationMatrix({0, 0, 1}, 0.25)));
    model.arc({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {.view = view, .level = 3});
    model.spline(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    model.trimmed(model.plane(4), model.polygon({{1, 1, 0}, {3, 1, 0}, {2, 3, 0}}));
    model.instance(model.subfigure({model.line({}, {1, 1, 1}, kMember)}), {5, 0, 0}, 2);
    model.add(210, {model.note(Model::string("label", {}, 1)), 1, model.leader({{}, {9, 9, 0}})});
    model.linearDimension(model.note(Model::string("8", {4, 5, 0}, 1)), {}, {8, 0, 0}, {0, 5, 0}, {8, 5, 0});
    model.add(230, {model.polygon({{}, {1, 0, 0}, {0, 1, 0}}), 19, 0, 0, 0, 1, 0, 0});
    model.drawing({view, 10, 10});
    return model;
}

TEST(Numbers, AreReadInEveryNotation) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Values are compared exactly, so rounding matters: 1 followed by 60 zeros and E-60 must give
    // 1, not a neighbour of it. Blanks inside a number are dropped, so " 1 2.5 d-1" is 12.5 / 10 =
    // 1.25. An exponent out of range gives 0 or infinity, while malformed text gives no value.
    const std::pair<std::string, std::optional<double>> reals[] = {{"1.5D2", 150},
                                                                   {"1.5E+2", 150},
                                                                   {"+150.", 150},
                                                                   {"-.5", -0.5},
                                                                   {" 1 2.5 d-1", 1.25},
                                                                   {"", 0},
                                                                   {"0.001e3", 1},
                                                                   {"0.1", 0.1},
                                                                   {"0.99999999999999989", 1 - 0x1p-53},
                                                                   {"1E-99999999999", 0},
                                                                   {"1E99999999999", kInfinity},
                                                                   {"1" + std::string(60, '0') + "E-60", 1},
                                                                   {"1.2.3", std::nullopt},
                                                                   {"1-2", std::nullopt},
                                                                   {"1E2.0", std::nullopt}};
    for (const auto& [text, value] : reals) EXPECT_EQ(iges::igesParseReal(text), value) << text;

    // Integers differ from reals at the edges: a blank field gives no value where an empty real
    // gives 0, and too many digits stop at INT_MAX. Other letters are passed over and a minus may
    // follow the digits, so "D 1 2-" is -12.
    const std::pair<const char*, std::optional<int>> integers[] = {
        {"  -12", -12}, {"D 1 2-", -12}, {"99999999999999999999999", INT_MAX}, {"  ", std::nullopt}};
    for (const auto& [text, value] : integers) EXPECT_EQ(iges::igesParseInt(text), value) << text;
}

TEST_F(Reader, EveryDialectGivesTheSameObjects) {
    constexpr int kLines = 1700; // so that both indexes have several blocks
    Model model;
    const int shift = model.matrix(translationMatrix({0, 0, 7}));
    // Pointers go up by two, as an entity takes two directory records. With the matrix at 1 the
    // composite is at 3, the lines run from 5 to 3403 and the member lands at 3 + 2 + 3400 = 3405,
    // so the composite points far ahead of itself.
    const int farMember = model.next() + 2 + 2 * kLines;
    model.composite({farMember}, {});
    for (int i = 0; i < kLines; ++i) model.line({i / 3.0, 1e-7, -2.5}, {i * 1e5, 0, 0}, {.matrix = shift});
    model.line({1, 2, 3}, {}, kMember);
    // The text holds the delimiters of the dialects below and something that looks like another
    // string, so it must be read by its count. Its 82 characters also exceed the 64 parameter
    // columns of a record, so it runs on into the next.
    model.note(Model::string("a,b;c/d#e 3H" + std::string(70, 'x'), {}, 1), {});

    for (const Dialect& dialect : {Dialect{"\n"}, Dialect{"\r", '/', '#'}, Dialect{"\r\n", ',', '#', 'D'},
                                   Dialect{"\n\r", '/', ';', 'd', true}, Dialect{"", ',', ';', 'E', true}}) {
        SCOPED_TRACE(testing::PrintToString(dialect.lineEnd));
        const Objects objects = importText(model.text(dialect));
        // The two extra objects are the member line, which comes first because its composite does,
        // and the note. The matrix and the member are not counted on their own, which is why the
        // total is 1702.
        ASSERT_EQ(objects.size(), kLines + 2u);
        EXPECT_TRUE(runs(objects.front(), {1, 2, 3}, {}));
        for (int i = 0; i < kLines; ++i)
            ASSERT_TRUE(runs(objects[1 + i], {i / 3.0, 1e-7, 4.5}, {i * 1e5, 0, 7}));
        EXPECT_EQ(charsOf(objects.back()), "a,b;c/d#e 3H" + std::string(70, 'x'));
        EXPECT_EQ(verdict(), "1702/1702");
        EXPECT_THAT(takeAlerts(), IsEmpty());
    }
}

TEST_F(Reader, UnitsAreConvertedToThoseOfTheDrawing) {
    // The length is given in file units. For code 4, a length of 1 is 12 inches or 304.8
    // millimetres. Code 3 is left unscaled, so 5 stays 5 in both kinds of drawing.
    const struct {
        int unit;
        double length, inches, millimetres;
    } cases[] = {{1, 1, 1, 25.4}, {2, 25.4, 1, 25.4}, {6, 0.0254, 1, 25.4}, {4, 1, 12, 304.8}, {3, 5, 5, 5}};
    for (const auto& c : cases) {
        for (const bool metric : {false, true}) {
            useMillimetres(metric);
            Model model;
            model.unit = c.unit;
            model.line({}, {c.length, 0, 0});
            // The place of a text is checked apart from the line, since it must be scaled as well
            // as the geometry.
            model.note(Model::string("A", {c.length, 0, 0}, 0.01), {});
            const Objects objects = import(model);
            const Vec3 end{metric ? c.millimetres : c.inches, 0, 0};
            EXPECT_TRUE(runs(objects.at(0), {}, end, 1e-6)) << c.unit;
            EXPECT_TRUE(isNear(baselineStartOf(objects.at(1)), end, 1e-5)) << c.unit;
        }
    }
}

TEST_F(Reader, ColourDashAndWidthComeFromTheDirectory) {
    // In the second row the width is in proportion, 3 * 0.5 / 10 = 0.15. The first and third rows
    // do not follow that rule: 2 * 9 / 4 = 4.5 and 50 would be far too wide, and 0.3175 and 1.27
    // are expected. Colour 300 comes back as 44, which is 256 less, and -7 falls back to 0 for
    // both colour and dash.
    const struct {
        const char* system;
        int gradations;
        double widestLine;
        Entry entry;
        int color, dash;
        double width;
    } cases[] = {
        {"any", 4, 9, {.color = 2, .lineFont = 2, .lineWeight = 2}, 1, 5, 2 * 0.00625 * 25.4},
        {"any", 10, 0.5, {.color = 300, .lineFont = 4, .lineWeight = 3}, 44, 4, 0.15},
        {"any", 10, 50, {.color = -7, .lineFont = -7, .lineWeight = 10}, 0, 0, 1.27},
        {"The CIDAS system", 1, 0, {.color = 1}, 51, 0, 0},
        {"MacBRAVO! Detailer 2", 10, 0.1, {.color = 4, .lineWeight = 1}, 5, 0, 0.127},
    };
    useMillimetres();
    for (const auto& c : cases) {
        Model model;
        model.unit = Model::kMillimetres;
        model.system = c.system;
        model.gradations = c.gradations;
        model.widestLine = c.widestLine;
        model.line({}, {1, 0, 0}, c.entry);
        const ObjectHeader* line = import(model).at(0);
        EXPECT_EQ(line->color, c.color);
        EXPECT_EQ(line->dashPattern(), c.dash);
        EXPECT_NEAR(line->lineWidth, c.width, 1e-6);
    }
}

TEST_F(Reader, ThePassSkipsCountsAndShowsProgress) {
    Model model;
    model.line({}, {1, 0, 0});
    model.line({}, {2, 0, 0}, {.blanked = true});
    model.line({}, {3, 0, 0}, kMember);
    model.add(116, {1, 2, 3});
    model.add(220, {0, 0, 0});
    EXPECT_EQ(import(model).size(), 1u);
    // Five entities go in but the total is three, so skipped ones are outside the count. The point
    // has a type that is not converted: it stays in the total and is named, but is not done.
    EXPECT_EQ(verdict(), "unknown 116, 2/3");
    // Progress goes by all five entities, skipped or not, in steps of 20. Other values may be
    // reported in between.
    EXPECT_THAT(standin::reports().progress, testing::IsSupersetOf({20, 40, 60, 80, 100}));
}

TEST_F(Reader, GeometryOnlyLeavesAnnotationOutSilently) {
    Model model = sampler();
    // These two raise the total from the sampler's 8 to 10 but add no object. What the mode leaves
    // out counts as done, so the verdict shows no fault.
    model.add(106, {1, 2, 0, 0, 0, 1, 1}, {.form = 11});
    model.leader({{}, {9, 0, 0}}, {.form = 4});
    const Objects objects = import(model, kIgesGeometryOnly);
    EXPECT_EQ(objects.size(), 4u);
    EXPECT_EQ(ofClass(objects, "line").size(), 1u);
    EXPECT_EQ(verdict(), "10/10");
}

TEST_F(Reader, AFileThatIsNoIgesIsRefused) {
    const std::string sound = sampler().text();
    // The patterns aim at the section letter and number that end a record. A changed letter, a
    // short extra record and an empty line each break the layout in another place, and a model
    // without entities has no directory at all.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Not a Valid IGES File (No Start section) !!!"},
        {replaced(sound, "S      1", "C      1"), "Not a Valid IGES File (No Start section) !!!"},
        {replaced(sound, "D      3", "X      3"), "IGES File:Bad Section Identifier"},
        {replaced(sound, "D      3\n", "D      3\n 110\n"), "IGES File:Bad Section Identifier"},
        {Model().text(), "[igesIn:fptrSet] IGES file is missing Directory Entry section."},
        {replaced(sound, "D      4\n", "D      4\n\n"),
         "[igesIn:fptrSet] IGES file is missing Parameter Data section."},
    };
    for (const auto& [text, complaint] : cases) {
        EXPECT_THAT(importText(text), IsEmpty());
        const std::vector<std::string> alerts = takeAlerts();
        // The particular complaint comes first and the general one last. Others may stand between
        // them, so the count is not fixed.
        ASSERT_GE(alerts.size(), 2u) << complaint;
        EXPECT_EQ(alerts.front(), complaint);
        EXPECT_EQ(alerts.back(), kCannotRead);
    }
    // A file that cannot be opened has no particular complaint, so the general one stands alone.
    EXPECT_THAT(importFile(scratchFile("missing.igs")), IsEmpty());
    EXPECT_THAT(takeAlerts(), ElementsAre(kCannotRead));
}

TEST_F(Reader, SmallFlawsDoNotStopIt) {
    Model model;
    model.unit = Model::kMillimetres;
    model.line({}, {25.4, 0, 0});
    const std::string sound = model.text({"\r\n"});
    // The length tells whether the unit was read: 25.4 millimetres become 1 inch, while 25.4 means
    // that the global section was dropped and the number was taken as it stands.
    const auto lengthFrom = [&](const std::string& text) { return pointAt(importText(text).at(0), 1).x; };

    // A wrong sequence number goes to the debug log and nowhere else, and the record is still
    // used.
    EXPECT_NEAR(lengthFrom(replaced(sound, "D      2", "D      9")), 1, 1e-6);
    EXPECT_THAT(standin::reports().debugLog, HasSubstr("Error: nSeqRead:9 nDEline:2\n"));
    // Both patterns have six characters, so the record keeps its length. The string now claims 99
    // characters and runs past the end of its section.
    EXPECT_NEAR(lengthFrom(replaced(sound, "4Hunit", "99Hnit")), 1, 1e-6)
        << "the unit was read before the section ran out";
    EXPECT_EQ(lengthFrom(replaced(sound, ",,4Hpart", "?,4Hpart")), 25.4) << "the section is not read";
    EXPECT_THAT(takeAlerts(), IsEmpty());
    // One record loses half of its line end while the others keep theirs. This is the flaw in this
    // test that does raise an alert, yet the line is still read.
    EXPECT_NEAR(lengthFrom(replaced(sound, "D      1\r\n", "D      1\r")), 1, 1e-6);
    EXPECT_THAT(takeAlerts(), testing::Contains("Bad Line Feed"));
}

TEST_F(Reader, TheRestOfAnOverlongFieldIsSkipped) {
    Model model;
    // The string has 325 characters and 320 are kept. The five cut off look like fields and an end
    // of record, so if they were not skipped, the text "next" would be read from the wrong place.
    model.note(Model::string(std::string(320, 'a') + ",1,2;", {}, 1) + Model::string("next", {}, 1), {});
    // The number is far longer than its value needs. It must still give 1 and leave the reader at
    // the 2 after it, and it raises no alert.
    model.add(110, {Raw{"1." + std::string(400, '0')}, 2, 3, 4, 5, 6});
    const Objects objects = import(model);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(charsOf(objects[0]), std::string(320, 'a'));
    EXPECT_EQ(charsOf(objects[1]), "next");
    EXPECT_TRUE(runs(objects[2], {1, 2, 3}, {4, 5, 6}));
    EXPECT_THAT(takeAlerts(), ElementsAre("String exceeds buffer size"));
}

TEST_F(Reader, ADamagedEntityIsLoggedAndThePassGoesOn) {
    // As a count, kHuge fits an int but twice its value does not, so sizes worked out from it can
    // overflow. Each damaged entity is the first in its model, so pointer 1 is the entity itself.
    constexpr int kHuge = 2'000'000'000, kSelf = 1;
    // These are the sound parts of a bilinear patch: one knot span from 0 to 1 and the four
    // corners of a unit square. The rows below spoil one thing around them, such as a weight of -1
    // or 0, or knots that go down or have no length.
    const Fields knots{0, 0, 1, 1}, net = Fields{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const struct {
        int type;
        Fields fields;
        Entry entry;
        // How many objects the damaged entity still yields. A line with the malformed number 1.2.3
        // is made and logged as an error too, while one with 1E999 is not made.
        std::size_t objects;
    } cases[] = {
        {110, {Raw{"1E999"}}, {}, 0},
        {110, {Raw{"1.2.3"}, 0, 0, 1}, {}, 1},
        {110, {0, 0, 0, 1}, {.matrix = kSelf}, 1},
        {102, {2, kSelf, 999}, {}, 0},
        {106, {1, kHuge, 0, 1, 1}, {.form = 11}, 0},
        {106, {2, 9, 1, 1, 1, 2, 2, 2}, {.form = 12}, 0},
        {106, {1, -1, 0}, {.form = 11}, 0},
        {106, {1, 2, 0, 0, 0, 1, 1}, {.form = 20}, 0},
        {104, {1, 2, 1, 1, 0, 0, 0, 0, 0, -1, 0}, {}, 0},
        {112, {3, 2, 3, 3001}, {}, 0},
        // A segment whose curve would lie beyond the range of doubles.
        {112, {3, 2, 3, 1, 0, 1, Raw{"1.7E308"}, Raw{"1.7E308"}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 0},
        {126, Fields{1, 1, 0, 0, 0, 0} + knots + Fields{1, -1} + net, {}, 0},
        {126, Fields{1, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1} + net, {}, 0},
        {128, {kHuge, kHuge, 3, 3, 0, 0, 1, 0, 0, 0}, {}, 0},
        {128, Fields{1, 1, 1, 1, 0, 0, 0, 0, 0} + knots + knots + Fields{1, 0, 1, 1} + net, {}, 0},
        {128, Fields{1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0} + knots + Fields{1, 1, 1, 1} + net, {}, 0},
        {144, {3, 0, -5, 0}, {}, 0},
        {210, {999, 1, 3}, {}, 0},
        {212, {kHuge, 1, 1}, {}, 0},
        {228, {0, 2, kSelf, 3, 0}, {}, 1},
        {228, {0, -1}, {}, 0},
        {408, {kSelf, 0, 0, 0}, {}, 0},
    };
    for (const auto& c : cases) {
        Model model;
        model.add(c.type, c.fields, c.entry);
        model.line({}, {1, 0, 0});
        SCOPED_TRACE(model.text());
        // The extra object is the sound line after the damaged entity, which shows that the pass
        // went on.
        EXPECT_EQ(import(model).size(), c.objects + 1);
        EXPECT_EQ(verdict(), "error " + std::to_string(c.type) + ", 1/2");
    }
    // The alerts of all the cases together: the row with 3001 segments raises this one, and the
    // others reach the log without disturbing the user.
    EXPECT_THAT(takeAlerts(), ElementsAre("Too Many Spline Segments"));
}

TEST_F(Reader, EveryEntityUnderADamagedMatrixIsLogged) {
    Model model;
    // The malformed number is the shift along x. It is read as 0 while the shift of 5 along y
    // still holds, so the second line runs from (0, 5, 0) to (2, 5, 0).
    const Entry placed{.matrix = model.add(124, {1, 0, 0, Raw{"1.2.3"}, 0, 1, 0, 5, 0, 0, 1, 0})};
    model.line({}, {1, 0, 0}, placed);
    model.line({}, {2, 0, 0}, placed);
    EXPECT_TRUE(runs(import(model).at(1), {0, 5, 0}, {2, 5, 0}));
    // Both lines share one matrix, and its fault must be charged to the second as well as the
    // first.
    EXPECT_EQ(verdict(), "error 110, error 110, 0/2");
}

// An object that its matrix would carry beyond the range of doubles is left out, not left where it was.
TEST_F(Reader, AnObjectThatCannotBePlacedIsLoggedAndLeftOut) {
    Model model;
    // 1e10 * 1e300 is beyond the largest double, about 1.8e308, while 1 * 1e300 is within it. So
    // one matrix fails for the first line and works for the second.
    const Entry far{.matrix = model.matrix(scalingMatrix({1e300, 1e300, 1e300}))};
    model.line({}, {1e10, 0, 0}, far);
    model.line({}, {1, 0, 0}, far);
    const std::vector<ObjectHeader*> objects = import(model);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_TRUE(runs(objects[0], {}, {1e300, 0, 0}));
    EXPECT_EQ(verdict(), "error 110, 1/2");
}

// A line whose class answers a transform with a replacement and a failure both, as the host allows a class
// to: the host has then destroyed the line, and the replacement is the one left to let go of.
ClassId replacingRefuserClass() {
    // The class is registered once. Its callback calls this function again to find the parent, so
    // it must not run before the registration has returned: entering a static's initialiser again
    // is undefined.
    static const ClassId id = hostRegisterClass(
        "replref", hostClassIdByName("line"),
        [](ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
            if (message != CM_TRANSFORM)
                return hostSendClassMessage(hostParentClassId(replacingRefuserClass()), message, object, a, b,
                                            c);
            *b.as<ObjectHeader*>() = hostMakeLineObject({}, {2, 0, 0});
            // A result other than 0 reports failure, although the caller's pointer already holds
            // the new line.
            return 1;
        },
        0);
    return id;
}

TEST_F(Reader, AnObjectThatItsClassReplacesYetCannotPlaceIsLeftOutWhole) {
    Model model;
    model.line({}, {1, 0, 0});
    // The file is needed to build an Import. The line under test is made by hand below, because no
    // file can ask for the special class.
    const std::string path = scratchFile("one_line.igs");
    ASSERT_TRUE(writeFile(path.c_str(), bytesOf(model.text())));
    iges::IgesFile file;
    ASSERT_TRUE(file.igesReadFile(path.c_str()));
    iges::Import import(file, false);
    const iges::TransformScope doubled(import.destination.transforms,
                                       iges::Placement{.isInstance = true, .scale = 2});

    ObjectHeader* line = hostMakeLineObject({}, {1, 0, 0});
    // From here on, messages to this line reach the callback above, so the scale of 2 meets the
    // refusal.
    line->classId = replacingRefuserClass();
    GroupList added;
    EXPECT_THAT(iges::ksetup(import, line, {}), IsEmpty());
    EXPECT_TRUE(import.lostContent);
    // The list is released and then owned here. It must be empty: neither the dead line nor its
    // replacement may be left in it.
    const Owned<ObjectList> list(added.release());
    EXPECT_TRUE(membersOf(list.get()).empty());
}

TEST_F(Reader, AFileCutAnywhereIsReported) {
    // Eighty columns and one line feed.
    constexpr std::size_t kRecord = 81;
    const std::string whole = sampler().text();
    ASSERT_EQ(importText(whole).size(), 7u);
    ASSERT_EQ(verdict(), "8/8");
    // At least the last two records are missing in every cut. Each length is tried at a record
    // boundary and again 40 characters into the next record.
    for (std::size_t size = 0; size < whole.size() - 2 * kRecord; size += kRecord) {
        for (const std::size_t more : {0, 40}) {
            importText(whole.substr(0, size + more));
            // Taking the alerts also clears them, so a cut is not excused by an alert from the one
            // before. A cut that raises none must show an error in the verdict.
            EXPECT_TRUE(!takeAlerts().empty() || verdict().starts_with("error")) << size + more;
        }
    }
}

TEST_F(Reader, TheUserCanStopItAtAnyPoll) {
    const std::string text = sampler().text();
    int polls = 0;
    // The condition asks for a break after so many polls and then imports. An import that was
    // stopped returns nothing and the loop moves the break one poll on. The first one to return
    // objects ran to its end before the break came.
    for (; standin::requestUserBreakAfter(polls), importText(text).empty(); ++polls) {
        ASSERT_THAT(takeAlerts(), ElementsAre("User Aborted"));
        EXPECT_EQ(verdict(), "");
        EXPECT_EQ(standin::unfinishedWork(), "");
        standin::endCommand();
    }
    // Without this the test could pass emptily: an import that never polled would succeed at once
    // and the body would not run.
    EXPECT_GT(polls, 30);
}

TEST_F(Reader, RunningOutOfMemoryLeavesNothingBehind) {
    const std::string text = sampler().text();
    // One import runs through first, so whatever is set up on first use exists before allocations
    // start to fail.
    importText(text);
    withEachAllocationFailing([&] { importText(text); });
}

} // namespace
