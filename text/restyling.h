// Reading and changing the styles of a text: those of its selection while it is edited, otherwise of all of
// it.
#pragma once

#include "common/guards.h"
#include "text/text.h"

#include <vector>

namespace texts {

StyleRecord* paraStyleOf(TextObject& text);

// Of the selected character next to caret A, or that in effect at the caret. Null when there is no caret.
StyleRecord* charStyleOf(TextObject& text);

// Each answers 0, or the first refusal of the attribute; ERR_RANGE for a length that would take what the text
// draws beyond the range of doubles. A text without paragraphs, which would take one in the current
// character style, throws CurrentCharStyleBeyondRange where that style cannot take its size at the drawing's
// scale.
int setTextStyleAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value);
int setParaStyleAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value);
int setCharStyleAttr(TextObject& text, const ScriptValue& key, const ScriptValue& value);

// The styles of a text and of all its paragraphs and runs, kept with references of their own, so that a
// change that is refused can put them back. The paragraphs must still be those of the text.
class StylesSnapshot : Pinned {
public:
    explicit StylesSnapshot(const TextObject& text);
    // The text's own style, and those of its paragraphs from `first` to `last`; none when `first` is null.
    StylesSnapshot(const TextObject& text, ParaRec* first, const ParaRec* last);
    ~StylesSnapshot();

    void putBack(TextObject& text);

private:
    struct Paragraph {
        ParaRec* para;
        StyleRecord* paraStyle;
        std::vector<StyleRun> runs;
    };

    StyleRecord* textStyle_;
    std::vector<Paragraph> paragraphs_;
};

// Centres the text between top and bottom of a box of this height, which has room for one line but not for
// its margins too; the box then fits its line at that height. A new box has fitted its height to its lines
// already, so its makers give the height that was asked for. Answers 0, or ERR_FAILED where memory ran out,
// once the host has been told, with the margins as they were.
int CentreOneLine(TextObject& text, double height);

} // namespace texts
