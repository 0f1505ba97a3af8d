// The class messages. Each is listed with its arguments a, b, c; it answers 0 unless something else is said.
// A "slot" is an ObjectHeader**. A feedback mode is negative for no drawing, 0 for the first step of a drag
// and positive for the later ones.
#pragma once

#include "host/objects.h"

enum ClassMessage : int {
    CM_DESTROY = 100,  // free what the class owns, then the record
    CM_GET_ATTR = 107, // key, out value; see host/attributes.h
    CM_SET_ATTR = 108, // key, value

    // Slot. Of the receiver only the class id may be read. The most derived class allocates the record if the
    // slot is empty; the generic class gives it that id unless it has one. Nonzero when nothing was made.
    CM_CREATE = 300,
    CM_DRAW = 302,
    CM_ERASE = 303,
    CM_RANGE_BOUNDS = 304,       // const double* t0, const double* t1, Bounds* out
    CM_BOUNDS = 306,             // Bounds* out
    CM_EVALUATE = 308,           // EvaluateRequest*; nonzero when refused
    CM_SPLIT_RANGE = 310,        // const double* t0, const double* t1, slot for the piece
    CM_INTERSECT_ITERATOR = 311, // the request of host/curves.h; answers the number of intersections
    CM_STREAM = 312, // ObjectStream*, slot that holds the receiver; answers bytes moved, negative if failed
    CM_COPY = 313,   // slot; if it is empty the copy is made there
    CM_ARC_LENGTH = 314, // ArcLengthRequest*
    CM_HIT_TEST = 318,   // HitTestRequest*; nonzero when nothing is within reach
    CM_RECT_HIT = 319,   // answers 1 when the object meets the selection rectangle
    CM_REGENERATE = 320, // recompute what is derived
    CM_TRANSFORM =
        321, // const Matrix4*, slot that holds the receiver and may get a replacement, feedback mode
    CM_ENUM_HANDLES = 323,  // HandleProc, context, first index; answers the next index
    CM_UPDATE_LINKED = 324, // something that the object owns or is linked to was edited
    CM_ENUM_CHILDREN = 325, // ObjectProc, context
    CM_QUERY_326 = 326,     // the numbered queries ask the class about itself; 1 is yes
    CM_QUERY_327 = 327,
    CM_REDISPLAY = 328,         // int draw mode
    CM_TEXT_BOUNDS = 329,       // unused, Bounds* out
    CM_SELECT_HANDLE = 330,     // const Vec3* handle, HandleSelection, index
    CM_SET_HANDLE_HOT = 331,    // const Vec3* handle, int on, index
    CM_MOVE_HANDLES = 332,      // const Vec3* displacement since the last move, feedback mode (as b and as c)
    CM_TRANSFORM_HANDLES = 333, // const Matrix4*, feedback mode (as b and as c)
    CM_ENUM_SELECTED_HANDLES = 334, // as CM_ENUM_HANDLES
    CM_BEGIN_HANDLE_MOVE = 335,     // const Vec3* world point where the drag starts
    CM_END_HANDLE_MOVE = 336,       // empty slot, which may get an object to replace the receiver
    CM_FLATTEN = 337,               // FlattenRequest*
    CM_EXPLODE = 338,               // ObjectList** out: plain objects that look the same
    CM_QUERY_344 = 344,
    CM_DISPOSE = 345,               // destroy the object unless something holds it
    CM_FILL_PROPERTIES = 346,       // publish the property list with the hostAddAttr functions
    CM_DESCRIBE = 347,              // const char** out: the kind of object, for the user
    CM_HAS_TEXT = 348,              // answers 1 for yes
    CM_PROJECT_POINT = 349,         // ProjectPointRequest*; answers 1 when found
    CM_TANGENT_PERPENDICULAR = 350, // TangentPerpendicularRequest*; answers 0 when found, else -1
    CM_TANGENT_FROM_POINT = 351,    // TangentFromPointRequest*; answers 1 when found, -1 without memory
    CM_IS_STRAIGHT = 352,           // const double* t0, t1 and tolerance; answers 1 for yes
    CM_ENUM_HANDLES_FROM0 = 356,    // HandleProc, context
    CM_COPY_AT_T = 357,             // const double* t, slot
    // Answers 1 when the object is not as a drawing in the current view would leave it (what it keeps depends
    // on the view that draws it, or it has not been laid out since it was read or changed): its box is then
    // the box of a drawing only once it has been drawn.
    CM_NOT_AS_DRAWN = 360,
    CM_ARC_LENGTH_401 = 401, // as CM_ARC_LENGTH
    CM_QUERY_705 = 705,

    CM_TEXT_DRAG_SELECT = 800, // const double* x and y of a view point
    CM_TEXT_SELECT_WORD = 801, // likewise
    CM_TEXT_SELECT_ALL = 802,
    CM_TEXT_END_EDIT = 803,
    CM_TEXT_INSERT = 804, // const char* bytes, count
    CM_TEXT_DELETE_SELECTION = 805,
    CM_TEXT_COPY_SELECTION = 806, // slot for a new text object
    CM_TEXT_PASTE = 807,          // a text object
    CM_TEXT_GET_STRING = 808,     // char** out, int* length out
    CM_GET_TEXT_STYLE = 809,      // slot for a style record
    CM_GET_PARA_STYLE = 810,
    CM_GET_CHAR_STYLE = 811,
    CM_SET_TEXT_STYLE_ATTR = 812, // key, value
    CM_SET_PARA_STYLE_ATTR = 813,
    CM_SET_CHAR_STYLE_ATTR = 814,
    CM_TEXT_MOVE_CARET = 815, // int code

    CM_MEZTOR_INFO = 901, // the information record of a dimension
};

enum HandleSelection : int { HANDLE_DESELECT = 0, HANDLE_SELECT = 1, HANDLE_TOGGLE = 2 };

using HandleProc = void (*)(const Vec3& handle, void* context, int index);
using ObjectProc = void (*)(ObjectHeader* object, void* context);
using PointProc = void (*)(const Vec3& point, void* context);

// In the requests, an output that the sender does not want is null.
BEGIN_RECORDS

struct EvaluateRequest {
    double t;
    int derivative; // 0 for the point
    int side;       // at a break, negative for the piece before it
    Vec3* out;
};

struct ArcLengthRequest {
    double t0, t1;
    double tolerance;
    double* length;
};

struct HitTestRequest {
    const double* point; // x and y in view coordinates
    double tolerance;    // in view units
    double* distance;    // squared
    double* parameter;
    void* extra;
};

// Each firstPoint starts a polyline that the calls of nextPoint continue.
struct FlattenRequest {
    double tolerance;
    PointProc firstPoint;
    PointProc nextPoint;
    void* context;
};

struct ProjectPointRequest {
    const Vec3* searchPoint; // picks the part of the curve
    const Vec3* point;
    double* parameter;
    Vec3* foot;
};

struct TangentPerpendicularRequest {
    const Vec3* direction;
    const Vec3* nearPoint;
    double* parameter;
    Vec3* point;
    void* unused;
};

struct TangentFromPointRequest {
    const Vec3* pick;
    const Vec3* from;
    double* parameter;
    Vec3* point;
};

END_RECORDS
