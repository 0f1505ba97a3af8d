// The fixture of tests that run the command-line program, with every module loaded.
#pragma once

#include "tests/support/host_test.h"

#include <string>
#include <vector>

struct ProgramRun {
    int status;
    std::string output;
    std::string errors;
};

class ProgramTest : public HostTest {
protected:
    ProgramRun run(const std::vector<std::string>& arguments, std::string_view input = {});
    ProgramRun runScript(std::string_view script) { return run({"script", "-"}, script); }

    // Writes a scratch file and answers its path.
    std::string fileWith(const std::string& name, std::string_view content);
    // Empty when the file is missing.
    static std::string contentOf(const std::string& path);
};
