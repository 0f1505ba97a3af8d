// Copying a whole text or its selection into a new box, and writing its characters out with chosen line ends.
#include "text/copying.h"

#include "text/layout.h"
#include "text/line_breaking.h"
#include "text/line_table.h"
#include "text/paragraphs.h"
#include "text/runs.h"
#include "text/selection.h"
#include "text/styles.h"
#include "text/text_class.h"

namespace texts {

namespace {

Owned<TextObject> emptyBoxLike(const TextObject& text) {
    Owned<TextObject> copy = TextObjectAlloc(text.textStyle);
    copy->transform = text.transform;
    copy->boxWidth = text.boxWidth;
    copy->boxHeight = text.boxHeight;
    copy->textFlags = text.textFlags & kKeptFlags;
    // The text is placed again from its anchor after every change of its attributes.
    copy->anchorPoint = text.anchorPoint;
    copy->anchorCode = text.anchorCode;
    return copy;
}

// An empty paragraph of a copy takes the current character style, as an emptied one does. Where that style
// cannot take its size at the drawing's scale, it keeps the style in effect where it was cut instead: a copy
// holds only styles that it could store, and is not refused for it.
void addEmptyParagraph(TextObject& copy, StyleRecord* paraStyle, const ParaRec& source, std::uint32_t at) {
    if (currentCharStyleFits()) {
        addParagraph(copy, nullptr, paraStyle, {}, {});
        return;
    }
    const StyleRun run{styleInEffect(source, at), 0};
    addParagraph(copy, nullptr, paraStyle, {}, {&run, 1});
}

Owned<TextObject> TextCopyRange(const TextObject& text, const Range& range) {
    Owned<TextObject> copy = emptyBoxLike(text);
    forEachParagraph(range, [&](const ParaRec& source, std::uint32_t from, std::uint32_t to) {
        if (from == to && source.length > 0) return addEmptyParagraph(*copy, source.paraStyle, source, from);
        ParaRec& para = addCopyOf(*copy, nullptr, source);
        ParaDeleteChars(para, to, para.length - to);
        ParaDeleteChars(para, 0, from);
    });
    return copy;
}

Owned<TextObject> copyParagraphs(const TextObject& text) {
    return text.paraHead ? TextCopyRange(text, {startOf(text), endOf(text)}) : emptyBoxLike(text);
}

// The parents fail where the copy cannot be given an id, which the host has told.
Owned<TextObject> withGenericPart(TextObject& text, Owned<TextObject> copy) {
    TextObject* slot = copy.get();
    if (passToParent(text, CM_COPY, &slot) != 0) throw ToldShortage();
    return copy;
}

} // namespace

int copyText(TextObject& text, TextObject** slot) {
    if (!*slot) *slot = copyParagraphs(text).release();
    return passToParent(text, CM_COPY, slot);
}

Owned<TextObject> copyWholeText(TextObject& text) { return withGenericPart(text, copyParagraphs(text)); }

Owned<TextObject> copySelection(TextObject& text) {
    if (!isEdited(text)) return nullptr;
    const Range range = selectedRange(text);
    if (range.isEmpty()) return nullptr;
    Owned<TextObject> copy = TextCopyRange(text, range);
    // A selection that reaches the end of a paragraph takes its break along.
    if (range.end.index == range.end.para->length)
        addEmptyParagraph(*copy, nullptr, *range.end.para, range.end.index);
    settleHeight(*copy);
    return withGenericPart(text, std::move(copy));
}

std::string TextToString(const TextObject& text, LineEnds ends) {
    std::string chars;
    for (const ParaRec* para = text.paraHead; para; para = text.after(para)) {
        if (para != text.paraHead) chars += '\n';
        if (ends == LineEnds::Paragraphs) {
            chars += para->text();
            continue;
        }
        const BrokenParagraph broken = breakParagraph(text, *para, 0);
        for (const LineRec& line : broken.lines)
            chars.append(para->text().substr(line.first, line.count)) += '\n';
    }
    return chars;
}

} // namespace texts
