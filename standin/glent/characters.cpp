// Measuring and drawing characters.
#include "common/guards.h"
#include "standin/glent/page.h"
#include "standin/glent/typesetting.h"
#include "standin/orvane/view/marks.h"

#include <cmath>
#include <limits>

namespace glent {
namespace {

// Limits arrive as floats, and importers make a box exactly as wide as its text.
constexpr double kFitSlack = 1e-6;

// Below this many pixels of size, filled outlines lose their stems, so the built-in strokes stand in for
// them.
constexpr double kSmallestOutline = 20;

// Sideways shift per unit of height: a point at 0.7 of the size above the baseline moves 0.14 to
// the right.
constexpr double kItalicShear = 0.2;
// Pen widths as shares of the size in pixels: at 50 pixels the pen is 3 wide, or 6 in bold.
constexpr double kPenPerSize = 0.06, kBoldPenPerSize = 0.12;
constexpr double kWidestPen = 16;

// Whether the corners of a row's room, from `left` to `right` and a size above and below its baseline, map to
// finite points of the screen: a row far out, beyond, lies nowhere on it, and is not painted.
bool isOnScreen(const Page& page, double left, double right, double baseline, double size) {
    for (const double x : {left, right})
        for (const double y : {baseline - size, baseline + size})
            if (const Vec3 screen = page.toScreen(x, y); !std::isfinite(screen.x) || !std::isfinite(screen.y))
                return false;
    return true;
}

// The reference leads into the cache of fontFor, which drops all its fonts to make room once it is
// full, so keep a Lettering no longer than one measurement or drawing. `wanted` has to stay
// declared ahead of `font`, which is chosen from it.
struct Lettering {
    explicit Lettering(const StyleRecord* style) : wanted(fontOf(style)), font(fontFor(wanted)) {}

    static StyleFont fontOf(const StyleRecord* style) {
        StyleFont font;
        styleGetFont(style, &font);
        return font;
    }

    StyleFont wanted;
    Font& font;
};

// A negative count gives an empty view; cast as it is, it would become a huge length.
std::string_view viewOf(const char* chars, int count) {
    return {chars, static_cast<std::size_t>(std::max(count, 0))};
}

// Takes a row in fractions of the size, with y upwards, to the layout space of the page, where y
// runs down. It keeps references to the page and the lettering, so both must outlive it.
class RowPainter {
public:
    RowPainter(const Page& page, const Lettering& lettering, double x, double baseline)
        : page_(page), lettering_(lettering), start_{x, baseline},
          pixels_(length(page.down) * lettering.wanted.size) {}

    void paint(const Row& row) const {
        const DrawingSequence sequence;
        hostSetLinePattern(kSolidLine);
        for (const PlacedGlyph& glyph : row.glyphs)
            if (glyph.code != ' ') paintGlyph(glyph);
        // The bars pass as a glyph at the origin with scale 1, which leaves their points where the
        // typesetter put them.
        stroke(row.fractionBars, {.scale = 1}, 0);
    }

private:
    std::vector<Vec3> toWorld(const Path& path, const PlacedGlyph& glyph, double shear) const {
        const double size = lettering_.wanted.size;
        std::vector<Vec3> points;
        for (const Point& point : path) {
            // The height includes that of the glyph above the baseline, so stacked rows lean as
            // one: with a shear of 0.2, a glyph raised by 0.5 starts 0.1 further right.
            const double y = glyph.at.y + point.y * glyph.scale;
            const double x = glyph.at.x + point.x * glyph.scale + y * shear;
            points.push_back(page_.toWorld(start_.x + x * size, start_.y - y * size));
        }
        return points;
    }

