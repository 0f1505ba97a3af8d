// The operators that mean the same in both formats, and the taking of their operands.
#include "illustrator/import/common_operators.h"

#include "illustrator/import/painting.h"

#include <algorithm>

namespace kolvet {
namespace {

PagePoint popPoint(PdfParser& parser) {
    const auto [x, y] = parser.popNumbers<2>();
    return {x, y};
}

void curveTo(PdfParser& parser) {
    const auto [x1, y1, x2, y2, x3, y3] = parser.popNumbers<6>();
    parser.state.appendCurve({x1, y1}, {x2, y2}, {x3, y3});
}

// The file gives no first control point, so the current point stands in for it and the curve
// leaves its start with a handle of no length.
void curveWithoutFirstHandle(PdfParser& parser) {
    const auto [x2, y2, x3, y3] = parser.popNumbers<4>();
    parser.state.appendCurve(parser.state.current, {x2, y2}, {x3, y3});
}

// Here the end doubles as the second control point, so the handle at the end has no length.
void curveWithoutSecondHandle(PdfParser& parser) {
    const auto [x1, y1, x3, y3] = parser.popNumbers<4>();
    parser.state.appendCurve({x1, y1}, {x3, y3}, {x3, y3});
}

} // namespace

// Operands are popped only once a case matches. An unknown operator leaves them where they are, so
// aiCallback can offer the same operator to its next handler.
bool runCommonOperator(PdfParser& parser, OperatorCode code) {
    GraphicsState& state = parser.state;
    switch (code) {
    case "m"_op: state.appendPathElement(PathOp::MoveTo, popPoint(parser)); break;
    case "l"_op: state.appendPathElement(PathOp::LineTo, popPoint(parser)); break;
    case "c"_op: curveTo(parser); break;
    case "v"_op: curveWithoutFirstHandle(parser); break;
    case "y"_op: curveWithoutSecondHandle(parser); break;
    case "w"_op: state.lineWidth = parser.popNumber(); break;
    case "g"_op: state.fill = {popGray(parser), "DeviceGray"}; break;
    case "G"_op: state.stroke = {popGray(parser), "DeviceGray"}; break;
    case "k"_op: state.fill = {popCmyk(parser), "DeviceCMYK"}; break;
    case "K"_op: state.stroke = {popCmyk(parser), "DeviceCMYK"}; break;
    default:     return false;
    }
    return true;
}

void dropPath(PdfParser& parser) {
    // The frame must be taken while the path still holds its points, so this comes before
    // paintPath ends it. The mark is there between a "To" with operand 1 and its "TO"; elsewhere
    // the path is just dropped.
    if (parser.findNamedMark(kAreaTextMark) >= 0) parser.state.computePathBounds();
    paintPath(parser.state, PaintMode::Nothing);
}

Color popGray(PdfParser& parser) {
    const double gray = parser.popNumber();
    return {gray, gray, gray};
}

Color popRgb(PdfParser& parser) {
    const auto [red, green, blue] = parser.popNumbers<3>();
    return {red, green, blue};
}

// Black is added to each of the other inks, and the sum is capped at full ink before it is taken
// from 1. Cyan 0.3 with black 0.2 leaves red at 0.5; cyan 0.8 with black 0.5 makes 1.3, which
// counts as 1 and leaves red at 0.
Color popCmyk(PdfParser& parser) {
    const auto [cyan, magenta, yellow, black] = parser.popNumbers<4>();
    const auto lightLeftBy = [](double ink) { return 1 - std::min(1.0, ink); };
    return {lightLeftBy(cyan + black), lightLeftBy(magenta + black), lightLeftBy(yellow + black)};
}

TextMatrix popTextMatrix(PdfParser& parser) {
    const auto [a, b, c, d, e, f] = parser.popNumbers<6>();
    return {a, b, c, d, e, f};
}

void dropOperands(PdfParser& parser, std::string_view operands) {
    // The last operand in the file is the first to be popped, so the letters are read backwards.
    // For "tn" the number goes first, then the text, and what stood before them is next for the
    // caller.
    for (auto type = operands.rbegin(); type != operands.rend(); ++type) {
        switch (*type) {
        case 'n': parser.popNumber(); break;
        case 'i': parser.popInt(); break;
        case 't': parser.popString(); break;
        case '/': parser.popName(); break;
        default:  parser.pop(); break;
        }
    }
}

// Nothing is popped when the name is not found. The letters in the table must match what the file
// holds, or later pops would take the wrong operands.
bool runIgnoredOperator(PdfParser& parser, std::span<const IgnoredOperator> operators,
                        std::string_view name) {
    const auto found = std::ranges::find(operators, name, &IgnoredOperator::name);
    if (found != operators.end()) dropOperands(parser, found->operands);
    return found != operators.end();
}

} // namespace kolvet
