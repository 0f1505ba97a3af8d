// The host's text calls, which become messages to objects that have text.
#include "standin/orvane/text_editing.h"

#include "common/guards.h"
#include "common/objects.h"
#include "host/memory.h"
#include "host/shapes.h"
#include "host/text_editing.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/objects.h"
#include "standin/orvane/script/words.h"

#include <optional>
#include <string_view>
#include <vector>

namespace standin {
namespace {

struct TextEditing {
    bool doubleByte = false;
    bool wasStarted = false;
    // Those that the keyboard works on, not held: hostFinishTextBox takes one out, as the end of the text
    // selection does for each of its texts.
    std::vector<ObjectHeader*> objects;
    // hostBeginTextPaste could not keep one of them for undo, and the host has said so: the paste that
    // follows, within the same operation, goes into no text.
    bool pasteUnkept = false;
    std::uint64_t pasteOperation = 0; // the operation in which that paste began
    // The text calls under way that keep their text for undo: one made while another runs is made by the
    // object that the outer call changes, as a dimension restyles its label.
    int changesUnderWay = 0;
} editing;

const WordSet kTextWords([] { defineWord("aDoubleByteText", [](bool on) { setDoubleByteText(on); }); });

bool hasText(ObjectHeader* object) { return object && sendMessage(object, CM_HAS_TEXT) == 1; }

// The member of the holder, at any depth, that has the id; null where none has.
ObjectHeader* memberWithId(ObjectHeader* holder, std::uint32_t id) {
    struct Search {
        std::uint32_t id;
        ObjectHeader* found = nullptr;
    } search{id};
    const ObjectProc visit = [](ObjectHeader* member, void* context) {
        auto& search = *static_cast<Search*>(context);
        if (search.found) return;
        search.found = member->objectId == search.id ? member : memberWithId(member, search.id);
    };
    hostForEachChild(holder, visit, &search);
    return search.found;
}

// What a text call acts on: what stands in the object's place, as for a script's name of it. Undo, redo and
// a word taken back whole put kept copies in the drawing in place of the texts, or of the clumps holding
// them, that a plug-in holds; a copy of a holder holds a copy of the text with its id.
ObjectHeader* inPlaceOfText(ObjectHeader* object) {
    object = inPlaceOf(object);
    if (!object) return object;
    ObjectHeader* const holder = drawingObjectHolding(object);
    if (holder == object || !holder->hasFlag(OBJECT_REMOVED)) return object;
    ObjectHeader* const present = inPlaceOf(holder);
    ObjectHeader* const member = present == holder ? nullptr : memberWithId(present, object->objectId);
    return member ? member : object;
}

int sendToText(ObjectHeader* object, int message, MessageArg a = {}, MessageArg b = {}, MessageArg c = {}) {
    object = inPlaceOfText(object);
    return hasText(object) ? sendMessage(object, message, a, b, c) : -1;
}

// Whether a delete, or an undo of what put it in, took the text out of the drawing, itself or what holds it,
// and nothing stands in its place: the keyboard passes over it, as the user no longer sees it, until undo or
// redo brings it back. A text that was never in the drawing, as one that a script has made, takes typing.
bool isTakenOut(ObjectHeader* object) {
    return object &&
           (object->hasFlag(OBJECT_REMOVED) || drawingObjectHolding(object)->hasFlag(OBJECT_REMOVED));
}

// What the keyboard's call acts on: what stands in the text's place, or null where that is out of the
// drawing.
ObjectHeader* typedInto(ObjectHeader* object) {
    object = inPlaceOfText(object);
    return isTakenOut(object) ? nullptr : object;
}

int sendToTypedText(ObjectHeader* object, int message, MessageArg a = {}) {
    object = typedInto(object);
    return hasText(object) ? sendMessage(object, message, a) : -1;
}

int startEditing(ObjectHeader* object, int message, MessageArg a = {}, MessageArg b = {}) {
    object = typedInto(object);
    const int answer = sendToText(object, message, a, b);
    if (answer < 0) return answer;
    editing.objects = {object};
    editing.wasStarted = true;
    editing.pasteUnkept = false;
    return answer;
}

// Whether the paste under way must go into no text, since an edited text could not be kept for undo as it
// began. The user has heard that there was not the memory for it, so the paste is refused wherever it goes,
// also into a text not edited, which would take it at its end: trying to keep that text too could tell the
// user again, outside an operation, or let the paste in after the alert. The first text that the paste
// reaches ends it, and so does the end of the operation in which it began, or outside one of the command,
// whether or not the paste came: a later edit is not refused for it.
bool isRefusedAsPasteBegan() {
    const bool refused = editing.pasteUnkept && editing.pasteOperation == operationSerial();
    editing.pasteUnkept = false;
    return refused;
}

// A call that keeps its text for undo, where the text's copy may tell of a lack of memory and the call then
// tells of it too, is one telling: within an operation it is anyway, and outside one the call is made one.
template <class Call>
auto toldOnce(Call call) {
    if (isOperationOpen()) return call();
    const ShortagesToldOnce telling;
    return call();
}

// A change to the text may change the object's box, and its class need not regenerate it: the drawing learns
// of it here. A text that refuses a change, or runs out of memory for it, is as it was.
int changeText(ObjectHeader* object, int message, MessageArg a = {}, MessageArg b = {}) {
    const int answer = sendToText(object, message, a, b);
    if (answer == 0) noteChange(object);
    return answer;
}

// A word changes the texts of its list one by one (their characters, or their styles), and is all or
// nothing, as a word that sets attributes is. Each object of the drawing is kept for undo first, and one that
// cannot be kept for lack of memory is not changed. An object that refuses is as it was, so the drawing
// learns of no change; where it refuses after others of the drawing took the change, the operation is undone
// whole, and where none did, the operation lets go of the states that it kept for undo, so that the undo log
// is as it was too; a text outside the drawing that refuses undoes the others alike. A text that another
// object of the drawing holds, or that an object restyles as it is transformed or brought up to date (a
// dimension its label), is changed within that object's own change, which decides for it: the states that the
// operation kept stay kept. A text that a word reaches itself, as a member of a clump, decides as one of the
// drawing does. An answer of -1 is no refusal: the object has no text, or is not the edited one.
bool isChangedByItsHolder(ObjectHeader* object) {
    return isWithinAnotherChange() ||
           (editing.changesUnderWay > 0 && !isInDrawing(object) && isInDrawing(drawingObjectHolding(object)));
}

int decidedForTheWord(ObjectHeader* object, int answer, std::string_view what) {
    const std::optional<OperationStart> start = operationStart();
    if (answer == 0 || answer == -1 || !start) return answer;
    if (isChangedByItsHolder(object)) return answer;
    if (drawingStamp() != start->stamp || !forgetKeptSince(start->kept)) refuseOperation(object, what);
    return answer;
}

// A text that another object of the drawing holds, as a member of a clump, is kept for undo with that object,
// unless it changes within that object's own change, which keeps it.
void rememberTextForUndo(ObjectHeader* object) {
    rememberForUndo(isChangedByItsHolder(object) ? object : drawingObjectHolding(object));
}

// Counts a text call under way for the calls that it makes in turn.
template <class Call>
int asChangeUnderWay(Call call) {
    ++editing.changesUnderWay;
    const ScopeExit done([] { --editing.changesUnderWay; });
    return call();
}

// A text that the message is not for, as the deletion of a selection is for the edited text alone, answers -1
// and is as it was: what was kept of it for undo is let go of, so that the step does not hold it.
int changeTextUndoably(ObjectHeader* object, int message, MessageArg a = {}, MessageArg b = {}) {
    object = typedInto(object);
    if (!hasText(object)) return -1;
    const KeptMark kept = keptMark();
    const int answer = toldOnce([&] {
        rememberTextForUndo(object);
        return isKeptOrTold(object) ? asChangeUnderWay([&] { return changeText(object, message, a, b); })
                                    : ERR_FAILED;
    });
    if (answer == -1) forgetKeptSince(kept);
    return decidedForTheWord(object, answer, "its text");
}

int restyleText(ObjectHeader* object, int message, const ScriptValue& key, const ScriptValue& value) {
    object = inPlaceOfText(object);
    if (!hasText(object)) return -1;
    const int answer = toldOnce([&] {
        rememberTextForUndo(object);
        return isKeptOrTold(object)
                   ? asChangeUnderWay([&] { return sendMessage(object, message, &key, &value); })
                   : ERR_FAILED;
    });
    if (answer == 0) noteChange(object);
    return decidedForTheWord(object, answer, "its style");
}

} // namespace

void setDoubleByteText(bool doubleByte) { editing.doubleByte = doubleByte; }

void forgetEditedText(ObjectHeader* object) { std::erase(editing.objects, object); }

void forgetBegunPaste() { editing.pasteUnkept = false; }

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
    forgetEditedText(inPlaceOfText(object));
    return sendToText(object, CM_TEXT_END_EDIT);
}

