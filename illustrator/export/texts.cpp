// The operators for text: its place and frame, then its paragraphs run by run.
#include "illustrator/export/texts.h"

#include "common/checked_math.h"
#include "common/matrix4.h"
#include "host/glent.h"
#include "illustrator/export/paths.h"
#include "illustrator/export/pens.h"

namespace kolvex {
namespace {

// The format's range of font sizes, in points.
constexpr double kMinFontSize = 0.1, kMaxFontSize = 1295;
constexpr double kDescentPerSize = -0.25;
constexpr std::size_t kMaxPieceLength = 200;
// Each step takes a frame that reads narrower than its box out by what it lacks; rounding to six digits
// leaves at most half a unit of the last one short after the first.
constexpr int kWideningSteps = 4;

// The page holds a point's x and y.
Vec3 inPage(const Vec3& point) { return {point.x, point.y, 0}; }

// A point of the page as a reader takes it, once its x and y are written.
Vec3 asWrittenInPage(const Vec3& point) { return {asWritten(point.x), asWritten(point.y), 0}; }

bool isWritableInPage(const Vec3& point) { return isWritable(point.x) && isWritable(point.y); }

// How wide a reader finds a frame, in the text's units that the axis gives: as far as the corners reach along
// the axis, over its squared length. None along an axis without a length.
double widthAlong(std::span<const Vec3> corners, const Vec3& axis) {
    double low = dot(corners.front(), axis), high = low;
    for (const Vec3& corner : corners.subspan(1)) {
        low = std::min(low, dot(corner, axis));
        high = std::max(high, dot(corner, axis));
    }
    return safeDivide(high - low, dot(axis, axis)).value_or(0);
}

// Fonts

StyleFont fontOf(const StyleRun& run) {
    StyleFont font{};
    styleGetFont(run.style, &font);
    return font;
}

std::vector<StyleFont> fontsOf(const TextObject& text) {
    std::vector<StyleFont> fonts;
    for (const ParaRec* para = text.paraHead; para; para = text.after(para))
        for (const StyleRun& run : para->runs.all()) fonts.push_back(fontOf(run));
    return fonts;
}

const char* suffixOf(std::uint32_t face) {
    switch (face) {
    case FACE_BOLD:               return "-Bold";
    case FACE_ITALIC:             return "-Italic";
    case FACE_BOLD | FACE_ITALIC: return "-BoldItalic";
    default:                      return "";
    }
}

// What would end a name, and let the rest of it run as a program.
bool breaksName(char c) {
    constexpr std::string_view kDelimiters = "()<>[]{}/%\x7F";
    return static_cast<unsigned char>(c) <= ' ' || kDelimiters.find(c) != std::string_view::npos;
}

// The part of the matrix's scale that is moved into the font sizes: none, unless a size is out of range as it
// stands. An imported text, for one, has its size in points under a matrix of 1/72.
double scaleMovedToSizes(const TextObject& text, double pointsPerUnit) {
    const auto isOutOfRange = [&](const StyleFont& font) {
        return font.size * pointsPerUnit < kMinFontSize || font.size * pointsPerUnit > kMaxFontSize;
    };
    const double height = length(columnOf(text.transform, 1));
    return std::ranges::any_of(fontsOf(text), isOutOfRange) && safeDivide(1, height) ? height : 1;
}

// How far below the top of its box a text's first baseline lies, in the text's own units: as far as its first
// paragraph rises above it.
double firstBaselineOf(const TextObject& text) {
    const ParaRec* first = text.paraHead;
    if (!first || first->runs.all().empty()) return text.boxHeight;
    const std::string_view characters = first->text();
    GlyphBox box{};
    glentBoxCorners(&text, characters.data(), static_cast<int>(characters.size()), first->runs.items[0].style,
                    &box);
    return box.maxY;
}

// A point text, and a line that is as long as it is set rather than held in a box, are written as point text,
// which a reader sets as long as it is. A box as wide as its text might break it in another font.
bool hasBox(const TextObject& text) { return !text.has(TEXT_ONE_RUN) && !(text.anchorCode & ANCHOR_UNBOXED); }

const char* alignmentOperator(int alignment) {
    switch (alignment) {
    case ALIGN_LEFT:      return "0 Ta\n";
    case ALIGN_RIGHT:     return "2 Ta\n";
    case ALIGN_CENTRE:    return "1 Ta\n";
    case ALIGN_JUSTIFIED: return "3 Ta\n";
    default:              return "";
    }
}

class TextWriter {
public:
    TextWriter(ExportContext& context, const TextObject& text)
        : context(context), text(text), isInBox(hasBox(text)),
          sizeFactor(scaleMovedToSizes(text, context.scale)) {}

    void write() {
        context.writeText(isInBox ? "1 To\n" : "0 To\n");
        writePlacement();
        if (isInBox) writeFrame();
        context.writeText("TP\n0 Tr\n0 O\n");
        writeFillColor(context, text.color);
        context.writeText("100 100 Tz\n0 Tt\n1 TA\n0 Tc\n0 Tw\n");
        for (const ParaRec* para = text.paraHead; para; para = text.after(para)) writeParagraph(*para);
        context.writeText("TO\n");
    }

private:
    // A box hangs from its top left corner. Point text stands on its first baseline, where a reader of the
    // format, our own import among them, puts it.
    void writePlacement() {
        const Vec3 along = columnOf(text.transform, 0) / sizeFactor,
                   up = columnOf(text.transform, 1) / sizeFactor;
        const Vec3 origin =
            transformPoint(text.transform, {0, isInBox ? 0 : -firstBaselineOf(text), 0}) * context.scale;
        context.writeFormatted("%G %G %G %G ", along.x, along.y, up.x, up.y);
        context.writeFormatted("%G %G %s", origin.x, origin.y, "0 Tp\n");
        context.writeText("0 Tv\n1 Ap\n0 J 0 j 4 M\n0 XR\n");
    }

