// Fonts and their glyphs. All lengths are fractions of the character size, with y upwards from the baseline.
#pragma once

#include "host/style.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace glent {

// A byte, or a lead byte times 256 plus its trail byte.
using CharCode = std::uint16_t;

// The drafting symbols, which take the place of these bytes' letters in every font.
constexpr CharCode kDiameterSign = 0xE2;
constexpr CharCode kDegreeSign = 0xF8;

struct Point {
    double x, y;
};

using Path = std::vector<Point>;

class Font {
public:
    virtual ~Font() = default;

    virtual double advance(CharCode code) = 0;

    // The closed loops that fill the glyph; none where it is to be drawn in strokes.
    virtual std::span<const Path> outline(CharCode) { return {}; }

    double ascent = 0;
    double descent = 0;
};

// "Plotter", of fixed pitch, and "Drafting" are built in. Any other font is the system's, where there is one.
Font& fontFor(const StyleFont& wanted);

// Null where there are no scalable fonts.
std::unique_ptr<Font> loadSystemFont(const std::string& name, std::uint32_t face);

// The built-in glyph, centred in the advance and narrowed if that is too small for it.
std::vector<Path> strokesOf(CharCode code, double advance);

} // namespace glent
