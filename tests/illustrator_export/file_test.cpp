// The options, the settings file's templates, and the ways in which an export fails.
#include "common/draft_file.h"
#include "common/script_values.h"
#include "host/text_editing.h"
#include "illustrator/export/file_structure.h"
#include "illustrator/export/messages.h"
#include "tests/illustrator_export/annotated.h"

namespace {

class ExportOptionsTest : public ExportTest {};

TEST_F(ExportOptionsTest, OnlyNamesWithTheValueTrueCount) {
    // The unit is the inch here, so (1, 0) is written as 72 0. The two L lines follow each other
    // directly only if the lines were joined, since otherwise an m stands between them.
    outputOf("[0 0] [1 0] aLine aInsert [1 0] [1 1] aLine aInsert");
    insert(makeText("word", 0.2));
    insert(makeBalloon(0));
    // The columns are chains, texts and annotations. In the third case the number 1 is not the
    // value true, and the string (extext) is not a name, so only exMeztor counts.
    const std::tuple<const char*, bool, bool, bool> cases[] = {
        {"", false, false, false},
        {"/chain true /done true /other 3", true, false, false},
        {"/chain 1 (extext) true /exMeztor true", false, false, true},
        {"/ok true /extext true /exMeztor false", false, true, false},
    };
    for (const auto& [options, chains, hasTexts, hasAnnotations] : cases) {
        const std::string text = exportedText(options);
        // A bool compared with a count means exactly once or not at all. Courier comes only from
        // the balloon's second text, while Helvetica is listed once whatever the options are.
        EXPECT_EQ(countOf(text, "72 0 L\n72 72 L\n"), chains) << options;
        EXPECT_EQ(countOf(text, "(word)"), hasTexts) << options;
        EXPECT_EQ(countOf(text, "(item)"), hasAnnotations) << options;
        EXPECT_EQ(countOf(text, "%%IncludeFont: Courier"), hasAnnotations) << options;
        EXPECT_EQ(countOf(text, "%%IncludeFont: Helvetica"), 1) << options;
    }
}

TEST_F(ExportOptionsTest, ACancelledOrMalformedAnswerWritesNoFile) {
    const std::string path = scratchFile("none.ai");
    // An ok that is false or no boolean cancels the export, which is no error. An answer that is
    // no array is a type error, and a name without a value makes the array's length wrong.
    const std::pair<std::string, int> cases[] = {{"[/ok false]", OP_OK},
                                                 {"[/ok 1]", OP_OK},
                                                 {"3", ERR_TYPE},
                                                 {"", ERR_TYPE},
                                                 {"[/ok]", ERR_ARRAY_LENGTH}};
    for (const auto& [answer, status] : cases) {
        // The procedure stands in for the dialog: what it leaves on the stack is the user's
        // answer.
        outputOf("/aGetKolvexOptions {" + answer + "} def");
        EXPECT_EQ(tryExport(path).status, status) << answer;
        EXPECT_FALSE(std::filesystem::exists(path)) << answer;
    }
    EXPECT_THAT(standin::reports().alerts, ElementsAre());
}

class ExportFailureTest : public ExportTest {};

TEST_F(ExportFailureTest, AFileThatCannotBeMadeOrFilledFails) {
    EXPECT_EQ(tryExport(scratchFile("missing/x.ai")).status, OP_FAILED);
#ifndef _WIN32
    // Opening /dev/full succeeds and writing to it fails for want of space, so this reaches the
    // failure of a write, where the missing folder above reaches that of opening.
    std::filesystem::create_symlink("/dev/full", scratchFile("full.ai"));
    EXPECT_EQ(tryExport(scratchFile("full.ai")).status, OP_FAILED);
#endif
}

TEST_F(ExportFailureTest, WithoutADocumentTheUserIsTold) {
    standin::closeDocument();
    EXPECT_EQ(tryExport(scratchFile("x.ai")).status, 100);
    EXPECT_THAT(standin::reports().alerts, ElementsAre("Kolvex: Internal Error"));
}

TEST_F(ExportFailureTest, LackOfMemoryIsNoSuccess) {
    outputOf("[0 0] [1 0] aLine (s) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol "
             "[1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aInstance aFill aInsert");
    const std::string path = scratchFile("x.ai");
    withEachAllocationFailing([&] {
        // A complete file from an earlier round must not pass for the result of this one. A round
        // may fail or succeed; what is ruled out is a success whose file lacks its last line.
        std::filesystem::remove(path);
        EXPECT_TRUE(!tryExport(path) || contentOf(path).ends_with("%%EOF\n"));
    });
}

// Whatever stops an export, the file that was there stays as it was, and nothing is left beside it.
TEST_F(ExportFailureTest, AnExportThatStopsLeavesWhatWasThere) {
    const std::string path = scratchFile("x.ai");
    ASSERT_TRUE(writeFile(path.c_str(), bytesOf("before")));
    const std::string beside = path + ".1.draft"; // another program's file of a draft's sort of name
    ASSERT_TRUE(writeFile(beside.c_str(), bytesOf("other")));
    // The first line can be written. In the second, 5e36 inches are 3.6e38 points, more than the
    // largest float, about 3.4e38, so the export stops at a number that only the conversion to
    // points puts out of range.
    outputOf("[0 0] [1 1] aLine aInsert [0 0] [5e36 0] aLine aInsert");
    EXPECT_EQ(tryExport(path).status, MESSAGE_NUMBER_OUT_OF_RANGE);
    standin::closeDocument();
    EXPECT_EQ(tryExport(path).status, MESSAGE_INTERNAL_ERROR);
    EXPECT_EQ(contentOf(path), "before");
    EXPECT_EQ(contentOf(beside), "other");
    // The two entries are the old file and the other program's, so no draft is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                            std::filesystem::directory_iterator()),
              2);
    standin::reports().alerts.clear();
}

