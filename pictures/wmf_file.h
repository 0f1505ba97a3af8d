// Windows metafiles as bytes, with or without the placeable header that gives them a size.
#pragma once

#include "common/files.h"
#include "pictures/frame.h"

namespace pictures {

constexpr std::size_t kMetafileHeaderSize = 18;

// Of a metafile that does not say how large it is.
constexpr Size kDefaultMetafileSize{4, 4};

// The number of bytes that a metafile's header claims.
std::uint64_t statedMetafileSize(std::span<const std::uint8_t> header);

// The metafile at the start of the bytes; none unless it is all there and every record lies within it.
std::optional<std::span<const std::uint8_t>> checkedMetafileBits(std::span<const std::uint8_t> bytes);

struct WindowsMetafile {
    std::span<const std::uint8_t> bits; // within the file
    Size size;                          // in inches
};

// None also for a metafile that does not set its own scale.
std::optional<WindowsMetafile> readWindowsMetafile(std::span<const std::uint8_t> file);

// `box` is in units of the metafile, and is cut to 16 bits. False when the file cannot be written in full.
bool writePlaceableMetafile(const char* path, const PixelRect& box, int unitsPerInch,
                            std::span<const std::uint8_t> bits);

} // namespace pictures
