// The command-line program: loads every module into the stand-in host and runs one command.
#include "common/files.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/session.h"
#include "standin/orvane/solids/solids.h"
#include "standin/orvane/translators.h"
#include "standin/program/command_line.h"
#include "standin/program/process.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

using standin::Outcome;

// Runs one command from the command line and turns its result into the exit status. main parses
// the arguments, rejects malformed ones before the host starts, and finds the command in a table
// that gives its operand count and function. runInHost then starts the host, loads the modules,
// calls that function and shuts down. Commands write results to standard output and hand failures
// back as an Outcome, which tests true on success; main prints the message of a failed one to
// standard error.
enum ExitStatus { kDone = 0, kFailed = 1, kBadUsage = 2 };

constexpr const char* kUsage = R"(usage: run COMMAND [OPTIONS]

  list             the modules, classes, translators and operators
  convert IN OUT   import or load IN, fit the view, export or save OUT; formats go by extension
  info FILE        the number of objects of each class, then the bounds
  script FILE      run a script; - reads standard input

  --view top|front|right|iso   the side to look from
  --size WxH                   the size of the window and of exported pictures, in pixels
  --trace                      show the debug log
)";

Outcome list(const CommandLine&) {
    for (const std::string& name : standin::loadedModules()) std::printf("module %s\n", name.c_str());
    for (const std::string& name : standin::classNames()) std::printf("class %s\n", name.c_str());
    for (const standin::Translator& translator : standin::translators())
        std::printf("%s %s %s\n", translator.imports() ? "import" : "export", translator.patterns.c_str(),
                    translator.label.c_str());
    for (const auto& [name, signature] : standin::registeredOperators())
        std::printf("%s%s%s\n", name.c_str(), signature.empty() ? "" : " ", signature.c_str());
    return {};
}

Outcome convert(const CommandLine& line) {
    if (Outcome outcome = standin::readDocument(line.words[1]); !outcome) return outcome;
    standin::deselectAll();
    // Only now, since translators place what they read by the view.
    if (line.view) standin::setStandardView(*line.view);
    // A failed fit only warns: the file is still written, and that alone decides the outcome.
    if (!standin::fitView())
        std::fprintf(stderr,
                     "orvane: no view shows the whole drawing; it is converted in the view as it was\n");
    return standin::writeDocument(line.words[2]);
}

Outcome info(const CommandLine& line) {
    if (Outcome outcome = standin::readDocument(line.words[1]); !outcome) return outcome;
    // Ordered by class name, so the counts print in the same order whatever the order of the
    // objects.
    std::map<std::string, int> counts;
    for (const ObjectHeader* object : standin::drawingObjects())
        ++counts[standin::className(object->classId)];
    for (const auto& [name, count] : counts) std::printf("%s %d\n", name.c_str(), count);

    const std::optional<Bounds> bounds = standin::drawingBounds();
    std::printf(bounds ? "bounds" : "bounds none");
    // Prints the three minima, then the three maxima: i = 4 takes max[1]. Adding 0.0 turns a
    // negative zero into a plain one, which would otherwise print as -0. Without bounds the loop
    // ends at once.
    for (int i = 0; bounds && i < 6; ++i)
        std::printf(" %.10g", (i < 3 ? bounds->min : bounds->max)[i % 3] + 0.0);
    std::printf("\n");
    return {};
}

Outcome script(const CommandLine& line) {
    const std::string& path = line.words[1];
    const std::optional<Bytes> text = path == "-" ? readAll(stdin) : readFile(path.c_str());
    if (!text) return {ERR_FAILED, path + ": cannot be read: " + std::strerror(errno)};
    if (line.view) standin::setStandardView(*line.view);
    // The printed text comes as a view with no promised terminator, so it is written by its
    // length.
    Outcome outcome = standin::runScript(textOf(*text), [](std::string_view printed) {
        std::fwrite(printed.data(), 1, printed.size(), stdout);
    });
    // The prefix is added on success too, which does no harm, since main prints the message only
    // on failure.
    outcome.message.insert(0, (path == "-" ? "standard input" : path) + ": ");
    return outcome;
}

struct Command {
    std::string_view name;
    // Leaves out the command word itself. main checks it before the call, so the functions may
    // index line.words up to this number.
    std::size_t operandCount;
    Outcome (*run)(const CommandLine&);
};

constexpr Command kCommands[] = {
    {"list", 0, list}, {"convert", 2, convert}, {"info", 1, info}, {"script", 1, script}};

Outcome runInHost(const Command& command, const CommandLine& line) {
    standin::setEcho({.alerts = true, .debugLog = line.trace, .progressBar = isErrorStreamATerminal()});
    standin::start();
    if (line.size) standin::setViewSize(line.size->width, line.size->height);
    Outcome outcome = standin::loadAllModules();
    if (outcome) outcome = command.run(line);
    // These closing steps run whether the loading or the command succeeded or failed.
    standin::endCommand();
    standin::closeSolidModel();
    standin::hideProgress();
    // Buffered output may fail only when flushed, and ferror also catches an earlier failed write.
    // A failure of the command itself takes precedence over this one.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && outcome)
        return {ERR_CANNOT_WRITE, "standard output cannot be written"};
    return outcome;
}

int badUsage(const std::string& mistake) {
    std::fprintf(stderr, "orvane: %s\n\n%s", mistake.c_str(), kUsage);
    return kBadUsage;
}

} // namespace

int main(int argumentCount, char** arguments) {
    prepareProcess();
    const CommandLine line = parseCommandLine({arguments + 1, arguments + argumentCount});
    if (!line.mistake.empty()) return badUsage(line.mistake);
    if (line.help) return std::fputs(kUsage, stdout) >= 0 ? kDone : kFailed;
    if (line.words.empty()) return badUsage("no command");

    const Command* const command = std::ranges::find(kCommands, line.words.front(), &Command::name);
    if (command == std::end(kCommands)) return badUsage("unknown command " + line.words.front());
    // The words include the command, so convert with its two operands needs three.
    if (line.words.size() != command->operandCount + 1)
        return badUsage("wrong number of operands for " + line.words.front());

    const Outcome outcome = runInHost(*command, line);
    if (!outcome) std::fprintf(stderr, "orvane: %s\n", outcome.message.c_str());
    return outcome ? kDone : kFailed;
}
