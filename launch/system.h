// The calls of the operating system that the operators stand on.
#pragma once

namespace launch {

int threadOfWindow(int window);
int moduleHandle(const char* name);
int sendWindowMessage(int window, int message, int wParam, int lParam);
int startProgram(const char* commandLine, int showMode);
// The system may write to the command line.
bool runProgram(char* commandLine, int showMode);
// `parameters` may be null.
bool openDocument(const char* file, const char* parameters);
// The length of the variable's value, 0 when it is not set. The value is stored only when it fits.
int readEnvironment(const char* name, char* value, int capacity);

} // namespace launch
