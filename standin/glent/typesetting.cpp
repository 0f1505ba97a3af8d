// Any command may be cut off or stand alone, since a layout measures text word by word: the end of the
// characters closes what is open, and a command that is out of place is ignored.
#include "standin/glent/typesetting.h"

#include "common/shift_jis.h"
#include "host/glent.h"
#include "host/text_editing.h"

#include <algorithm>
#include <limits>

namespace glent {
namespace {

constexpr char kOpenFraction = '(', kOpenStack = '^', kSetSize = '%';
constexpr std::string_view kNextRow = "/\n", kClose = ")@";

constexpr double kFractionScale = 0.7;
constexpr double kCapHeight = 0.72;
constexpr double kStackGap = 0.14; // between the middle of the line and each of two stacked rows

class Typesetter {
public:
    Typesetter(Font& font, std::string_view chars, bool placesGlyphs)
        : font_(font), chars_(chars), placesGlyphs_(placesGlyphs) {}

    Row run(double maxWidth) {
        Row row{.ascent = font_.ascent, .descent = font_.descent};
        while (!atEnd()) {
            const double width = row.width, ascent = row.ascent, descent = row.descent;
            const char command = setOne(row, 1);
            if (command == kOpenFraction || command == kOpenStack) setStack(row, command == kOpenFraction);
            if (row.width > maxWidth) return {row.count, width, ascent, descent};
            row.count = at_;
        }
        return row;
    }

private:
    bool atEnd() const { return at_ == chars_.size(); }
    unsigned char take() { return atEnd() ? 0 : static_cast<unsigned char>(chars_[at_++]); }

    // Sets a character or carries out a change of size, and answers 0; any other command is answered.
    char setOne(Row& row, double scale) {
        const unsigned char byte = take();
        if (static_cast<char>(byte) != kTextCommand) {
            const bool isPair = doubleByte_ && isLeadByte(static_cast<char>(byte)) && !atEnd();
            addGlyph(row, isPair ? static_cast<CharCode>(byte << 8 | take()) : byte, scale * size_);
            return 0;
        }
        const auto command = static_cast<char>(take());
        if (command != kSetSize) return command;
        if (const int percent = take()) size_ = percent / 100.0;
        return 0;
    }

    void addGlyph(Row& row, CharCode code, double scale) {
        if (placesGlyphs_) row.glyphs.push_back({code, {row.width, 0}, scale});
        row.width += font_.advance(code) * scale;
        row.ascent = std::max(row.ascent, font_.ascent * scale);
        row.descent = std::max(row.descent, font_.descent * scale);
    }

    Row setUntil(std::string_view commands, double scale) {
        Row row;
        while (!atEnd() && commands.find(setOne(row, scale)) == std::string_view::npos) continue;
        return row;
    }

    // The rows of a fraction are centred over and under a bar; those of a plain stack start together.
    void setStack(Row& row, bool isFraction) {
        const double middle = size_ * kCapHeight / 2, gap = size_ * kStackGap;
        const double scale = isFraction ? kFractionScale : 1;
        const Row upper = setUntil(kNextRow, scale), lower = setUntil(kClose, scale);
        const double width = std::max(upper.width, lower.width);
        const auto add = [&](const Row& part, double baseline) {
            const double left = row.width + (isFraction ? (width - part.width) / 2 : 0);
            for (const PlacedGlyph& glyph : part.glyphs)
                row.glyphs.push_back({glyph.code, {left + glyph.at.x, baseline}, glyph.scale});
            row.ascent = std::max(row.ascent, baseline + part.ascent);
            row.descent = std::max(row.descent, part.descent - baseline);
        };
        add(upper, middle + gap);
        add(lower, middle - gap - kCapHeight * lower.ascent / font_.ascent);
        if (isFraction && placesGlyphs_)
            row.fractionBars.push_back({{row.width, middle}, {row.width + width, middle}});
        row.width += width;
    }

    Font& font_;
    std::string_view chars_;
    bool placesGlyphs_;
    bool doubleByte_ = hostIsDoubleByteText() != 0;
    std::size_t at_ = 0;
    double size_ = 1;
};

} // namespace

Row measureRow(Font& font, std::string_view chars, double maxWidth) {
    return Typesetter(font, chars, false).run(maxWidth);
}

Row setRow(Font& font, std::string_view chars) {
    return Typesetter(font, chars, true).run(std::numeric_limits<double>::infinity());
}

} // namespace glent
