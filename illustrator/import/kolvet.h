// The import of Illustrator files and of the first page of PDF files.
#pragma once

#include "host/objects.h"

extern "C" {

// Registers the translator. Answers 0.
int KolvetInit();

// The ImportHandler; `options` is not used. Answers 0 with the list of new objects, which may be empty, or
// shows the error to the user and answers -1 with a null list.
int Kolvet(const char* path, int pathLength, int options, ObjectList** result);
}
