// Inserting, deleting and pasting at the selection.
#pragma once

#include "common/guards.h"
#include "text/text.h"

#include <memory>

namespace texts {

// What an insertion did: bytes that would leave the text unsound are refused and change nothing; the edited
// text takes nothing in from no bytes, or where its margins leave no room for a character.
enum class Insertion { Refused, TookNothing, Made };

// Replaces the selection of the edited text as the insertion flags say; byte 8 deletes backwards. Any other
// text gets the bytes at its end, with a new paragraph for each line feed. Bytes that would give a paragraph
// the current character style where the drawing's scale takes it beyond its range throw
// CurrentCharStyleBeyondRange.
Insertion InsertBytes(TextObject& text, std::string_view bytes);

class KeptParagraphs;

// While one lives, the paragraph at the caret of the edited text may pass the length limit, and when it is
// finished it is held to it: bytes inserted in parts then break it as they would all at once. Nothing is laid
// out. The parts are all or nothing together: the paragraphs that `bytes`, all the parts, may rewrite are
// kept, and one that is not finished, as when memory runs out, puts them back.
class InsertionInParts : Pinned {
public:
    InsertionInParts(TextObject& text, std::string_view bytes);
    ~InsertionInParts();

    void finish();

private:
    TextObject& text_;
    std::unique_ptr<KeptParagraphs> kept_;
};

// Under INSERT_REFLOW, the number of bytes at the start that make one paragraph break; 0 when there is none.
std::size_t reflowBreakLength(std::string_view bytes);

// The answers to CM_TEXT_DELETE_SELECTION and CM_TEXT_PASTE: ERR_RANGE for a change that would leave the text
// unsound, which then changes nothing. The current character style beyond range is thrown, as by InsertBytes.
int deleteSelection(TextObject& text);
int PasteText(TextObject& text, TextObject* source);

} // namespace texts
