// The class procedure of "textEd": making and freeing text records, and handing each message to its part.
#include "text/text_class.h"

#include "text/attributes.h"
#include "text/caret_moves.h"
#include "text/copying.h"
#include "text/editing.h"
#include "text/frame.h"
#include "text/host_vector.h"
#include "text/layout.h"
#include "text/line_table.h"
#include "text/restyling.h"
#include "text/selection.h"
#include "text/storage.h"
#include "text/styles.h"
#include "text/text_files.h"
#include "text/tokens.h"

namespace texts {

namespace {

ClassId classId = 0;

// The parents fail where the text cannot be given an id, which the host has told.
int createText(TextObject** slot) {
    if (!*slot) *slot = TextObjectAlloc(nullptr).release();
    return passToParent(**slot, CM_CREATE, slot);
}

int TextObjectFree(TextObject* text) {
    if (isEdited(*text)) ResetEdit();
    freeParagraphs(*text);
    if (text->textStyle) styleRelease(text->textStyle);
    hostUnregisterObject(text);
    freeBlock(text);
    return 0;
}

// Answers 1 when nothing is selected, and ERR_FAILED, once the host has been told, when memory ran out.
int answerSelectionCopy(TextObject& text, TextObject*& copy) {
    copy = nullptr; // the answer if copying throws
    return guarded(int{ERR_FAILED}, [&] {
        copy = copySelection(text).release();
        return copy ? 0 : 1;
    });
}

int answerString(const TextObject& text, char*& block, int& length) {
    const std::string chars = TextToString(text, LineEnds::Paragraphs);
    block = nullptr;
    resizeOrThrow(block, std::max<std::size_t>(chars.size(), 1));
    std::ranges::copy(chars, block);
    length = static_cast<int>(chars.size());
    return 0;
}

int answerStyle(StyleRecord* style, MessageArg slot) {
    if (!style) return -1;
    *slot.as<StyleRecord*>() = style;
    return 0;
}

// A change of the characters or the styles answers a lack of memory with ERR_FAILED, once the host has been
// told, as the text's exports do: the host answers -1 for an object that has no text. A change that would
// give a paragraph the current character style where the drawing's scale takes that style's size beyond its
// range is refused with the alert, as every other message is by the class's guard.
template <class Change>
int changed(Change change) {
    return guarded(int{ERR_FAILED}, change);
}

int editingProc(TextObject& text, int message, MessageArg a, MessageArg b) {
    const auto key = a.as<const ScriptValue>(), value = b.as<const ScriptValue>();
    followEditInto(text);
    switch (message) {
    case CM_TEXT_DRAG_SELECT: return dragSelect(text, *a.as<const double>(), *b.as<const double>());
    case CM_TEXT_SELECT_WORD: return selectWord(text, *a.as<const double>(), *b.as<const double>());
    case CM_TEXT_SELECT_ALL:  return selectAll(text);
    case CM_TEXT_END_EDIT:    return endEdit(text);
    case CM_TEXT_INSERT:
        return changed([&] {
            if (b.asInt() == 0)
                if (const std::optional<int> imported = takeImport(text)) return *imported;
            const Insertion inserted = InsertBytes(text, viewOf(a.as<const char>(), b.asInt()));
            return inserted == Insertion::Refused ? int{ERR_RANGE} : 0;
        });
    case CM_TEXT_DELETE_SELECTION: return changed([&] { return deleteSelection(text); });
    case CM_TEXT_COPY_SELECTION:   return answerSelectionCopy(text, *a.as<TextObject*>());
    case CM_TEXT_PASTE:
        return changed(
            [&] { return PasteText(text, objectAs<TextObject>(a.as<ObjectHeader>(), kTextClassName)); });
    case CM_TEXT_GET_STRING:     return answerString(text, *a.as<char*>(), *b.as<int>());
    case CM_GET_TEXT_STYLE:      return answerStyle(text.textStyle, a);
    case CM_GET_PARA_STYLE:      return answerStyle(paraStyleOf(text), a);
    case CM_GET_CHAR_STYLE:      return answerStyle(charStyleOf(text), a);
    case CM_SET_TEXT_STYLE_ATTR: return changed([&] { return setTextStyleAttr(text, *key, *value); });
    case CM_SET_PARA_STYLE_ATTR: return changed([&] { return setParaStyleAttr(text, *key, *value); });
    case CM_SET_CHAR_STYLE_ATTR: return changed([&] { return setCharStyleAttr(text, *key, *value); });
    default:                     return moveCaret(text, a.asInt());
    }
}

// Whether a drawing would fit the box's height to the lines, which changes have not done.
bool isUnfitted(const TextObject& text) {
    return text.has(TEXT_UNFITTED) && text.paraHead && !text.has(TEXT_ONE_RUN);
}

// The messages after which the box's height may no longer fit the paragraphs, other than the changes of the
// characters, the styles and the box, which fit it as part of the change and are undone whole where that
// runs out of memory: the end of a move of the handles, and the host bringing up to date a text whose
// paragraphs a plug-in wrote in place, unless that is the layout under way growing the box, which fits it
// itself.
bool mayUnsettleHeight(const TextObject& text, int message) {
    switch (message) {
    case CM_END_HANDLE_MOVE: return true;
    case CM_REGENERATE:      return isUnfitted(text) && !isBeingLaidOut(text);
    default:                 return false;
    }
}

int answerMessage(TextObject* text, int message, MessageArg a, MessageArg b, MessageArg c) {
    if (message >= CM_TEXT_DRAG_SELECT && message <= CM_TEXT_MOVE_CARET)
        return editingProc(*text, message, a, b);
    switch (message) {
    case CM_CREATE:            return createText(a.as<TextObject*>());
    case CM_DESTROY:           return TextObjectFree(text);
    case CM_COPY:              return copyText(*text, a.as<TextObject*>());
    case CM_STREAM:            return streamText(text, a.as<ObjectStream>(), b.as<TextObject*>());
    case CM_GET_ATTR:          return getTextAttr(*text, *a.as<const ScriptValue>(), *b.as<ScriptValue>());
    case CM_SET_ATTR:          return setTextAttr(*text, *a.as<const ScriptValue>(), *b.as<const ScriptValue>());
    case CM_FILL_PROPERTIES:   return fillProperties(*text);
    case CM_DESCRIBE:          return *a.as<const char*>() = "text", 1;
    case CM_HAS_TEXT:          return 1;
    case CM_NOT_AS_DRAWN:      return isUnfitted(*text);
    case CM_DRAW:              return drawTextObject(*text), 0;
    case CM_ERASE:             return eraseBox(*text);
    case CM_REDISPLAY:         return redisplayBox(*text, a, b, c);
    case CM_BOUNDS:            return boxBounds(*text, *a.as<Bounds>());
    case CM_EVALUATE:          return evaluateBox(*text, *a.as<EvaluateRequest>());
    case CM_HIT_TEST:          return hitTestBox(*text, *a.as<HitTestRequest>());
    case CM_FLATTEN:           return flattenBox(*text, *a.as<FlattenRequest>());
    case CM_TRANSFORM:         return transformBox(*text, *a.as<const Matrix4>(), b.as<TextObject*>(), c.asInt());
    case CM_SELECT_HANDLE:     return selectHandle(*text, a.as<const Vec3>(), b.asInt(), c.asInt());
    case CM_BEGIN_HANDLE_MOVE: return beginHandleMove(*text, a, b, c);
    case CM_MOVE_HANDLES:      return moveHandles(*text, *a.as<const Vec3>(), c.asInt());
    case CM_END_HANDLE_MOVE:   return endHandleMove(*text, a, b, c);
    case CM_ENUM_HANDLES:
        return enumerateHandles(*text, TEXT_HANDLE_MASK, a.asProc<HandleProc>(), b.as<void>(), c.asInt());
    case CM_ENUM_SELECTED_HANDLES:
        return enumerateHandles(*text, text->textFlags, a.asProc<HandleProc>(), b.as<void>(), c.asInt());
    default: return sendToParent(classId, message, text, a, b, c);
    }
}

int TextClassProc(TextObject* text, int message, MessageArg a, MessageArg b, MessageArg c) {
    const int answer = answerMessage(text, message, a, b, c);
    // A refused change leaves the text as it was, and an edited text whose lines are current has just been
    // laid out by its edit.
    if (answer == 0 && mayUnsettleHeight(*text, message)) settleHeightUnlessLaidOut(*text);
    return answer;
}

} // namespace

void registerTextClass() {
    classId = registerClass<TextClassProc>(kTextClassName, hostClassIdByName("gobject"));
}

ClassId textClassId() { return classId; }

int passToParent(TextObject& text, int message, MessageArg a, MessageArg b, MessageArg c) {
    return sendToParent(classId, message, &text, a, b, c);
}

Owned<TextObject> TextObjectAlloc(const StyleRecord* style) {
    TextObject* record = nullptr;
    resizeOrThrow(record, 1);
    record->classId = classId;
    Owned<TextObject> text(record);
    StyleRef copy(copyOf(style ? style : styleCurrentText()));
    text->textStyle = style ? copy.take() : styleInternText(copy.take());
    return text;
}

Matrix4 viewAlignedAt(const Vec3& origin) {
    Matrix4 worldToPlane, planeToWorld;
    hostGetViewMatrixPair(worldToPlane, planeToWorld);
    for (int axis = 0; axis < 3; ++axis) planeToWorld(axis, 3) = origin[axis];
    return planeToWorld;
}

// The class makes its record before its parents fill in theirs, which allocate nothing, so a text that is not
// made has run out of memory, which the class's guard has told.
Owned<TextObject> newTextAt(const Vec3& origin) {
    Owned<TextObject> text(static_cast<TextObject*>(hostNewObject(classId)));
    if (!text) throw ToldShortage();
    text->transform = viewAlignedAt(origin);
    return text;
}

} // namespace texts
