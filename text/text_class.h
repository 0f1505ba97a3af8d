// The class "textEd", and the life of its records.
#pragma once

#include "common/objects.h"
#include "text/text.h"

namespace texts {

// The flags that are stored; the others are the state of an edit, a drag or a layout.
constexpr std::uint32_t kLastingFlags = TEXT_FRAME_SHOWN | TEXT_ONE_RUN;
// The flags that a copy, and a record put back as it was, keep.
constexpr std::uint32_t kKeptFlags = kLastingFlags | TEXT_UNFITTED;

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
