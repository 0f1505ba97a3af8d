// Any file that the user may click on in the open dialog.
#include "common/files.h"
#include "host/quiv.h"
#include "standin/orvane/session.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>

// Each input is written to a file in memory, opened by path for its document information, asked
// for its summary and closed again.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The descriptor stays open for the life of the process, which keeps this path valid for later
    // inputs.
    static const std::string path = "/proc/self/fd/" + std::to_string(memfd_create("drawing", 0));
    if (!writeFile(path.c_str(), {data, size})) std::abort();
    if (DocInfo* info = quivOpenDocInfo(path.c_str())) {
        char buffer[1024], *summary = buffer;
        // Goes in as the buffer's capacity and comes back as the summary's length, so a result
        // outside 0 to 1024 aborts.
        int length = sizeof buffer;
        quivGetSummary(info, &summary, &length);
        if (length < 0 || length > std::ssize(buffer)) std::abort();
        quivClose(info);
    }
    if (!standin::unfinishedWork().empty()) std::abort();
    standin::reset();
    return 0;
}
