// Device-independent bitmaps: a header, a colour table and rows of pixels, packed into one block.
#pragma once

#include "common/byte_reader.h"
#include "common/files.h"

namespace pictures {

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kColorEntrySize = 4; // blue, green, red, 0
constexpr std::size_t kMasksSize = 12;     // red, green and blue, 32 bits each

enum DibCompression : std::uint32_t { DIB_PLAIN = 0, DIB_RUNS8 = 1, DIB_RUNS4 = 2, DIB_BIT_FIELDS = 3 };

// Laid out as Win32's BITMAPINFOHEADER.
struct DibHeader {
    std::uint32_t size = kInfoHeaderSize;
    std::int32_t width = 0;
    std::int32_t height = 0; // negative when the first row is the top one
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = DIB_PLAIN;
    std::uint32_t imageSize = 0;
    std::int32_t xPixelsPerMetre = 0;
    std::int32_t yPixelsPerMetre = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;

    bool isRunLength() const { return compression == DIB_RUNS8 || compression == DIB_RUNS4; }
    // The rest take a header that dibInfo has completed.
    int rowCount() const { return height < 0 ? -height : height; }
    std::size_t masksSize() const { return compression == DIB_BIT_FIELDS ? kMasksSize : 0; }
    std::uint32_t colorCount() const {
        return colorsUsed == 0 && bitCount <= 8 ? 1u << bitCount : colorsUsed;
    }
    std::size_t rowsOffset() const { return kInfoHeaderSize + masksSize() + colorCount() * kColorEntrySize; }
};
static_assert(sizeof(DibHeader) == kInfoHeaderSize);

constexpr bool isLegalDepth(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// Rows are padded to 32 bits.
constexpr std::uint64_t rowStride(int bitCount, int width) {
    return (static_cast<std::uint64_t>(bitCount) * static_cast<std::uint64_t>(width) + 31) / 32 * 4;
}

// The header with its colour count and the size of uncompressed rows filled in; none when it is not legal.
// Above 8 bits per pixel there are no colours.
std::optional<DibHeader> dibInfo(DibHeader header);

// A packed DIB whose block is as large as its header says.
class Dib {
public:
    // All zero behind a header that dibInfo has completed.
    explicit Dib(const DibHeader& header);

    DibHeader header() const { return ByteReader(block).read<DibHeader>(); }
    // The colours, or the masks.
    std::span<std::uint8_t> colorTable() {
        return bytes().first(header().rowsOffset()).subspan(kInfoHeaderSize);
    }
    std::span<std::uint8_t> rows() { return bytes().subspan(header().rowsOffset()); }
    std::span<const std::uint8_t> rows() const { return bytes().subspan(header().rowsOffset()); }
    std::span<std::uint8_t> bytes() { return block; }
    std::span<const std::uint8_t> bytes() const { return block; }
    Bytes release() && { return std::move(block); }

private:
    Bytes block;
};

// What comes before the rows.
struct DibLead {
    DibHeader header; // completed by dibInfo
    Bytes colorTable;
};

// Reads a header of 12 or 40 bytes, as one of 40, and its colour table.
std::optional<DibLead> readDibLead(ByteReader& reader);
// Reads the rows; none when they are cut short, or have runs that leave the picture.
std::optional<Dib> readDibRows(const DibLead& lead, ByteReader& reader);
// Both, for a packed DIB from outside.
std::optional<Dib> unpackDib(std::span<const std::uint8_t> packed);

} // namespace pictures
