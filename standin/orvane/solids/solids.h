// The host's commands on surfaces and solids, which the solid-model interface carries out.
#pragma once

#include "standin/orvane/api.h"

namespace standin {

// Has an object's cached B-rep deleted when the object is changed or destroyed.
void observeSolids();

// Offers the export types *.stl and *.slp.
void registerFacetExports();

// Deletes every cached B-rep, and then the kernel's context. The next command opens another.
STANDIN_API void closeSolidModel();

} // namespace standin
