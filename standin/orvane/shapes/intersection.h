// Where curves of any class meet in space.
#pragma once

#include "host/objects.h"

#include <vector>

namespace standin {

struct Contact {
    double onFirst, onSecond; // parameters
    Vec3 point;               // on the first curve
    double gap;               // to the second
};

// Ordered along the first curve. An object of class "contain" stands for its children, one after another, and
// the parameters are then theirs. Any other object that is no curve meets nothing.
std::vector<Contact> findContacts(ObjectHeader* first, ObjectHeader* second, double tolerance);

} // namespace standin
