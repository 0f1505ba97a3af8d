// Making text objects from a note's strings: placed, rotated and slanted, and squeezed to the box's width.
#include "iges/notes.h"

#include "common/script_values.h"
#include "host/text_editing.h"
#include "text/text.h"

namespace iges {
namespace {

// The width of the box while squeezeLine runs, which is called without a context.
double boxWidthToFit = 0;

void squeezeLine(TextObject*, StyleRecord*, const char*, int, double, double, double width, double, double,
                 Matrix4* transform) {
    constexpr double kNoWidth = 1e-20;
    constexpr double kNarrowest = 0.7; // of the natural width; narrower letters cannot be read
    if (boxWidthToFit < kNoWidth || width <= boxWidthToFit) return;
    const double factor = std::max(boxWidthToFit / width, kNarrowest);
    for (int row = 0; row < 3; ++row) (*transform)(row, 0) *= factor;
}

void squeezeToBox(TextObject* text, double boxWidth) {
    const ScopedValue box(boxWidthToFit, boxWidth);
    txDxfText(text, squeezeLine);
}

// The size comes before the font: a style takes another font only when its size is one that it holds, and the
// current character size need not be at the drawing's scale.
Owned<TextObject> newText(const NoteString& string) {
    const std::string_view font = hostIsDoubleByteText() ? "KANJI-PLOT" : "plotter";
    // clang-format off
    return Owned<TextObject>(textMake(TEXT_ATTR_CHARS, string.text.data(), static_cast<int>(string.text.size()),
                                      TEXT_ATTR_SIZE, string.height,
                                      TEXT_ATTR_FONT, font.data(), static_cast<int>(font.size()),
                                      TEXT_ATTR_ANCHOR_POINT, &string.start,
                                      TEXT_ATTR_ANCHOR_CODE, unsigned{ANCHOR_BASELINE | ANCHOR_LEFT},
                                      TEXT_ATTR_FRAME, 1,
                                      TEXT_ATTR_UNBOXED, 1,
                                      TEXT_ATTR_END));
    // clang-format on
}

void setStyle(TextObject* text, double slant) {
    const OwnedValue zero(0.0);
    for (const char* margin : {"topMargin", "bottomMargin", "rightMargin", "leftMargin"})
        hostSetTextStyleAttr(text, *OwnedValue::name(margin), *zero);
    for (const char* indent : {"leftIndent", "rightIndent", "firstLineIndent"})
        hostSetParaStyleAttr(text, *OwnedValue::name(indent), *zero);
    hostSetCharStyleAttr(text, *OwnedValue::name("slant"), *OwnedValue(slant));
}

Matrix4 turnAbout(const Vec3& point, double radians) {
    const Matrix4 turn = rotationMatrix({0, 0, 1}, radians / kRadiansPerTurn);
    return concatenate(concatenate(translationMatrix(-point), turn), translationMatrix(point));
}

} // namespace

std::vector<NoteString> readNoteStrings(Parameters& fields) {
    constexpr int kFieldsPerString = 12;
    return fields.list(fields.integer(), kFieldsPerString, [&] {
        NoteString string;
        fields.skip(1); // the number of characters
        string.width = fields.real();
        string.height = fields.real();
        fields.skip(1); // the font
        string.slant = fields.real();
        string.rotation = fields.real();
        fields.skip(2); // whether it is mirrored, and whether it runs downwards
        string.start = fields.point();
        string.text = fields.igesNextField();
        return string;
    });
}

bool igesMakeText(Import& import, const NoteString& string, TextFit fit, const Appearance& appearance) {
    Owned<TextObject> text = newText(string);
    if (!text) return false;
    if (fit == TextFit::SqueezeToBox) squeezeToBox(text.get(), string.width);
    setStyle(text.get(), string.slant);
    addText(import, std::move(text), turnAbout(string.start, string.rotation), appearance);
    return true;
}

int igesNote(Import& import, Entity& entity) {
    for (const NoteString& string : readNoteStrings(entity.parameters))
        if (!igesMakeText(import, string, TextFit::SqueezeToBox, entity.appearance))
            return RESULT_READING_ERROR;
    return RESULT_DONE;
}

} // namespace iges
