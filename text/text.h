// Text objects (class "textEd"): their records, and the exports through which other modules make, measure and
// draw them.
//
// Positions are in layout space, in drawing units: x rightwards from the left edge of the box and y downwards
// from its top edge. An index counts bytes from the start of a paragraph.
#pragma once

#include "host/glent.h"
#include "host/objects.h"
#include "host/style.h"
#include "host/tracking.h"

#include <span>
#include <string_view>

constexpr const char* kTextClassName = "textEd";

// The stored form keeps a paragraph's length, and the number of paragraphs, in 16 bits with a sign.
constexpr std::uint32_t kMaxParagraphLength = 32767;

// A character style and where it begins. It reaches to the next run's start or the paragraph's end; a run
// that covers no characters is a pending style, which characters typed at its start will get.
struct StyleRun {
    StyleRecord* style; // counted
    std::uint32_t start;
};
ASSERT_RECORD_SIZE(StyleRun, 8);

// A paragraph has at least one run, the first starts at 0, and the starts never decrease.
struct RunVector {
    StyleRun* items;
    std::uint32_t capacity;
    std::uint32_t count;

    std::span<StyleRun> all() const { return {items, count}; }
};

// A paragraph. The paragraphs of a text form a ring.
struct ParaRec {
    ParaRec* next;
    ParaRec* prev;
    StyleRecord* paraStyle; // counted
    char* chars;            // a host block; not terminated
    std::uint32_t capacity;
    std::uint32_t length;
    RunVector runs;
    std::int32_t changed; // set by modules that change the characters themselves

    std::string_view text() const { return {chars, length}; }
};
ASSERT_RECORD_SIZE(ParaRec, 40);
ASSERT_FIELD_OFFSET(ParaRec, runs, 24);

enum TextFlag : std::uint32_t {
    TEXT_HANDLE_MASK = 0x000F, // the selected handles: top left, top right, bottom left, bottom right
    TEXT_MOVING_HANDLES = 0x0020,
    TEXT_FRAME_SHOWN = 0x0100,
    TEXT_EDITED = 0x0200,
    TEXT_CARET_SHOWN = 0x0400,
    TEXT_REDISPLAYED = 0x0800, // the next pick drops the selection
    TEXT_ONE_RUN = 0x1000,     // the first paragraph is drawn whole, without layout
    TEXT_UNFITTED = 0x2000, // the box may not be as high as its lines: read so, or changed without a layout
    TEXT_RECORDS_LINES = 0x4000,
    TEXT_MEASURE_ONLY = 0x8000,
};

// The point of the box that lies on the anchor point: a vertical and a horizontal code, added.
enum TextAnchor : std::uint32_t {
    ANCHOR_TOP = 0x00, // as does any vertical code not named here
    ANCHOR_BOTTOM = 0x01,
    ANCHOR_BASELINE = 0x02,
    ANCHOR_MIDDLE = 0x03,
    ANCHOR_VERTICAL_MASK = 0x0F,

    ANCHOR_LEFT = 0x00, // as does any horizontal code not named here
    ANCHOR_CENTRE = 0x20,
    ANCHOR_RIGHT = 0x30,
    ANCHOR_HORIZONTAL_MASK = 0xF0,

    ANCHOR_UNBOXED = 0x8000, // one line without margins, measured as a single run
};

BEGIN_RECORDS

// In object space the box spans x from 0 to its width and y from 0 down to minus its height.
struct TextObject : PlacedText {
    Matrix4 savedTransform; // during a handle move
    std::uint8_t reservedWords[8];
    ParaRec* paraHead; // null for a text without paragraphs
    double boxWidth;
    double boxHeight;
    std::uint32_t textFlags; // TextFlag bits
    StyleRecord* textStyle;  // counted
    Vec3 anchorPoint;
    std::uint32_t anchorCode;

    bool has(std::uint32_t mask) const { return (textFlags & mask) != 0; }
    void set(std::uint32_t mask, bool on = true) { textFlags = on ? textFlags | mask : textFlags & ~mask; }
    void clear(std::uint32_t mask) { set(mask, false); }

    // The walk is: for (ParaRec* para = text.paraHead; para; para = text.after(para)).
    ParaRec* after(const ParaRec* para) const { return para->next == paraHead ? nullptr : para->next; }
    ParaRec* before(const ParaRec* para) const { return para == paraHead ? nullptr : para->prev; }
};
ASSERT_FIELD_OFFSET(TextObject, transform, 64);
ASSERT_FIELD_OFFSET(TextObject, paraHead, 328);
ASSERT_FIELD_OFFSET(TextObject, boxWidth, 332);
ASSERT_FIELD_OFFSET(TextObject, boxHeight, 340);
ASSERT_FIELD_OFFSET(TextObject, textFlags, 348);
ASSERT_FIELD_OFFSET(TextObject, textStyle, 352);

