// Starting and ending the edit of a text, and selecting in it with the mouse.
#pragma once

#include "common/drawing_guards.h"
#include "text/paragraphs.h"

namespace texts {

// A drawing sequence with the text's pen.
class TextDrawing : DrawingSequence {
public:
    explicit TextDrawing(TextObject& text);
};

// Ends any other edit, puts the carets at the start and draws the text. Nothing happens if it is being
// edited.
void MakeEdited(TextObject& text);

// Forgets the edited text without drawing.
void ResetEdit();

// Other modules change paragraphs directly, and a read may leave the carets without one.
void keepCaretsInside(TextObject& text);

// Comes before any work on the edited text: makes sure that the carets are inside it and that the recorded
// lines are what the screen shows, and hides the selection.
void prepareEdit(TextObject& text);

// The selection of the edited text.
Range selectedRange(TextObject& text);

// Moves carets A and B of a hidden selection, and shows it.
void select(TextObject& text, const Place& a, const Place& b);

// The answers to CM_TEXT_DRAG_SELECT, CM_TEXT_SELECT_WORD, CM_TEXT_SELECT_ALL and CM_TEXT_END_EDIT.
int dragSelect(TextObject& text, double viewX, double viewY);
int selectWord(TextObject& text, double viewX, double viewY);
int selectAll(TextObject& text);
int endEdit(TextObject& text);

// Undo, redo, or a word taken back whole, puts a kept copy of the edited text in its place in the drawing,
// the same text to the user (it has its id), and the host's text calls name the copy from then on: the edit
// goes on in the copy, its carets at the same paragraphs and characters, kept within the copy's.
void followEditInto(TextObject& text);

// Makes the list the text selection, which must be empty.
void holdTextSelection(ObjectList* list);

} // namespace texts
