// The class "conic", the parent of "arc" and "ellipse", which answers their geometric questions.
#pragma once

#include "host/objects.h"
#include "standin/orvane/api.h"
#include "standin/orvane/shapes/conic.h"

namespace standin {

// A sweep this near to a full turn is one: other programs write 2π with ten digits.
constexpr double kFullTurnSlack = 1e-9;

// The geometry of an object of class "conic".
Conic conicOf(const ObjectHeader& object);

// Whether no arc passes through the points: they coincide or lie on one line.
bool lieOnOneLine(const Vec3& start, const Vec3& middle, const Vec3& end);

// A new "ellipse"; null when the conic is not valid, and without memory.
STANDIN_API ObjectHeader* makeEllipse(const Conic& conic);

} // namespace standin
