// The stand-in's side of text editing.
#pragma once

#include "host/objects.h"
#include "standin/orvane/api.h"

namespace standin {

// Makes texts Shift-JIS, or single bytes as they are at first.
STANDIN_API void setDoubleByteText(bool doubleByte);

void forgetEditedText(ObjectHeader* object);

// Ends any editing, as closing the document does.
void resetTextEditing();

} // namespace standin
