// Joining segments into chains.
#include "illustrator/export/chains.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <list>
#include <random>

namespace {

using namespace kolvex;
using enum ElementType;
using Polyline = std::vector<PagePoint>;

// The first point is known by its address, not its value: in a closed polyline such as {a, b, c,
// d, a} the last point equals the first and must still become a LineTo. A polyline of one point
// gives a lone MoveTo.
ElementList pathsOf(const std::list<Polyline>& polylines) {
    ElementList elements;
    for (const Polyline& polyline : polylines)
        for (const PagePoint& point : polyline)
            elements.push_back({&point == &polyline[0] ? MoveTo : LineTo, point});
    return elements;
}

ElementList joined(ElementList elements) {
    joinChains(elements);
    return elements;
}

TEST(Chains, JoinAtWhicheverEndsMeet) {
    const PagePoint a{0, 0}, b{10, 0}, c{10, 5}, d{0, 5}, far{7, 7}, farther{8, 8};
    // In the third case the later segment is turned round, in the fourth the earlier one. In the
    // fifth the later segment ends where the earlier one starts, so the chain takes the later
    // one's place, behind {far, farther}. A path of one point vanishes.
    const std::pair<std::list<Polyline>, std::list<Polyline>> cases[] = {
        {{{a, b}, {b, c}, {c, d}, {d, a}}, {{a, b, c, d, a}}},
        {{{a, b}, {far, farther}, {b, c}}, {{a, b, c}, {far, farther}}},
        {{{a, b}, {c, b}}, {{a, b, c}}},
        {{{b, a}, {b, c}}, {{a, b, c}}},
        {{{b, c}, {far, farther}, {a, b}}, {{far, farther}, {a, b, c}}},
        {{{far}, {a, b}}, {{a, b}}},
        {{}, {}},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(joined(pathsOf(given)), pathsOf(expected));
}

TEST(Chains, ReverseABezierThatEndsWithinTheTolerance) {
    // The curve ends where the line ends, but for the gap. Turned round, it swaps its control
    // points, and the joint keeps the line's own end (1, 0), so the gap does not show in the
    // expected list. A gap of 2^-21 is joined and one of 2^-19 is not.
    const auto lineAndCurve = [](double gap) -> ElementList {
        return {{MoveTo, {0, 0}},       {LineTo, {1, 0}},        {MoveTo, {5, 5}},
                {FirstControl, {4, 4}}, {SecondControl, {3, 3}}, {CurveTo, {1 + gap, 0}}};
    };
    const ElementList expected{{MoveTo, {0, 0}},
                               {LineTo, {1, 0}},
                               {FirstControl, {3, 3}},
                               {SecondControl, {4, 4}},
                               {CurveTo, {5, 5}}};
    EXPECT_EQ(joined(lineAndCurve(0x1p-21)), expected);
    EXPECT_EQ(joined(lineAndCurve(0x1p-19)), lineAndCurve(0x1p-19));
}

// The method without an index: every later chain is tried in turn.
std::list<Polyline> joinedByScanning(std::list<Polyline> chains) {
    // The first point of the appended chain is left out, since it repeats the last one of the
    // chain before it.
    const auto append = [](Polyline& to, const Polyline& more) {
        to.insert(to.end(), more.begin() + 1, more.end());
    };
    // The first pass joins only neighbours that run on from end to start, without turning any. It
    // has to come before the search below, which may turn chains or move them.
    for (auto a = chains.begin(); a != chains.end(); ++a)
        for (auto b = std::next(a); b != chains.end() && samePoint(a->back(), b->front());
             b = chains.erase(b))
            append(*a, *b);
    // After a join at its end the chain is not left but searched for again, as its new end may
    // meet a chain that was passed over before.
    for (auto a = chains.begin(); a != chains.end();) {
        const auto b = std::find_if(std::next(a), chains.end(), [&](const Polyline& other) {
            return samePoint(other.front(), a->back()) || samePoint(other.back(), a->back()) ||
                   samePoint(other.front(), a->front()) || samePoint(other.back(), a->front());
        });
        if (b == chains.end()) {
            ++a;
        } else if (const bool atStart = samePoint(b->front(), a->back()),
                   atEnd = samePoint(b->back(), a->back());
                   atStart || atEnd || samePoint(b->front(), a->front())) {
            // If b starts at a's end, neither is turned. If b ends there, b is turned; if both
            // start at one point, a is turned. Then b can follow a.
            if (!atStart) std::ranges::reverse(atEnd ? *b : *a);
            append(*a, *b);
            chains.erase(b);
        } else {
            // Here b ends where a starts, so a is added to b and the chain moves on to b's place
            // in the list.
            append(*b, *a);
            a = chains.erase(a);
        }
    }
    return chains;
}

// Few places, so that many segments meet at each; they lie where the cells of a fine grid would meet.
TEST(Chains, GiveWhatAScanOfAllLaterChainsGives) {
    std::mt19937 random(1);
    // Seven values for each coordinate make 49 places for the 120 ends of a round. The fixed seed
    // gives the same segments on every run.
    const auto coordinate = [&] { return (static_cast<int>(random() % 7) - 3) * 0x1p-15; };
    for (int round = 0; round < 200; ++round) {
        std::list<Polyline> segments;
        while (segments.size() < 60)
            segments.push_back({{coordinate(), coordinate()}, {coordinate(), coordinate()}});
        ElementList jittered = pathsOf(segments);
        // Ends at one place come to differ by at most 2^-22 in each coordinate, less than the
        // 2^-21 joined above, while places are 2^-15 apart. So the jitter must not change what is
        // joined, and the result is compared by samePoint() rather than exactly.
        for (auto& [type, point] : jittered)
            point = {point.x - random() % 2 * 0x1p-22, point.y + random() % 2 * 0x1p-22};
        const auto isAlike = [](const ExportElement& a, const ExportElement& b) {
            return a.type == b.type && samePoint(a.point, b.point);
        };
        ASSERT_TRUE(std::ranges::equal(joined(jittered), pathsOf(joinedByScanning(segments)), isAlike))
            << round;
    }
}

} // namespace
