// Room for a one-bit DIB.
#include "rastervector/mono_dib.h"

#include "common/checked_math.h"

namespace rastervector {
namespace {

// Far beyond any device, and small enough that padding and doubled coordinates stay within an int.
constexpr int kLongestSide = 1 << 28;

} // namespace

std::optional<MonoDib> blankMonoDib(int width, int height) {
    if (std::min(width, height) <= 0 || std::max(width, height) > kLongestSide) return std::nullopt;
    MonoDib dib;
    dib.width = width;
    dib.height = height;
    if (const auto size = checkedProduct(dib.stride(), height))
        dib.rows.reset(allocateBlock<std::uint8_t>(*size));
    return dib.rows ? std::optional(std::move(dib)) : std::nullopt;
}

} // namespace rastervector
