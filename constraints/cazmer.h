// The exports of Cazmer, the constraint solver for points, lines and circles in a plane.
//
// A solve is these calls, in this order:
//   1. parInit, and cazmerSetRefPoint when wanted
//   2. every cazmerPoint, then every cazmerLine and cazmerArc
//   3. every cazmerMeztor1, then every cazmerMeztor2
//   4. with rigid links: rgMarkSolvePt, then for each link parNewRglink ... parCloseRglink
//   5. cazmerCheck, mkRgCons, cazmerResolve, parUpdateRgObj
//
// A point is two doubles. Unless something else is said the result is 0, or 1 for a refusal. Once the user
// has aborted, the calls that do work answer 1 until cazmerInit.
#pragma once

#include "host/objects.h"

#include <cstdint>

// A number: either a result of uiMkValue or the address of a dimension, which must outlive the network.
using ValueRef = std::intptr_t;

// Gets the new position of a point under the id that it was given with.
using CazmerPointProc = void (*)(int id, const double position[2], void* context);

// The dimensions that the solver knows. p0 is always the text point; from 3 on they are those of meztorInfo.
enum CazmerDimension : int {
    CAZMER_HORIZONTAL = 1, // p1 and p2 are measured
    CAZMER_VERTICAL = 2,   // likewise
    CAZMER_RADIUS = 3,     // p1 is the centre, p2 is on the circle
    CAZMER_ANGULAR = 4,    // in degrees, anticlockwise from the leg p2-p4 to the leg p1-p3
    CAZMER_LINEAR = 5,     // between the extension lines p1-p3 and p2-p4
    CAZMER_DIAMETER = 6,   // as a radius
};

extern "C" {

// The module

// Does parInit, and forgets an abort, the group count and the highlights.
int cazmerInit();
// Empties the network. The first call registers the operators, the classes and the redraw hook.
int parInit();
// The checks of the constraint types are a constant table, so this has nothing left to prepare.
int initParCheck();
// 1 once the user has asked to stop; the network is then emptied.
int checkAbort();

// Feeding and solving

// Points that coincide become one, which is reported under each of its ids.
int cazmerPoint(const double p[2], int id);
int cazmerLine(const double p0[2], const double p1[2]);
// Anticlockwise from a0 to a1, in radians; equal angles make a full circle. Refuses what is not finite.
int cazmerArc(const double centre[2], double r, double a0, double a1);
// A ValueRef for a plain number, valid until the network is emptied. There is room for 32,766.
int uiMkValue(double value, ValueRef* ref);
// Adds the extension lines or the leader of a CazmerDimension.
int cazmerMeztor1(int type, ValueRef value, const double p0[2], const double p1[2], const double p2[2],
                  const double p3[2], const double p4[2]);
// Adds its constraints. 1 also when one of them repeats or contradicts another, or when its lines or circle
// are not found; the caller may go on, and a dimension left out so makes the solve fail.
int cazmerMeztor2(int type, ValueRef value, const double p0[2], const double p1[2], const double p2[2],
                  const double p3[2], const double p4[2]);
// The point that stays where it is. When the user works along one axis, z is its position on that axis.
int cazmerSetRefPoint(double x, double y, double z);
// Finds the constraints that the drawing implies and chooses the point to start from; 1 without any point.
int cazmerCheck();
// Solves, and reports each placed point unless there are conflicts, which the caller asks for with the
// operator aNConflicts. -1 when a construction is impossible, a dimension was left out or the drawing falls
// into several groups.
int cazmerResolve(CazmerPointProc resultProc, void* context);
// The number of groups that the last solve left.
int cazmerNGroups(int* count);
// Solves from the node with the handle `seed`. Null, or the reason why not.
const char* solveCons(int seed, int reserved);

// Rigid links: points and host objects that move as one, by a similarity

// Makes every point so far rigid: links may hold it, and the solve fails if it cannot be placed.
int rgMarkSolvePt();
// The handle of the rigid point at (x, y), or -1.
int mkRgPoint(double x, double y);
// Makes a rigid point that is never reported, unless there is a point already.
int makeNRpoint(const double p[2], int id);
// If p lies strictly inside the segment a-b, makes it such a point, held on that line.
int ckRgPtOnLine(const double a[2], const double b[2], const double p[2], int id);
// Starts the link that the following calls fill and close.
int parNewRglink(int id);
int parPutIntoRglink(int point);
int parPutObjtoRg(ObjectHeader* object);
// A link needs two points; for "Z" one; "ZZ" gives an empty link the rigid points at that x.
int parCloseRglink();
int parCloseRglinkZ();
int parCloseRglinkZZ(double x);
// Ties the links to their points.
int mkRgCons();
// Moves the objects of each link after a solve, warning of links that their points deform unless `quiet`.
// Moves nothing and answers -4 for several groups, -3 for conflicts.
int parUpdateRgObj(int quiet);
// Moves them along the plane's normal, as far as the link's first point moved in x. The codes are -1 and -2.
int parUpdateRgObjZ();

// The object that parRgDraw shows, or null.
ObjectHeader* getBadClump();
int setBadClump(ObjectHeader* object);
int aParBadClump(int* isSet);

// Highlights, all in XOR mode

int parRgDraw();
void highLightPoint(const double p[2]);
// The redraw hook: draws the highlighted group and conflict.
void parRedraw();

// Geometry

// Answers `out`.
double* vSet2(double x, double y, double out[2]);
// Where two circles meet: out1 to the left of the direction from c1 to c2, out2 to the right.
int crCrPtPt(const double c1[2], double r1, const double c2[2], double r2, double out1[2], double out2[2]);

// The class procedures. They answer 0 and pass nothing on.

int pnodeProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c);
int ppointProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c);
int plineProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c);
int pcircleProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c);
int pconsProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c);
}
