// The edit record, and its table of the lines of the edited text as they stand on the screen.
#pragma once

#include "text/text.h"

namespace texts {

void allocateEditRecord();
TextEdit& edit();

inline bool isEdited(const TextObject& text) { return edit().object == &text; }

// Null when the paragraph has no recorded lines. Valid until an entry is added or dropped.
ParaLines* LineTableFind(const ParaRec* para);

// The entries of the paragraphs behind that of `entry`.
std::span<ParaLines> entriesAfter(const ParaLines& entry);

// Records a paragraph's origin, height and lines. Without an entry it gets one at the end of the table.
void LineTableStore(ParaRec* para, double x, double top, double height, std::span<const LineRec> lines);

// Drops the entry of a paragraph, if it has one.
void LineTableDrop(const ParaRec* para);

// Drops the entries behind that of the paragraph; all of them for null.
void LineTableDropFrom(const ParaRec* para);

// The line on which a caret at the index stands: the first that ends behind it, or the last.
std::uint32_t lineIndexAt(const ParaLines& entry, std::uint32_t index);

// Lets the recorded lines follow a replacement of characters, and marks those that it touches as changed.
void shiftRecordedLines(const ParaRec& para, std::uint32_t position, std::uint32_t removed,
                        std::uint32_t added);

// A change that is not drawn makes the table useless until the whole text is laid out again. So does
// the changed flag of a paragraph.
void invalidateLines(const TextObject& text);
void markLinesCurrent();
bool areLinesCurrent();

} // namespace texts
