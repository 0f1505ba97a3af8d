// Reading, checking and writing Windows metafiles.
#include "pictures/wmf_file.h"

#include "common/byte_reader.h"
#include "common/checked_math.h"
#include "pictures/file_bytes.h"

namespace pictures {
namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

// Packed, since padding at the end would make it 24 bytes instead of the 22 in the file.
struct [[gnu::packed]] PlaceableHeader {
    std::uint32_t key;
    std::uint16_t handle;
    std::int16_t left, top, right, bottom;
    std::uint16_t unitsPerInch;
    std::uint32_t reserved;
    std::uint16_t checksum; // of the words before it
};
static_assert(sizeof(PlaceableHeader) == 22);

// All sizes in a metafile count 16-bit words.
struct [[gnu::packed]] MetafileHeader {
    std::uint16_t type; // 1 or 2
    std::uint16_t headerWords;
    std::uint16_t version;
    std::uint32_t words;
    std::uint16_t objectCount;
    std::uint32_t longestRecord;
    std::uint16_t unused;
};
static_assert(sizeof(MetafileHeader) == kMetafileHeaderSize);

// Unpacked it would take 8 bytes, and each record's parameters would be read 2 bytes too late.
struct [[gnu::packed]] RecordHeader {
    std::uint32_t words;
    std::uint16_t function; // 0 in the last record
};

bool isMetafileHeader(const MetafileHeader& header) {
    return (header.type == 1 || header.type == 2) && header.headerWords == sizeof header / 2;
}

// Gives each record's function and parameters to `visit`. False when a record does not lie within the bytes.
template <class Visit>
bool walkRecords(ByteReader records, const Visit& visit) {
    constexpr std::uint32_t kHeaderWords = sizeof(RecordHeader) / 2;
    while (records.remaining() > 0) {
        const RecordHeader record = records.read<RecordHeader>();
        // The first test keeps the subtraction from wrapping below zero. The second compares words
        // with words, so that a huge count is not doubled in 32 bits. A record of 5 words has 2
        // words of parameters and needs 4 more bytes.
        if (record.words < kHeaderWords || record.words - kHeaderWords > records.remaining() / 2)
            return false;
        if (record.function == 0) break;
        visit(record.function, ByteReader(records.take(2 * std::size_t{record.words - kHeaderWords})));
    }
    // Reached also when the bytes run out without a last record, so that record is not required.
    return true;
}

bool recordsFit(const ByteReader& records) {
    return walkRecords(records, [](int, ByteReader) {});
}

// Without a window extent or a mapping mode of fixed scale, one unit would fill the frame and nothing show.
bool setsItsScale(std::span<const std::uint8_t> bits) {
    // The walk's result is ignored, because readWindowsMetafile calls this only with bits whose
    // records checkedMetafileBits has found to fit.
    constexpr int kSetMapMode = 0x0103, kSetWindowExtent = 0x020C, kFirstScalableMode = 7;
    bool found = false;
    walkRecords(ByteReader(bits.subspan(kMetafileHeaderSize)), [&](int function, ByteReader parameters) {
        // Modes 1 to 6 have a fixed scale; 7 and 8 depend on extents. Mode 8 alone therefore does
        // not count, but a window extent in any record does.
        found = found || function == kSetWindowExtent ||
                (function == kSetMapMode && parameters.read<std::uint16_t>() < kFirstScalableMode);
    });
    return found;
}

// A box may be given from either corner; one without area says nothing.
Size sizeInInches(const PlaceableHeader& header) {
    // The 16-bit sides are subtracted as ints, so even -32768 to 32767 gives 65535. A box 2880
    // wide at 1440 units per inch is 2 inches wide.
    const double width = std::abs(header.right - header.left), height = std::abs(header.bottom - header.top);
    if (header.unitsPerInch == 0 || width == 0 || height == 0) return kDefaultMetafileSize;
    return {width / header.unitsPerInch, height / header.unitsPerInch};
}

} // namespace

std::uint64_t statedMetafileSize(std::span<const std::uint8_t> header) {
    // Widened before doubling, since a header may claim more words than 32 bits can count in
    // bytes.
    return 2 * std::uint64_t{ByteReader(header).read<MetafileHeader>().words};
}

std::optional<std::span<const std::uint8_t>> checkedMetafileBits(std::span<const std::uint8_t> bytes) {
    const std::uint64_t size = statedMetafileSize(bytes);
    // Compared in 64 bits, before the size is narrowed for `first`. Bytes beyond the claimed size
    // are cut off and not checked.
    if (size > bytes.size()) return std::nullopt;
    const auto bits = bytes.first(static_cast<std::size_t>(size));
    ByteReader reader(bits);
    // Reading the header moves the reader on to the first record, where recordsFit has to start.
    if (!isMetafileHeader(reader.read<MetafileHeader>()) || !recordsFit(reader)) return std::nullopt;
    return bits;
}

std::optional<WindowsMetafile> readWindowsMetafile(std::span<const std::uint8_t> file) {
    // Read before it is known to be there: in a bare metafile these bytes are its own header, the
    // key differs, and the metafile is taken from offset 0 instead of 22.
    const PlaceableHeader header = ByteReader(file).read<PlaceableHeader>();
    const bool isPlaceable = header.key == kPlaceableKey;
    const auto bits = checkedMetafileBits(file.subspan(isPlaceable ? sizeof header : 0));
    if (!bits || !setsItsScale(*bits)) return std::nullopt;
    return WindowsMetafile{*bits, isPlaceable ? sizeInInches(header) : kDefaultMetafileSize};
}

bool writePlaceableMetafile(const char* path, const PixelRect& box, int unitsPerInch,
                            std::span<const std::uint8_t> bits) {
    const auto word = truncateTo<std::int16_t>;
    // The fields not listed, `reserved` and `checksum`, start at zero, which the XOR below relies
    // on.
    PlaceableHeader header{kPlaceableKey,
                           0,
                           word(box.left),
                           word(box.top),
                           word(box.right),
                           word(box.bottom),
                           truncateTo<std::uint16_t>(unitsPerInch)};
    // Covers the 10 words in the 20 bytes before the checksum, so changing the checksum in the
    // loop does not alter what is read.
    ByteReader words(recordBytes(header).first(offsetof(PlaceableHeader, checksum)));
    while (words.remaining() > 0) header.checksum ^= words.read<std::uint16_t>();
    return writeParts(path, {recordBytes(header), bits});
}

} // namespace pictures
