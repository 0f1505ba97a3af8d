// The class "meztor": what all dimensions have in common, and the record that new ones start from.
#pragma once

#include "dimensions/meztor.h"

namespace dimensions {

void registerBaseClass(ClassId parent);

// Scripts see it as a dimension, and may set its attributes.
MeztorRec& defaultMeztor();
// Makes it like the dimension.
void takeDefaultsFrom(MeztorRec& dimension);

} // namespace dimensions
