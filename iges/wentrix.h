// The exports of Wentrix, the IGES import.
#pragma once

#include "host/objects.h"

// The option of igesIn that leaves out annotation, copious data and subfigure instances.
constexpr int kIgesGeometryOnly = 0x1;

extern "C" {

// Registers the translator. Answers 0.
int igesInInit();

// The ImportHandler. It always answers 0: after a failure the user has had an alert and the list is empty.
// What became of each entity is in "igesin.log", in the temporary folder.
int igesIn(const char* path, int pathLength, int options, ObjectList** result);
}
