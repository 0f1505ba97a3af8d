// The class "textEd", and the life of its records.
#pragma once

#include "common/objects.h"
#include "text/text.h"

namespace texts {

// The flags that are copied and stored; the others are the state of an edit or a drag.
constexpr std::uint32_t kLastingFlags = TEXT_FRAME_SHOWN | TEXT_ONE_RUN;

void registerTextClass();
ClassId textClassId();

int passToParent(TextObject& text, int message, MessageArg a = {}, MessageArg b = {}, MessageArg c = {});

// A record without paragraphs, with a private copy of `style` or, for null, the current text style.
Owned<TextObject> TextObjectAlloc(const StyleRecord* style);

// The transform of a text at the origin that is aligned with the view.
Matrix4 viewAlignedAt(const Vec3& origin);

// A new object of the class, without paragraphs, that is aligned with the view.
Owned<TextObject> newTextAt(const Vec3& origin);

} // namespace texts
