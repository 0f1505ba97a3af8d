// The library's error trace.
#include "nurbs/error_trace.h"

#include <cstdio>
#include <string_view>

namespace nurbs {
namespace {

// Collects failures in one fixed-size record shared by the whole module, filled from the front. A
// push initialises the record on first use, and later initialisations leave its entries alone.
// Readers are handed addresses inside that record rather than copies, so they also see what is
// pushed afterwards.
struct ErrorTrace {
    ErrorTraceEntry errTrace[kErrorTraceCapacity];
    int32_t errTraceCount;
    int32_t errTraceReady;
};

ErrorTrace trace;

template <std::size_t Size>
void copyCut(char (&field)[Size], std::string_view text) {
    // `copy` answers how many characters it wrote, at most Size - 1, so the terminator stays
    // inside the field: a 20-byte name keeps 19 characters.
    field[text.copy(field, Size - 1)] = '\0';
}

} // namespace

int nwIniErr() {
    if (!trace.errTraceReady) trace = {.errTrace = {}, .errTraceCount = 0, .errTraceReady = 1};
    return 0;
}

int nwPshErr(const char* name, int code, const char* message) {
    nwIniErr();
    if (trace.errTraceCount >= kErrorTraceCapacity) return 0;
    ErrorTraceEntry& entry = trace.errTrace[trace.errTraceCount++];
    copyCut(entry.name, name);
    entry.code = code;
    copyCut(entry.message, message);
    return 0;
}

int nwGetErr(int32_t** count, ErrorTraceEntry** entries, int32_t** ready) {
    if (count) *count = &trace.errTraceCount;
    if (entries) *entries = trace.errTrace;
    if (ready) *ready = &trace.errTraceReady;
    return 0;
}

int failWithCause(const char* name, int code, const char* message, int cause) {
    char text[sizeof(ErrorTraceEntry::message)];
    std::snprintf(text, sizeof text, "%s%d", message, cause);
    return fail(name, code, text);
}

} // namespace nurbs
