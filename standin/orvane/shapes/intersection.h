// Where curves of any class meet in space.
#pragma once

#include "host/objects.h"

#include <vector>

namespace standin {

struct Contact {
    double onFirst, onSecond; // parameters
    Vec3 point;               // on the first curve
    double gap;               // to the second
    double tolerance;         // within which the curves meet there
};

// A request's tolerance is meant for curves of a drawing's ordinary sizes. Curves smaller than it would lie
// within it of each other everywhere, and every crossing of theirs would be one: between two curves it is at
// most this share of the smaller one's size, fine enough that crossings a few of its sizes apart stay apart,
// and coarse enough that curves that touch still meet once, and that a gap the request bridges between curves
// a hundred times its size or more, as a wireframe's short edges, is bridged still.
constexpr double kRequestShareOfSize = 1e-2;

// Ordered along the first curve. Two curves meet where they come within `tolerance`, or within
// `shareOfSize` of the smaller one's size where that is finer; but never closer than the doubles can tell
// apart where they meet. An object of class "contain" stands for its children, one after another, and the
// parameters are then theirs. Any other object that is no curve meets nothing.
std::vector<Contact> findContacts(ObjectHeader* first, ObjectHeader* second, double tolerance,
                                  double shareOfSize = kRequestShareOfSize);

} // namespace standin
