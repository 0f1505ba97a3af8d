// The built-in stroke font, and the choice of a font for a style.
#include "standin/glent/fonts.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace glent {
namespace {

// Glyphs are drawn on a grid of tenths of the size, with one step of room on either side.
constexpr double kStep = 0.1;
constexpr int kBaselineRow = 2;
constexpr int kAscentSteps = 9, kDescentSteps = 3;
constexpr int kBlankSteps = 4, kFixedPitchSteps = 6;
constexpr double kMaxInkShare = 0.82; // of its advance that a glyph may fill; the widest has 8 steps in 10

// From the blank to the tilde. A point is two digits, x and y; blanks part the strokes. Row 7 is the height
// of small letters and row 9 that of capitals.
constexpr std::string_view kAscii[] = {
    "",
    "0905 0302",
    "0907 2927",
    "1218 3238 0444 0646",
    "481807163645443303 2921",
    "0249 0818190908 3242433332",
    "4207081928270403122244",
    "0907",
    "19070311",
    "09171301",
    "2824 0745 0547",
    "2723 0545",
    "131201",
    "0535",
    "0302",
    "0239",
    "120308193948433212",
    "072922 0242",
    "0819394846030242",
    "08193948473626 364543321203",
    "32390444",
    "490906364543321203",
    "3929070312324345361605",
    "094912",
    "16070819394847361605031232434536",
    "1222444839190806153546",
    "0706 0302",
    "1716 131201",
    "380532",
    "0646 0444",
    "083502",
    "08193948472524 2322",
    "321203081939484424152646",
    "022942 1535",
    "02093948473606 3645433202",
    "4839190803123243",
    "02092947442202",
    "49090242 0636",
    "490902 0636",
    "48391908031232434525",
    "0209 4249 0646",
    "0222 1219 0929",
    "3933221203",
    "0209 4905 1642",
    "090242",
    "0209356962",
    "02094249",
    "120308193948433212",
    "02093948463505",
    "120308193948433212 2441",
    "02093948463505 2542",
    "483919080716364543321203",
    "2229 0949",
    "090312324349",
    "092249",
    "0912365269",
    "0249 0942",
    "092549 2522",
    "09490242",
    "29090121",
    "0932",
    "09292101",
    "072947",
    "0141",
    "0917",
    "17374642 45150403123243",
    "0902 0617374643321203",
    "4637170603123243",
    "4942 4637170603123243",
    "05454637170603123243",
    "39291812 0737",
    "4741301001 4637170604133344",
    "0902 0617374642",
    "0207 0909",
    "171100 1919",
    "0902 3704 1532",
    "090312",
    "0207 0617273632 3647576662",
    "0207 0617374642",
    "120306173746433212",
    "0007 0617374643321203",
    "4047 4637170603123243",
    "0207 052737",
    "4637170615354443321203",
    "19132232 0737",
    "0703123243 4742",
    "072247",
    "0712365267",
    "0247 0742",
    "0722 471000",
    "07470242",
    "29181605141221",
    "0901",
    "09181625141201",
    "05163445",
};

constexpr std::string_view kDegree = "1908172819";
constexpr std::string_view kPlusMinus = "2824 0646 0242";
constexpr std::string_view kDiameter = "231416274756544323 0268";
constexpr std::string_view kUnknown = "0208484202";
constexpr std::string_view kUnknownWide = "0209898202";

constexpr std::string_view designOf(CharCode code) {
    if (code > 0xFF) return kUnknownWide;
    if (code == kDegreeSign || code == 0xB0) return kDegree;
    if (code == kDiameterSign) return kDiameter;
    if (code == 0xB1) return kPlusMinus;
    if (code < ' ') return "";
    return code <= '~' ? kAscii[code - ' '] : kUnknown;
}

// Calls visit(x, y, startsStroke) for each point.
template <class Visit>
constexpr void forEachPoint(std::string_view design, Visit visit) {
    for (bool starts = true; !design.empty();) {
        if (design.front() != ' ') visit(design[0] - '0', design[1] - '0' - kBaselineRow, starts);
        starts = design.front() == ' ';
        design.remove_prefix(starts ? 1 : 2);
    }
}

constexpr int widthInSteps(CharCode code) {
    int right = 0;
    forEachPoint(designOf(code), [&](int x, int, bool) { right = std::max(right, x); });
    return designOf(code).empty() ? kBlankSteps : right + 2;
}

// Working these out at compile time also checks that no design has half a point.
constexpr auto kWidths = [] {
    std::array<int, 0x101> widths{};
    for (CharCode code = 0; code < widths.size(); ++code) widths[code] = widthInSteps(code);
    return widths;
}();
static_assert(std::size(kAscii) == '~' - ' ' + 1);

int stepsOf(CharCode code) { return kWidths[std::min<CharCode>(code, 0x100)]; }

class StrokeFont final : public Font {
public:
    explicit StrokeFont(bool fixedPitch) : fixedPitch_(fixedPitch) {
        ascent = kAscentSteps * kStep;
        descent = kDescentSteps * kStep;
    }

    double advance(CharCode code) override {
        return kStep * (!fixedPitch_ ? stepsOf(code) : code > 0xFF ? 2 * kFixedPitchSteps : kFixedPitchSteps);
    }

private:
    bool fixedPitch_;
};

std::unique_ptr<Font> loadFont(const std::string& name, std::uint32_t face) {
    const auto is = [&](std::string_view builtIn) {
        const auto folded = [](char c) { return c | 0x20; };
        return std::ranges::equal(name, builtIn, {}, folded, folded);
    };
    if (!is("Plotter") && !is("Drafting"))
        if (std::unique_ptr<Font> font = loadSystemFont(name, face)) return font;
    return std::make_unique<StrokeFont>(is("Plotter") || name.starts_with("Courier"));
}

// Files can name any number of fonts, and each of the system's holds handles.
constexpr std::size_t kMaxLoadedFonts = 64;

} // namespace

Font& fontFor(const StyleFont& wanted) {
    static std::map<std::pair<std::string, std::uint32_t>, std::unique_ptr<Font>> loaded;
    const std::pair key{std::string(wanted.name, static_cast<std::size_t>(wanted.nameLength)), wanted.face};
    if (const auto found = loaded.find(key); found != loaded.end()) return *found->second;
    if (loaded.size() == kMaxLoadedFonts) loaded.clear();
    return *(loaded[key] = loadFont(key.first, key.second));
}

std::vector<Path> strokesOf(CharCode code, double advance) {
    const int inkSteps = stepsOf(code) - 2;
    const double stepX = std::min(kStep, advance * kMaxInkShare / std::max(inkSteps, 1));
    const double left = (advance - inkSteps * stepX) / 2;
    std::vector<Path> strokes;
    forEachPoint(designOf(code), [&](int x, int y, bool starts) {
        if (starts) strokes.emplace_back();
        strokes.back().push_back({left + x * stepX, y * kStep});
    });
    return strokes;
}

} // namespace glent
