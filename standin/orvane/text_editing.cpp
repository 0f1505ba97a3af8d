// The host's text calls, which become messages to objects that have text.
#include "standin/orvane/text_editing.h"

#include "common/objects.h"
#include "host/text_editing.h"
#include "standin/orvane/document.h"
#include "standin/orvane/script/words.h"

#include <vector>

namespace standin {
namespace {

struct TextEditing {
    bool doubleByte = false;
    bool wasStarted = false;
    std::vector<ObjectHeader*> objects; // those that the keyboard works on; not held
} editing;

const WordSet kTextWords([] { defineWord("aDoubleByteText", [](bool on) { setDoubleByteText(on); }); });

int sendToText(ObjectHeader* object, int message, MessageArg a = {}, MessageArg b = {}, MessageArg c = {}) {
    return object && sendMessage(object, CM_HAS_TEXT) == 1 ? sendMessage(object, message, a, b, c) : -1;
}

int startEditing(ObjectHeader* object, int message, MessageArg a = {}, MessageArg b = {}) {
    const int answer = sendToText(object, message, a, b);
    if (answer < 0) return answer;
    editing.objects = {object};
    editing.wasStarted = true;
    return answer;
}

// A change to the text may change the object's box, and its class need not regenerate it: the drawing learns
// of it here.
int changeText(ObjectHeader* object, int message, MessageArg a = {}, MessageArg b = {}) {
    const int answer = sendToText(object, message, a, b);
    noteChange(object);
    return answer;
}

int changeTextUndoably(ObjectHeader* object, int message, MessageArg a = {}, MessageArg b = {}) {
    rememberForUndo(object);
    return changeText(object, message, a, b);
}

} // namespace

void setDoubleByteText(bool doubleByte) { editing.doubleByte = doubleByte; }

void forgetEditedText(ObjectHeader* object) { std::erase(editing.objects, object); }

void resetTextEditing() {
    if (editing.wasStarted) hostExecScript("aTextClrSel");
    editing = {};
}

} // namespace standin

using namespace standin;

int hostIsDoubleByteText() { return editing.doubleByte; }

int hostSetTextSelection(ObjectHeader* object, double x, double y) {
    return startEditing(object, CM_TEXT_DRAG_SELECT, &x, &y);
}

int hostSelectWord(ObjectHeader* object, double x, double y) {
    return startEditing(object, CM_TEXT_SELECT_WORD, &x, &y);
}

int hostSelectAllText(ObjectHeader* object) { return startEditing(object, CM_TEXT_SELECT_ALL); }

int hostFinishTextBox(ObjectHeader* object) {
    forgetEditedText(object);
    return sendToText(object, CM_TEXT_END_EDIT);
}

void hostSetTextEditList(ObjectList* list) {
    editing.objects.assign(membersOf(list).begin(), membersOf(list).end());
}

int hostMoveCaret(ObjectHeader* object, int code) { return sendToText(object, CM_TEXT_MOVE_CARET, code); }

int hostInsertText(ObjectHeader* object, const char* chars, int length) {
    return changeTextUndoably(object, CM_TEXT_INSERT, chars, length);
}

int hostDeleteSelection(ObjectHeader* object) { return changeTextUndoably(object, CM_TEXT_DELETE_SELECTION); }

int hostCopyTextSelection(ObjectHeader* object, ObjectHeader** copy) {
    *copy = nullptr;
    return sendToText(object, CM_TEXT_COPY_SELECTION, copy);
}

void hostBeginTextPaste() {
    for (ObjectHeader* object : editing.objects) rememberForUndo(object);
}

int hostPasteTextObject(ObjectHeader* object, ObjectHeader* source) {
    return changeText(object, CM_TEXT_PASTE, source);
}

int hostGetTextChars(ObjectHeader* object, char** chars, int* length, int flags) {
    *chars = nullptr;
    *length = 0;
    return sendToText(object, CM_TEXT_GET_STRING, chars, length, flags);
}

int hostGetTextStyle(ObjectHeader* object, StyleRecord** style) {
    return sendToText(object, CM_GET_TEXT_STYLE, style);
}
int hostGetParaStyle(ObjectHeader* object, StyleRecord** style) {
    return sendToText(object, CM_GET_PARA_STYLE, style);
}
int hostGetCharStyle(ObjectHeader* object, StyleRecord** style) {
    return sendToText(object, CM_GET_CHAR_STYLE, style);
}

int hostSetTextStyleAttr(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value) {
    return changeText(object, CM_SET_TEXT_STYLE_ATTR, &key, &value);
}

int hostSetParaStyleAttr(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value) {
    return changeText(object, CM_SET_PARA_STYLE_ATTR, &key, &value);
}

int hostSetCharStyleAttr(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value) {
    return changeText(object, CM_SET_CHAR_STYLE_ATTR, &key, &value);
}

int hostGetTextBounds(ObjectHeader* object, Bounds* box) {
    if (object) hostGetObjectBox(object, *box);
    return 0;
}
