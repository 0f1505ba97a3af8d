// The process on Linux.
#include "standin/program/process.h"

#include <unistd.h>

// Streams are unchanged and crashes are final here as they are.
void prepareProcess() {}

bool isErrorStreamATerminal() { return isatty(STDERR_FILENO) != 0; }
