// The Illustrator export: of the input if that is a drawing, and otherwise with the input as its settings
// file.
#include "common/objects.h"
#include "illustrator/export/file_structure.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/session.h"
#include "standin/orvane/streams.h"
#include "text/text.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {

// Exports a drawing twice, with chain off and then on. An input that restores as a drawing is
// exported with these plain settings; otherwise drawSomething supplies the objects and the input
// itself becomes the settings. exportWith passes the settings through a file in memory and sends
// the output to /dev/null.
constexpr std::string_view kPlainSettings = "+[Setup]\n<:FontList:>\n+[Layer]\n<:LayerName:><:LayerData:>\n";

// Gives the export one text and one line, the line inserted after the script has set a layer, so
// that fuzzed settings have something to act on.
void drawSomething() {
    hostAddObjectToDrawing(textMake(TEXT_ATTR_CHARS, "a", 1, TEXT_ATTR_END), 0);
    standin::runScript("(other) aSetLayer [0 0] [1 1] aLine aInsert", [](std::string_view) {});
}

void exportWith(std::span<const std::uint8_t> settings, bool chain) {
    static const std::string settingsPath = "/proc/self/fd/" + std::to_string(memfd_create("settings", 0));
    static const File output(std::fopen("/dev/null", "w"));
    if (!writeFile(settingsPath.c_str(), settings)) std::abort();
    ObjectList* all = nullptr;
    hostCollectObjects("all", &all);
    // Declared before the context, and so destroyed after it: the context is given the same list
    // and must not outlive it.
    const Owned<ObjectList> objects(all);
    kolvex::ExportContext context({chain, true, true}, output.get(), all);
    kolvex::writeFile(context, settingsPath);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    for (const char* module : {"spline", "text", "Meztor"})
        if (!standin::loadModule(module)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // restoreDrawing returns something that tests true on failure, hence the negation.
    const bool isDrawing = !standin::restoreDrawing({data, size});
    if (!isDrawing) drawSomething();
    for (const bool chain : {false, true})
        exportWith(isDrawing ? bytesOf(kPlainSettings) : std::span(data, size), chain);
    if (!standin::unfinishedWork().empty()) std::abort();
    standin::reset();
    return 0;
}
