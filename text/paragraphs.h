// The ring of paragraphs and their characters. What needs memory throws std::bad_alloc and leaves the text
// sound.
#pragma once

#include "text/text.h"

namespace texts {

// A place between two characters.
struct Place {
    ParaRec* para = nullptr;
    std::uint32_t index = 0;

    bool operator==(const Place&) const = default;
};

// `start` is not behind `end`.
struct Range {
    Place start, end;

    bool isEmpty() const { return start == end; }
};

// These need a text with paragraphs.
inline Place startOf(const TextObject& text) { return {text.paraHead, 0}; }
inline Place endOf(const TextObject& text) { return {text.paraHead->prev, text.paraHead->prev->length}; }

// Takes time in proportion to the number of paragraphs.
bool precedes(const TextObject& text, const Place& a, const Place& b);
Range rangeBetween(const TextObject& text, const Place& a, const Place& b);

// Calls visit(para, from, to) for the part of each paragraph that lies in the range.
template <class Visit>
void forEachParagraph(const Range& range, Visit visit) {
    for (ParaRec* para = range.start.para;; para = para->next) {
        const bool last = para == range.end.para;
        visit(*para, para == range.start.para ? range.start.index : 0, last ? range.end.index : para->length);
        if (last) return;
    }
}

// As txCreatePara, but of any length. The first run counts as starting at 0, and one that starts before its
// predecessor or beyond the characters is left out.
ParaRec& addParagraph(TextObject& text, ParaRec* before, StyleRecord* paraStyle, std::string_view chars,
                      std::span<const StyleRun> runs);
ParaRec& addCopyOf(TextObject& text, ParaRec* before, const ParaRec& source);

// Gives a text without paragraphs an empty one.
void ensureParagraph(TextObject& text);

// How many paragraphs the text has, without a walk once they have been counted: the count follows every
// paragraph that these functions add or free.
std::size_t paragraphCount(const TextObject& text);

void ParaFree(TextObject& text, ParaRec* para);
void freeParagraphs(TextObject& text);
// Frees the paragraphs from `first` up to `stop`, or to the end when `stop` is null.
void freeParagraphs(TextObject& text, ParaRec& first, const ParaRec* stop);

// Takes the paragraphs in front of `para` out of the text, which then begins with it, and gives them as a
// ring of their own: null when `para` is the first. The ring goes back with putBackParagraphs, which frees
// what the text then holds, or is freed with freeDetached.
ParaRec* detachParagraphsBefore(TextObject& text, ParaRec& para);
void putBackParagraphs(TextObject& text, ParaRec* first);
void freeDetached(ParaRec* first);

// Copies of the paragraphs from `first` up to `stop`, or to the end when `stop` is null, as a ring of their
// own, which restoreParagraphs puts back without asking for memory, or freeDetached frees. Memory running out
// leaves nothing.
ParaRec* copyParagraphs(const TextObject& text, const ParaRec& first, const ParaRec* stop);

// Frees the paragraphs behind `before`, or from the first when it is null, up to `stop`, and puts the ring in
// their place. Asks for no memory.
void restoreParagraphs(TextObject& text, const ParaRec* before, ParaRec* stop, ParaRec* ring);

// `style` is the one in effect at the position. The paragraph may become too long: see limitParagraph.
void ParaInsertChars(ParaRec& para, std::uint32_t position, std::string_view chars, const StyleRecord* style);

// A paragraph that loses all its characters takes the current character style.
void ParaDeleteChars(ParaRec& para, std::uint32_t position, std::uint32_t count);

// Moves the characters from the position on into a new paragraph behind this one, and gives that.
ParaRec& ParaSplit(TextObject& text, ParaRec& para, std::uint32_t position);

// Inserts the characters and runs of another paragraph. The target may become too long.
void ParaJoin(ParaRec& target, const ParaRec& source, std::uint32_t position);

// Splits the paragraph of a place until no part is too long, and gives where that place is afterwards.
Place limitParagraph(TextObject& text, Place place);

// The first paragraph's characters and the style of its first run, as of an empty text when there is none.
std::string_view firstChars(const TextObject& text);
StyleRecord* firstCharStyle(const TextObject& text);

} // namespace texts
