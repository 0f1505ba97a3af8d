// Copy and paste. What is copied stays in a scratch list for the drawing itself, and goes to the system's
// clipboard as a picture or as text for other programs.
#pragma once

#include "host/objects.h"

namespace pictures {

void copyObjects(ObjectList* objects);
// Stores a new list, or null when there is nothing to paste.
void pasteObjects(ObjectList** result);

// These work on the text selection, and answer an OperatorStatus.
int copyText();
int pasteText();

void resetScratchList();
// Tells the host whether there is anything to paste.
void updatePasteState();

} // namespace pictures