// A name is in the system's narrow character set from the draft to the file that it replaces, whatever its
// letters: the euro sign is 0x80 in the Western set.
TEST_F(ExportTest, ReplacesAFileWhoseNameGoesBeyondASCII) {
    // A hexadecimal escape takes in every hexadecimal digit that follows it, so the space after
    // \xE9 also ends that escape.
    const std::string path = scratchFile("caf\xE9 \x80.ai");
    ASSERT_TRUE(writeFile(path.c_str(), bytesOf("before")));
    outputOf("[0 0] [1 1] aLine aInsert");
    // The first round replaces the file made above, the second the export's own result.
    for (int time = 0; time < 2; ++time) {
        const standin::Outcome outcome = tryExport(path);
        EXPECT_TRUE(outcome) << outcome.message;
        EXPECT_TRUE(contentOf(path).ends_with("%%EOF\n"));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A device is written straight, for a reader may be waiting at it. A file is replaced only where a write
// straight to it would be allowed; either way nothing is left beside it.
TEST_F(ExportTest, WritesADeviceStraightAndAReadOnlyFileOnlyWhereItMayBeWritten) {
    namespace fs = std::filesystem;
    outputOf("[0 0] [1 1] aLine aInsert");
#ifdef _WIN32
    // Windows takes these names for devices in either case, with an extension or behind a folder.
    // For a device open() gives back the name itself, with no draft in between.
    for (const std::string device : {"NUL", "nul.ai", "Com1", R"(C:\x\lpt9.txt)", R"(\\.\pipe\no-reader)"}) {
        DraftFile draft(device);
        EXPECT_EQ(draft.open(), device);
    }
    DraftFile nul("NUL");
    ASSERT_EQ(nul.open(), "NUL");
    ASSERT_TRUE(File(std::fopen("NUL", "wb")));
    EXPECT_TRUE(nul.commit());
    // These only resemble device names: a letter too many, a number of two digits, or no number.
    // They are ordinary files, so open() must name a draft instead.
    for (const char* name : {"NULL", "nulls.ai", "COM10", "lpt.txt"}) {
        const std::string file = scratchFile(name);
        EXPECT_NE(DraftFile(file).open(), file) << name;
    }
    const std::string sink = "nul.ai";
#else
    const std::string sink = scratchFile("null.ai");
    fs::create_symlink("/dev/null", sink);
#endif
    const standin::Outcome written = tryExport(sink);
    EXPECT_TRUE(written) << written.message;
#ifndef _WIN32
    // The link has to go, or the count of entries at the end would be 2.
    fs::remove(sink);
#endif

    const std::string path = scratchFile("kept.ai");
    ASSERT_TRUE(writeFile(path.c_str(), bytesOf("before")));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // This is tried out rather than taken from the permissions, because a privileged user may
    // write to a read-only file. Opening for appending leaves the content as it is.
    const bool mayBeWritten = File(std::fopen(path.c_str(), "ab")) != nullptr;
    const standin::Outcome outcome = tryExport(path);
    EXPECT_EQ(bool(outcome), mayBeWritten) << outcome.message;
    EXPECT_EQ(contentOf(path) == "before", !mayBeWritten);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()),
              1);
    // Windows does not delete a read-only file, so the permission is given back.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
// A link stays a link, and the file that it names is written, also when there is none yet.
TEST_F(ExportTest, WritesTheFileThatALinkNames) {
    namespace fs = std::filesystem;
    outputOf("[0 0] [1 1] aLine aInsert");
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "a file" : "no file yet");
        const std::string target = scratchFile("target.ai"), link = scratchFile("link.ai");
        // The second round would otherwise find the target that the first one wrote, and could not
        // make its link again.
        fs::remove(target);
        fs::remove(link);
        if (named) {
            ASSERT_TRUE(writeFile(target.c_str(), bytesOf("before")));
        }
        // A relative target is resolved from the link's own folder, not from the working
        // directory.
        fs::create_symlink("target.ai", link);
        const standin::Outcome outcome = tryExport(link);
        EXPECT_TRUE(outcome) << outcome.message;
        // Renaming a draft onto the link itself would have put an ordinary file in its place.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(contentOf(target).ends_with("%%EOF\n"));
    }
}
#endif

