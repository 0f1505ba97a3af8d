// One pass over the curvature. A moving average takes out the stairs of the pixels; its running total says
// when the outline has turned enough for a break, and a second moving sum says when it is turning sharply.
#include "rastervector/breaks.h"

#include <array>
#include <deque>
#include <numeric>

namespace rastervector {
namespace {

// Curvature summed over steps of about a pixel is about an angle in radians.
constexpr double kCornerTurn = 0.6; // within nine steps
constexpr double kBreakTurn = 0.65; // since the last candidate

constexpr int kAveragedSteps = 8;
constexpr int kCornerSteps = 9;
constexpr int kLag = kAveragedSteps / 2; // the average belongs to the middle of its steps
constexpr std::size_t kMostCandidates = 8;
constexpr int kLeastBreakDistance = 3;

template <int size>
class MovingSum {
public:
    // The sum of the latest values. It is made afresh, so that the huge curvature at a cusp leaves no trace.
    double add(double value) {
        values[next] = value;
        next = (next + 1) % size;
        return std::accumulate(values.begin(), values.end(), 0.0);
    }

private:
    std::array<double, size> values{};
    int next = 0;
};

// Candidates wait in a queue, so that a corner can still claim the latest of them that lies before it.
class BreakList {
public:
    explicit BreakList(const SmoothedChain& chain) : chain(chain), breaks{{chain.start()}} {}

    void propose(int step) {
        candidates.push_back(step);
        if (candidates.size() > kMostCandidates) settleOldest();
    }

    void markCorner(int step) {
        if (step <= lastStep()) return;
        while (!candidates.empty() && candidates.front() <= step) settleOldest();
        breaks.back().isCorner = true;
    }

    std::vector<Break> finish() && {
        while (!candidates.empty()) settleOldest();
        breaks.push_back({chain.stationAt(chain.stepCount())});
        return std::move(breaks);
    }

private:
    double lastStep() const { return breaks.back().station.step; }

    void settleOldest() {
        const int step = candidates.front();
        candidates.pop_front();
        if (step - lastStep() >= kLeastBreakDistance) breaks.push_back({chain.stationAt(step)});
    }

    const SmoothedChain& chain;
    std::vector<Break> breaks;
    std::deque<int> candidates;
};

} // namespace

std::vector<Break> findBreaks(const SmoothedChain& chain) {
    BreakList breaks(chain);
    MovingSum<kAveragedSteps> curvatures;
    MovingSum<kCornerSteps> averages;
    double turn = chain.meanCurvatureAt(0);
    for (int step = 1; step < chain.stepCount(); ++step) {
        const double average = curvatures.add(chain.meanCurvatureAt(step)) / kAveragedSteps;
        turn += average;
        if (std::abs(turn) > kBreakTurn) {
            breaks.propose(std::max(step - kLag, 0));
            turn -= std::copysign(kBreakTurn, turn);
        }
        if (std::abs(averages.add(average)) > kCornerTurn) breaks.markCorner(step - kLag - 1);
    }
    return std::move(breaks).finish();
}

} // namespace rastervector
