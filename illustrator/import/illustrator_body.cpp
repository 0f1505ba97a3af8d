// Finding the drawing in an Illustrator file, and its operators for painting, styles, structure and text.
#include "illustrator/import/illustrator_body.h"

#include "illustrator/import/common_operators.h"
#include "illustrator/import/painting.h"
#include "illustrator/import/pdf_document.h"
#include "illustrator/import/text_objects.h"

#include <algorithm>

namespace kolvet {
namespace {

// clang-format off
constexpr IgnoredOperator kIgnoredOperators[] = {
    // Line ends and joins, locking, overprinting, winding, clipping
    {"J", "i"}, {"j", "i"}, {"M", "n"}, {"A", "i"}, {"Ap", "i"}, {"Ar", "n"}, {"O", "i"}, {"R", "i"},
    {"D", "i"}, {"XR", "i"}, {"q", ""}, {"Q", ""}, {"W", ""}, {"H", ""}, {"gsave", ""},
    // Typography
    {"TG", "n"}, {"TV", "n"}, {"Tc", "n"}, {"Ts", "n"}, {"Tt", "n"}, {"Tw", "n"},
    {"Td", "nn"}, {"Tk", "nn"}, {"Tl", "nn"}, {"Tz", "nn"}, {"TC", "nnn"}, {"TW", "nnn"}, {"Ti", "nnn"},
    {"TA", "i"}, {"TY", "i"}, {"Tg", "i"}, {"Tq", "i"}, {"Tr", "i"}, {"Ty", "i"}, {"Th", "iiiii"},
    {"TX", "t"}, {"T*", ""}, {"TP", ""},
    // Gradients and patterns
    {"Bb", ""}, {"Bc", "nnnnnn"}, {"Bm", "nnnnnn"}, {"Xm", "nnnnnn"}, {"Bg", "itnnnnnnnnnn"}, {"Bh", "????"},
    {"p", "???????????"},
    // Images, tags and the objects of plug-ins
    {"XI", "?????????????"}, {"Xh", "????"}, {"XH", ""}, {"XG", "??"}, {"XT", "/t"}, {"Xb", "ni"}, {"XB", ""},
    {"XP", "????"}, {"X!", "?"},
};
// clang-format on

// Paths. A capital marks a corner in a path; in painting, the small letter closes the path first.

void closePath(GraphicsState& state) {
    if (!state.path.empty()) state.closePath();
}

// The subpaths of a compound path are filled together at its end, so that one can be a hole in another.
void fillPath(GraphicsState& state) {
    if (state.compoundDepth > 0) return;
    paintPath(state,
              std::exchange(state.compoundIsStroked, false) ? PaintMode::FillAndStroke : PaintMode::Fill);
}

void fillAndStrokePath(GraphicsState& state) {
    state.compoundIsStroked = true;
    fillPath(state);
}

void endCompoundPath(GraphicsState& state) {
    if (state.compoundDepth == 0) return;
    --state.compoundDepth;
    fillPath(state);
}

// The gradient itself is not read: the path gets the fill colour.
void endGradient(PdfParser& parser) {
    constexpr int kNoStroke = 0, kCloseAndStroke = 2;
    const int outline = parser.popInt();
    if (outline == kCloseAndStroke) closePath(parser.state);
    paintPath(parser.state, outline == kNoStroke ? PaintMode::Fill : PaintMode::FillAndStroke);
}

void dropGuide(PdfParser& parser) {
    parser.popString();
    paintPath(parser.state, PaintMode::Nothing);
}

bool runPathOperator(PdfParser& parser, OperatorCode code) {
    GraphicsState& state = parser.state;
    switch (code) {
    case "L"_op:  return runCommonOperator(parser, "l"_op);
    case "C"_op:  return runCommonOperator(parser, "c"_op);
    case "V"_op:  return runCommonOperator(parser, "v"_op);
    case "Y"_op:  return runCommonOperator(parser, "y"_op);
    case "h"_op:  closePath(state); break;
    case "f"_op:  closePath(state); [[fallthrough]];
    case "F"_op:  fillPath(state); break;
    case "s"_op:  closePath(state); [[fallthrough]];
    case "S"_op:  paintPath(state, PaintMode::Stroke); break;
    case "b"_op:  closePath(state); [[fallthrough]];
    case "B"_op:  fillAndStrokePath(state); break;
    case "n"_op:  closePath(state); [[fallthrough]];
    case "N"_op:  dropPath(parser); break;
    case "*u"_op: ++state.compoundDepth; break;
    case "*U"_op: endCompoundPath(state); break;
    case "*"_op:  dropGuide(parser); break;
    case "BB"_op: endGradient(parser); break;
    default:      return false;
    }
    return true;
}

// Styles

// The name and the tint of a custom colour are not used.
Color popCustomColor(PdfParser& parser) {
    dropOperands(parser, "tn");
    return popCmyk(parser);
}

void setDash(PdfParser& parser) {
    parser.popNumber(); // the phase
    const TokenPtr lengths = parser.pop();
    if (const auto* array = lengths->as<PDFArrayToken>()) {
        parser.state.dash.clear();
        for (const TokenPtr& element : array->elements) parser.state.dash.push_back(element->getFloat());
    }
}

bool runStyleOperator(PdfParser& parser, OperatorCode code) {
    GraphicsState& state = parser.state;
    switch (code) {
    case "x"_op:  state.fill.color = popCustomColor(parser); break;
    case "X"_op:  state.stroke.color = popCustomColor(parser); break;
    case "Xa"_op: state.fill.color = popRgb(parser); break;
    case "XA"_op: state.stroke.color = popRgb(parser); break;
    case "d"_op:  setDash(parser); break;
    default:      return false;
    }
    return true;
}

// Groups and layers

void beginLayer(PdfParser& parser) {
    dropOperands(parser, "iiiiiiinnn");
    parser.pushMark("$Layer");
}

bool runStructureOperator(PdfParser& parser, OperatorCode code) {
    switch (code) {
    case "u"_op:  beginGroup(parser.state); break;
    case "U"_op:  endGroup(parser.state); break;
    case "Lb"_op: beginLayer(parser); break;
    case "Ln"_op: parser.state.setLayerByName(parser.popString()); break;
    case "LB"_op: parser.popThroughMark(); break;
    default:      return false;
    }
    return true;
}

// Text

// The underscore marks a font that the set-up has re-encoded.
void setFont(PdfParser& parser) {
    dropOperands(parser, "nn"); // ascent and descent
    parser.state.fontSize = parser.popNumber();
    const std::string name = parser.popName();
    parser.state.fontName = parser.owner->fontMap.lookUp(name.substr(name.starts_with('_') ? 1 : 0));
}

void appendText(PdfParser& parser) {
    std::string text = parser.popString();
    std::ranges::replace(text, '\r', '\n');
    parser.state.text += text;
}

// Later lines come with matrices of their own, but the text is placed by its first.
void setMatrixOfLine(PdfParser& parser) {
    const TextMatrix matrix = popTextMatrix(parser);
    if (parser.state.text.empty()) parser.state.textMatrix = matrix;
}

void setMatrixOfText(PdfParser& parser) {
    parser.popNumber(); // where the text starts on its path
    parser.state.textMatrix = popTextMatrix(parser);
}

void setAlignment(PdfParser& parser) {
    switch (parser.popInt()) {
    case 0: parser.state.alignment = ALIGN_LEFT; break;
    case 1: parser.state.alignment = ALIGN_CENTRE; break;
    case 2: parser.state.alignment = ALIGN_RIGHT; break;
    case 3:
    case 4: parser.state.alignment = ALIGN_JUSTIFIED; break;
    }
}

void endText(PdfParser& parser) {
    buildTextObject(parser.state, parser.popThroughMark() == kAreaTextMark, TextSource::Illustrator);
}

bool runTextOperator(PdfParser& parser, OperatorCode code) {
    switch (code) {
    case "To"_op: parser.pushMark(parser.popInt() == 1 ? kAreaTextMark : "PointText"); break;
    case "TO"_op: endText(parser); break;
    case "Tf"_op: setFont(parser); break;
    case "Tj"_op:
    case "Tx"_op: appendText(parser); break;
    case "Tm"_op: setMatrixOfLine(parser); break;
    case "Tp"_op: setMatrixOfText(parser); break;
    case "Ta"_op: setAlignment(parser); break;
    case "Tv"_op: parser.state.vertical = parser.popInt() != 0; break;
    default:      return false;
    }
    return true;
}

bool aiCallback(PdfParser& parser, std::string_view name, OperatorCode code) {
    return runCommonOperator(parser, code) || runPathOperator(parser, code) ||
           runStyleOperator(parser, code) || runStructureOperator(parser, code) ||
           runTextOperator(parser, code) || runIgnoredOperator(parser, kIgnoredOperators, name);
}

// The lines between the set-up and the trailer that are not comments.
std::string dataSectionOf(std::string_view file) {
    PdfInput input(file);
    while (input.readLine() != "%%EndSetup")
        if (input.atEnd()) raiseImportError("cannot find data section");
    std::string data;
    while (!input.atEnd()) {
        const std::string_view line = input.readLine();
        if (line == "%%PageTrailer" || line == "%%Trailer" || line == "%%EOF") break;
        if (!line.starts_with('%')) data.append(line).push_back('\n');
    }
    return data;
}

} // namespace

void readAiFile(std::string_view file) {
    PdfDocument document(file); // for its font map
    const std::string data = dataSectionOf(file);
    PdfInput input(data);
    PdfParser parser(&document, input, aiCallback);
    parser.run();
    while (parser.state.compoundDepth > 0) endCompoundPath(parser.state);
    while (parser.state.groupDepth > 0) endGroup(parser.state);
}

} // namespace kolvet
