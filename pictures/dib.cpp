// Checking DIBs from outside, so that GDI never reads beyond one.
#include "pictures/dib.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace pictures {
namespace {

// Turns bytes from outside into a Dib whose header and block agree in size. One ByteReader passes
// through two steps, which must come in this order: readDibLead takes the header and the colours,
// readDibRows the pixels. Both old and new headers go through dibInfo, which rejects illegal ones
// and fills in the sizes that later allocations and copies rely on. Whatever does not fit ends in
// an empty optional.
constexpr std::uint32_t kMostColors = 256;
constexpr std::size_t kCoreColorEntrySize = 3;

// A drawing file counts a picture's bytes in 31 bits; this leaves room for the header and the colours.
constexpr std::uint64_t kLargestImage = std::numeric_limits<std::int32_t>::max() - 2048;

bool compressionSuitsDepth(const DibHeader& header) {
    switch (header.compression) {
    case DIB_PLAIN:      return true;
    case DIB_RUNS8:      return header.bitCount == 8 && header.height > 0;
    case DIB_RUNS4:      return header.bitCount == 4 && header.height > 0;
    case DIB_BIT_FIELDS: return header.bitCount == 16 || header.bitCount == 32;
    default:             return false;
    }
}

// The header as it is stored, but a core header as one of 40 bytes that keeps its size field.
DibHeader readEitherHeader(ByteReader& reader) {
    // The size is read through a copy of the reader, so the original still stands at the start of
    // the header for either branch.
    if (ByteReader(reader).read<std::uint32_t>() != kCoreHeaderSize) return reader.read<DibHeader>();
    return {.size = reader.read<std::uint32_t>(),
            .width = reader.read<std::uint16_t>(),
            .height = reader.read<std::uint16_t>(),
            .planes = reader.read<std::uint16_t>(),
            .bitCount = reader.read<std::uint16_t>()};
}

// Whether run-length data stays within the picture and reaches its end. Some writers encode the padding of a
// row too.
bool runsFit(const DibHeader& header, std::span<const std::uint8_t> runs) {
    enum Escape { END_OF_ROW, END_OF_PICTURE, JUMP };
    // The limit is the row with its padding, in pixels. At 4 bits a width of 5 gives a stride of 4
    // bytes, so x may reach 8.
    const std::uint64_t paddedWidth = rowStride(header.bitCount, header.width) * 8 / header.bitCount;
    ByteReader reader(runs);
    std::uint64_t x = 0;
    for (int y = 0; y < header.height && x <= paddedWidth;) {
        const int count = reader.read<std::uint8_t>();
        const int code = reader.read<std::uint8_t>();
        if (reader.failed()) return false;
        if (count > 0) {
            x += count;
        } else if (code == END_OF_PICTURE) {
            return true;
        } else if (code == END_OF_ROW) {
            x = 0;
            ++y;
        } else if (code == JUMP) {
            x += reader.read<std::uint8_t>();
            // The jump is cut off at the last row, so y cannot pass the height or overflow.
            y += std::min<int>(reader.read<std::uint8_t>(), header.height - y);
        } else { // that many pixels as they are, padded to 16 bits
            x += code;
            // Five pixels of 4 bits are 20 bits, which take two 16-bit units, so 4 bytes are
            // skipped.
            reader.skip((code * header.bitCount + 15) / 16 * 2);
        }
    }
    return x <= paddedWidth;
}

} // namespace

std::optional<DibHeader> dibInfo(DibHeader header) {
    if (header.width <= 0 || header.height == 0 || header.planes != 1 || !isLegalDepth(header.bitCount) ||
        !compressionSuitsDepth(header))
        return std::nullopt;
    const std::uint64_t stride = rowStride(header.bitCount, header.width);
    const std::uint64_t rowCount = std::llabs(header.height);
    // Dividing avoids a product that might overflow. The smallest 32-bit height is also refused
    // here, as its row count exceeds the limit, so rowCount can later negate a height without
    // overflow.
    if (stride > kLargestImage / rowCount) return std::nullopt;
    if (!header.isRunLength()) header.imageSize = static_cast<std::uint32_t>(stride * rowCount);

    header.colorsUsed = header.bitCount > 8 ? 0 : header.colorCount();
    if (header.colorsUsed > kMostColors) return std::nullopt;
    header.colorsImportant = std::min(header.colorsImportant, header.colorsUsed);
    header.size = kInfoHeaderSize;
    return header;
}

Dib::Dib(const DibHeader& header) : block(header.rowsOffset() + header.imageSize) {
    std::memcpy(block.data(), &header, sizeof header);
}

std::optional<DibLead> readDibLead(ByteReader& reader) {
    // The stored header is kept beside the completed one, because dibInfo overwrites the size
    // field and clears the colour count above 8 bits, and both are still needed below.
    const DibHeader stored = readEitherHeader(reader);
    const std::optional<DibHeader> header = dibInfo(stored);
    if (!header || (stored.size != kCoreHeaderSize && stored.size != kInfoHeaderSize)) return std::nullopt;

    DibLead lead{*header, Bytes(header->rowsOffset() - kInfoHeaderSize)};
    std::ranges::copy(reader.take(header->masksSize()), lead.colorTable.begin());
    const std::size_t entrySize = stored.size == kCoreHeaderSize ? kCoreColorEntrySize : kColorEntrySize;
    // Colours can start at offset 0 because masks go with 16 or 32 bits, where this loop does not
    // run. Entries of three bytes leave the fourth at zero.
    for (std::uint32_t i = 0; i < header->colorsUsed; ++i)
        std::ranges::copy(reader.take(entrySize), &lead.colorTable[i * kColorEntrySize]);

    // A picture in full colour may suggest a palette, which nothing needs.
    if (header->colorsUsed == 0) {
        // Checked by division before the count is multiplied: where sizes have 32 bits, 0x40000001
        // entries would wrap round to 4 bytes.
        if (stored.colorsUsed > reader.remaining() / kColorEntrySize) return std::nullopt;
        reader.skip(stored.colorsUsed * kColorEntrySize);
    }
    return reader.failed() ? std::nullopt : std::optional(std::move(lead));
}

std::optional<Dib> readDibRows(const DibLead& lead, ByteReader& reader) {
    DibHeader header = lead.header;
    // The size is still 0 here just for run-length data that did not state one; it then gets the
    // rest of the input. The block below is allocated from the corrected header.
    if (header.imageSize == 0) header.imageSize = static_cast<std::uint32_t>(reader.remaining());
    const std::span<const std::uint8_t> rows = reader.take(header.imageSize);
    if (reader.failed() || (header.isRunLength() && !runsFit(header, rows))) return std::nullopt;

    Dib dib(header);
    std::ranges::copy(lead.colorTable, dib.colorTable().begin());
    std::ranges::copy(rows, dib.rows().begin());
    return dib;
}

std::optional<Dib> unpackDib(std::span<const std::uint8_t> packed) {
    ByteReader reader(packed);
    const std::optional<DibLead> lead = readDibLead(reader);
    return lead ? readDibRows(*lead, reader) : std::nullopt;
}

} // namespace pictures
