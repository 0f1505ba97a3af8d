// The face builders. Each is given only faces of its own classes, and answers null when the face's geometry
// does not fit its construction.
#pragma once

#include "autoface/surfaces/face_frame.h"

namespace autoface {

// planar.cpp: a flat square, trimmed by the face's loops.
FaceResult* buildPlanarFace(const FaceFrame& frame);
FaceResult* buildPlanarFaceWithHoles(const FaceFrame& frame);

// ruled.cpp
FaceResult* buildBilinearFace(const FaceFrame& frame);    // four lines
FaceResult* buildConeFace(const FaceFrame& frame);        // a curve and two lines
FaceResult* buildLineRuledFace(const FaceFrame& frame);   // a curve and three lines
FaceResult* buildRuledPairFace(const FaceFrame& frame);   // two curves of one kind and a line
FaceResult* buildRuledMixedFace(const FaceFrame& frame);  // two curves of two kinds and a line
FaceResult* buildRuledPairPatch(const FaceFrame& frame);  // two opposite curves of one kind and two lines
FaceResult* buildRuledMixedPatch(const FaceFrame& frame); // two opposite curves of two kinds and two lines

// revolved.cpp
FaceResult* buildTwoArcFace(const FaceFrame& frame);     // two meridians from pole to pole
FaceResult* buildTwoSplineFace(const FaceFrame& frame);  // the same with splines
FaceResult* buildThreeArcFace(const FaceFrame& frame);   // a parallel and two meridians that meet at a pole
FaceResult* buildArcSplineFace(const FaceFrame& frame);  // the same with spline meridians
FaceResult* buildFourArcFace(const FaceFrame& frame);    // two parallels and two meridians
FaceResult* buildArcSplinePatch(const FaceFrame& frame); // the same with spline meridians

// general.cpp: any two, three or four edges.
FaceResult* buildGeneralFace(const FaceFrame& frame);

} // namespace autoface
