// Making a text box with the mouse or from a script, and finding one under the mouse.
#pragma once

#include "common/objects.h"
#include "host/script.h"
#include "text/layout.h"
#include "text/text.h"

namespace texts {

// Makes a box from an array of keys and values. Without a width it is as wide as its text.
int aText(const ScriptValue& attributes, ObjectList*& list);

// Tracks a box and puts it into the drawing. A click makes one of the given size if `sizeOnClick`, else none.
void aTextTrack(const PixelPoint& start, double width, double height, int sizeOnClick, const char* prompt,
                int promptLength, int& made);

// A new box, as txMakeTextBox makes it, in a list of its own, with its one line centred in the height asked
// for (CentreOneLine), as every maker of a box finishes it. Where there is none, the user has been told why
// (a number that is wrong, a character size that the drawing's scale takes out of range, a box that would
// reach beyond the range, or memory that ran out while centring), and `status` is what the maker fails with:
// OP_FAILED, or ERR_FAILED for the memory. Memory that runs out while the box is made is thrown.
struct NewTextBox {
    Owned<ObjectList> list;
    int status = OP_OK;

    TextObject& text() const { return textOfBox(list.get()); }
};
NewTextBox newTextBox(const Vec3& origin, double width, double height);

// Tells whether a text box that can be picked lies under the pixel.
void aTextTest(const PixelPoint& pixel, int& found);

} // namespace texts
