// The module `style`: shared, counted records that say how a text, a paragraph or a run of characters looks.
//
// A shared record is never changed. To change a style, take a copy, set its attributes, and intern it.
#pragma once

#include "host/objects.h"
#include "host/script.h"
#include "host/streams.h"

#include <string_view>

// An object of the class "style". It answers CM_GET_ATTR and CM_SET_ATTR for the attributes of its level,
// which are named beside the codes below, and refuses any other. Only `style` makes these records.
struct StyleRecord : ObjectHeader {
    // The size of a character style in drawing units. It is the float at byte 20, where others keep their
    // box.
    float size() const { return box.maxX; }
    void setSize(double size) { box.maxX = static_cast<float>(size); }
};

enum StyleCode : int {
    STYLE_TOP_MARGIN = 257,    // "topMargin"
    STYLE_BOTTOM_MARGIN = 258, // "bottomMargin"
    STYLE_LEFT_MARGIN = 259,   // "leftMargin"
    STYLE_RIGHT_MARGIN = 260,  // "rightMargin"

    STYLE_ALIGNMENT = 513,         // "align": a TextAlignment
    STYLE_SPACE_BEFORE = 514,      // "spaceBefore": above the paragraph
    STYLE_LINE_SPACING = 515,      // "lineSpacing": added below every line
    STYLE_FIRST_LINE_INDENT = 516, // "firstLineIndent"
    STYLE_LEFT_INDENT = 517,       // "leftIndent"
    STYLE_RIGHT_INDENT = 518,      // "rightIndent"

    STYLE_SIZE = 769,      // "size"
    STYLE_FONT_NAME = 770, // "fontName"
    STYLE_FACE = 771,      // "flag": FontFace bits
    STYLE_SLANT = 772,     // "slant": the angle of the stems to the baseline in radians; 0 is upright too
};

// The attributes that styles answer by name, each with its code. A length is one in the text's own space (a
// margin, a spacing, an indent or the size), by which what a text draws may reach beyond its box; an
// alignment, a font, face bits or a slant reach nothing beyond it (a slant leans the characters by at most a
// few times their size).
struct StyleAttributeName {
    std::string_view name;
    StyleCode code{};
    bool isLength = false;
};

inline constexpr StyleAttributeName kStyleAttributes[] = {
    {"topMargin", STYLE_TOP_MARGIN, true},
    {"bottomMargin", STYLE_BOTTOM_MARGIN, true},
    {"leftMargin", STYLE_LEFT_MARGIN, true},
    {"rightMargin", STYLE_RIGHT_MARGIN, true},
    {"align", STYLE_ALIGNMENT},
    {"spaceBefore", STYLE_SPACE_BEFORE, true},
    {"lineSpacing", STYLE_LINE_SPACING, true},
    {"firstLineIndent", STYLE_FIRST_LINE_INDENT, true},
    {"leftIndent", STYLE_LEFT_INDENT, true},
    {"rightIndent", STYLE_RIGHT_INDENT, true},
    {"size", STYLE_SIZE, true},
    {"fontName", STYLE_FONT_NAME},
    {"flag", STYLE_FACE},
    {"slant", STYLE_SLANT},
};

enum TextAlignment : int { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTRE = 2, ALIGN_JUSTIFIED = 3 };

enum FontFace : int { FACE_BOLD = 1, FACE_ITALIC = 2 };

BEGIN_RECORDS

struct StyleFont {
    double size;        // in drawing units
    std::uint32_t face; // FontFace bits
    float shear;        // how far the slant leans a stem to the right, per unit of height
    const char* name;   // valid while the style lives
    std::int16_t nameLength;
};
ASSERT_FIELD_OFFSET(StyleFont, face, 8);
ASSERT_FIELD_OFFSET(StyleFont, name, 16);
ASSERT_FIELD_OFFSET(StyleFont, nameLength, 20);

END_RECORDS

extern "C" {

// Registers the class. A second call does nothing.
void styleInit();

// Count and drop a reference; the last one frees the record. Both accept null.
void styleAddRef(StyleRecord* style);
void styleRelease(StyleRecord* style);

// Stores a private, uncounted copy; null without memory.
void styleCopy(const StyleRecord* style, StyleRecord** copy);
// Takes over the caller's reference on a copy, and answers the equal shared record with one reference for the
// caller. Without memory for its table it throws std::bad_alloc, having let go of the copy all the same: the
// caller holds the copy no more either way. The second name is for text styles.
StyleRecord* styleIntern(StyleRecord* copy);
StyleRecord* styleInternText(StyleRecord* copy);
// Nonzero when both describe the same style.
int styleEqual(const StyleRecord* a, const StyleRecord* b);

// What new texts get. These records are changed in place, so copy them rather than keep them.
StyleRecord* styleCurrentText();
StyleRecord* styleCurrentPara();
StyleRecord* styleCurrentChar();

// A length or angle, valid while the style lives; 0.0 for a code that it lacks. The options are 0.
const double* styleGetAttr(const StyleRecord* style, int code, int option1, int option2, int option3);
// STYLE_ALIGNMENT, or STYLE_FACE, in which a slant counts as FACE_ITALIC. The options are 0.
int styleGetCharProp(const StyleRecord* style, int code, int option1, int option2);
void styleGetFont(const StyleRecord* style, StyleFont* font);
// CM_GET_ATTR, which fills `value`, or CM_SET_ATTR, which only reads it. Answers 0 when done. `options` is 0.
int styleAttrMessage(StyleRecord* style, int message, const ScriptValue* key, ScriptValue* value,
                     int options);

// Bracket the styles of one object's record, in which each style is stored once.
void styleStreamBegin(ObjectStream* stream);
void styleStreamEnd(ObjectStream* stream);
// The number of bytes written, or a negative number.
int styleWrite(const StyleRecord* style, ObjectStream* stream);
// A new, uncounted record; null when none could be read.
StyleRecord* styleRead(ObjectStream* stream);
}
