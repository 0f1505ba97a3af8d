// Text objects, and the names of their fonts.
#pragma once

#include "illustrator/export/context.h"
#include "text/text.h"

namespace kolvex {

// The font's name and face as one PostScript name, or what the font map puts in its place.
std::string exportFontName(const illustrator::FontMap& fontMap, const StyleFont& font);

// Adds the font of each run to the used fonts.
void registerFonts(ExportContext& context, TextObject& text);

void writeTextObject(ExportContext& context, TextObject& text);

} // namespace kolvex
