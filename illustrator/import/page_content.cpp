// Painting, colours, text and marked content of a PDF page.
#include "illustrator/import/page_content.h"

#include "illustrator/import/common_operators.h"
#include "illustrator/import/painting.h"
#include "illustrator/import/pdf_document.h"
#include "illustrator/import/text_objects.h"

namespace kolvet {
namespace {

// Carries out the operators of a page by changing the parser's state and painting from it.
// contentCallback offers each operator to one group after another until one knows it, with the
// ignored operators last. Colours, font and text matrix stay in the state until a path is painted
// or ET builds a text object. Marks on the operand stack show which text or marked content is
// still open.
constexpr IgnoredOperator kIgnoredOperators[] = {
    {"q", ""},   {"Q", ""},   {"W", ""},   {"T*", ""},  {"Td", "nn"},     {"TL", "n"}, {"Tc", "n"},
    {"Tw", "n"}, {"M", "n"},  {"i", "n"},  {"Tr", "i"}, {"J", "i"},       {"j", "i"},  {"d", "?n"},
    {"gs", "/"}, {"Do", "/"}, {"MP", "/"}, {"ri", "?"}, {"cm", "??????"},
};

// Painting

void closeAndPaint(GraphicsState& state, PaintMode mode) {
    // Closing comes first, since paintPath empties the path once it has painted it.
    state.closePath();
    paintPath(state, mode);
}

// Answers false without touching the stack for an operator of another group, so the next group
// finds the operands intact.
bool runPaintingOperator(PdfParser& parser, OperatorCode code) {
    GraphicsState& state = parser.state;
    switch (code) {
    case "h"_op: state.closePath(); break;
    case "S"_op: paintPath(state, PaintMode::Stroke); break;
    case "s"_op: closeAndPaint(state, PaintMode::Stroke); break;
    case "f"_op: paintPath(state, PaintMode::Fill); break;
    case "F"_op: closeAndPaint(state, PaintMode::Fill); break;
    case "B"_op: paintPath(state, PaintMode::FillAndStroke); break;
    case "b"_op: closeAndPaint(state, PaintMode::FillAndStroke); break;
    case "n"_op: dropPath(parser); break;
    default:     return false;
    }
    return true;
}

// Colours

// The operands of a colour that cannot be read are any numbers, and perhaps the name of a pattern after them.
void dropColorOperands(PdfParser& parser) {
    // With a mark on the stack, all above it goes and the mark stays for its own ET or EMC. Above
    // a BT mark, 0.2 0.4 /P1 gives a depth of 3, so three tokens are dropped.
    if (parser.findMark() >= 0) return parser.drop(parser.findMark());
    // The test for an empty stack has to come first, because peek raises when there is no token.
    const auto isOnTop = [&](TokenKind kind) { return !parser.isStackEmpty() && parser.peek().kind == kind; };
    if (isOnTop(TokenKind::Name)) parser.pop();
    while (isOnTop(TokenKind::Int) || isOnTop(TokenKind::Float)) parser.pop();
}

// Reads the operands by the space that cs, CS, rg or RG has left in this ink. For a space not
// listed here the operands are dropped and the ink keeps its former colour.
void setColorInSpace(PdfParser& parser, Ink& ink) {
    const std::string& space = ink.colorSpace;
    if (space == "DeviceGray" || space == "CalGray" || space == "Indexed")
        ink.color = popGray(parser);
    else if (space == "DeviceRGB" || space == "CalRGB" || space == "Lab")
        ink.color = popRgb(parser);
    else if (space == "DeviceCMYK")
        ink.color = popCmyk(parser);
    else
        dropColorOperands(parser);
}

bool runColorOperator(PdfParser& parser, OperatorCode code) {
    GraphicsState& state = parser.state;
    switch (code) {
    // The space is set along with the colour, so a later sc reads its operands as RGB too.
    case "rg"_op:  state.fill = {popRgb(parser), "DeviceRGB"}; break;
    case "RG"_op:  state.stroke = {popRgb(parser), "DeviceRGB"}; break;
    case "cs"_op:  state.fill.colorSpace = parser.popName(); break;
    case "CS"_op:  state.stroke.colorSpace = parser.popName(); break;
    case "sc"_op:  setColorInSpace(parser, state.fill); break;
    case "SC"_op:  setColorInSpace(parser, state.stroke); break;
    case "scn"_op:
    // The operands are cleared away and the colour stays as it was.
    case "SCN"_op: dropColorOperands(parser); break;
    default:       return false;
    }
    return true;
}

// Text

void endText(PdfParser& parser) {
    // This takes the mark that BT pushed, with any operands left above it. Marks of enclosing
    // marked content remain, and one named kAreaTextMark makes this area text; its depth may be 0,
    // hence the comparison with >= 0.
    parser.popThroughMark();
    buildTextObject(parser.state, parser.findNamedMark(kAreaTextMark) >= 0, TextSource::Pdf);
}

void setFont(PdfParser& parser) {
    const PdfDocument& document = *parser.owner;
    // Operands come off in reverse: in "/F1 12 Tf" the size 12 is on top and the name F1 below it.
    parser.state.fontSize = parser.popNumber();
    parser.state.fontName = document.fontMap.lookUp(document.fontBaseName(parser.popName()));
}

bool runTextOperator(PdfParser& parser, OperatorCode code) {
    switch (code) {
    case "BT"_op: parser.pushMark(); break;
    case "ET"_op: endText(parser); break;
    case "Tf"_op: setFont(parser); break;
    // Strings are joined, so several Tj before one ET end up in the same text object.
    case "Tj"_op: parser.state.text += parser.popString(); break;
    case "Tm"_op: parser.state.textMatrix = popTextMatrix(parser); break;
    default:      return false;
    }
    return true;
}

// Marked content

void beginMarkedContent(PdfParser& parser) {
    const TokenPtr properties = parser.pop();
    std::string name = parser.popName();
    // The properties may be something other than a dictionary, and then the layer stays as it is.
    if (const auto* dictionary = properties->as<PDFDictToken>(); dictionary && name == "Layer")
        parser.state.setLayerByName(dictLookup(*dictionary, "Title").getString());
    // The mark goes on only after both operands are off. Its name lets endText recognise the
    // content around it, and EMC takes it away.
    parser.pushMark(std::move(name));
}

void markPoint(PdfParser& parser) {
    const TokenPtr properties = parser.pop();
    parser.popName();
    const auto* dictionary = properties->as<PDFDictToken>();
    // Both operands are already gone here, so leaving early keeps the stack in order. Without an
    // entry, or with a value outside 1 to 4, the former alignment stays.
    if (!dictionary || !dictionary->entries.contains("Alignment")) return;
    switch (dictLookup(*dictionary, "Alignment").getInt()) {
    case 1: parser.state.alignment = ALIGN_LEFT; break;
    case 2: parser.state.alignment = ALIGN_CENTRE; break;
    case 3: parser.state.alignment = ALIGN_RIGHT; break;
    case 4: parser.state.alignment = ALIGN_JUSTIFIED; break;
    }
}

bool runMarkingOperator(PdfParser& parser, OperatorCode code) {
    switch (code) {
    case "BMC"_op: parser.pushMark(parser.popName()); break;
    case "BDC"_op: beginMarkedContent(parser); break;
    case "EMC"_op: parser.popThroughMark(); break;
    case "DP"_op:  markPoint(parser); break;
    default:       return false;
    }
    return true;
}

} // namespace

// An operator that no group knows gives false, and its operands stay on the stack.
bool contentCallback(PdfParser& parser, std::string_view name, OperatorCode code) {
    return runCommonOperator(parser, code) || runPaintingOperator(parser, code) ||
           runColorOperator(parser, code) || runTextOperator(parser, code) ||
           runMarkingOperator(parser, code) || runIgnoredOperator(parser, kIgnoredOperators, name);
}

} // namespace kolvet
