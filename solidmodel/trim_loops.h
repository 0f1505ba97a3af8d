// From the curve objects of a trimming loop to the closed chains of plane curves that the kernel trims with.
#pragma once

#include "common/guards.h"
#include "solidmodel/kernel.h"

namespace solidmodel {

// Loops in the arrays that the kernel takes. It owns the curves.
struct TrimLoops : Pinned {
    ~TrimLoops();

    FkTA<FkBSplineCurve*> curves; // loop after loop, each running along its loop, over [0, 1]
    FkTA<FkOrientation> orientations;
    FkTA<unsigned long> loopCounts;
};

// Appends the closed loops among a chain of curve objects, with straight segments across their gaps. A loop
// with a curve that cannot be converted is left out. Answers the number of curves appended.
int buildTrimLoopCurves(ObjectHeader* firstCurve, TrimLoops& loops);

} // namespace solidmodel
