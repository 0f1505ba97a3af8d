// Bitmaps and metafiles as GDI objects, and the two questions to the user.
#include "common/drawing_dc_win32.h"
#include "pictures/gdi_win32.h"

#include <commdlg.h>

namespace pictures {
namespace {

// Turns packed DIBs, device bits and metafile bytes into GDI objects and back, and builds
// palettes. To read a bitmap, dibHeaderFor first settles the format; its header then sizes the
// block that fetchRows fills, in one go for dibFromBitmap or band by band for BitmapRows. New GDI
// objects leave in owning handles, and a failure shows as a null or empty result. The message box
// and the file dialog at the end share no state with the rest.
constexpr WORD kPaletteVersion = 0x300;

// Few enough to stay in the cache.
constexpr int kRowsPerBand = 16;

// Fills in the colour table of a packed DIB, and puts some of the bitmap's rows behind it.
bool fetchRows(HDC dc, HBITMAP bitmap, const DibHeader& header, int first, int count,
               std::span<std::uint8_t> block) {
    // GetDIBits takes the wanted format from the header in the block and writes the colour table
    // right behind it, so the header has to be in place before the call.
    std::memcpy(block.data(), &header, sizeof header);
    const int fetched = GetDIBits(dc, bitmap, first, count, &block[header.rowsOffset()],
                                  reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS);
    std::memcpy(block.data(), &header, sizeof header); // GDI may have changed the counts
    return fetched > 0;
}

struct MonochromeInfo {
    DibHeader header;
    RGBQUAD colors[2];
};

// The darker of the two colours becomes black. Left to GDI both might become the same, and the picture blank.
// A single colour is measured against middle gray.
MonochromeInfo inBlackAndWhite(const Dib& dib) {
    constexpr RGBQUAD kBlack{}, kGray{128, 128, 128}, kWhite{255, 255, 255};
    const auto brightness = [](const RGBQUAD& color) {
        return 3 * color.rgbRed + 6 * color.rgbGreen + color.rgbBlue;
    };
    ByteReader reader(dib.bytes());
    DibHeader header = reader.read<DibHeader>();
    const int first = brightness(reader.read<RGBQUAD>());
    const int second = brightness(header.colorCount() > 1 ? reader.read<RGBQUAD>() : kGray);
    header.colorsUsed = 2;
    const auto shade = [&](int own, int other) {
        // Brightness runs from 0 to 2550. Red and white, 765 and 2550, are compared with each
        // other and become black and white. Two colours of equal brightness are both held against
        // gray, 1280, so two equal reds both become black.
        return own < (own != other ? other : brightness(kGray)) ? kBlack : kWhite;
    };
    return {header, {shade(first, second), shade(second, first)}};
}

} // namespace

void BitmapDeleter::operator()(BitmapHandle bitmap) const { DeleteObject(bitmap); }
void MetafileDeleter::operator()(MetafileHandle metafile) const { DeleteMetaFile(metafile); }

Bitmap makeBitmap(HDC like, int width, int height, bool monochrome) {
    // CreateBitmap answers a zero size with a bitmap of one pixel, so such sizes are turned away
    // first.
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
    const MonochromeInfo monochrome = header.bitCount == 1 ? inBlackAndWhite(dib) : MonochromeInfo{};
    const auto* info = header.bitCount == 1 ? reinterpret_cast<const BITMAPINFO*>(&monochrome) : infoOf(dib);
    // The row count is positive even for a top-down DIB, whose height is negative. A bitmap that
    // could not be filled is deleted on return.
    const bool filled = bitmap && SetDIBits(dc, bitmap.get(), 0, header.rowCount(), dib.rows().data(), info,
                                            DIB_RGB_COLORS) > 0;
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

std::optional<DibHeader> dibHeaderFor(HBITMAP bitmap, bool monochrome, bool forPrint) {
    const BITMAP source = describeBitmap(bitmap);
    DibHeader header{.width = source.bmWidth, .height = source.bmHeight};
    header.bitCount = monochrome ? 1 : static_cast<std::uint16_t>(source.bmBitsPixel * source.bmPlanes);
    // Pixels of 32 bits are stored in 24, and for printing so are those of 16. Otherwise 16 bits
    // stay as they are and need masks, which the next line asks for.
    if (header.bitCount == 32 || (header.bitCount == 16 && forPrint)) header.bitCount = 24;
    if (header.bitCount == 16) header.compression = DIB_BIT_FIELDS;
    std::optional<DibHeader> completed = dibInfo(header);
    // dibInfo has put the full count here. With 0, colorCount still gives 256 for 8 bits, so
    // rowsOffset does not move.
    if (completed) completed->colorsUsed = 0; // all that the depth has
    return completed;
}

std::optional<Dib> dibFromBitmap(BitmapHandle bitmap, bool monochrome, bool forPrint) {
    const std::optional<DibHeader> header = dibHeaderFor(bitmap, monochrome, forPrint);
    if (!header) return std::nullopt;
    Dib dib(*header);
    if (!fetchRows(getDrawingDC(), bitmap, *header, 0, header->height, dib.bytes())) return std::nullopt;
    return dib;
}

// The image size divided by the height is the stride of one row, so the height must be positive.
// The block holds one band, or the whole picture when that has fewer than 16 rows.
BitmapRows::BitmapRows(HBITMAP bitmap, const DibHeader& header)
    : bitmap(bitmap), header(header),
      block(header.rowsOffset() + header.imageSize / header.height * std::min(kRowsPerBand, header.height)) {
    fetchBand(0); // for the colour table
}

bool BitmapRows::fetchBand(int first) {
    const bool fetched =
        fetchRows(dc, bitmap, header, first, std::min(kRowsPerBand, header.height - first), block);
    // After a failure the block may hold a mixture. No band starts at -1, so the next call of row
    // fetches again.
    firstRow = fetched ? first : -1;
    return fetched;
}

// The number runs from 0 to height - 1. Row 37 lies in the band that starts at 32, five rows in.
// The pointer is good until a row of another band is asked for.
const std::uint8_t* BitmapRows::row(int number) {
    const int first = number - number % kRowsPerBand;
    if (first != firstRow && !fetchBand(first)) return nullptr;
    return &block[header.rowsOffset() + header.imageSize / header.height * (number - first)];
}

Metafile metafileFromBits(std::span<const std::uint8_t> bits) {
    return Metafile(SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data()));
}

Metafile copyMetafile(MetafileHandle metafile) { return Metafile(CopyMetaFileA(metafile, nullptr)); }

Bytes metafileBits(MetafileHandle metafile) {
    Bytes bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    // The first call gave the size and this one copies. A return of 0 leaves the result empty.
    bits.resize(GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data()));
    return bits;
}

Palette makePalette(std::span<const PALETTEENTRY> entries) {
    if (entries.empty()) return nullptr;
    Bytes block(sizeof(LOGPALETTE) + entries.size_bytes());
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = kPaletteVersion;
    palette->palNumEntries = static_cast<WORD>(entries.size());
    // LOGPALETTE already contains one entry, so the entries start inside it, at palPalEntry, and
    // not behind it.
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
    // Cancelling and a failure of the dialog look the same to the caller.
    return GetSaveFileNameA(&dialog) ? std::optional<std::string>(name) : std::nullopt;
}

} // namespace pictures
