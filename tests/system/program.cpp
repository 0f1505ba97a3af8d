// Running the command-line program through the shell with given input, and reading what it wrote.
#include "tests/system/program.h"

#include "standin/orvane/system.h"

#include <cstdlib>

namespace {

std::string quotedWord(const std::string& word) { return '"' + word + '"'; }

int runInShell(const std::string& command) {
#ifdef _WIN32
    return std::system(quotedWord(command).c_str()); // the shell strips the outermost quotes
#else
    const int result = std::system(command.c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
#endif
}

} // namespace

ProgramRun ProgramTest::run(const std::vector<std::string>& arguments, std::string_view input) {
    const std::string output = scratchFile("standard-output");
    const std::string errors = scratchFile("standard-error");
    std::string command = quotedWord(standin::programFolder() + "orvane-cli");
    for (const std::string& argument : arguments) command += ' ' + quotedWord(argument);
    command += " <" + quotedWord(fileWith("standard-input", input));
    command += " >" + quotedWord(output) + " 2>" + quotedWord(errors);
    const int status = runInShell(command);
    return {status, contentOf(output), contentOf(errors)};
}

std::string ProgramTest::fileWith(const std::string& name, std::string_view content) {
    EXPECT_TRUE(writeFile(scratchFile(name).c_str(), bytesOf(content)));
    return scratchFile(name);
}

std::string ProgramTest::contentOf(const std::string& path) {
    return std::string(textOf(readFile(path.c_str()).value_or(Bytes())));
}
