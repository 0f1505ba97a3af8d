// The stand-in's side of text editing.
#pragma once

#include "host/objects.h"
#include "standin/orvane/api.h"

namespace standin {

// Makes texts Shift-JIS, or single bytes as they are at first.
STANDIN_API void setDoubleByteText(bool doubleByte);

void forgetEditedText(ObjectHeader* object);

// A paste begun in the command that has ended, and that never came, refuses nothing after it.
void forgetBegunPaste();

// Ends any editing, as closing the document does.
void resetTextEditing();

} // namespace standin