    void stroke(std::span<const Path> paths, const PlacedGlyph& glyph, double shear) const {
        const double pen =
            pixels_ * glyph.scale * (lettering_.wanted.face & FACE_BOLD ? kBoldPenPerSize : kPenPerSize);
        // At least one pixel, however small the text: 10 pixels of size would ask for a pen of
        // 0.6.
        hostSetPenWidth(hostRoundToInt(ROUND_NEAREST, std::clamp(pen, 1.0, kWidestPen)));
        for (const Path& path : paths) {
            const std::vector<Vec3> points = toWorld(path, glyph, shear);
            // A path needs at least one point here; strokesOf starts a stroke only when it has a
            // point to put in it.
            hostMovePenTo(points.front());
            for (const Vec3& point : std::span(points).subspan(1)) hostDrawLineTo(point);
            // A line leaves out its last pixel, which is all there is of a small full stop.
            PixelPoint end;
            hostMapWorldToPixel(points.back(), end);
            hostMoveToDevice(end.x, end.y);
            hostLineToDevice(end.x + 1, end.y);
        }
    }

    void paintGlyph(const PlacedGlyph& glyph) const {
        Font& font = lettering_.font;
        const StyleFont& wanted = lettering_.wanted;
        std::vector<std::vector<Vec3>> loops;
        // The scale counts too: in text of 24 pixels a plain glyph is filled, but one in a
        // fraction, at 0.7, has 16.8 pixels and is stroked. An outline without loops also leads to
        // strokes.
        if (pixels_ * glyph.scale >= kSmallestOutline)
            for (const Path& path : font.outline(glyph.code))
                loops.push_back(toWorld(path, glyph, wanted.shear));
        if (!loops.empty()) return standin::fillLoops(loops);
        // Only strokes are slanted for italics here, since a system font is already created with
        // the italic face and its outlines lean by themselves.
        const double shear = wanted.shear + (wanted.face & FACE_ITALIC ? kItalicShear : 0);
        stroke(strokesOf(glyph.code, font.advance(glyph.code)), glyph, shear);
    }

    const Page& page_;
    const Lettering& lettering_;
    Point start_;
    double pixels_; // of the character size
};

} // namespace
} // namespace glent

using namespace glent;

// Loads the current font ahead of the first keystroke.
void glentInit() { Lettering{styleCurrentChar()}; }

void glentMeasureText(const PlacedText*, const StyleRecord* style, double x, double maximum,
                      const char* chars, int count, TextMeasure* measure) {
    const Lettering lettering(style);
    const double size = lettering.wanted.size;
    // `maximum` is a position, not a width, so the start is taken off: from 40 to 100 there is
    // room for 60.0001. The absolute value makes the slack widen the room for a negative limit as
    // well.
    const double room = maximum + std::abs(maximum) * kFitSlack - x;
    // Without a positive size the division below has no meaning, so the text is measured whole.
    const bool limited = maximum < kUnlimitedWidth && size > 0;
    const Row row = measureRow(lettering.font, viewOf(chars, count),
                               limited ? room / size : std::numeric_limits<double>::infinity());
    *measure = {x, row.width * size, row.ascent * size, row.descent * size, static_cast<int>(row.count)};
}

void glentGetFontMetrics(const StyleRecord* style, double* ascent, double* descent) {
    const Lettering lettering(style);
    *ascent = lettering.font.ascent * lettering.wanted.size;
    *descent = lettering.font.descent * lettering.wanted.size;
}

void glentBoxCorners(const PlacedText* object, const char* chars, int count, const StyleRecord* style,
                     GlyphBox* box) {
    TextMeasure measure;
    // Measured from 0 without a limit, so the box covers all the characters and its left edge is
    // 0. The descent is a positive length, hence its sign is turned for the bottom.
    glentMeasureText(object, style, 0, kUnlimitedWidth, chars, count, &measure);
    *box = {0, -measure.descent, measure.width, measure.ascent};
}

void glentDrawText(const PlacedText* object, const StyleRecord* style, const char* chars, int count,
                   double* x, double baseline) {
    guarded([&] {
        const Lettering lettering(style);
        // The row is set even when nothing is to be painted, because its width still has to move
        // `x` on for the text that follows.
        const Row row = setRow(lettering.font, viewOf(chars, count));
        const Page page(*object);
        if (standin::isOutputWanted() && count > 0 &&
            isOnScreen(page, *x, *x + row.width * lettering.wanted.size, baseline, lettering.wanted.size)) {
            standin::noteText(viewOf(chars, count), page.toWorld(*x, baseline));
            RowPainter(page, lettering, *x, baseline).paint(row);
        }
        *x += row.width * lettering.wanted.size;
    });
}
