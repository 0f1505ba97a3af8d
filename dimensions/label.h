// The label of a dimension, its text object: its size, its place, and the box that lines keep out of.
// Except where it says otherwise, the dimension must have one.
#pragma once

#include "common/guards.h"
#include "common/objects.h"
#include "dimensions/record.h"
#include "text/text.h"

#include <array>
#include <optional>

namespace dimensions {

// The point of the text box that is put on a place.
enum LabelAnchor : unsigned {
    LABEL_CENTRE = 0x23,
    LABEL_LEFT = 0x13,
    LABEL_RIGHT = 0x33,
    LABEL_BOTTOM = 0x21,
    LABEL_TOP = 0x24,
};

// How far, in heights of its box, the middle of a text stands from a straight line and from an arc.
constexpr double kLiftFromLine = 0.7;
constexpr double kLiftFromArc = 0.8;

constexpr int kStyleChanged = 2; // the reason for hostRefreshObject when a text has got another style

// What a size kept as a float may differ from the one that was set, in parts of it.
constexpr double kFloatSize = 1e-6;

using TextBox = std::array<Vec3, 4>; // top left, top right, bottom right, bottom left

struct TextAxes {
    Vec3 x, y;

    TextAxes operator-() const;
};

// Applies an attribute list to a text and answers 0 or its refusal. A text that ran out of memory for it has
// told the host, and is as it was: this throws, so that the change under way is given up whole.
template <class... Settings>
int setTextAttrs(TextObject* text, Settings... settings) {
    return rethrowShortage(textSetAttr(text, settings...));
}

// Takes over a new text object, or null, in place of the present one.
void setLabel(MeztorRec& dimension, TextObject* text);
// A copy of the text at its place: a copy of a text has no anchor of itself. The text fails a copy only once
// it has told the host, and this throws. A copy kept to be put back in the text's place takes its id.
enum class LabelCopy { anew, inItsPlace };
Owned<TextObject> copyOfLabel(TextObject* text, LabelCopy kind = LabelCopy::anew);

// The text of a new dimension, a centred one-run text in the current character style; null when there is no
// memory. Where that style cannot be drawn at the drawing's scale (its size in the drawing beyond a float,
// say), the text takes a plain size instead, which only a dimension that gets its text from elsewhere (one
// made to be read, or copied into) may keep: a maker refuses a dimension whose text took it. The host makes
// the text as it makes the dimension, so a maker learns of it through a PlainLabelWatch.
TextObject* makeLabel();

// Whether makeLabel gave a text a plain size since the watch began.
class PlainLabelWatch : Pinned {
public:
    PlainLabelWatch() : before(made) {}
    bool seen() const { return made != before; }

private:
    friend TextObject* makeLabel();
    static inline unsigned long made = 0;
    const unsigned long before;
};

// Without a text object these give `textSize` and an empty text. The characters are the text object's.
double labelSize(const MeztorRec& dimension);
std::string_view labelChars(const MeztorRec& dimension);

void readLabelSize(MeztorRec& dimension);
// The same; then the text loses its turn and scale, and keeps its size.
void resetLabel(MeztorRec& dimension);
// Transforms the text, and scales the sizes of text and arrowheads. Answers the factor, or none when the text
// refuses the transform.
std::optional<double> transformLabel(MeztorRec& dimension, const Matrix4& matrix);
// Sets the size of the text, and tells whether the text took it.
bool setLabelSize(MeztorRec& dimension, double size);
// Whether the text has this size, as closely as a float keeps it. Without a text object, whether `textSize`
// has it.
bool labelHasSize(const MeztorRec& dimension, double size);

// Axes that span no plane are ignored, as they would flatten the text for good.
void placeLabel(const MeztorRec& dimension, const Vec3& point, LabelAnchor anchor, const TextAxes& axes);
void moveLabel(const MeztorRec& dimension, const Vec3& point);

TextBox labelBox(const MeztorRec& dimension, double marginX, double marginY);
// With margins of half the text size.
TextBox labelBox(const MeztorRec& dimension);
// That many heights of the text, and room for a frame if it has one.
double labelExtent(const MeztorRec& dimension, double factor);

// Where the segment enters the box, or `to` if it does not; `from` when that is inside. Seen from the plan.
Vec3 cutAtBox(const TextBox& box, const Vec3& from, const Vec3& to);

// The line items of a boxed or underlined value.
void addFrameLines(MeztorRec& dimension, const TextBox& box);

} // namespace dimensions
