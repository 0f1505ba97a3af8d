// Typed allocation from the tracked work memory, which holds every record that a caller may get to see.
// These functions throw std::bad_alloc where wfAloc answers null.
#pragma once

#include "autoface/autoface.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ranges>

namespace autoface {

int liveWorkBlocks();

// A zero-filled block for `count` elements; null for none.
void* newBlock(size_t count, size_t elementSize);

template <class Element>
Element* newArray(size_t count) {
    return static_cast<Element*>(newBlock(count, sizeof(Element)));
}

template <class Record>
Record* newRecord(GcKind kind) {
    Record* record = newArray<Record>(1);
    record->kind = kind;
    return record;
}

// A new array of `project` applied to each of `source`.
template <std::ranges::sized_range Range, class Projection = std::identity>
auto* newArrayOf(const Range& source, Projection project = {}) {
    using Element = std::remove_cvref_t<decltype(std::invoke(project, *std::ranges::begin(source)))>;
    Element* array = newArray<Element>(std::ranges::size(source));
    std::ranges::transform(source, array, project);
    return array;
}

} // namespace autoface