END_RECORDS

// One line as laid out.
struct LineRec {
    float x; // of its start, after alignment
    float baseline;
    float ascent, descent;
    float width;     // from x to the end of its trailing blanks
    float inkWidth;  // of its characters without those blanks, before justification
    float gapExtra;  // what justification adds to each word gap
    float freeSpace; // between its end and the right limit
    std::uint32_t first;
    std::uint32_t count;  // with the trailing blanks
    StyleRecord* style;   // at its start; not counted
    std::int32_t changed; // its characters have changed since it was drawn

    double top() const { return double{baseline} - ascent; }
    double height() const { return double{ascent} + descent; }
    std::uint32_t end() const { return first + count; }
};

// A place in the edited text, with the measures of its line.
struct CaretRec {
    float x;
    float baseline;
    float ascent, descent;
    float width; // of what lies to the right on the line
    float inkWidth, gapExtra, freeSpace;
    std::uint32_t index;
    std::uint32_t count; // of the characters to the right on the line
    StyleRecord* style;  // in effect here; not counted
    std::int32_t changed;
    ParaRec* para;
    std::uint32_t line;
};

struct LayoutMargins {
    float leftMargin, rightLimit, bottomMargin;
    float leftIndent, rightIndent, firstLineIndent;
};

struct LineVector {
    LineRec* items;
    std::uint32_t capacity;
    std::uint32_t count;

    std::span<LineRec> all() const { return {items, count}; }
};

// The lines of one paragraph. Its top and height include the space before it and the spacing after its last
// line.
struct ParaLines {
    ParaRec* para;
    float x, top;
    double height;
    LineVector lines;
};

// Entries in the order of their paragraphs. A paragraph that has not been laid out yet has none.
struct LineTable {
    std::uint32_t count;
    std::uint32_t capacity;
    ParaLines* items;

    std::span<ParaLines> all() const { return {items, count}; }
};

// The state of the one text that is being edited. The selection lies between the two carets.
struct TextEdit {
    TextObject* object; // null when none is
    CaretRec caretA, caretB;
    LayoutMargins margins; // of the paragraph laid out last
    float desiredX;        // kept by moves up and down
    LineTable lineTable;
};

// Characters of one style on one line, for a TextPieceProc, which must advance *x by their width.
struct TextPiece {
    TextObject* text;
    ParaRec* para;
    StyleRecord* style;
    const char* chars; // zero-terminated
    int count;
    double* x;
    double baseline;
    int first;
};

using TextPieceProc = void (*)(TextPiece* piece);

// Gets measured characters of one style on one line. `transform` is the object's own, and may be changed.
using DxfTextProc = void (*)(TextObject* text, StyleRecord* style, const char* chars, int count, double x,
                             double baseline, double width, double ascent, double descent,
                             Matrix4* transform);

// The codes of an attribute list, which ends with TEXT_ATTR_END.
enum TextAttr : int {
    //                                 a set takes        a get takes
    TEXT_ATTR_END = 0,
    TEXT_ATTR_CHARS = 275,        // const char*, int   char**, int*: the first paragraph's own characters
    TEXT_ATTR_SIZE = 292,         // double             double*
    TEXT_ATTR_FONT = 307,         // const char*, int
    TEXT_ATTR_ANCHOR_CODE = 321,  // unsigned           unsigned*
    TEXT_ATTR_ANCHOR_POINT = 341, // const Vec3*        Vec3*
    TEXT_ATTR_AXES = 437,         // const Vec3[2]      Vec3[2]: x and y
    TEXT_ATTR_FRAME = 449,        // int                unsigned*: 0 or TEXT_FRAME_SHOWN
    TEXT_ATTR_UNBOXED = 465,      // int
    TEXT_ATTR_TRANSFORM = 486,    // const Matrix4*     Matrix4*
    TEXT_ATTR_ONE_RUN = 497,      // int
};

// The bits of txSetInsFlags.
enum InsertionFlag : int {
    INSERT_INTERACTIVE = 1, // each insertion is drawn
    INSERT_REFLOW = 2,      // CR LF and LF LF are one break each, and a lone LF is a blank
};

// The answers of IsKanjiByte.
enum KanjiByte : int { KANJI_OFF = -1, KANJI_SINGLE = 0, KANJI_LEAD = 1, KANJI_TRAIL = 2 };

