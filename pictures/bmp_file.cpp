// Reading and writing BMP files.
#include "pictures/bmp_file.h"

#include "common/guards.h"
#include "pictures/device.h"
#include "pictures/file_bytes.h"

namespace pictures {
namespace {

constexpr std::uint16_t kBmpType = 0x4D42; // "BM"

// Unpacked, the compiler would put two bytes after `type` to align `fileSize`, and the later
// fields would no longer match the file.
struct [[gnu::packed]] FileHeader {
    std::uint16_t type;
    std::uint32_t fileSize;
    std::uint32_t reserved;
    std::uint32_t rowsOffset;
};
static_assert(sizeof(FileHeader) == 14);

} // namespace

std::optional<DibLead> readDibHeader(ByteReader& file) {
    const std::size_t start = file.position();
    const FileHeader header = file.read<FileHeader>();
    // Without the type, the bytes just read belong to the DIB header, so the reader goes back to
    // read them again.
    if (header.type != kBmpType) file.seek(start);
    std::optional<DibLead> lead = readDibLead(file);
    if (header.type != kBmpType || header.rowsOffset == 0) return lead;

    const std::size_t consumed = file.position() - start;
    // An offset inside the headers is refused, as the unsigned subtraction below would wrap. With
    // 14 + 40 + 1024 = 1078 bytes consumed, an offset of 1080 skips 2 and one of 1000 fails.
    if (header.rowsOffset < consumed) return std::nullopt;
    file.skip(header.rowsOffset - consumed);
    return file.failed() ? std::nullopt : lead;
}

std::optional<Dib> readBmpFile(std::span<const std::uint8_t> file) {
    ByteReader reader(file);
    const std::optional<DibLead> lead = readDibHeader(reader);
    return lead ? readDibRows(*lead, reader) : std::nullopt;
}

// For a lead of 40 bytes and 16 bytes of rows, the rows start at 14 + 40 = 54 and the file size is
// 70.
bool writeBmpFile(const char* path, std::span<const std::uint8_t> lead, std::span<const std::uint8_t> rows) {
    const auto rowsOffset = static_cast<std::uint32_t>(sizeof(FileHeader) + lead.size());
    const FileHeader header{kBmpType, static_cast<std::uint32_t>(rowsOffset + rows.size()), 0, rowsOffset};
    return writeParts(path, {recordBytes(header), lead, rows});
}

// The DIB's own rowsOffset() counts from its first byte, without the file header, so it is also
// the length of the lead.
bool writeBmpFile(const char* path, const Dib& dib) {
    return writeBmpFile(path, dib.bytes().first(dib.header().rowsOffset()), dib.rows());
}

} // namespace pictures

using namespace pictures;

int pcSaveBitmap(const char* path, BitmapHandle bitmap) {
    return guarded(int{ERR_FAILED}, [&]() -> int {
        const std::optional<Dib> dib = dibFromBitmap(bitmap, false, false);
        if (!dib) return ERR_FAILED;
        return writeBmpFile(path, *dib) ? OP_OK : ERR_CANNOT_WRITE;
    });
}
