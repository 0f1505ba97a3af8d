// A translator of a test format: chosen by extension, its failures, the export dialog and temporary files.
#include "common/script_values.h"
#include "host/alerts.h"
#include "host/files.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/translators.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// The test format has one byte for each object: its colour. The exporter posts a notice for the colour '~'.
int importColors(const char* path, int length, int, ObjectList** result) {
    // The list owns the new group until release() hands it to the caller through result.
    GroupList list;
    // The path comes with its length, so it is copied into a string to end it with a null before
    // readFile.
    const Bytes colors = readFile(std::string(path, length).c_str()).value();
    for (const std::uint8_t color : colors) {
        ObjectHeader* const object = hostNewObject(hostClassIdByName("gobject"));
        object->color = color;
        hostAddToGroupList(object);
    }
    *result = list.release();
    // A last byte of '!' makes the import fail only after its objects are made and handed over:
    // "ab!" gives three objects and ERR_RANGE, so the caller has to discard them.
    return textOf(colors).ends_with('!') ? ERR_RANGE : OP_OK;
}

// Set by each call of exportColors and not cleared between tests, so a test reads it right after
// its own export.
int lastOptions = 0;

int exportColors(const char* path, int length, int options, ObjectList* objects) {
    lastOptions = options;
    Bytes colors;
    for (const ObjectHeader* object : membersOf(objects)) colors.push_back(object->color);
    // The first letter is not part of the text shown: the alert reads "A notice on the way".
    if (textOf(colors).find('~') != std::string_view::npos) hostPostAlert(0, "TA notice on the way", nullptr);
    return writeFile(std::string(path, length).c_str(), colors) ? OP_OK : ERR_CANNOT_WRITE;
}

// Appends to the whole name and keeps its extension, so out.ren becomes out.ren.col.
int addSuffix(const char* name, char* fixedName) {
    std::snprintf(fixedName, kExportNameCapacity, "%s.col", name);
    return 0;
}

const ModuleSetUp setUp([] {
    // The pattern is in capitals while a test reads in.Col, so the match must ignore case.
    hostRegisterTranslator(",Colours,*.COL,TEXT", importColors, TRANSLATOR_IMPORT);
    hostRegisterTranslator(",Colours,*.clr;*.col,TEXT", exportColors, TRANSLATOR_DECIMALS);
    hostRegisterExportType(",Renamed,*.ren,TEXT", exportColors, TRANSLATOR_NO_SELECTION, nullptr, addSuffix);
});

class Translators : public HostTest {
protected:
    std::string fileWith(const std::string& name, std::string_view content) {
        // An ASSERT would not compile here, since it returns without a value from a function that
        // returns a string.
        EXPECT_TRUE(writeFile(scratchFile(name).c_str(), bytesOf(content)));
        return scratchFile(name);
    }
    // A file that cannot be read gives an empty string, so a comparison with the expected content
    // fails instead of the test stopping.
    std::string contentOf(const std::string& name) {
        return std::string(textOf(readFile(scratchFile(name).c_str()).value_or(Bytes())));
    }
    std::string operand(const std::string& name) { return '(' + scratchFile(name) + ") "; }
};

TEST_F(Translators, TheExtensionChoosesOne) {
    ASSERT_TRUE(standin::readDocument(fileWith("in.Col", "abc")));
    ASSERT_TRUE(standin::writeDocument(scratchFile("out.col")));
    ASSERT_TRUE(standin::writeDocument(scratchFile("out.ren")));
    EXPECT_EQ(contentOf("out.col"), "abc");
    EXPECT_EQ(contentOf("out.ren.col"), "abc");

    // Object 1 of "abc", counted from 0, is the 'b', so one byte is written if only the selection
    // is exported.
    outputOf("aAll 1 get true aSelect " + operand("part.clr") + "aExportSelected");
    EXPECT_EQ(contentOf("part.clr"), "b");
    EXPECT_TRUE(lastOptions & EXPORT_SELECTION_ONLY);
}

TEST_F(Translators, AFailureNamesTheFileAndAddsNothing) {
    // The first path is only named, never written; the others are made while the array is built.
    const std::pair<std::string, const char*> cases[] = {
        {scratchFile("missing.col"), "missing.col: cannot be read"},
        {fileWith("other.xyz", "a"), "other.xyz: no translator reads"},
        {fileWith("empty.col", ""), "empty.col: nothing was imported"},
        {fileWith("bad.col", "ab!"), "bad.col: import: out of range"},
    };
    for (const auto& [path, message] : cases)
        EXPECT_THAT(standin::readDocument(path).message, HasSubstr(message));
    // Checked after all the cases, as bad.col fails with its objects already made.
    EXPECT_TRUE(standin::drawingObjects().empty());
    EXPECT_EQ(standin::writeDocument(scratchFile("no/folder.col")).status, ERR_CANNOT_WRITE);
}

// A notice posted while the handler writes is not a failure: the handler's answer decides.
TEST_F(Translators, AnExportFollowsItsHandlersAnswer) {
    ASSERT_TRUE(standin::readDocument(fileWith("in.col", "a~")));
    const auto done = standin::writeDocument(scratchFile("out.col"));
    EXPECT_TRUE(done) << done.message;
    EXPECT_EQ(contentOf("out.col"), "a~");
    EXPECT_THAT(standin::reports().alerts, testing::Contains("A notice on the way"));
}

TEST_F(Translators, ServeTheExportDialog) {
    EXPECT_EQ(resultOf("aCurDocX {/title get true} {false} ifelse"), "(Untitled) true");
    EXPECT_EQ(resultOf("[ aExportList {} forall [(Colours)] 0 aXlateFTypes]"),
              "[(Orvane drawing \\(*.orv\\)) (*.orv) (.ORV) (Renamed) (*.ren) (TEXT)]");

    int flags = 0;
    ExportOptionsDialog dialog = nullptr;
    ExportNameFixup fixup = nullptr;
    // Six letters give "Rename", which must not match: the whole name counts, not a beginning of
    // it.
    EXPECT_NE(hostFindExportType(TRANSLATOR_EXPORT, "Renamed", 6, flags, dialog, fixup), 0);
    ASSERT_EQ(hostFindExportType(TRANSLATOR_EXPORT, "Renamed", 7, flags, dialog, fixup), 0);
    EXPECT_EQ(flags, TRANSLATOR_NO_SELECTION);
    EXPECT_EQ(fixup, addSuffix);

    ASSERT_TRUE(standin::readDocument(fileWith("in.col", "xy")));
    // The file has no extension, so the name Colours has to choose the translator, and the 12 must
    // reach the handler unchanged as its options.
    outputOf("(Colours) " + operand("out") + "0 12 aAll aXlateOut");
    EXPECT_EQ(contentOf("out"), "xy");
    EXPECT_EQ(lastOptions, 12);
}

TEST_F(Translators, TemporaryFilesCanBeMadeAndDeleted) {
    const char* const path = hostGetTempFilePath("first.tmp");
    // The first path is used again below, so this second call must not overwrite it; with one
    // shared buffer both would read the same.
    EXPECT_STRNE(hostGetTempFilePath("second.tmp"), path);
    ASSERT_TRUE(writeFile(path, bytesOf("x")));
    EXPECT_EQ(hostDeleteFile(path), 0);
    EXPECT_NE(hostDeleteFile(path), 0);
}

TEST_F(Translators, AMissingModuleIsNamed) {
    EXPECT_THAT(standin::loadModule("Nowhere").message, testing::StartsWith("cannot load Nowhere: "));
}

} // namespace
