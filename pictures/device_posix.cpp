// Without GDI a handle is a host block that holds the picture's bytes. Nothing can paint them, so a picture
// shows as its frame.
#include "pictures/device.h"

#include "common/checked_math.h"
#include "common/host_memory.h"
#include "host/alerts.h"
#include "host/drawing.h"
#include "pictures/wmf_file.h"

#include <cstring>

namespace pictures {
namespace {

template <class Owner>
Owner blockWith(std::span<const std::uint8_t> bytes) {
    auto* block = allocateBlock<std::uint8_t>(static_cast<int>(bytes.size()));
    if (block) std::ranges::copy(bytes, block);
    return Owner(reinterpret_cast<typename Owner::pointer>(block));
}

std::span<const std::uint8_t> packedDibOf(BitmapHandle bitmap) {
    DibHeader header;
    std::memcpy(static_cast<void*>(&header), bitmap, sizeof header);
    return {reinterpret_cast<const std::uint8_t*>(bitmap), header.rowsOffset() + header.imageSize};
}

} // namespace

void BitmapDeleter::operator()(BitmapHandle bitmap) const { freeBlock(bitmap); }
void MetafileDeleter::operator()(MetafileHandle metafile) const { freeBlock(metafile); }

Bitmap bitmapFromDib(const Dib& dib, HDC__*) { return blockWith<Bitmap>(dib.bytes()); }

// The colours of a device's palette are not stored with its bits; they become a ramp from black to white.
Bitmap bitmapFromDeviceBits(const DeviceBitsLayout& layout, std::span<const std::uint8_t> bits) {
    const auto header = dibInfo({.width = layout.width,
                                 .height = layout.height,
                                 .bitCount = static_cast<std::uint16_t>(layout.bitCount)});
    if (!header) return nullptr;
    Dib dib(*header);
    for (std::uint32_t i = 0; i < header->colorsUsed; ++i)
        std::fill_n(&dib.colorTable()[4 * i], 3, i * 255 / (header->colorsUsed - 1));
    const std::size_t stride = rowStride(layout.bitCount, layout.width);
    for (int y = 0; y < layout.height; ++y)
        std::copy_n(&bits[y * layout.rowSize], std::min<std::size_t>(stride, layout.rowSize),
                    &dib.rows()[(layout.height - 1 - y) * stride]);
    return bitmapFromDib(dib);
}

Bitmap copyBitmap(BitmapHandle bitmap) { return blockWith<Bitmap>(packedDibOf(bitmap)); }

// As on Windows, a full colour table is given with a count of 0, so that both builds store the same bytes.
std::optional<Dib> dibFromBitmap(BitmapHandle bitmap, bool, bool) {
    std::optional<Dib> dib = bitmap ? unpackDib(packedDibOf(bitmap)) : std::nullopt;
    if (!dib) return std::nullopt;
    DibHeader header = dib->header();
    if (header.bitCount <= 8 && header.colorsUsed == 1u << header.bitCount) header.colorsUsed = 0;
    std::memcpy(dib->bytes().data(), &header, sizeof header);
    return dib;
}

Metafile metafileFromBits(std::span<const std::uint8_t> bits) { return blockWith<Metafile>(bits); }

Metafile copyMetafile(MetafileHandle metafile) { return metafileFromBits(metafileBits(metafile)); }

Bytes metafileBits(MetafileHandle metafile) {
    const auto* bits = reinterpret_cast<const std::uint8_t*>(metafile);
    return Bytes(bits, bits + statedMetafileSize({bits, kMetafileHeaderSize}));
}

bool isPrinting() { return hostIsPrinterOutput() != 0; }

bool paintBitmap(BitmapHandle, const Corners&) { return false; }

void paintMetafile(MetafileHandle, const PixelRect&, const Corners& screen) { paintGray(screen); }

void paintGray(const Corners& screen) {
    hostMoveToDevice(truncateTo(screen.back().x), truncateTo(screen.back().y));
    for (const Vec3& corner : screen) hostLineToDevice(truncateTo(corner.x), truncateTo(corner.y));
}

// The host erases in its erase mode, so this takes the outline away.
void paintBackground(const Corners& screen) { paintGray(screen); }

void showMessageBox(const char* title, const char* text, bool) {
    hostPostAlert(0, "T^0", (std::string(title) + ": " + text).c_str());
}

std::optional<std::string> askForPngFileName() { return std::nullopt; }

} // namespace pictures
