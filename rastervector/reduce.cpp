// Douglas-Peucker reduction, on each sixteenth of the chain by itself.
#include "rastervector/reduce.h"

#include <cmath>
#include <vector>

namespace rastervector {
namespace {

constexpr int kChunks = 16;

double lengthOf(Pixel vector) { return std::sqrt(static_cast<double>(dot(vector, vector))); }

// The first of the points between two that lie farthest from their line, or from the one point if they
// coincide; none when all are nearer than the tolerance.
std::optional<int> farthestBetween(std::span<const Pixel> points, int first, int last, double tolerance) {
    const Pixel chord = points[last] - points[first];
    const double chordLength = lengthOf(chord);
    int farthest = first;
    double largest = 0;
    for (int k = first + 1; k < last; ++k) {
        const Pixel offset = points[k] - points[first];
        const double away = chordLength > 0
                                ? std::abs(static_cast<double>(cross(offset, chord))) / chordLength
                                : lengthOf(offset);
        if (away > largest) {
            largest = away;
            farthest = k;
        }
    }
    return farthest != first && largest >= tolerance ? std::optional(farthest) : std::nullopt;
}

} // namespace

std::span<Pixel> reducePolyline(std::span<Pixel> points, double tolerance) {
    const int count = static_cast<int>(points.size());
    if (count <= kChunks + 1) return points;

    // The ends of the ranges that are still to do, the nearest on top. Working from the front gives the
    // points in order, and never overwrites one that is still needed.
    std::vector<int> ends{count - 1};
    for (int chunk = kChunks - 1; chunk > 0; --chunk) ends.push_back(chunk * (count / kChunks));

    std::size_t kept = 1;
    for (int first = 0; !ends.empty();) {
        if (const auto split = farthestBetween(points, first, ends.back(), tolerance)) {
            ends.push_back(*split);
        } else {
            first = ends.back();
            ends.pop_back();
            points[kept++] = points[first];
        }
    }
    return points.first(kept);
}

} // namespace rastervector
