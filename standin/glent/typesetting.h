// Sets characters, with their commands, in a row. Lengths are fractions of the character size, with y
// upwards.
#pragma once

#include "standin/glent/fonts.h"

#include <string_view>

namespace glent {

struct PlacedGlyph {
    CharCode code;
    Point at;
    double scale;
};

struct Row {
    std::size_t count = 0; // of the bytes that were set
    double width = 0;
    double ascent = 0, descent = 0;
    std::vector<PlacedGlyph> glyphs;
    std::vector<Path> fractionBars;
};

// Takes as much as fits the width, never parting a stack, and places no glyphs.
Row measureRow(Font& font, std::string_view chars, double maxWidth);

Row setRow(Font& font, std::string_view chars);

} // namespace glent
