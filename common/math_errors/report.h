// What the math-error hook needs of the system.
#pragma once

#include <span>

// The module's own file name, cut to fit and zero-terminated.
void getModuleFileName(std::span<char> name);
void showMathError(const char* title, const char* text);
