// The sort whose order of equal elements decides between equally good edges and coincident crossings.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace autoface {

// Quadratic, and meant for the few edges at a vertex or the crossings of one line.
template <class Element, class Before>
void exchangeSort(std::vector<Element>& elements, Before before) {
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t later = i + 1; later < elements.size(); ++later)
            if (before(elements[later], elements[i])) std::swap(elements[i], elements[later]);
}

} // namespace autoface
