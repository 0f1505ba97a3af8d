// Imports the bytes as a PDF or Illustrator file when they begin with "%", and else as a PDF page's content.
#include "common/files.h"
#include "common/objects.h"
#include "illustrator/import/kolvet.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/session.h"
#include "tests/illustrator_import/sample_files.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {

// The path of a file in memory.
std::string setUp() {
    if (!standin::loadModule("Kolvet")) std::abort();
    return "/proc/self/fd/" + std::to_string(memfd_create("drawing", 0));
}

void importFile(const std::string& path) {
    ObjectList* objects = nullptr;
    const int status = Kolvet(path.c_str(), static_cast<int>(path.size()), 0, &objects);
    if ((status == 0) != (objects != nullptr) || !standin::unfinishedWork().empty()) std::abort();
    if (objects) boundsOf(objects);
    dispose(objects);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const std::string path = setUp();
    const std::string input(textOf({bytes, size}));
    if (!writeFile(path.c_str(), bytesOf(input.starts_with('%') ? input : pdfPage(input)))) std::abort();
    const int blocks = standin::liveBlockCount();
    importFile(path);
    standin::reset();
    if (standin::liveBlockCount() > blocks) std::abort();
    return 0;
}
