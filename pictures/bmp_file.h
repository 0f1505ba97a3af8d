// BMP files: a packed DIB behind a header of 14 bytes.
#pragma once

#include "pictures/dib.h"

namespace pictures {

// Reads up to the rows, and leaves the reader at them. The file header may be missing.
std::optional<DibLead> readDibHeader(ByteReader& file);
std::optional<Dib> readBmpFile(std::span<const std::uint8_t> file);

// False when the file cannot be made or written in full. `lead` is the DIB's header with its colour table.
bool writeBmpFile(const char* path, std::span<const std::uint8_t> lead, std::span<const std::uint8_t> rows);
bool writeBmpFile(const char* path, const Dib& dib);

} // namespace pictures
