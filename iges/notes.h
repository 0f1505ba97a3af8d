// General notes and the text objects that they become.
#pragma once

#include "iges/converters.h"

namespace iges {

struct NoteString {
    double width, height;   // of its box
    double slant, rotation; // in radians
    Vec3 start;
    std::string text;
};

std::vector<NoteString> readNoteStrings(Parameters& fields);

enum class TextFit { Natural, SqueezeToBox };

// Makes, places and adds the text. False when none could be made.
bool igesMakeText(Import& import, const NoteString& string, TextFit fit, const Appearance& appearance);

} // namespace iges