extern "C" {

int textInit();

// A new text, the caller's, without margins and aligned with the view, to which the attribute list is
// applied; null without memory, or when textSetAttr would refuse the list. Where the current character style
// cannot take its size at the drawing's scale, the list must give the characters a size, or it is refused.
TextObject* textMake(int code, ...);
// Applies an attribute list, skipping unknown codes, then sizes the box and puts it on its anchor point. All
// or nothing: a list with a value that a style refuses (a size or font), a transform with a number that is
// not finite, or one that would leave the text unsound (beyond the range of doubles, or an anchor code above
// 0xFFFF), changes nothing, so that reading back gives what the text had. Answers 0 when the list is taken,
// ERR_RANGE when it is refused, and ERR_FAILED, after telling the host, when memory ran out.
int textSetAttr(TextObject* text, ...);
// Fills the outputs of an attribute list, up to the first code that cannot be read.
void textGetAttr(TextObject* text, ...);
// The world corners, clockwise from the top left, of the first paragraph's box grown by margins in x and y.
void textCorners(TextObject* text, Vec3 corners[4], const double margins[2]);
// Draws the first paragraph whole, in its first style and with the pen in force.
void textDraw(TextObject* text);

// Lays the text out and hands each piece, measured, to `visit`, which may be null. A change that `visit`
// makes to the transform is kept only while the box stays placeable.
void txDxfText(TextObject* text, DxfTextProc visit);
// Lays the text out and hands each piece to `visit` in place of drawing it.
void fqHandleText(TextObject* text, TextPieceProc visit);
// The box width at which no paragraph wraps. Answers 0, or -1 for a text without paragraphs.
int txCalcWidth(TextObject* text, double* width);

// Ends the text selection and makes a text box with a paragraph for each line of the characters; *list gets a
// new list that holds it. Both are null without memory, or when the text would not be sound: a number that is
// not finite, a width above 1e15, corners beyond the range of doubles, more than 32767 paragraphs, or a
// current character style that cannot take its size at the drawing's scale.
TextObject* txMakeTextBox(const char* chars, int length, double width, double height, const Vec3& point,
                          ObjectList** list);
// Adds a paragraph in front of `before` or, when that is null or the first, at the end; what is more than a
// paragraph holds goes into further ones. A null style, and no runs, take the current styles. Null without
// memory, or when the text would not stay sound; it is then as it was. textAddParagraph tells the two apart.
ParaRec* txCreatePara(TextObject* text, ParaRec* before, StyleRecord* paraStyle, const char* chars,
                      int length, const StyleRun* runs, int runCount);
// As txCreatePara, with the new paragraph in *made (null when there is none). Answers 0 when it is added,
// ERR_RANGE when the text would not stay sound (more paragraphs than it holds, or a style beyond the range),
// and ERR_FAILED, after telling the host, when memory ran out.
int textAddParagraph(TextObject* text, ParaRec* before, StyleRecord* paraStyle, const char* chars, int length,
                     const StyleRun* runs, int runCount, ParaRec** made);
// Replaces the characters from `start` to `end`, unless those are out of order or beyond the paragraph, or
// the text would have more paragraphs than it can store.
void txInsertText2(TextObject* text, ParaRec* para, std::uint8_t start, std::uint8_t end, const char* chars,
                   int count, StyleRecord* style);
// Stores the style that a character typed at the index would get.
void txSetStyle(const ParaRec* para, int index, StyleRecord** style);
// What the byte at the index is in double-byte text: a KanjiByte.
int IsKanjiByte(const char* chars, int index);

// The objects that the text operators work on, or null.
ObjectList* txGroupSel();
// Ends their editing and lets go of them. Answers 0.
int txTextClrSel();
// Sets the InsertionFlag bits, at first INSERT_INTERACTIVE.
void txSetInsFlags(int flags);
// The current edit.
TextEdit* txGetCE();
// Works out the caret's position from its paragraph and index.
void txFindPos(TextObject* text, CaretRec* caret);
// Puts both carets at the start of the text.
void txClrSel(TextObject* text);
// Works out the position of both carets and shows the selection.
void txSetSel(TextObject* text);
// Forgets the recorded lines of a paragraph.
void txDeleteLinePos(ParaRec* para);

// The TrackProc, whose context is the name of a script procedure, and the TrackDrawProc of the text tool.
void txFuncTextTrack(TrackPick* picks, int phase, const Vec3* previous, int options, void* prompt);
void txFuncTextDraw(int phase);
}
