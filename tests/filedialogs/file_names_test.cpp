// Extensions, default extensions and authors from names and summaries, and what Quiv reads of a drawing file.
#include "filedialogs/file_names.h"

#include "host/quiv.h"
#include "tests/support/host_test.h"

namespace {

using namespace filedialogs;
using namespace std::string_literals;

TEST(FileNames, EndWithExactlyOneExtension) {
    const char* const cases[][3] = {
        {"a", "*.ai", "a.ai"},
        {"a.ai", "*.ai", "a.ai"},
        {"a.AI", "*.ai", "a.AI"},
        {"a.igs", "*.ai", "a.igs.ai"},
        {"a", "*.igs;*.iges", "a.igs"},
        {"a.iges", "*.igs;*.iges", "a.iges"},
        {"a", "*.*", "a"},
        {"a", "*.b?p", "a"},
        {"a", "", "a"},
    };
    for (const auto& [name, patterns, expected] : cases) EXPECT_EQ(withExtension(name, patterns), expected);
    EXPECT_EQ(patternForName("a<b.c.txt"), "*.txt");
    EXPECT_EQ(patternForName("a<b"), "");
}

TEST(FileNames, OnlyASingleShortPatternGivesADefaultExtension) {
    std::vector<FileType> types{{"Text", "*.txt"}};
    EXPECT_EQ(takeDefaultExtension(types), "TXT");
    EXPECT_EQ(filterText(types), "Text\0*.TXT\0\0"s);

    for (std::vector<FileType> others :
         {std::vector<FileType>{{"", "*.*"}}, {{"", "*.txt;*.a"}}, {{"", "*.a"}, {"", "*.b"}}, {}})
        EXPECT_EQ(takeDefaultExtension(others), "");
}

TEST(FileNames, TheAuthorIsTheSecondLine) {
    EXPECT_EQ(authorOf("Title\nAda\nNotes"), "Ada");
    EXPECT_EQ(authorOf("Title\nAda"), "Ada");
    EXPECT_EQ(authorOf("Title"), "");
}

class Quiv : public HostTest {};

TEST_F(Quiv, ReadsWhatTheFileSaysAndSurvivesAnyOther) {
    const std::string path = scratchFile("plan.orv");
    const Bytes file = standin::storeDrawing({5'000'000'000, "Plan\nAda\n", Bytes(100'000)}).value();
    ASSERT_TRUE(writeFile(path.c_str(), file));
    DocInfo* info = quivOpenDocInfo(path.c_str());
    ASSERT_TRUE(info);
    char buffer[6], *text = buffer;
    int size = sizeof buffer;
    EXPECT_TRUE(quivGetSummary(info, &text, &size));
    EXPECT_EQ(std::string(text, size), "Plan\nA");
    EXPECT_EQ(quivGetModTime(info), 5'000'000'000);
    quivClose(info);

    for (const Bytes& other : {Bytes(), Bytes(file.begin(), file.begin() + 50'000), Bytes(100'000, 'x')}) {
        ASSERT_TRUE(writeFile(path.c_str(), other));
        EXPECT_FALSE(quivOpenDocInfo(path.c_str()));
    }
    EXPECT_FALSE(quivOpenDocInfo(scratchFile("").c_str()));
}

} // namespace
