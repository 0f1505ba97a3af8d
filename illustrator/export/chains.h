// Paths as lists of elements, and the joining of their segments into as few paths as meet end to end.
#pragma once

#include <vector>

namespace kolvex {

// In points.
struct PagePoint {
    double x, y;

    bool operator==(const PagePoint&) const = default;
};

// A list starts with a move. A cubic Bezier is its two controls followed by its end.
enum class ElementType { MoveTo = 1, LineTo, FirstControl, SecondControl, CurveTo };

struct ExportElement {
    ElementType type;
    PagePoint point;

    bool operator==(const ExportElement&) const = default;
};

using ElementList = std::vector<ExportElement>;

bool samePoint(const PagePoint& a, const PagePoint& b);

// Rebuilds the list with one move for each chain of segments that meet, reversing segments where need be. A
// chain always takes up the earliest later chain that touches it. The cost is about linear.
void joinChains(ElementList& elements);

} // namespace kolvex
