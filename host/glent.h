// The module `Glent`: measures and draws characters, and paints carets and highlights, for a text object.
//
// Positions are in the object's layout space, in drawing units: x rightwards from the left edge of its box
// and y downwards from the top edge. Metrics add up and do not depend on the view.
//
// The byte 0xFF starts a command within the characters:
//   FF ( numerator FF / denominator FF )    a stacked fraction
//   FF ^ upper FF \n lower FF @             two stacked lines
//   FF % n                                  what follows has n percent of the size
#pragma once

#include "host/objects.h"
#include "host/style.h"

constexpr char kTextCommand = '\xFF';
constexpr double kUnlimitedWidth = 1e20;

BEGIN_RECORDS

// The start of a text object's record. The size of its box is asked for as the attributes "width" and
// "height".
struct PlacedText : ObjectHeader {
    Matrix4 transform; // from object space, which is layout space with y upwards, to the world
};

struct TextMeasure {
    double x; // where the characters start
    double width;
    double ascent, descent;
    int fitted; // the number of bytes that the other fields describe; never half a double-byte character
    int reserved;
};
ASSERT_RECORD_SIZE(TextMeasure, 40);
ASSERT_FIELD_OFFSET(TextMeasure, fitted, 32);

END_RECORDS

// Around characters, from the start of their baseline, with y upwards.
struct GlyphBox {
    double minX, minY, maxX, maxY;
};

extern "C" {

// Comes after styleInit.
void glentInit();

// Measures as many of the characters as fit between `x` and `maximum`, which has a relative slack of 1e-6.
void glentMeasureText(const PlacedText* object, const StyleRecord* style, double x, double maximum,
                      const char* chars, int count, TextMeasure* measure);
void glentGetFontMetrics(const StyleRecord* style, double* ascent, double* descent);
void glentBoxCorners(const PlacedText* object, const char* chars, int count, const StyleRecord* style,
                     GlyphBox* box);
// The corners of the object's box in view coordinates, in order along its outline.
void glentGetTextExtent(const PlacedText* object, double p0[2], double p1[2], double p2[2], double p3[2]);

// Draws with the pen in force, and advances *x by the width.
void glentDrawText(const PlacedText* object, const StyleRecord* style, const char* chars, int count,
                   double* x, double baseline);
// Nonzero when the horizontal band lies outside the area being drawn.
int glentIsSpanHidden(const PlacedText* object, double top, double bottom);

// Fills the rectangle with the background.
void glentEraseRect(const PlacedText* object, double x, double y, double width, double height);
// Moves the rectangle's pixels; those left behind stay. 0, with nothing moved, when that is not possible.
int glentMoveRect(const PlacedText* object, double x, double y, double width, double height, double dx,
                  double dy);
// Asks for the rectangle to be painted again, with what lies beneath it.
void glentRefreshRect(const PlacedText* object, double x, double y, double width, double height);

// The first shows the selection highlight on a rectangle, the second removes it.
void glentMarkSelectionAlt(const PlacedText* object, double x, double y, double width, double height);
void glentMarkSelection(const PlacedText* object, double x, double y, double width, double height);

// Draws the caret, a bar that rises from `bottom`. `options` is 0.
void glentDrawCaret(const PlacedText* object, double x, double bottom, int options, double height);
// Removes the caret drawn last.
void glentHideCaret(const PlacedText* object);
}
