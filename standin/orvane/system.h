// The few system calls that the loader and the temporary folder need.
#pragma once

#include "standin/orvane/api.h"

#include <optional>
#include <string>

namespace standin {

struct LoadedLibrary {
    std::string error;               // the system's reason; empty when it was loaded
    void (*firstExport)() = nullptr; // export ordinal 1, when it has one
};

// The folder of the running program, with its last separator.
STANDIN_API std::string programFolder();
// Where the module of that name would be: beside the program.
std::string modulePath(const std::string& name);
// The library stays loaded until the program ends.
LoadedLibrary loadLibrary(const std::string& path);

using ExportedFunction = void (*)();
// An export of a module that is already in the process: by ordinal, or by name where there are none. Else
// null.
ExportedFunction findExport(const std::string& module, const char* name, int ordinal);

// The system's number of this process, which no other running process has.
int processNumber();
// Makes a new folder that no other process uses, and answers its path.
std::optional<std::string> makePrivateFolder();
// Removes the folder with the files in it.
void removeFolder(const std::string& path);

} // namespace standin
