// The host's calls on objects that hold text. Each becomes one of the messages 800 to 815 and gives its
// answer; an object that has no text, or a null one, answers -1.
#pragma once

#include "host/objects.h"
#include "host/script.h"
#include "host/style.h"

// A bit of hostGetEditFlags: a text is being edited.
constexpr int kEditTextActive = 0x02;

// The code of hostMoveCaret: a move in the low eight bits, and two options.
enum CaretCode : int {
    CARET_LEFT = 0,
    CARET_RIGHT = 1,
    CARET_UP = 2,
    CARET_DOWN = 3,
    CARET_PARAGRAPH_START = 4,
    CARET_PARAGRAPH_END = 5,
    CARET_MOVE_MASK = 0xFF,

    CARET_EXTEND = 0x100, // the other end of the selection stays
    CARET_BY_WORD = 0x200,
};

extern "C" {

// Nonzero when texts are in Shift-JIS, where a lead and a trail byte make one character.
int hostIsDoubleByteText();

// These start editing the object. The first puts the caret at a view point and selects as far as the mouse is
// then dragged.
int hostSetTextSelection(ObjectHeader* object, double x, double y);
int hostSelectWord(ObjectHeader* object, double x, double y);
int hostSelectAllText(ObjectHeader* object);
// Ends the editing of the object, which the keyboard then no longer works on.
int hostFinishTextBox(ObjectHeader* object);
// Tells the host which objects the keyboard now works on. It takes no reference.
void hostSetTextEditList(ObjectList* list);

int hostMoveCaret(ObjectHeader* object, int code);
// Replaces the selection, or appends to an object that is not being edited.
int hostInsertText(ObjectHeader* object, const char* chars, int length);
int hostDeleteSelection(ObjectHeader* object);

// Stores a new text object, the caller's, with the selection; answers 1 and stores null when nothing is
// selected.
int hostCopyTextSelection(ObjectHeader* object, ObjectHeader** copy);
// Keeps the texts that are being edited for undo, ahead of a paste. Where memory runs out for that, the host
// says so, and the paste that follows in the same operation goes into no text and answers ERR_FAILED.
void hostBeginTextPaste();
// Replaces the selection by the characters and styles of another text object.
int hostPasteTextObject(ObjectHeader* object, ObjectHeader* source);
// Stores all characters, not terminated, in a block for the caller; line feeds part the paragraphs.
int hostGetTextChars(ObjectHeader* object, char** chars, int* length, int flags);

// Store the style at the caret, or at the start of an object that is not being edited. It is not counted.
int hostGetTextStyle(ObjectHeader* object, StyleRecord** style);
int hostGetParaStyle(ObjectHeader* object, StyleRecord** style);
int hostGetCharStyle(ObjectHeader* object, StyleRecord** style);

// Set a style attribute on the selection, or on all of an object that is not being edited.
int hostSetTextStyleAttr(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value);
int hostSetParaStyleAttr(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value);
int hostSetCharStyleAttr(ObjectHeader* object, const ScriptValue& key, const ScriptValue& value);

// The world box of a text object. Answers 0; for a null object nothing is written.
int hostGetTextBounds(ObjectHeader* object, Bounds* box);
}
