// The exports of Meztor, the dimensions, and the part of their records that other modules read.
//
//   meztor ─┬─ lmeztor                                        linear and ordinate
//           ├─ rmeztor ─── radmeztor, diameztor, rmeztorex    radius, diameter, jogged radius
//           ├─ ameztor                                        angle
//           └─ arclenmeztor                                   arc length
//
// A dimension shows a text object and a list of line items, both of which its layout rebuilds. Bring one that
// is OBJECT_OUT_OF_DATE up to date before reading them.
#pragma once

#include "host/objects.h"
#include "host/view.h"

#include <cstdint>

struct TextObject;

constexpr const char* kDimensionClassName = "meztor";

enum LineItemKind : std::int32_t {
    ITEM_LINE = 1,
    ITEM_LINE_ARROW_AT_START = 2,
    ITEM_LINE_BOTH_ARROWS = 3,
    ITEM_ARC = 4,
    ITEM_ARC_ARROW_AT_START = 5,
    ITEM_ARC_ARROW_AT_END = 6,
    ITEM_ARC_BOTH_ARROWS = 7,
    ITEM_ARC_SYMBOL = 8, // as ITEM_ARC
};

// What meztorInfo says that a dimension is, and the points that it gives.
enum MeztorKind : int {
    MEZTOR_NONE = 0,
    MEZTOR_RADIUS = 3,   // text point, centre, point on the circle
    MEZTOR_ANGULAR = 4,  // text point, a point of each line, the end of the arc on each line
    MEZTOR_LINEAR = 5,   // text point, the measured points, the ends of the dimension line
    MEZTOR_DIAMETER = 6, // as a radius; also an arc length, with text point, the arc's ends and its centre
};

// The types of dimDXFIn, and the points that each takes.
enum DxfDimensionType : int {
    DXF_ROTATED = 0,        // the measured points, a point of the dimension line, [text point]
    DXF_ALIGNED = 1,        // likewise
    DXF_ANGULAR = 2,        // the first point of each line, the second of each, text point
    DXF_DIAMETER = 3,       // opposite points of the circle, [text point]
    DXF_RADIUS = 4,         // centre, point on the circle, [text point]
    DXF_ANGULAR_3POINT = 5, // as DXF_ANGULAR, [a point of the arc, which may choose the outer angle]
    DXF_ORDINATE_Y = 6,     // origin, end of the leader, measured point, [text point]
    DXF_ORDINATE_X = 70,    // likewise
};

BEGIN_RECORDS

// A line, or an arc that runs anticlockwise about `normal`, with the arrowheads that its kind names.
struct LineItem {
    std::int32_t kind; // LineItemKind
    LineItem* next;
    Vec3 start, end;
    Vec3 centre; // of an arc; for a line, the side vector of its arrowheads
    Vec3 normal;
    std::int32_t itemValue; // the caller's

    bool isArc() const { return kind >= ITEM_ARC && kind <= ITEM_ARC_SYMBOL; }
    bool hasStartArrow() const {
        return isArc() ? (kind & 1) != 0 : kind == ITEM_LINE_ARROW_AT_START || kind == ITEM_LINE_BOTH_ARROWS;
    }
    bool hasEndArrow() const { return isArc() ? (kind & 2) != 0 : kind == ITEM_LINE_BOTH_ARROWS; }
};
ASSERT_RECORD_SIZE(LineItem, 108);
ASSERT_FIELD_OFFSET(LineItem, start, 8);
ASSERT_FIELD_OFFSET(LineItem, centre, 56);
ASSERT_FIELD_OFFSET(LineItem, normal, 80);

