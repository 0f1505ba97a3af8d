// Breaks marks down into solid polylines and filled polygons.
#include "standin/orvane/view/device.h"

#include <array>
#include <cstdint>
#include <limits>
#include <numeric>

#include "host/document.h"
#include "host/tracking.h"
#include "standin/orvane/view/screen.h"
#include "standin/orvane/view/views.h"

namespace standin {
namespace {

// A Windows metafile holds 16-bit coordinates, and the end of a piece cut at the range's side may round half
// a pixel outwards.
constexpr int kFarthestPixel = std::numeric_limits<std::int16_t>::max() - 1;
// clipLoop relies on this range being the same on both sides of zero, as it tests all four sides
// against `right` alone. It ends at 32766, so the `+ 1` in fillRect still fits 16 bits.
constexpr PixelRect kDeviceRange{-kFarthestPixel, -kFarthestPixel, kFarthestPixel, kFarthestPixel};

constexpr int kMarkerRadius = 3;

// Anything shorter could vanish when its ends are rounded to pixels.
constexpr double kShortestDash = 2;

// An erasing pen ignores its palette colour. For XOR, a pen of 0xFF0000 becomes ink 0x00FFFF,
// which turns the white background into 0xFF0000 and a line of 0xFF0000 back into white.
Ink inkOf(const Pen& pen) {
    if (pen.mode == kDrawErase) return {kBackground, pen.width, false};
    const Rgb color = paletteColor(pen.color);
    // Combined with the background, XOR shows the pen's colour and takes away a line painted in that colour.
    if (pen.mode == kDrawXor) return {color ^ kBackground, pen.width, true};
    return {color, pen.width, false};
}

// The lengths in pixels of a pattern's dashes and gaps in turn; none for a solid line.
std::vector<double> dashLengths(int pattern) {
    const DashPattern* dashes = nullptr;
    hostGetDashPattern(pattern, &dashes);
    // The pointer stays null unless the host sets it; paintStroke takes the empty list as a solid
    // line.
    if (!dashes) return {};
    std::vector<double> lengths;
    // The lower limit also makes the sum of a pattern positive, which addDashes needs to find its
    // place in the pattern and to move forward at each turn.
    for (int i = 0; i < dashes->count; ++i)
        lengths.push_back(std::max(kShortestDash, paperPixels(dashes->lengths[i])));
    return lengths;
}

// Joins consecutive pieces into polylines.
class StrokeBuilder {
public:
    StrokeBuilder(Device& device, const Ink& ink) : device_(device), ink_(ink) {}

    // A piece that starts at the pixel where the last one ended extends the polyline; a jump
    // begins a new one. A piece that rounds to a single pixel is dropped without breaking the
    // chain, since its neighbours meet at that pixel.
    void add(const Vec3& from, const Vec3& to) {
        const PixelPoint start = nearestPixel(from);
        const PixelPoint end = nearestPixel(to);
        if (start == end) return;
        if (!points_.empty() && points_.back() != start) flush();
        if (points_.empty()) points_.push_back(start);
        points_.push_back(end);
    }

    // Must be called after the last piece, as nothing else sends the final polyline to the device.
    void flush() {
        if (!points_.empty()) device_.polyline(points_, ink_);
        points_.clear();
    }

