// Making a text box with the mouse or from a script, and finding one under the mouse.
#pragma once

#include "host/script.h"
#include "text/text.h"

namespace texts {

// Makes a box from an array of keys and values. Without a width it is as wide as its text.
int aText(const ScriptValue& attributes, ObjectList*& list);

// Tracks a box and puts it into the drawing. A click makes one of the given size if `sizeOnClick`, else none.
void aTextTrack(const PixelPoint& start, double width, double height, int sizeOnClick, const char* prompt,
                int promptLength, int& made);

// The failure of an operator for which txMakeTextBox made no box of a sound size and place: where the current
// character style cannot take its size at the drawing's scale, it says so first.
int refuseUnmadeBox();

// Tells whether a text box that can be picked lies under the pixel.
void aTextTest(const PixelPoint& pixel, int& found);

} // namespace texts
