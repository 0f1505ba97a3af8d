// Entering and leaving the edit of a text, and selecting by a drag, by a word or all of it.
#include "text/selection.h"

#include "common/objects.h"
#include "host/text_editing.h"
#include "host/vectors.h"
#include "text/frame.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/marks.h"
#include "text/positions.h"
#include "text/styles.h"
#include "text/text_class.h"
#include "text/tokens.h"

namespace texts {

namespace {

ObjectList* textSelection = nullptr; // counted

constexpr std::uint32_t kEditingFlags = TEXT_EDITED | TEXT_RECORDS_LINES;

std::optional<Place> placeAtViewPoint(TextObject& text, double viewX, double viewY) {
    const std::optional<Vec3> point = ViewToObject(text.transform, viewX, viewY);
    if (!point) return std::nullopt;
    return PointToCaret(text, point->x, -point->y).value_or(startOf(text));
}

// A text without paragraphs is edited in an empty one in the current styles, which it cannot be given where
// the current character style cannot take its size at the drawing's scale.
bool canBeEdited(const TextObject& text) { return text.paraHead || currentCharStyleFits(); }

// What every pick in a text begins with.
std::optional<Place> pick(TextObject& text, double viewX, double viewY) {
    if (!canBeEdited(text)) return std::nullopt;
    MakeEdited(text);
    prepareEdit(text);
    const std::optional<Place> place = placeAtViewPoint(text, viewX, viewY);
    if (!place) {
        ShowSelection(text);
    } else if (text.has(TEXT_REDISPLAYED)) {
        text.clear(TEXT_REDISPLAYED);
        txClrSel(&text);
    }
    return place;
}

int finishPick(TextObject& text) {
    edit().desiredX = edit().caretA.x;
    hostBeginObjectChange(&text, 0);
    return 0;
}

} // namespace

TextDrawing::TextDrawing(TextObject& text) {
    passToParent(text, CM_DRAW);
    hostSetPenColor(text.color);
}

void MakeEdited(TextObject& text) {
    if (isEdited(text)) return;
    if (edit().object) endEdit(*edit().object);
    ensureParagraph(text);
    edit().object = &text;
    text.set(kEditingFlags);
    invalidateLines(text);
    txClrSel(&text);
    const DrawingSequence sequence;
    drawTextObject(text);
}

void ResetEdit() {
    TextEdit& record = edit();
    if (record.object) {
        forgetMarks(*record.object);
        record.object->clear(kEditingFlags);
    }
    LineTableDropFrom(nullptr);
    record.object = nullptr;
    record.desiredX = 0;
    record.caretA = record.caretB = {};
}

void keepCaretsInside(TextObject& text) {
    ensureParagraph(text);
    for (CaretRec* caret : {&edit().caretA, &edit().caretB}) {
        if (!caret->para) *caret = {.para = text.paraHead};
        caret->index = std::min(caret->index, caret->para->length);
    }
}

void prepareEdit(TextObject& text) {
    keepCaretsInside(text);
    if (!areLinesCurrent()) {
        const TextDrawing drawing(text);
        TextLayout(text);
    }
    HideSelection(text);
}

Range selectedRange(TextObject& text) {
    keepCaretsInside(text);
    return rangeBetween(text, placeOf(edit().caretA), placeOf(edit().caretB));
}

void select(TextObject& text, const Place& a, const Place& b) {
    moveCaretTo(text, edit().caretA, a);
    moveCaretTo(text, edit().caretB, b);
    ShowSelection(text);
}

int dragSelect(TextObject& text, double viewX, double viewY) {
    const std::optional<Place> start = pick(text, viewX, viewY);
    if (!start) return -1;
    select(text, *start, *start);
    float mouse[2];
    hostVecSetFloats(2, mouse, viewX, viewY);
    while (hostPollMouseDrag(mouse))
        if (const std::optional<Place> place = placeAtViewPoint(text, mouse[0], mouse[1]))
            extendSelection(text, caretAt(text, *place));
    return finishPick(text);
}

int selectWord(TextObject& text, double viewX, double viewY) {
    const std::optional<Place> place = pick(text, viewX, viewY);
    if (!place) return -1;
    const Range word = WordAround(*place, TOKEN_TRAILING_BLANKS | TOKEN_NO_PUNCTUATION);
    select(text, word.start, word.end);
    return finishPick(text);
}

int selectAll(TextObject& text) {
    if (!canBeEdited(text)) return -1;
    MakeEdited(text);
    prepareEdit(text);
    select(text, startOf(text), endOf(text));
    return 0;
}

namespace {

// A place by the number of its paragraph, which a copy of the text shares.
struct PlaceByNumber {
    std::size_t para;
    std::uint32_t index;
};

PlaceByNumber numbered(const TextObject& text, const CaretRec& caret) {
    std::size_t number = 0;
    for (const ParaRec* para = text.paraHead; para && para != caret.para; para = text.after(para)) ++number;
    return {number, caret.index};
}

// The same place in another text, kept within its paragraphs and characters: a place in a paragraph that
// the text lacks is at its end.
Place placeNumbered(const TextObject& text, const PlaceByNumber& place) {
    ParaRec* para = text.paraHead;
    std::size_t number = 0;
    for (; number < place.para && text.after(para); ++number) para = text.after(para);
    return {para, number < place.para ? para->length : std::min(place.index, para->length)};
}

// Whether undo, redo or a word taken back took the object out of the drawing, itself or what holds it.
bool isTakenOut(const ObjectHeader& object) {
    const ObjectHeader* outermost = &object;
    while (outermost->owner) outermost = outermost->owner;
    return outermost->hasFlag(OBJECT_REMOVED);
}

} // namespace

void followEditInto(TextObject& text) {
    TextObject* const edited = edit().object;
    if (!edited || edited == &text || edited->objectId != text.objectId || !isTakenOut(*edited)) return;
    keepCaretsInside(*edited);
    const PlaceByNumber a = numbered(*edited, edit().caretA), b = numbered(*edited, edit().caretB);
    endEdit(*edited);
    if (!canBeEdited(text)) return;
    MakeEdited(text);
    prepareEdit(text);
    select(text, placeNumbered(text, a), placeNumbered(text, b));
}

int endEdit(TextObject& text) {
    if (!isEdited(text)) return -1;
    HideSelection(text);
    if (!text.hasFlag(OBJECT_HANDLES_SHOWN)) DrawFrame(text, kDrawErase);
    ResetEdit();
    glentRefreshRect(&text, 0, 0, text.boxWidth, text.boxHeight);
    return 0;
}

void holdTextSelection(ObjectList* list) { textSelection = retain(list); }

} // namespace texts

ObjectList* txGroupSel() { return texts::textSelection; }

// Each text's editing is ended through the host, which then no longer counts it among the texts that the
// keyboard works on (a paste keeps those for undo as it begins).
int txTextClrSel() {
    for (ObjectHeader* object : membersOf(texts::textSelection)) hostFinishTextBox(object);
    release(texts::textSelection);
    hostSetEditFlags(hostGetEditFlags() & ~(kEditTextActive | kEditTextSelected));
    return 0;
}
