// The settable dead zone, and the comparisons that other modules may call.
#include "spline/compare.h"

#include <bit>
#include <cstdint>

namespace spline {
namespace {

double fpTolerance = kDeadZone;

} // namespace

int FPSignTol(double value) { return signOutside(value, fpTolerance); }

void SetFPTolerance(double tolerance) { fpTolerance = tolerance; }

} // namespace spline

int FPCmp(double a, double b) { return spline::FPSign(a - b); }

int IsQuietNaN(const double* value) {
    constexpr std::uint64_t kExponentAndQuietBit = 0x7FF8;
    return ((std::bit_cast<std::uint64_t>(*value) >> 48) & kExponentAndQuietBit) == kExponentAndQuietBit;
}
