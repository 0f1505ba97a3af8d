// The two passes that make a wireframe drawn by hand fit for the engine. Their statuses are those of
// zqCleanUp2 and zqTrimAlternative.
#pragma once

#include "common/objects.h"

#include <vector>

namespace autoface {

// Curves whose ends and middles agree within `tolerance` are the same curve.
int cleanUpCurves(const ObjectList* list, Owned<ObjectList>& cleaned, double tolerance);

struct TrimmedCurves {
    Owned<ObjectList> group;                // the pieces, then the curves that needed no split
    std::vector<ObjectHeader*> splitCurves; // still in the drawing

    void deleteSplitCurves() const;
};

int trimAtIntersections(const ObjectList* list, TrimmedCurves& trimmed);

} // namespace autoface