class TemplateTest : public ExportTest {
protected:
    // Gives back what was written even when the export fails, so that a test can see how far it
    // came.
    std::string expand(std::string_view settings, int expectedStatus = 0) {
        EXPECT_TRUE(writeFile(settingsPath().c_str(), bytesOf(settings)));
        EXPECT_EQ(exportWith(settingsPath()), expectedStatus) << settings;
        return contentOf(scratchFile("out.ai"));
    }

    // Calls the writer directly, with settings of the test's choosing. The context gets bare
    // pointers to the file and the list, so it is declared after both and destroyed before them.
    // The file is closed on return, before expand() reads it.
    int exportWith(const std::optional<std::string>& settings) {
        ObjectList* all = nullptr;
        hostCollectObjects("all", &all);
        const Owned<ObjectList> objects(all);
        const File output(std::fopen(scratchFile("out.ai").c_str(), "wb"));
        kolvex::ExportContext context({.texts = true}, output.get(), objects.get());
        return kolvex::writeFile(context, settings);
    }

    std::string settingsPath() { return scratchFile("settings.INI"); }
};

TEST_F(TemplateTest, TheBoxIsRoundedOutwards) {
    constexpr std::string_view kBox =
        "+[Prolog]\n<:iXMin:> <:iYMin:> <:iXMax:> <:iYMax:> <:iXSize:> <:iYSize:>, "
        "<:fXMin:> <:fYMin:> <:fXMax:> <:fYMax:> <:fXSize:> <:fYSize:>, <:NumLayers:>";
    // Without objects the box is all zeros, and the Layer section is not written, as there is no
    // layer.
    EXPECT_EQ(expand(std::string(kBox) + "\n+[Layer]\nlayer"), "0 0 0 0 0 0, 0 0 0 0 0 0, 0\n");
    drawInPoints();
    outputOf("[-0.5 3.5] [4 4] aLine aInsert [5 5] [10.2 7.25] aLine aInsert");
    // Lower corners are rounded down and upper ones up: -0.5 to -1 and 10.2 to 11. The whole sizes
    // come from the rounded corners, 11 - -1 = 12, where rounding up the exact width of 10.7 would
    // give 11.
    EXPECT_EQ(expand(kBox), "-1 3 11 8 12 5, -0.5 3.5 10.2 7.25 10.7 3.75, 1");
}

// Each corner of the box is within a float while its size is not: only a placeholder that is written stops
// the export.
TEST_F(TemplateTest, ANumberOfTheBoxStopsTheExportOnlyWhereItIsWritten) {
    drawInPoints();
    outputOf("[-2e38 -1] [2e38 1] aLine aInsert");
    EXPECT_EQ(expand("+[Prolog]\n<:fXMin:> <:fYMin:> <:fXMax:> <:fYMax:> <:fYSize:>"), "-2E+38 -1 2E+38 1 2");
    const std::pair<std::string, std::string> refused[] = {{"a <:fXSize:>", "a "},
                                                           {"a <:fXMin:> <:fXSize:>", "a -2E+38 "}};
    for (const auto& [prolog, written] : refused) {
        EXPECT_EQ(expand("+[Prolog]\n" + prolog, MESSAGE_NUMBER_OUT_OF_RANGE), written) << prolog;
        // Taking the alerts out leaves the list empty, so each round sees only its own.
        EXPECT_THAT(std::exchange(standin::reports().alerts, {}),
                    ElementsAre("Kolvex: " TEXT_NUMBER_OUT_OF_RANGE));
    }
}

