// Infix formulas.
#include "common/script_values.h"
#include "launch/launch.h"
#include "standin/orvane/console.h"

#include <cstdlib>

// A text is pushed only by a translation without errors, and an error is always reported.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int translated = 0;
    if (aDoCalc(reinterpret_cast<const char*>(data), static_cast<int>(size), translated) != OP_OK)
        std::abort();
    const bool pushed = OwnedValue::pop()->type() == ValueType::String;
    const bool reported = !std::exchange(standin::reports().debugLog, "").empty();
    if (translated ? reported : pushed || !reported) std::abort();
    return 0;
}
