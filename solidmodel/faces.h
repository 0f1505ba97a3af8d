// The faces of the host's objects. Each function adds them, unsewn, to a target B-rep, at a cost that does
// not depend on what that holds; on failure the target is as it was.
#pragma once

#include "solidmodel/kernel.h"

namespace solidmodel {

using SurfaceOwner = std::unique_ptr<FkBSplineSurface>;

// The untrimmed surface.
FkStatus surfaceToKernel(const SkeldaObject& object, SurfaceOwner& surface);

// Finds the outer boundary, or null for an untrimmed surface. FK_FAILURE when there are several.
FkStatus findOuterLoop(const SkeldaObject& object, const SkeldaLoop*& outer);

// A hole that does not close is left out, but an outer boundary must close and enclose an area.
FkStatus addSurfaceFaces(const SkeldaObject& object, FkBrep& target);

// The surfaces of a volume that have not been taken out of it.
std::vector<const SkeldaObject*> surfacesOf(const VolumeObject& volume);

// Fails when no surface gives a face. The target takes the volume's colour.
FkStatus volumeFaces(const VolumeObject& volume, FkBrep& target);

// These fail only for lack of members; the members' own failures are passed over.
FkStatus clumpFaces(ClumpObject& clump, FkBrep& target);
FkStatus instanceFaces(SymbolInstance& instance, FkBrep& target);
FkStatus symbolFaces(SymbolInstance& instance, FkBrep& target);

// Whether the object is a surface, a volume, an instance or a clump.
bool mayHaveFaces(const ObjectHeader* object);
// The faces of any of these four, if it gives some.
void dispatchMember(ObjectHeader* member, FkBrep& target);

} // namespace solidmodel