    bool isDeviceFull() const { return device_.isFull(); }

private:
    Device& device_;
    Ink ink_;
    std::vector<PixelPoint> points_;
};

// Adds the dashes of a piece that begins `phase` pixels into the pattern.
void addDashes(StrokeBuilder& stroke, const Vec3& from, const Vec3& to, double phase,
               std::span<const double> dashes) {
    const double length = screenDistance(from, to);
    // The positions below are divided by the length.
    if (length == 0) return;
    const double period = std::accumulate(dashes.begin(), dashes.end(), 0.0);
    // The pattern starts at or before the piece. With dashes {6, 4}, phase 8 and length 10, it
    // starts at -8: the dash from -8 to -2 is skipped, the gap lasts until 2, and the next dash is
    // drawn from 2 to 8.
    double start = -std::fmod(phase, period);
    for (std::size_t i = 0; start < length && !stroke.isDeviceFull(); ++i) {
        const double end = start + dashes[i % dashes.size()];
        if (i % 2 == 0 && end > 0)
            stroke.add(lerp(from, to, std::max(start, 0.0) / length),
                       lerp(from, to, std::min(end / length, 1.0)));
        start = end;
    }
}

void paintStroke(Device& device, const Mark& mark) {
    const std::vector<double> dashes = dashLengths(mark.pen.pattern);
    StrokeBuilder stroke(device, inkOf(mark.pen));
    double phase = mark.dashPhase;
    for (std::size_t i = 1; i < mark.screen.size() && !device.isFull(); ++i) {
        const Vec3& a = mark.screen[i - 1];
        const Vec3& b = mark.screen[i];
        if (const auto range = clipSegment(a, b, kDeviceRange)) {
            // An uncut end is taken as it is, so that it rounds to the same pixel as the
            // neighbouring piece's end and StrokeBuilder can join the two.
            const Vec3 from = range->first == 0 ? a : lerp(a, b, range->first);
            const Vec3 to = range->second == 1 ? b : lerp(a, b, range->second);
            // The phase of an infinite pen path has no remainder: addDashes would start at NaN and
            // draw nothing, so the line is drawn solid.
            if (dashes.empty() || !std::isfinite(phase))
                stroke.add(from, to);
            else
                addDashes(stroke, from, to, phase + screenDistance(a, from), dashes);
        }
        // The whole piece counts, even what was cut away, so that clipping does not shift the
        // dashes that follow.
        phase += screenDistance(a, b);
    }
    stroke.flush();
}

// Cuts away the part of a loop where `axis` times `sign` exceeds the device's range (Sutherland and Hodgman).
std::vector<Vec3> clipLoop(std::span<const Vec3> loop, int axis, double sign) {
    std::vector<Vec3> kept;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vec3& a = loop[i];
        const Vec3& b = loop[(i + 1) % loop.size()];
        // The sign mirrors the axis, so one test serves both sides: at x = -40000 with sign -1 the
        // excess is 40000 - 32766 = 7234.
        const double excessA = sign * a[axis] - kDeviceRange.right;
        const double excessB = sign * b[axis] - kDeviceRange.right;
        if (excessA <= 0) kept.push_back(a);
        // One excess is positive and the other is not, so the divisor is never zero. Excesses of
        // -10 and 30 put the crossing at 0.25 of the way from a to b. Adding it after a keeps the
        // loop's order.
        if ((excessA <= 0) != (excessB <= 0)) kept.push_back(lerp(a, b, excessA / (excessA - excessB)));
    }
    return kept;
}

void paintArea(Device& device, const Mark& mark) {
    std::vector<PixelPoint> points;
    std::vector<int> loopSizes;
    auto next = mark.screen.begin();
    for (const int size : mark.loopSizes) {
        std::vector<Vec3> loop(next, next + size);
        next += size;
        for (const int axis : {0, 1})
            for (const double sign : {-1.0, 1.0}) loop = clipLoop(loop, axis, sign);
        // Fewer than three points enclose nothing. Skipping both the points and the size keeps the
        // two lists in step.
        if (loop.size() < 3) continue;
        for (const Vec3& point : loop) points.push_back(nearestPixel(point));
        loopSizes.push_back(static_cast<int>(loop.size()));
    }
    // All loops go into one call, since the even-odd rule makes holes only among loops that are
    // filled together.
    if (!points.empty()) device.fill(points, loopSizes, inkOf(mark.pen));
}

void fillRect(Device& device, const PixelRect& wanted, const Ink& ink) {
    const auto [left, top, right, bottom] = intersection(wanted, kDeviceRange);
    if (left > right || top > bottom) return;
    // The rectangle includes its right and bottom pixels but a fill leaves those edges out, hence
    // the extra one: columns 2 to 4 are filled from 2 to 5.
    const std::array<PixelPoint, 4> corners{
        {{left, top}, {right + 1, top}, {right + 1, bottom + 1}, {left, bottom + 1}}};
    device.fill(corners, std::array{4}, ink);
}

void frameRect(Device& device, const PixelRect& wanted, const Ink& ink) {
    const auto [left, top, right, bottom] = intersection(wanted, kDeviceRange);
    if (left > right || top > bottom) return;
    // Returning to the first corner closes the frame, and as each side leaves out its last pixel,
    // each corner is painted by the side that starts there.
    const std::array<PixelPoint, 5> corners{
        {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
    device.polyline(corners, ink);
}

enum class Figure { FilledSquare, Square, Diamond, Cross };

// The kind is examined first because markers and handles number their codes separately.
Figure figureOf(const Mark& mark) {
    if (mark.kind == MarkKind::Marker)
        return mark.code == kMarkerSquare ? Figure::FilledSquare : Figure::Cross;
    switch (mark.code) {
    case kHandleSelected:   return Figure::FilledSquare;
    case kHandleHot:
    case kHandleEndPoint:   return Figure::Diamond;
    case kHandleTrackPoint:
    case kHandleAnchor:     return Figure::Cross;
    default:                return Figure::Square;
    }
}

void paintFigure(Device& device, const Mark& mark) {
    const PixelPoint centre = nearestPixel(mark.screen.front());
    const Ink ink = inkOf(mark.pen);
    // With a pen one pixel wide the reach is 4 and the centre must keep 5 pixels from the range's
    // sides, which leaves room for the far ends of the cross at `reach + 1`.
    const int reach = kMarkerRadius + ink.width;
    // A figure is shown whole or not at all.
    if (!contains(grown(kDeviceRange, -(reach + 1)), centre)) return;
    const int x = centre.x;
    const int y = centre.y;
    const auto stroke = [&](std::initializer_list<PixelPoint> points) { device.polyline(points, ink); };
    switch (figureOf(mark)) {
    case Figure::FilledSquare: return fillRect(device, grown(rectAt(centre), kMarkerRadius), ink);
    case Figure::Square:       return frameRect(device, grown(rectAt(centre), kMarkerRadius), ink);
    case Figure::Diamond:
        return stroke({{x - reach, y}, {x, y - reach}, {x + reach, y}, {x, y + reach}, {x - reach, y}});
    case Figure::Cross:
        // The extra pixel makes up for the one that polyline leaves out, so both arms are equally
        // long.
        stroke({{x - reach, y}, {x + reach + 1, y}});
        return stroke({{x, y - reach}, {x, y + reach + 1}});
    }
}

// Needs two points; applyClip therefore deals with a mark without points first.
PixelRect rectOf(const Mark& mark) {
    return united(rectAt(nearestPixel(mark.screen[0])), rectAt(nearestPixel(mark.screen[1])));
}

void applyClip(Device& device, const Mark& mark) {
    if (mark.screen.empty()) return device.clip(nullptr);
    const PixelRect rect = rectOf(mark);
    device.clip(&rect);
}

void applyMove(Device& device, const Mark& mark) {
    // Needs the third point. The shift is rounded once, as a difference, and applies to the whole
    // rectangle.
    const PixelPoint shift = nearestPixel(mark.screen[2] - mark.screen[0]);
    device.move(rectOf(mark), shift.x, shift.y);
}

} // namespace

Rgb paletteColor(int index) {
    std::uint16_t rgb[3];
    hostGetPaletteColor(index, rgb);
    // The host's channels have 16 bits, of which the upper eight are kept: {0xFFFF, 0x8000, 0}
    // gives 0xFF8000.
    return static_cast<Rgb>((rgb[0] >> 8) << 16 | (rgb[1] >> 8) << 8 | rgb[2] >> 8);
}

void paintMark(Device& device, const Mark& mark) {
    switch (mark.kind) {
    case MarkKind::Line:
    case MarkKind::Curve:      return paintStroke(device, mark);
    case MarkKind::Marker:
    case MarkKind::Handle:     return paintFigure(device, mark);
    case MarkKind::Frame:      return frameRect(device, rectOf(mark), inkOf(mark.pen));
    case MarkKind::Area:       return paintArea(device, mark);
    // The mark's pen plays no part here: the background is always laid on opaquely.
    case MarkKind::Background: return fillRect(device, rectOf(mark), {kBackground, 1, false});
    case MarkKind::Clip:       return applyClip(device, mark);
    case MarkKind::Move:       return applyMove(device, mark);
    case MarkKind::Text:
    case MarkKind::Refresh:    return;
    }
}

} // namespace standin
