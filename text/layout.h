// Laying a whole text out in its box, and drawing it.
#pragma once

#include "common/guards.h"
#include "common/objects.h"
#include "text/line_breaking.h"

#include <optional>
#include <string_view>
#include <utility>

namespace texts {

// For its lifetime, a pass of the layout over the text, whose styles it does not change: the box grows only
// while what the text draws stays within the range of doubles, which is found at most once for the pass.
class LayoutPass : Pinned {
public:
    explicit LayoutPass(const TextObject& text);
    ~LayoutPass();

private:
    std::pair<const TextObject*, std::optional<double>> previous_;
};

// Whether a pass of the layout over the text is under way, which fits its box at its end.
bool isBeingLaidOut(const TextObject& text);

// Lays out every paragraph, draws it unless only measuring, and fits the box's height to the text. `min` and
// `max` get x and y of the bounds, margins included; they may be null.
void TextLayout(TextObject& text, float* min = nullptr, float* max = nullptr);

// The same walk, which hands every piece to `visit` in place of drawing it.
void TextLayoutEach(TextObject& text, TextPieceProc visit);

// Lays out, records and draws one paragraph of the edited text over whatever was there; answers its bottom.
double LayoutPara(TextObject& text, ParaRec& para, double top);

// Draws a line of the edited text over whatever was there, unless it cannot be seen.
void redrawLine(TextObject& text, ParaRec& para, const BrokenParagraph& broken, const LineRec& line);

// Draws characters from *x on, and advances it.
void drawChars(TextObject& text, const StyleRecord* style, std::string_view chars, double* x,
               double baseline);

// Erases from `top` to `bottom` over the width of the box; nothing when that is upwards.
void eraseBand(TextObject& text, double top, double bottom);

// Makes the box high enough for text that reaches down to `y`, or just that high.
void growBox(TextObject& text, double y);
void fitBox(TextObject& text, double y);

// Makes the box as wide as its widest paragraph, unless that would not be placeable. Throws where memory runs
// out for the measure, so that the box is not left at the width it had.
void fitNaturalWidth(TextObject& text);

// What txMakeTextBox makes, in a list of its own; null where the box would not be sound. Throws where memory
// runs out, and CurrentCharStyleBeyondRange where the current character style cannot take its size at the
// drawing's scale.
Owned<ObjectList> makeTextBox(std::string_view chars, double width, double height, const Vec3& point);
// The text of a list that makeTextBox made.
TextObject& textOfBox(ObjectList* list);

// Fits the box's height to the paragraphs as a layout does, without drawing, and runs to the end whatever the
// user breaks. Whatever change the text takes that may change what the height depends on (the paragraphs,
// their styles, the margins, the width, the height itself) ends with it, so that a text's box is the box it
// is drawn in before it is first drawn; a text that keeps its height until a layout is marked TEXT_UNFITTED.
// A one-run text has no layout: its box is fitted whenever it is placed.
void settleHeight(TextObject& text);
// As settleHeight, except for the edited text while its lines are current: the edit's layout fitted it.
void settleHeightUnlessLaidOut(TextObject& text);

// The answer to CM_DRAW.
void drawTextObject(TextObject& text);

} // namespace texts