// The start of every dimension's record. The terse names are those of the attributes.
struct MeztorRec : ObjectHeader {
    LineItem* lineItems;    // newest first
    TextObject* textObject; // counted; the default record may have none
    char* valueTemplate;    // each "#" stands for the value
    double value;           // a length, or an angle in turns
    float tolUpperValue, tolLowerValue;
    float textSize;
    std::uint8_t precision; // a precision code of host/numbers.h
    std::uint8_t dimstyle;  // how tolerances are shown
    std::uint8_t arrowtype; // a style of host/arrowheads.h
    std::uint8_t rottext;   // how the text is turned
    std::uint16_t selectedHandles;
    std::uint8_t dimtextpos; // on which side of the line the text is
    std::uint8_t dimtextori;
    std::uint8_t zeroFlags; // which leading and trailing zeros are shown
    std::uint8_t tolsize;   // of the tolerances, in percent of the text size
    float arrowprefsize;    // the arrowheads' height, across the line
    float arrowprefwidth;   // their length, along it
    std::uint8_t tolPrecision;
    std::uint8_t padding;
    float arrowprefptsize; // the size of dots
    float arrowprefdtsize; // the size of datum marks
    char* tolupper;        // a text in place of the tolerance's value, or null
    char* tollower;
};
ASSERT_RECORD_SIZE(MeztorRec, 132);
ASSERT_FIELD_OFFSET(MeztorRec, lineItems, 64);
ASSERT_FIELD_OFFSET(MeztorRec, textObject, 68);
ASSERT_FIELD_OFFSET(MeztorRec, arrowtype, 98);
ASSERT_FIELD_OFFSET(MeztorRec, arrowprefwidth, 110);
ASSERT_FIELD_OFFSET(MeztorRec, arrowprefdtsize, 120);

// The argument of CM_MEZTOR_INFO.
struct MeztorInfoRequest {
    int kind;   // MeztorKind
    char* text; // the text object's own characters, not terminated
    int length;
    Vec3* points[5];
};

END_RECORDS

// The context of dimChkText.
struct TextHit {
    PixelPoint pixel;
    ObjectHeader* found;
};

struct ScriptValue;

// The context of adimDoMake.
struct AngularProbe {
    const ScriptValue* attributes;
    int* made;
};

extern "C" {

// Registers the classes under `parentClassId`, with their attributes and operators. It comes after textInit.
// Answers 0.
int dimInit(int parentClassId);
// Registers the operators of the centre marks; dimInit calls it.
void arccentInit();

// A new dimension of a DxfDimensionType, the caller's, from `count` points; those beyond may be null. Each
// "#" in the text stands for the value. The angle, in degrees, is that of a DXF_ROTATED dimension's line.
// Null for an unknown type or too few points. Platform 1 may move a point of a radius or diameter.
ObjectHeader* dimDXFIn(int type, const char* text, int textLength, int count, Vec3* p0, Vec3* p1, Vec3* p2,
                       Vec3* p3, Vec3* p4, Vec3* p5, double angleDegrees);

// The number that a dimension stands for, an angle in degrees: its text if that is a number, else what it
// measures. The next call overwrites it.
double* getCazmerValueP(ObjectHeader* dimension);
// A dimension's MeztorKind, the text that it shows and its points; all zero for another object. Answers the
// text's length.
int meztorInfo(ObjectHeader* dimension, int* kind, char** text, int* length, Vec3* p1, Vec3* p2, Vec3* p3,
               Vec3* p4, Vec3* p5);
// The address of the first "#" in a dimension's template. Without one it stores the text that is shown, and
// answers its length. Otherwise the text is empty; 0 for an object that is no dimension.
std::intptr_t dimGetVarStr(ObjectHeader* object, char** text, int* length);

// Adds a line item. For a line, p2 is the side vector of its arrowheads and may be null; for an arc, p2 is
// the centre and p3 the normal.
void dimAddLine(MeztorRec* dimension, int kind, const Vec3* p0, const Vec3* p1, const Vec3* p2,
                const Vec3* p3, int value);
void dimDeleteLines(MeztorRec* dimension);
void dimDraw(MeztorRec* dimension);

// An ObjectProc with a TextHit: notes a selected dimension whose text lies at the pixel.
void dimChkText(ObjectHeader* object, void* hit);
// The TrackHook that tells the script "aMeztorTrackHook" when the mouse enters or leaves such a text.
int meztorDoTrack(const PixelPoint& pixel, int* state);
// The ProbeMakeProc, with an AngularProbe, that puts an angular dimension of two picked lines into the
// drawing.
int adimDoMake(void* probe);

// Settings, 0 at first. A getter answers its argument, as does a setter.
// Which program's conventions dimDXFIn follows: those of platform 1, or the usual ones.
int* getDXFInPlatform(int* platform);
int setDXFInPlatform(int platform);
// A number that is kept for the caller.
int* getCurSection(int* section);
int setCurSection(int section);
// Whether the text of an exploded dimension stays a one-run text.
int SetFlattenToSimpleText(int simple);
}
