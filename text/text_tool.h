// Making a text box with the mouse or from a script, and finding one under the mouse.
#pragma once

#include "common/objects.h"
#include "host/script.h"
#include "text/text.h"

namespace texts {

// Makes a box from an array of keys and values. Without a width it is as wide as its text.
int aText(const ScriptValue& attributes, ObjectList*& list);

// Tracks a box and puts it into the drawing. A click makes one of the given size if `sizeOnClick`, else none.
void aTextTrack(const PixelPoint& start, double width, double height, int sizeOnClick, const char* prompt,
                int promptLength, int& made);

// A new box, as txMakeTextBox makes it, in a list of its own; null once the user has been told why none can
// be made: a number that is wrong, a character size that the drawing's scale takes out of range, or a box
// that would reach beyond the range. Memory that runs out is thrown.
Owned<ObjectList> newTextBox(const Vec3& origin, double width, double height);

// Tells whether a text box that can be picked lies under the pixel.
void aTextTest(const PixelPoint& pixel, int& found);

} // namespace texts
