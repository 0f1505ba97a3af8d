// What the import and the export need of the system.
#pragma once

#include <string>

namespace illustrator {

// The path of the module that this code is part of; empty when the system does not tell.
std::string moduleFileName();

// A message box with the error icon and no owner window.
void showErrorBox(const char* title, const char* text);

void writeToDebugger(const char* text);

} // namespace illustrator
