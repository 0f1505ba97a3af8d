// The bitmap exports that only scripts and the host's export command reach.
#pragma once

#include "host/objects.h"

namespace pictures {

// The objects, fitted into a BMP file of the given size.
int exportFittedBmp(const char* path, int pathLength, int options, ObjectList* objects, int width,
                    int height);

// As pcBmpExportX. A file that cannot be written gives a message box and the result 0.
int exportPng(const char* path, int pathLength, int options, ObjectList* objects);

} // namespace pictures