// Without memory for the list, the host tells of it, and the keyboard works on the texts it worked on.
void hostSetTextEditList(ObjectList* list) {
    guarded([&] {
        editing.objects.assign(membersOf(list).begin(), membersOf(list).end());
        editing.pasteUnkept = false;
    });
}

int hostMoveCaret(ObjectHeader* object, int code) {
    return sendToTypedText(object, CM_TEXT_MOVE_CARET, code);
}

int hostInsertText(ObjectHeader* object, const char* chars, int length) {
    if (isRefusedAsPasteBegan()) return ERR_FAILED;
    return changeTextUndoably(object, CM_TEXT_INSERT, chars, length);
}

int hostDeleteSelection(ObjectHeader* object) { return changeTextUndoably(object, CM_TEXT_DELETE_SELECTION); }

int hostCopyTextSelection(ObjectHeader* object, ObjectHeader** copy) {
    *copy = nullptr;
    return sendToText(object, CM_TEXT_COPY_SELECTION, copy);
}

// Where one of the edited objects cannot be kept, the host is told, and the paste that follows in the same
// operation, of a text object or of characters, fails and changes no text: a later try at keeping it might
// succeed, and the paste go in after the user heard that there was not the memory for it.
void hostBeginTextPaste() {
    for (ObjectHeader*& object : editing.objects) object = inPlaceOfText(object);
    editing.pasteUnkept = !toldOnce([] {
        for (ObjectHeader* object : editing.objects) rememberForUndo(object);
        return isKeptOrTold(editing.objects);
    });
    editing.pasteOperation = operationSerial();
}

int hostPasteTextObject(ObjectHeader* object, ObjectHeader* source) {
    if (isRefusedAsPasteBegan()) return ERR_FAILED;
    return changeTextUndoably(object, CM_TEXT_PASTE, source);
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
    return restyleText(object, CM_SET_TEXT_STYLE_ATTR, key, value);
}

int hostSetParaStyleAttr(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value) {
    return restyleText(object, CM_SET_PARA_STYLE_ATTR, key, value);
}

int hostSetCharStyleAttr(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value) {
    return restyleText(object, CM_SET_CHAR_STYLE_ATTR, key, value);
}

int hostGetTextBounds(ObjectHeader* object, Bounds* box) {
    if (object) hostGetObjectBox(object, *box);
    return 0;
}
