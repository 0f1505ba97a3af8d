// Pictures to and from files.
#pragma once

#include "common/files.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace pictures {

inline std::string pathOf(const char* text, int length) {
    return {text, static_cast<std::size_t>(std::max(length, 0))};
}

// A record as it lies in memory, which is how it is stored.
template <class Record>
std::span<const std::uint8_t> recordBytes(const Record& record) {
    return {reinterpret_cast<const std::uint8_t*>(&record), sizeof record};
}

// Writes the parts one after the other. False when the file cannot be made or written in full.
[[nodiscard]] inline bool writeParts(const char* path,
                                     std::initializer_list<std::span<const std::uint8_t>> parts) {
    File file(std::fopen(path, "wb"));
    if (!file) return false;
    for (const auto& part : parts)
        if (!part.empty()) std::fwrite(part.data(), 1, part.size(), file.get());
    return finishFile(std::move(file));
}

} // namespace pictures
