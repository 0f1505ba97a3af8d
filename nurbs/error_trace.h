// The library's error trace.
//
// An operation answers 0, or a small positive code of its own. Before it answers a code it pushes one record;
// a caller that fails in turn pushes its own on top, so the trace lists a failure from the inside out.
// The trace is a fixed array that is never emptied: it keeps the first failures since the module was loaded.
#pragma once

#include <cstdint>

namespace nurbs {

constexpr int kErrorTraceCapacity = 50;

struct ErrorTraceEntry {
    char name[20];
    int32_t code;
    char message[76];
};

// Clears the trace, the first time only. Answers 0.
int nwIniErr();
// Records a failure, cutting the texts to fit; a full trace drops it. Answers 0.
int nwPshErr(const char* name, int code, const char* message);
// Gives the addresses of the trace's count, entries and ready flag; each output may be null. Answers 0.
int nwGetErr(int32_t** count, ErrorTraceEntry** entries, int32_t** ready);

// Records the failure and gives its code back: `return fail(__func__, 2, "…")`.
inline int fail(const char* name, int code, const char* message) {
    nwPshErr(name, code, message);
    return code;
}

// The same, with the code of the failed callee after the message.
int failWithCause(const char* name, int code, const char* message, int cause);

} // namespace nurbs
