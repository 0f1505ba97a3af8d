// The writers of areas, and of objects that are made of other objects.
#pragma once

#include "common/objects.h"
#include "host/annotations.h"
#include "host/fill.h"
#include "host/shapes.h"
#include "illustrator/export/context.h"

namespace kolvex {

// The members of an instance or a container, up to date and in world position.
Owned<ObjectList> placedMembers(ObjectHeader& object);

void writeClump(ExportContext& context, ClumpObject& clump);
void writeWall(ExportContext& context, WallObject& wall);
void writeInstance(ExportContext& context, ObjectHeader& instance);
void writeHatch(ExportContext& context, HatchObject& hatch);
void writeFill(ExportContext& context, FillObject& fill);

} // namespace kolvex
