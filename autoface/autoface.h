// The auto-face engine: turns a wireframe of lines, arcs, ellipses and splines into trimmed NURBS surfaces.
//
// An `error` is 0, or: 1 an empty list, or the surface objects could not be made; 9 no memory for the curves;
// 999 no memory for the warning points; else a failure of the engine, whose last digit names the stage:
// 1 network, 2 closed curves, 4 loop search, 5 nesting, 6 surfaces, 8 valences. 11 means no usable curve.
#pragma once

#include "autoface/records.h"
#include "host/objects.h"

extern "C" {

// Registers the operators and the redraw hook of the warning points. Answers 0.
int autofaceInit();

// The work memory

// A zero-filled block; null for a size below 1 or without memory.
void* wfAloc(int size);
// Frees one block. Answers 0, also for null, or 1 when the pointer is no live block.
int16_t wfFree(void* block);
// Frees every block, whoever it was handed to. Answers 0.
int16_t wfFreAll();

// Whole runs

// Makes surface objects of the curves in `list`. Result i is the list (*surfaceGroups)[i] with the curves
// that it consumed in (*curveGroups)[i]; both are null for a face that could not be made. The caller owns the
// lists and frees the two arrays with hostFreeMem. Whatever no face uses is duplicated into the drawing. The
// call ends with wfFreAll, and so also ends the records of the two functions below. It answers the number of
// blocks that this freed.
int makeVolumeFace(ObjectList* list, int* count, ObjectList*** surfaceGroups, ObjectList*** curveGroups,
                   int* error);

// The curve records that a run would start from. They and their array stay in the work memory.
void makeCurveBlock(ObjectList* list, GcRecord*** curves, int* count, int* error);

// The faces of a run as records, which stay in the work memory. Either array may be left out with a null.
void makeVolumeFaceBlock(ObjectList* list, GcFaceGroup*** groups, int* groupCount, FaceResult*** faces,
                         int* faceCount, int* error);

// Single steps

// A new list without repeated curves, lines that lie on longer ones, very short curves and other objects.
// The status, also stored: 0; 1 no object; -1 only one; 9 no memory. Unless it is 0, *cleaned is `list`.
int zqCleanUp2(ObjectList* list, double tolerance, ObjectList** cleaned, int* status);

// A new list in which curves are split where they cross; the curves that were split are deleted.
// The status: 0; 11 no object; 21, 13, 23 or 33 no memory. Unless it is 0, *trimmed is null.
void zqTrimAlternative(ObjectList* list, ObjectList** trimmed, int* status);

// The record of a line, arc, ellipse or spline object; null for any other object or without memory.
GcRecord* zqqktogc(ObjectHeader* object);

// Makes the surface objects of face records: one pair of lists per group, then one per single face that could
// be made, in arrays as makeVolumeFace gives them. Clears the slot in `curves` of each curve consumed.
// Answers 0, or 9 without memory; the arrays then hold what was finished.
int convertGCtoTsm(GcFaceGroup* const* groups, int groupCount, FaceResult* const* faces, int faceCount,
                   int curveCount, ObjectHeader** curves, ObjectList*** surfaceGroups,
                   ObjectList*** curveGroups);
}
