// Making, measuring and placing a text.
#include "illustrator/import/text_objects.h"

#include "common/attributes.h"
#include "common/checked_math.h"
#include "common/matrix4.h"
#include "common/script_values.h"
#include "host/alerts.h"
#include "host/text_editing.h"
#include "illustrator/import/errors.h"
#include "illustrator/import/painting.h"
#include "illustrator/import/pens.h"
#include "text/text.h"

#include <span>

namespace kolvet {
namespace {

// Anchor codes: the left end of the first baseline, and the top left corner.
constexpr unsigned kPointTextAnchor = 0x12;
constexpr unsigned kAreaTextAnchor = 0x14;

// A line feed at the very end starts no further line.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        lines.push_back(text.substr(0, text.find('\n')));
        text.remove_prefix(std::min(lines.back().size() + 1, text.size()));
    }
    return lines;
}

int lengthOf(std::string_view text) { return static_cast<int>(text.size()); }

// The text keeps its size in points, and this scales it to drawing units.
Matrix4 orientationOf(const GraphicsState& state) {
    const TextMatrix& given = state.textMatrix;
    const Vec3 along = PagePoint{given.a, given.b}.inDrawing(), up = PagePoint{given.c, given.d}.inDrawing();
    const Vec3 xAxis = state.vertical ? -up : along, yAxis = state.vertical ? along : up;
    return frameMatrix(xAxis, yAxis, {0, 0, 1}, {});
}

// Null when the text refuses a value of the state's. A text made bare, at a size that any drawing scale
// takes, holds nothing that it could refuse, whatever the current character style, so that only its making
// can run out of memory, and the answer of the values' setting tells a refusal apart.
Owned<TextObject> makeText(const GraphicsState& state, std::string_view firstLine, const Vec3& position,
                           const Matrix4& orientation, bool inArea) {
    constexpr double kBareSize = 0.125;
    Owned<TextObject> text(allocated(textMake(TEXT_ATTR_SIZE, kBareSize, TEXT_ATTR_END)));
    // clang-format off
    const int status = textSetAttr(text.get(),
        TEXT_ATTR_CHARS, firstLine.data(), lengthOf(firstLine),
        TEXT_ATTR_SIZE, state.fontSize,
        TEXT_ATTR_FONT, state.fontName.c_str(), lengthOf(state.fontName),
        TEXT_ATTR_ANCHOR_POINT, &position,
        TEXT_ATTR_ANCHOR_CODE, inArea ? kAreaTextAnchor : kPointTextAnchor,
        TEXT_ATTR_TRANSFORM, &orientation,
        TEXT_ATTR_FRAME, 1,
        TEXT_ATTR_UNBOXED, 0,
        TEXT_ATTR_END);
    // clang-format on
    return isTaken(status) ? std::move(text) : nullptr;
}

// Appends the lines after the first as paragraphs in the first one's styles, and answers the lines that the
// text holds. A text holds only so many paragraphs: as a text import does with the rest of a file, the lines
// that it refuses are left out, the user is told, and it keeps those before them. A lack of memory ends the
// import.
std::span<const std::string_view> appendLines(TextObject& text, std::span<const std::string_view> lines) {
    const ParaRec& first = *text.paraHead;
    for (std::size_t taken = 1; taken < lines.size(); ++taken) {
        const std::string_view line = lines[taken];
        ParaRec* made = nullptr;
        if (!isTaken(textAddParagraph(&text, nullptr, first.paraStyle, line.data(), lengthOf(line),
                                      first.runs.items, 1, &made))) {
            warnOnce("WThe text cannot take the rest of its lines, text partially imported.");
            return lines.first(taken);
        }
    }
    return lines;
}

double measureTextWidth(const TextObject& text, std::string_view line) {
    TextMeasure measure{};
    glentMeasureText(&text, text.paraHead->runs.items[0].style, 0.0, kUnlimitedWidth, line.data(),
                     lengthOf(line), &measure);
    return measure.width;
}

// How far the frame reaches along the text's x axis, in the text's own units; none when the axis has no
// length. For a text that is not turned, the width of the frame's box.
std::optional<double> widthAlong(const std::vector<Vec3>& frame, const Vec3& xAxis) {
    double low = 0, high = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const double along = dot(frame[i], xAxis);
        low = i == 0 ? along : std::min(low, along);
        high = i == 0 ? along : std::max(high, along);
    }
    return safeDivide(high - low, dot(xAxis, xAxis));
}

// The part of a text's width that lies before its position.
double shareBeforePosition(TextAlignment alignment) {
    return alignment == ALIGN_LEFT ? 0 : alignment == ALIGN_RIGHT ? 1 : 0.5;
}

// Whether the text takes its width, its alignment and its style, and then stands where the state puts it.
bool finishText(TextObject& text, const GraphicsState& state, bool inArea, TextSource source,
                std::span<const std::string_view> lines, const Vec3& position, const Vec3& xAxis) {
    if (!isTaken(hostSetParaStyleAttr(&text, *OwnedValue::name("align"), *OwnedValue(int{state.alignment}))))
        return false;
    std::optional<double> width;
    if (inArea) {
        width = widthAlong(state.textFrame, xAxis);
    } else {
        for (const std::string_view line : lines)
            width = std::max(width.value_or(0), measureTextWidth(text, line));
        if (source == TextSource::Illustrator) {
            const Vec3 leftEnd = position - xAxis * (*width * shareBeforePosition(state.alignment));
            if (!isTaken(textSetAttr(&text, TEXT_ATTR_ANCHOR_POINT, &leftEnd, TEXT_ATTR_END))) return false;
        }
    }
    if (width && !isTaken(setAttribute(&text, "width", *width))) return false;
    return applyLineStyle(&text, state, state.fill.color);
}

} // namespace

void buildTextObject(GraphicsState& state, bool inArea, TextSource source) {
    const std::string characters = std::exchange(state.text, {});
    const std::vector<std::string_view> lines = linesOf(characters);
    if (lines.empty()) return;
    const Vec3 position = PagePoint{state.textMatrix.e, state.textMatrix.f}.inDrawing();
    const Matrix4 orientation = orientationOf(state);
    const Vec3 xAxis = columnOf(orientation, 0);
    Owned<TextObject> text = makeText(state, lines.front(), position, orientation, inArea);
    if (!text || !finishText(*text, state, inArea, source, appendLines(*text, lines), position, xAxis))
        return warnOnce(kTextLeftOut);
    addObject(std::move(text));
}

} // namespace kolvet
