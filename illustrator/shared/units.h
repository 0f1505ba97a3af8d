// How the files' lengths and colours relate to the host's.
#pragma once

#include "host/document.h"

namespace illustrator {

// A component of a palette colour that a file writes as 1.
constexpr double kFullIntensity = 65535;

// A drawing unit is an inch or a millimetre.
inline double pointsPerDrawingUnit(const DocumentRecord& document) {
    constexpr double kPointsPerInch = 72;
    constexpr double kMillimetresPerInch = 25.4;
    return document.metric ? kPointsPerInch / kMillimetresPerInch : kPointsPerInch;
}

} // namespace illustrator
