// The exports of launch: the handlers of its operators, which answer an OperatorStatus. Texts come counted.
#pragma once

#include "host/objects.h"
#include "host/script.h"

// Years count from 1900 and months from 1.
struct LocalTime {
    int year, month, day, hour, minute, second;
};

extern "C" {

// Registers the class "RegData" and the operators. Answers 0.
int feCommandsInit();

// Programs, files and windows. The operands go to the system as they are.

int feDelFileOp(const char* path, int length, int& removed);
// The id of the thread that made the window.
int feGetTaskHandle(int window, int& thread);
// The low 32 bits of the handle, and never 0 for a module that is loaded.
int feGetModuleHandle(const char* name, int length, int& module);
int feSendMessage(int window, int message, int wParam, int lParam, int& answer);
// Starts a program; a result above 31 says that it started.
int feWinExecOp(const char* commandLine, int length, int showMode, int& result);
// Starts a program and waits, without limit, for it to end.
int feWinExecAndWait(const char* commandLine, int length, int showMode, int& ran);
// Opens a document or a program as the shell would.
int feShellExecuteOp(const char* file, int length, int& opened);
int feShellExecuteOpArg(const char* file, int length, const char* parameters, int parametersLength,
                        int& opened);
// A new host block with the variable's value or, when that is empty or over 511 characters, with the
// fallback.
int vGetEnvironmentVariable(const char* name, const char* fallback, char*& value);
int vLocalTime(LocalTime& time);

// Objects

int aGetRefCnt(const ScriptValue& value, int& count);
// The last member with that id, or null.
int aGetObjectByID(ObjectList* objects, int id, ObjectHeader*& found);
int aObjEnvelope(ObjectHeader* object, Bounds& box);
// A new list of the drawing's other objects that meet the object's box on the screen.
int aGrpCrossObj(ObjectHeader* object, ObjectList*& crossing);
// Transforms the members without drawing, and gives the same list.
int aTransformOnly(ObjectList* objects, const Matrix4& matrix, ObjectList*& result);
int feEraseObj(ObjectList* objects);
int vObjDrawDefered(ObjectHeader* object);

// Curves. Clumps and instances count as their members.

// Mode 1 runs "aDrawPoint" at every intersection of the two groups; any other tells whether there is one.
int isectsPoints(ObjectList* first, ObjectList* second, int mode, int& found);
// The box, in screen coordinates, of the lines, arcs, ellipses and splines.
int vEnvelope(ObjectList* objects, double tolerance, Bounds& box);
// Pushes the screen points of the list's one ellipse or spline.
int vLinearize(ObjectList* objects, double tolerance, int& done);
// Pushes [start end normal] of an ellipse or a spline.
int vGeoInfo(ObjectHeader* curve, int& done);
// Point procedures: one pushes the point's place on the screen, and the other does nothing.
void fePtPush(const Vec3& point, void* context);
void dummyPt(const Vec3& point, void* context);

// Numbers and matrices

// In radians.
int vacos(double cosine, double& angle);
// The matrices of the coordinate system at `origin` whose z axis is `direction`.
int aCreateUCS(const Vec3& origin, const Vec3& direction, Matrix4& toSystem, Matrix4& toWorld);
// The n × n matrix that applies `first` and then `second`.
int aMatMult(int n, const double* first, const double* second, double* product);
// These two only write the mapped points to the debug log.
int vWorldToScreen(ObjectList* unused, const Vec3& point, Vec3& zero);
int vZoomRectangle(const Bounds& corners);

// Text

// Replaces the characters from `start` to `end` in the first paragraph of a text object. `whole` is false
// when the range had to be cut, and when nothing could be changed.
int txtInsert(ObjectHeader* text, const char* chars, int length, int start, int end, int& whole);
// The first place at or after `start` that has the first of the characters, or -1. Paragraph ends do not
// count.
int txtSrchChar(ObjectHeader* text, const char* chars, int length, int start, int& position);
// Pushes the strings of an array in the order of their bytes.
int vSortNames(const ScriptValue& names);
// Pushes the script text of infix formulas, unless it is empty or they have an error.
int aDoCalc(const char* formulas, int length, int& translated);
// Writes those lines of a file that the host can translate, with their translations, to "out.txt".
int aDoTranslate(const char* path, int length);
}
