// The record of the operators that a process ran, from which the Windows legs tell which no test runs.
#include "tests/system/program.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using testing::AllOf;
using testing::Contains;
using testing::Not;

constexpr const char* kVariable = "ORVANE_CALLED_OPERATORS";

// Gives the environment variable a value for as long as it lives, then what it had.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const std::string& value) : name(name) {
        if (const char* const old = std::getenv(name)) previous = old;
        set(value);
    }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;
    ~EnvironmentSetting() { set(previous.value_or("")); }

private:
    // An empty value removes the variable.
    void set(const std::string& value) {
#ifdef _WIN32
        _putenv_s(name, value.c_str());
#else
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
#endif
    }

    const char* name;
    std::optional<std::string> previous;
};

using CalledOperators = ProgramTest;

TEST_F(CalledOperators, EachProcessRecordsTheOperatorsThatRanWithoutAFailure) {
    const std::filesystem::path folder = scratchFile("called");
    std::filesystem::create_directory(folder);
    const EnvironmentSetting recording(kVariable, folder.string());

    // A number is no group for aBxGetLength, and aPavroImport fails on a missing file.
    EXPECT_EQ(runScript("0.5 acos pop 1 acos pop 5 aBxGetLength").status, 1);
    EXPECT_EQ(runScript("[0 0] [1 1] aLine aBxGetLength pop (missing.wmf) 0 aPavroImport").status, 1);

    // The host may run operators of its own, such as aObjScratchReset when the clipboard changes hands.
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string text = contentOf(entry.path().string());
        EXPECT_TRUE(text.ends_with('\n')) << text;
        std::vector<std::string>& names = records.emplace_back();
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            names.push_back(text.substr(start, end - start));
        all.insert(all.end(), names.begin(), names.end());
    }
    EXPECT_THAT(records, Contains(AllOf(Contains("acos"), Not(Contains("aBxGetLength")))));
    EXPECT_THAT(records, Contains(AllOf(Contains("aBxGetLength"), Not(Contains("acos")))));
    EXPECT_EQ(std::ranges::count(all, "acos"), 1) << "once for the process";
    EXPECT_EQ(std::ranges::count(all, "aBxGetLength"), 1);
    EXPECT_THAT(all, Not(Contains("aPavroImport")));
}

} // namespace
