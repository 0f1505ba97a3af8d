// What the Global section says about the whole file.
#pragma once

#include "iges/iges_file.h"

namespace iges {

struct GlobalSettings {
    // Two sending systems whose files need corrections.
    bool fromMacBravo = false;
    bool fromCidas = false;

    double unitScale = 1;    // drawing units per unit of the file
    double penWidthUnit = 0; // the width of line weight 1, in drawing units
};

// Also gives the file its delimiters. A section that is malformed or ends early gives what was found so far.
GlobalSettings igesReadGlobal(IgesFile& file);

} // namespace iges
