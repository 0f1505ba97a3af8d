// Objects of any class: choosing their writer, and finding the fonts that they use.
#pragma once

#include "common/objects.h"
#include "illustrator/export/context.h"

namespace kolvex {

// Writes nothing for an object whose class has no writer, or is left out by the options.
void writeObject(ExportContext& context, ObjectHeader* object);
void writeObjectList(ExportContext& context, const ObjectList* objects);

// The pass before anything is written: adds the fonts of the object's texts to the used fonts.
void writeObjectText(ExportContext& context, ObjectHeader* object);

} // namespace kolvex
