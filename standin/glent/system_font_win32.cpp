// Widths and outlines of the system's fonts. They are taken unhinted at one large size, so no zoom changes
// them.
#include "standin/glent/fonts.h"

#include <unordered_map>
#include <windows.h>

namespace glent {
namespace {

// Height of the em square in the units asked of GDI. Dividing by it gives fractions of the
// character size: a width of 1024 becomes 0.5.
constexpr int kDesignSize = 2048;
constexpr int kPiecesPerCurve = 6;
constexpr UINT kWesternCodePage = 1252;
constexpr UINT kShiftJisCodePage = 932;

// The two drafting symbols are tested first, since as Western letters their bytes would give other
// characters.
wchar_t unicodeOf(CharCode code) {
    if (code == kDiameterSign) return L'\u00D8';
    if (code == kDegreeSign) return L'\u00B0';
    if (code < ' ') return L' ';
    // Lead byte first: 0x82A0 becomes 0x82, 0xA0. A single byte is the second of the two, which is
    // why its conversion starts at bytes + 1.
    const char bytes[] = {static_cast<char>(code >> 8), static_cast<char>(code)};
    wchar_t wide = L'?';
    if (code > 0xFF)
        MultiByteToWideChar(kShiftJisCodePage, 0, bytes, 2, &wide, 1);
    else
        MultiByteToWideChar(kWesternCodePage, 0, bytes + 1, 1, &wide, 1);
    return wide;
}

Point toPoint(const POINTFX& point) {
    // The whole part is signed and the fraction only adds to it, so -0.25 is held as -1 and 49152.
    const auto real = [](const FIXED& fixed) { return (fixed.value + fixed.fract / 65536.0) / kDesignSize; };
    return {real(point.x), real(point.y)};
}

Point between(const Point& a, const Point& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Appends points on the curve by interpolating twice. From (0, 0) by control (1, 2) to (2, 0), the
// third piece has t = 0.5 and gives (1, 1). The path must already hold the start, which is not
// added again.
void addParabola(Path& path, const Point& control, const Point& end) {
    // A copy, because push_back may move the path's points while the start is still needed.
    const Point start = path.back();
    for (int piece = 1; piece <= kPiecesPerCurve; ++piece) {
        const double t = static_cast<double>(piece) / kPiecesPerCurve;
        path.push_back(between(between(start, control, t), between(control, end, t), t));
    }
}

// In a spline, the curve passes half way between each two control points, and through the last point.
void addCurve(Path& path, const TTPOLYCURVE& curve) {
    const std::span<const POINTFX> points(curve.apfx, curve.cpfx);
    // Other curves are taken as polylines, joined to the last point of the path.
    if (curve.wType != TT_PRIM_QSPLINE) {
        for (const POINTFX& point : points) path.push_back(toPoint(point));
        return;
    }
    // Points A, B, C make two parabolas: one with control A to the middle of A and B, then one
    // with control B to C.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point control = toPoint(points[i - 1]), next = toPoint(points[i]);
        addParabola(path, control, i + 1 == points.size() ? next : between(control, next, 0.5));
    }
}

// Each loop is a header followed by curves of varying length. Empty data gives no loops, and the
// caller then draws strokes.
std::vector<Path> parseOutline(std::span<const char> data) {
    std::vector<Path> loops;
    for (const char* at = data.data(); at < data.data() + data.size();) {
        const auto* header = reinterpret_cast<const TTPOLYGONHEADER*>(at);
        Path& path = loops.emplace_back(Path{toPoint(header->pfxStart)});
        // The header's byte count includes the header itself, so the end is reckoned before `at`
        // moves past it.
        const char* end = at + header->cb;
        for (at += sizeof(TTPOLYGONHEADER); at < end;) {
            const auto* curve = reinterpret_cast<const TTPOLYCURVE*>(at);
            addCurve(path, *curve);
            // The structure is declared with one point but holds cpfx of them: with 3 points, it
            // takes 4 + 3 * 8 = 28 bytes.
            at += offsetof(TTPOLYCURVE, apfx) + curve->cpfx * sizeof(POINTFX);
        }
    }
    return loops;
}

class SystemFont final : public Font {
public:
    SystemFont(const std::string& name, std::uint32_t face)
        : dc_(CreateCompatibleDC(nullptr)),
          font_(CreateFontA(-kDesignSize, 0, 0, 0, face & FACE_BOLD ? FW_BOLD : FW_NORMAL,
                            (face & FACE_ITALIC) != 0, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, name.c_str())) {
        // The font stays selected for the life of the object, as each later query asks the device
        // context and not the font.
        SelectObject(dc_, font_);
        TEXTMETRICW metrics{};
        // Leaving the ascent at 0 tells loadSystemFont to turn the font down, and loadFont then
        // takes the built-in strokes.
        if (!GetTextMetricsW(dc_, &metrics) || !(metrics.tmPitchAndFamily & TMPF_VECTOR)) return;
        ascent = static_cast<double>(metrics.tmAscent) / kDesignSize;
        descent = static_cast<double>(metrics.tmDescent) / kDesignSize;
    }
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    ~SystemFont() override {
        // The context goes first, since GDI does not delete a font that is still selected into
        // one.
        DeleteDC(dc_);
        DeleteObject(font_);
    }

    double advance(CharCode code) override {
        const auto [entry, isNew] = advances_.try_emplace(code);
        if (isNew) {
            INT width = 0;
            GetCharWidth32W(dc_, unicodeOf(code), unicodeOf(code), &width);
            entry->second = static_cast<double>(width) / kDesignSize;
        }
        return entry->second;
    }

    // The span points into the cache, whose entries stay in place as others are added, so it holds
    // until the font is destroyed. Empty outlines are kept too and not asked for again.
    std::span<const Path> outline(CharCode code) override {
        const auto [entry, isNew] = outlines_.try_emplace(code);
        if (isNew) entry->second = parseOutline(outlineData(unicodeOf(code)));
        return entry->second;
    }

private:
    std::vector<char> outlineData(wchar_t character) const {
        constexpr UINT kFormat = GGO_NATIVE | GGO_UNHINTED;
        const MAT2 identity{{0, 1}, {}, {}, {0, 1}};
        GLYPHMETRICS metrics;
        const DWORD size = GetGlyphOutlineW(dc_, character, kFormat, &metrics, 0, nullptr, &identity);
        // The first call only asks for the size. An error is the largest DWORD and must be caught
        // before it is used as a length; 0 means a glyph without an outline, such as a blank.
        if (size == GDI_ERROR || size == 0) return {};
        std::vector<char> data(size);
        if (GetGlyphOutlineW(dc_, character, kFormat, &metrics, size, data.data(), &identity) == GDI_ERROR)
            return {};
        return data;
    }

    HDC dc_;
    HFONT font_;
    std::unordered_map<CharCode, double> advances_;
    std::unordered_map<CharCode, std::vector<Path>> outlines_;
};

} // namespace

std::unique_ptr<Font> loadSystemFont(const std::string& name, std::uint32_t face) {
    auto font = std::make_unique<SystemFont>(name, face);
    return font->ascent > 0 ? std::move(font) : nullptr;
}

} // namespace glent
