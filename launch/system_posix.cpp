// The Linux builds are for sanitizers and benchmarks. They have no windows or Windows programs, so those
// calls give Win32's answers for a thing that is not there.
#include "launch/system.h"

#include <cstdio>
#include <cstdlib>

namespace launch {

int threadOfWindow(int) { return 0; }
int moduleHandle(const char*) { return 0; }
int sendWindowMessage(int, int, int, int) { return 0; }
int startProgram(const char*, int) { return 0; }
bool runProgram(char*, int) { return false; }
bool openDocument(const char*, const char*) { return false; }

int readEnvironment(const char* name, char* value, int capacity) {
    const char* found = std::getenv(name);
    return std::snprintf(value, static_cast<std::size_t>(capacity), "%s", found ? found : "");
}

} // namespace launch