TEST_F(TemplateTest, LayersComeAsTheyAreMetAndEachStartsAfresh) {
    drawInPoints();
    // The layer with the odd name is coloured second but drawn on first, so it is written first,
    // and its later line joins its earlier one. The parenthesis and the byte E9 in its name come
    // out as the octal escapes \050 and \351. Each layer begins with the whole style, even where
    // it equals that of the layer before.
    outputOf("(first) 1 aLayerColor (a\\(b\\351) 8 aLayerColor (first) false aLayerShow "
             "(a\\(b\\351) aSetLayer [1 1] [2 2] aLine aInsert (first) aSetLayer [3 3] [4 4] aLine aInsert "
             "(a\\(b\\351) aSetLayer [5 5] [6 6] aLine aInsert");
    const std::string start =
        "0 A\n1 Ap\n0 O\n1 1 1 Xa\n0 R\n0 0 0 XA\n0 R\n0 0 0 XA\n0 J 0 j 0.45 w 4 M []0 d\n0 XR\n";
    EXPECT_EQ(
        expand(
            "+[Layer]\n<:LayerName:> <:LayerVis:> <:LayerRed:> <:LayerGreen:> <:LayerBlue:>\n<:LayerData:>"),
        "a\\050b\\351 1 128 128 128\n" + start + "1 1 m\n2 2 L\nS\n5 5 m\n6 6 L\nS\n" + //
            "first 0 255 0 0\n" + start + "3 3 m\n4 4 L\nS\n");
}

TEST_F(TemplateTest, SectionsAreCopiedInTheirOrderWithTheFontsFilledIn) {
    // The output has the order Prolog, Setup, Trailer, whatever the order here, and section names
    // match in either case. Unknown placeholders such as <:a:b:> vanish, while the %s is copied as
    // it stands.
    constexpr std::string_view kSettings =
        "+[TRAILER]\nend %s\n+[Setup] \nnever\n+[IncludeFont]\ni <:FontName:>;+\n+[FontEncoding]\ne "
        "<:FontName:>\n"
        "+[setup]\n<:IncludeFont:><:FontEncoding:>\n+[Prolog]\n<:FontList:>|<:a:b:><::>|\n+[FontMap]\nAB=Z\n";
    EXPECT_EQ(expand(kSettings), "||\n\nend %s\n");
    insert(makeText("x", 1, {}, "A B"));
    insert(makeText("x", 1, {}, "C"));
    insert(makeText("x", 1, {}, "AB"));
    // The font A B loses its space and so becomes AB, which the map turns into Z. It thus falls
    // together with the third text's font, and only C and Z are listed.
    EXPECT_EQ(expand(kSettings), "C\n%%+ Z||\ni C;+\ni Z;+\ne C\ne Z\n\nend %s\n");
}

TEST_F(TemplateTest, CorruptSettingsStopTheExportWhereTheyAreMet) {
    // The text brings in a font, without which the font sections would not be expanded and the
    // nested placeholders not met.
    insert(makeText("x", 1));
    // A placeholder's name may have 31 characters, and an unknown one is then left out. With 32
    // the settings count as corrupt.
    EXPECT_EQ(expand("+[Prolog]\na<:" + std::string(31, 'n') + ":>b"), "ab");
    const std::string cases[] = {
        "a<:" + std::string(32, 'n') + ":>b",
        "a<:iXMin\n:>",
        "a<:>",
        "a<:IncludeFont:>\n+[IncludeFont]\n<:IncludeFont:>",
        "a<:FontEncoding:>\n+[FontEncoding]\n<:IncludeFont:>",
    };
    for (const std::string& prolog : cases) {
        EXPECT_EQ(expand("+[Prolog]\n" + prolog, 102), "a");
        EXPECT_THAT(std::exchange(standin::reports().alerts, {}),
                    ElementsAre("Kolvex: Kolvex.INI file has been corrupted!"));
    }
}

TEST_F(TemplateTest, MissingSettingsAreNamed) {
    // No settings file has been written in this test, so the path names nothing; the second call
    // has no path at all.
    EXPECT_EQ(exportWith(settingsPath()), 101);
    EXPECT_EQ(exportWith(std::nullopt), 100);
    EXPECT_THAT(standin::reports().alerts,
                ElementsAre("Kolvex: Cannot open file '" + settingsPath() + "'!", "Kolvex: Internal Error"));
}

TEST_F(TemplateTest, AFontNameCannotBreakOutOfItsPlace) {
    TextObject* text = insert(makeText("x", 1, {}, "My New (a)\n/run{%s}"));
    hostSetCharStyleAttr(text, *OwnedValue::name("flag"), *OwnedValue(FACE_BOLD | FACE_ITALIC));
    // Spaces are dropped, and the parentheses, line break, slash, braces and percent sign each
    // become an underscore. The style is added after that, so its hyphen stays. In the default
    // font's name below, the space becomes an underscore too.
    EXPECT_EQ(expand("+[Prolog]\n<:FontList:>"), "MyNew_a___run__s_-BoldItalic");
    EXPECT_THAT(expand("+[FontMap]\n$DefaultFont=A B[]<>\n+[Layer]\n<:LayerData:>"),
                HasSubstr("\n/_A_B____ 72 72 -18 Tf\n"));
}

} // namespace