    // As wide as the box, so that a reader sets the lines as they are set here, however tall it is.
    void writeFrame() {
        const double bottom = -text.boxHeight, right = farSide(bottom);
        moveTo(context, transformPoint(text.transform, {right, bottom, 0}));
        for (const Vec3& corner : {Vec3{right, 0, 0}, {0, 0, 0}, {0, bottom, 0}, {right, bottom, 0}})
            lineTo(context, transformPoint(text.transform, corner));
        context.writeText("n\n");
    }

    // The frame's corners in the page, with its far side at `right`.
    std::array<Vec3, 4> pageCorners(double right, double bottom) const {
        std::array<Vec3, 4> corners;
        const Vec3 box[] = {{right, bottom, 0}, {right, 0, 0}, {0, 0, 0}, {0, bottom, 0}};
        for (std::size_t i = 0; i < corners.size(); ++i)
            corners[i] = inPage(transformPoint(text.transform, box[i]) * context.scale);
        return corners;
    }

    // The box's width, or a little more where the six digits of the frame's numbers and of the text's axis
    // would take the frame in across its lines as a reader measures it, so that a box as wide as its lines
    // never reads back narrower than they are. A frame that cannot be widened within what the file holds
    // stays as wide as the box.
    double farSide(double bottom) const {
        const Vec3 along = inPage(columnOf(text.transform, 0) / sizeFactor);
        const double wanted = widthAlong(pageCorners(text.boxWidth, bottom), along);
        const Vec3 alongAsWritten = asWrittenInPage(along);
        double right = text.boxWidth;
        for (int step = 0; step < kWideningSteps; ++step) {
            std::array<Vec3, 4> corners = pageCorners(right, bottom);
            if (!std::ranges::all_of(corners, isWritableInPage)) return text.boxWidth;
            for (Vec3& corner : corners) corner = asWrittenInPage(corner);
            const double read = widthAlong(corners, alongAsWritten);
            if (!(read < wanted && read > 0)) return right;
            right += (wanted - read) / wanted * text.boxWidth;
        }
        return right;
    }

    void writeParagraph(const ParaRec& para) {
        writeParagraphSettings(para.paraStyle);
        const std::span<const StyleRun> runs = para.runs.all();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::uint32_t start = runs[i].start,
                                end = i + 1 < runs.size() ? runs[i + 1].start : para.length;
            writeFont(fontOf(runs[i]));
            if (start < end) writeCharacters(para.text().substr(start, end - start));
        }
        writeCharacters("\r");
    }

    void writeParagraphSettings(const StyleRecord* style) {
        const auto lengthOf = [&](StyleCode code) {
            return *styleGetAttr(style, code, 0, 0, 0) * sizeFactor;
        };
        const auto indent = [&](StyleCode code) { return isInBox ? lengthOf(code) : 0.0; };
        context.writeFormatted("%G %G %G Ti\n", indent(STYLE_FIRST_LINE_INDENT), indent(STYLE_LEFT_INDENT),
                               indent(STYLE_RIGHT_INDENT));
        context.writeText(
            alignmentOperator(isInBox ? styleGetCharProp(style, STYLE_ALIGNMENT, 0, 0) : ALIGN_LEFT));
        context.writeText("0 1 2 2 3 Th\n0 Tq\n0 Tg\n");
        context.writeFormatted("%G %G Tl\n", lengthOf(STYLE_LINE_SPACING), lengthOf(STYLE_SPACE_BEFORE));
        context.writeText("0 Tc\n0 Tw\n");
    }

    // The operands are the size, the ascent and the descent. The underscore marks a font as re-encoded.
    void writeFont(const StyleFont& font) {
        const double size = std::clamp(font.size * sizeFactor * context.scale, kMinFontSize, kMaxFontSize);
        context.writeText("/_" + exportFontName(context.fontMap, font));
        context.writeFormatted(" %G %G %G Tf\n", size, size, kDescentPerSize * size);
    }

    void writeCharacters(std::string_view characters) {
        for (std::size_t start = 0; start < characters.size(); start += kMaxPieceLength)
            context.writeText("(" + escapeName(characters.substr(start, kMaxPieceLength)) + ") Tx\n");
    }

    ExportContext& context;
    const TextObject& text;
    const bool isInBox;
    const double sizeFactor;
};

} // namespace

std::string exportFontName(const illustrator::FontMap& fontMap, const StyleFont& font) {
    std::string name(font.name, font.name + std::max<int>(font.nameLength, 0));
    std::erase(name, ' ');
    name = fontMap.lookUp(name + suffixOf(font.face));
    std::ranges::replace_if(name, breaksName, '_');
    return name;
}

void registerFonts(ExportContext& context, TextObject& text) {
    for (const StyleFont& font : fontsOf(text))
        context.usedFonts.insert(exportFontName(context.fontMap, font));
}

void writeTextObject(ExportContext& context, TextObject& text) {
    const ScopedValue direct(context.isCollecting, false);
    TextWriter(context, text).write();
}

} // namespace kolvex
