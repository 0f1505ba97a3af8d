// The closers look for a loop through one corner of the network. They change nothing but the plane table.
//
// The walk of a face leaves the corner's vertex along `leaving` and comes back along `arriving`. A face
// record holds its loop the other way round, beginning with those two edges.
#pragma once

#include "autoface/core/model.h"

#include <optional>
#include <span>

namespace autoface {

enum class Pass {
    Shells,      // each side of an edge gets one face
    SingleFaces, // each edge that is left gets one face, on either side
};

struct Corner {
    EdgeRef leaving;
    EdgeRef arriving;
};

// Whether a new face may be walked along `side`.
inline bool isAvailable(const Model& model, Pass pass, EdgeRef side) {
    return model.edgeUse[side.edge] > 0 && (pass == Pass::SingleFaces || !model.sideDone(side));
}

// The neighbours of an edge in the face across it, which the face walked along `side` must not share.
inline SideLinks linksAcross(const Model& model, Pass pass, EdgeRef side) {
    return pass == Pass::Shells ? model.sideLinks(side.flipped()) : SideLinks{};
}

// The closers of curved faces refuse a loop that turns, at one of its corners, along another face: one found
// across both edges of the corner, or a flat one that can still close there on either side. A curved face of
// a solid shares no two edges in a row with another face, so such a loop runs through the inside, as from the
// diagonal of a split side across to the side beyond.

// Two edges that lie in no plane, or three edges.
std::optional<FaceRecord> closeSmallLoop(Model& model, Pass pass, Corner corner);

// Four edges that lie in no plane, through the first of the corners (which share their leaving edge) where
// one closes. Where several close, only those that twist least are faces; when such a loop is flat, it is
// left to the planar walk.
std::optional<FaceRecord> closeFourEdgeLoop(Model& model, Pass pass, std::span<const Corner> corners);

// Any number of edges in the plane of the corner. In a shell, a loop that would lie over a face across one of
// its edges, in the same plane and on the same side of that edge, is refused.
std::optional<FaceRecord> closePlanarLoop(Model& model, Pass pass, Corner corner);

// In a shell only: the planar loop even where it lies over a face across, as the back of a flat sheet does.
// The last resort at a frontier, once no other face closes there.
std::optional<FaceRecord> closeFoldedPlanarLoop(Model& model, Pass pass, Corner corner);

// Whether `closePlanarLoop` finds a face at the corner. The plane table is left as it was.
bool planarLoopCloses(Model& model, Pass pass, Corner corner);

} // namespace autoface
