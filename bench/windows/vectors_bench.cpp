// The work of bench/vector_work.h with the host's vector functions imported from its DLL, as a plug-in
// imports them. Each figure is the best of five runs, in nanoseconds an item.
#include "bench/vector_work.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace vector_work;

constexpr int kItems = 100'000;

template <class Work>
double nanosecondsPerItem(const Work& work) {
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::nano> best = std::chrono::hours(1);
    for (int round = 0; round < 5; ++round) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min<decltype(best)>(best, Clock::now() - start);
    }
    return best.count() / kItems;
}

void compare(const char* what, double inlineTime, double hostTime) {
    std::printf("%-14s inline %6.2f ns   through the host %6.2f ns   ratio %5.2f\n", what, inlineTime,
                hostTime, hostTime / inlineTime);
}

} // namespace

int main() {
    const Cubic cubic(kItems);
    volatile double sink = 0;
    compare("curve bounds", nanosecondsPerItem([&] { sink = sink + boundsInline(cubic).max.x; }),
            nanosecondsPerItem([&] { sink = sink + boundsThroughHost(cubic).max.x; }));
    Fan fan(kItems);
    compare("facet normals", nanosecondsPerItem([&] {
                normalsInline(fan);
                sink = sink + fan.normals.back().z;
            }),
            nanosecondsPerItem([&] {
                normalsThroughHost(fan);
                sink = sink + fan.normals.back().z;
            }));
    return 0;
}
