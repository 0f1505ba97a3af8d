// The module `volume`: solids that are bounded by surface objects, of class "volume".
#pragma once

#include "host/objects.h"
#include "host/records.h"
#include "host/script.h"

BEGIN_RECORDS

// Its members are its "skelda" faces and then the curves that they were made from. It holds a reference on
// each; they are chained through their headers.
struct VolumeObject : ObjectHeader {
    std::uint8_t reserved[8];
    ObjectHeader* firstMember;
    void* cachedBrep; // the solid-model interface's; null in a new object and in a copy
};
ASSERT_FIELD_OFFSET(VolumeObject, firstMember, 72);
ASSERT_FIELD_OFFSET(VolumeObject, cachedBrep, 76);

END_RECORDS

extern "C" {

// Registers the class. Answers 0.
int volumeInit();

// Makes a volume of copies of the members of both lists, sets the attributes of the array [key value …]
// (which may be null) on it, and adds it to the drawing. Pushes exactly one operand: the volume, or null when
// there is no surface or no memory. The lists stay the caller's. Answers an operator status.
int volumeMake(ObjectList* curves, ObjectList* surfaces, const ScriptValue* attributes);
}
