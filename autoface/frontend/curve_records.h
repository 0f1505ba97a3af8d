// From the host's curve objects to the engine's curve records.
#pragma once

#include "autoface/records.h"
#include "host/objects.h"

#include <optional>
#include <vector>

namespace autoface {

// Measured to a fifth of the point tolerance; nothing when the host cannot measure it.
std::optional<double> curveLength(ObjectHeader* curve, double from = 0, double to = 1);

// Below this length both ends of a curve could fall into one vertex.
double shortestUsefulLength();

struct GatheredCurves {
    std::vector<GcRecord*> records;
    std::vector<ObjectHeader*> objects;    // the source of each record
    std::vector<ObjectHeader*> passedOver; // no curves, too short, or of a class that has no record
};

constexpr int kNoMemoryForCurves = 9;

// Answers 0; 1 for an empty list; kNoMemoryForCurves.
int gatherCurves(const ObjectList* list, GatheredCurves& gathered);

} // namespace autoface
