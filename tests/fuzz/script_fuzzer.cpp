// Runs any text as a script, with the host's own words.
#include "common/operators.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/script/run.h"
#include "standin/orvane/session.h"

#include <cstdlib>

namespace {

constexpr std::size_t kSteps = 2000;
constexpr std::size_t kLength = 500;

int refuse() { return ERR_FAILED; }

void setUp() {
    standin::start();
    standin::limitScripts(kSteps, kLength);
    for (const char* wordWithFiles : {"aLoad", "aSave", "aImport", "aExport", "aExportSelected",
                                      "aExportAction", "aXlateOut", "aSnapshot", "aShade"})
        registerOperator<"", refuse>(wordWithFiles);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    [[maybe_unused]] static const bool ready = (setUp(), true);
    const int blocks = standin::liveBlockCount();
    standin::runScript({reinterpret_cast<const char*>(bytes), size}, [](std::string_view) {});
    standin::reset();
    if (standin::liveBlockCount() > blocks) std::abort();
    return 0;
}
