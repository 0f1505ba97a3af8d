// Each paper pixel of a chain gives those of its edges that face the ink; which these are follows from where
// the chain comes from and where it goes.
#include "rastervector/pixel_edges.h"

#include "common/math_errors/math_errors.h"
#include "host/alerts.h"

#include <string_view>

namespace rastervector {
namespace {

constexpr std::size_t kShortestChain = 4;
constexpr int kPolygonError = 1; // the code in the debug log

// The corner moves by the class of the way back (row) and that of the way ahead (column).
// clang-format off
constexpr std::string_view kCornerMoves[8][8] = {
    {"357", "",     "",    "3",    "3",   "35",   "35",  "357"},
    {"357", "3571", "",    "3",    "3",   "35",   "35",  "357"},
    {"57",  "571",  "571", "",     "",    "5",    "5",   "57"},
    {"57",  "571",  "571", "5713", "",    "5",    "5",   "57"},
    {"7",   "71",   "71",  "713",  "713", "",     "",    "7"},
    {"7",   "71",   "71",  "713",  "713", "7135", "",    "7"},
    {"",    "1",    "1",   "13",   "13",  "135",  "135", ""},
    {"",    "1",    "1",   "13",   "13",  "135",  "135", "1357"},
};
// clang-format on

// The corners that moves 1, 3, 5 and 7 lead to, in half pixels. Each starts where the one before it ends.
constexpr Pixel kCorners[] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};

Pixel endOfMove(Pixel at, char move) { return at + at + kCorners[(move - '1') / 2]; }
Pixel startOfMove(Pixel at, char move) {
    return endOfMove(at, move == '1' ? '7' : static_cast<char>(move - 2));
}

// The nearest of eight directions, as an index of the table: 0 is +y, 2 is -x, 4 is -y and 6 is +x. The
// borders between them have irrational slopes, so only the zero vector has none.
std::optional<int> directionClass(Pixel vector) {
    if (vector == Pixel{}) return std::nullopt;
    const double eighths = 8 * checkedAtan2(vector.y, vector.x) / kRadiansPerTurn;
    return (std::lround(eighths) + 14) % 8;
}

std::span<Pixel> refuse(TraceRun& run, const char* format, std::size_t index) {
    hostDebugPrint(format, kPolygonError, static_cast<int>(index));
    run.status |= kStatusPolygonFailed;
    return {};
}

} // namespace

std::span<Pixel> pixelEdgePolygon(TraceRun& run, std::span<Pixel> chain, std::span<Pixel> buffer) {
    chain = withoutRepeats(chain);
    if (chain.size() < kShortestChain) return {};

    std::size_t count = 0;
    Pixel previous = chain[chain.size() - 2];
    for (std::size_t i = 0; i + 1 < chain.size(); previous = chain[i++]) {
        const auto back = directionClass(previous - chain[i]);
        const auto ahead = directionClass(chain[i + 1] - chain[i]);
        if (!back || !ahead) return refuse(run, "sb_svvc ERGDIR err  rc = %d  i = %d\n", i);
        for (const char move : kCornerMoves[*back][*ahead]) {
            if (count == 0) buffer[count++] = startOfMove(chain[i], move);
            if (count == buffer.size()) return refuse(run, "sb_svvc ERMFIL err  rc = %d  i = %d\n", i);
            buffer[count++] = endOfMove(chain[i], move);
        }
    }
    if (count > 0) buffer[count - 1] = buffer[0];
    return buffer.first(count);
}

} // namespace rastervector
