// The lines and arcs of a dimension. Layouts add them; drawing, box, hit test and explode only walk them.
#pragma once

#include "common/objects.h"
#include "dimensions/meztor.h"

namespace dimensions {

// What dimAddLine adds, for the module's own layouts: without memory it throws, so that the layout is given
// up whole.
void addLineItem(MeztorRec& dimension, int kind, const Vec3* p0, const Vec3* p1, const Vec3* p2,
                 const Vec3* p3, int value);

// Frees a chain of line items that no dimension holds.
void freeLineItems(LineItem* items);

void addPlainLine(MeztorRec& dimension, const Vec3& start, const Vec3& end, int value = 0);
// With or without an arrowhead at its start, which lies in the plane that holds `side`.
void addLeader(MeztorRec& dimension, bool arrow, const Vec3& start, const Vec3& end, const Vec3& side,
               int value = 0);

// How far the tip of an arrowhead stands off what it points at: a datum triangle has its base there.
double tipSetback(const MeztorRec& dimension);

// The size of the arrowheads that the host gives to the dimension's text size.
struct ArrowSize {
    double length, height;
};
ArrowSize hostArrowSize(const MeztorRec& dimension);

// What dimDraw draws; the text through `textImage`, where given, put before the text's own transform.
void drawDimension(MeztorRec& dimension, const Matrix4* textImage);

void dimensionBounds(MeztorRec& dimension, Bounds& box);
int hitDimension(const MeztorRec& dimension, const HitTestRequest& request);
int explodeDimension(MeztorRec& dimension, ObjectList** result);

} // namespace dimensions
