// Bitmaps and metafiles as GDI objects, and the two questions to the user.
#include "common/drawing_dc_win32.h"
#include "pictures/gdi_win32.h"

#include <commdlg.h>

namespace pictures {
namespace {

constexpr WORD kPaletteVersion = 0x300;

DibHeader headerFor(const BITMAP& bitmap, bool monochrome, bool forPrint) {
    DibHeader header{.width = bitmap.bmWidth, .height = bitmap.bmHeight};
    header.bitCount = monochrome ? 1 : static_cast<std::uint16_t>(bitmap.bmBitsPixel * bitmap.bmPlanes);
    if (header.bitCount == 32 || (header.bitCount == 16 && forPrint)) header.bitCount = 24;
    if (header.bitCount == 16) header.compression = DIB_BIT_FIELDS;
    return header;
}

} // namespace

void BitmapDeleter::operator()(BitmapHandle bitmap) const { DeleteObject(bitmap); }
void MetafileDeleter::operator()(MetafileHandle metafile) const { DeleteMetaFile(metafile); }

Bitmap makeBitmap(HDC like, int width, int height, bool monochrome) {
    if (width <= 0 || height <= 0) return nullptr;
    return Bitmap(monochrome ? CreateBitmap(width, height, 1, 1, nullptr)
                             : CreateCompatibleBitmap(like, width, height));
}

Bitmap bitmapFromDib(const Dib& dib, HDC dc) {
    if (!dc) {
        const WindowDC drawing = getDrawingDC();
        return drawing ? bitmapFromDib(dib, drawing) : nullptr;
    }
    const WaitCursor waiting;
    const DibHeader header = dib.header();
    Bitmap bitmap = makeBitmap(dc, header.width, header.rowCount(), header.bitCount == 1);
    const bool filled = bitmap && SetDIBits(dc, bitmap.get(), 0, header.rowCount(), dib.rows().data(),
                                            infoOf(dib), DIB_RGB_COLORS) > 0;
    return filled ? std::move(bitmap) : nullptr;
}

Bitmap bitmapFromDeviceBits(const DeviceBitsLayout& layout, std::span<const std::uint8_t> bits) {
    return Bitmap(CreateBitmap(layout.width, layout.height, layout.planes, layout.bitCount, bits.data()));
}

Bitmap copyBitmap(BitmapHandle bitmap) {
    const BITMAP source = describeBitmap(bitmap);
    Bytes bits(static_cast<std::size_t>(source.bmWidthBytes) * source.bmHeight * source.bmPlanes);
    if (bits.empty() || GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()) == 0)
        return nullptr;
    return Bitmap(
        CreateBitmap(source.bmWidth, source.bmHeight, source.bmPlanes, source.bmBitsPixel, bits.data()));
}

std::optional<Dib> dibFromBitmap(BitmapHandle bitmap, bool monochrome, bool forPrint) {
    const std::optional<DibHeader> header = dibInfo(headerFor(describeBitmap(bitmap), monochrome, forPrint));
    if (!header) return std::nullopt;
    Dib dib(*header);
    auto* info = reinterpret_cast<BITMAPINFO*>(dib.bytes().data());
    const int rowsCopied =
        GetDIBits(getDrawingDC(), bitmap, 0, header->height, dib.rows().data(), info, DIB_RGB_COLORS);
    std::memcpy(info, &*header, sizeof *header); // GDI clears the colour count
    return rowsCopied > 0 ? std::optional(std::move(dib)) : std::nullopt;
}

Metafile metafileFromBits(std::span<const std::uint8_t> bits) {
    return Metafile(SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data()));
}

Metafile copyMetafile(MetafileHandle metafile) { return Metafile(CopyMetaFileA(metafile, nullptr)); }

Bytes metafileBits(MetafileHandle metafile) {
    Bytes bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    bits.resize(GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data()));
    return bits;
}

Palette makePalette(std::span<const PALETTEENTRY> entries) {
    if (entries.empty()) return nullptr;
    Bytes block(sizeof(LOGPALETTE) + entries.size_bytes());
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = kPaletteVersion;
    palette->palNumEntries = static_cast<WORD>(entries.size());
    std::memcpy(&block[offsetof(LOGPALETTE, palPalEntry)], entries.data(), entries.size_bytes());
    return Palette(CreatePalette(palette));
}

void showMessageBox(const char* title, const char* text, bool isError) {
    MessageBoxA(nullptr, text, title, MB_OK | (isError ? MB_ICONERROR : MB_ICONINFORMATION));
}

std::optional<std::string> askForPngFileName() {
    char name[MAX_PATH] = "";
    OPENFILENAMEA dialog{.lStructSize = sizeof dialog,
                         .lpstrFilter = "PNG Files (*.PNG)\0*.png\0All Files (*.*)\0*.*\0",
                         .lpstrFile = name,
                         .nMaxFile = sizeof name,
                         .Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                         .lpstrDefExt = "png"};
    return GetSaveFileNameA(&dialog) ? std::optional<std::string>(name) : std::nullopt;
}

} // namespace pictures
