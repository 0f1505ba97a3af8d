// The DIB-section interface, for callers outside the module.
#include "common/drawing_dc_win32.h"
#include "pictures/bmp_file.h"
#include "pictures/file_bytes.h"
#include "pictures/gdi_win32.h"

#include <cstdlib>

namespace pictures {
namespace {

// Creates, loads, draws and stores DIB sections for callers that hold plain GDI handles. The
// functions that take a section's handle wrap it in Section, which asks GDI about it once and
// tests false for anything else. From that, Section::info builds a SectionInfo, the header with
// masks and colours behind it that GDI and the BMP writer expect. Above 8 bits, where a section
// has no colour table, kSpectrum stands in. New sections, palettes and info blocks pass to the
// caller.
constexpr int kMostColors = 256;

using Colors = std::array<RGBQUAD, kMostColors>;
using Masks = std::array<DWORD, 3>; // red, green, blue

constexpr RGBQUAD quad(int red, int green, int blue) {
    return {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
}

constexpr Colors kBlackAndWhite{quad(0, 0, 0), quad(255, 255, 255)};

constexpr Colors kSixteenColors{
    quad(0, 0, 0),       quad(0, 0, 128),   quad(0, 128, 0),   quad(0, 128, 128),
    quad(128, 0, 0),     quad(128, 0, 128), quad(128, 128, 0), quad(192, 192, 192),
    quad(128, 128, 128), quad(0, 0, 255),   quad(0, 255, 0),   quad(0, 255, 255),
    quad(255, 0, 0),     quad(255, 0, 255), quad(255, 255, 0), quad(255, 255, 255)};

// Eight reds by eight greens by four blues.
constexpr Colors kSpectrum = [] {
    Colors colors{};
    // The lowest three bits of the index choose red, the next three green and the top two blue.
    // Index 77 is 5 + 8 * 1 + 64 * 1, which gives red 160, green 32 and blue 64.
    for (int i = 0; i < kMostColors; ++i) colors[i] = quad(32 * (i % 8), 32 * (i / 8 % 8), 64 * (i / 64));
    return colors;
}();

// A BITMAPINFO with room for masks and then all colours.
struct SectionInfo {
    // The table must follow the header without a gap, since get casts the whole to a BITMAPINFO.
    BITMAPINFOHEADER header;
    std::uint8_t table[sizeof(Masks) + sizeof(Colors)];

    std::size_t masksSize() const { return header.biCompression == BI_BITFIELDS ? sizeof(Masks) : 0; }
    // The bytes of the header, the masks and that many colours.
    std::size_t sizeWith(std::size_t colorCount) const {
        return sizeof header + masksSize() + colorCount * sizeof(RGBQUAD);
    }
    const BITMAPINFO* get() const { return reinterpret_cast<const BITMAPINFO*>(this); }

    void setMasks(const Masks& masks) {
        header.biCompression = BI_BITFIELDS;
        std::memcpy(table, &masks, sizeof masks);
    }
    void setColors(const Colors& colors, DWORD used) {
        // The colours go behind the masks, if there are any. setMasks therefore has to come first:
        // it changes masksSize and would otherwise overwrite the first three colours.
        std::memcpy(table + masksSize(), &colors, sizeof colors);
        header.biClrUsed = used;
    }
};

SectionInfo infoForNewSection(int width, int height, int bitCount) {
    SectionInfo info{{sizeof info.header, width, height, 1, static_cast<WORD>(bitCount)}};
    // 24 bits need neither masks nor colours. Other depths also pass through unchanged and are
    // left to CreateDIBSection to judge.
    switch (bitCount) {
    case 1:  info.setColors(kBlackAndWhite, 0); break;
    case 4:  info.setColors(kSixteenColors, 16); break;
    case 8:  info.setColors(kSpectrum, kMostColors); break;
    case 16: info.setMasks({0x7C00, 0x03E0, 0x001F}); break;
    case 32: info.setMasks({0xFF0000, 0x00FF00, 0x0000FF}); break;
    }
    return info;
}

// What GDI tells of a section.
class Section {
public:
    explicit Section(HBITMAP handle) : handle(handle) {
        // For an ordinary bitmap GetObject fills in just the BITMAP part and returns its smaller
        // size, so comparing with the full size tells a section from other bitmaps.
        isSection = GetObjectType(handle) == OBJ_BITMAP && GetObjectA(handle, sizeof dib, &dib) == sizeof dib;
    }

    explicit operator bool() const { return isSection; }
    int width() const { return dib.dsBm.bmWidth; }
    int height() const { return dib.dsBm.bmHeight; }
    void* bits() const { return dib.dsBm.bmBits; }
    std::span<const std::uint8_t> rows() const {
        return {static_cast<const std::uint8_t*>(bits()),
                static_cast<std::size_t>(rowStride(depth(), width()) * height())};
    }

    DWORD colorCount() const { return depth() > 8 ? kMostColors : 1u << depth(); }

    Colors colors() const {
        if (depth() > 8) return kSpectrum;
        Colors table{};
        // GDI gives out the colour table just through a DC that has the section selected, hence
        // the temporary one.
        GetDIBColorTable(MemoryDC(nullptr, handle), 0, colorCount(), table.data());
        return table;
    }

    SectionInfo info() const {
        SectionInfo info{dib.dsBmih};
        if (info.masksSize() > 0) info.setMasks(std::to_array(dib.dsBitfields));
        info.setColors(colors(), colorCount());
        return info;
    }

private:
    int depth() const { return dib.dsBmih.biBitCount * dib.dsBmih.biPlanes; }

    HBITMAP handle;
    DIBSECTION dib{};
    bool isSection;
};

} // namespace
} // namespace pictures

using namespace pictures;

HBITMAP __stdcall DSCreateDIBSection(int width, int height, int bitCount) {
    const WindowDC screen(nullptr, nullptr);
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(screen, infoForNewSection(width, height, bitCount).get(),
                                             DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section) {
        char text[32];
        std::snprintf(text, sizeof text, "Error %d", static_cast<int>(GetLastError()));
        MessageBoxA(nullptr, text, "Error", MB_OK);
    }
    return section;
}

int __stdcall DSLoadDIBSectionFromBMPFile(const char* path, HBITMAP* section, HPALETTE* palette) {
    if (!section) return 0;
    *section = static_cast<HBITMAP>(
        LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    // When loading fails the section is null, Section rejects it, and the palette becomes null
    // too.
    if (palette) *palette = DSCreatePaletteForDIBSection(*section);
    return *section != nullptr;
}

int __stdcall DSDrawDIBSectionOnDC(HDC dc, HBITMAP handle, const RECT* destination) {
    const Section section(handle);
    if (!section) return 0;
    const bool hasPalette = GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE;
    const PaletteScope colors(dc, Palette(hasPalette ? DSCreatePaletteForDIBSection(handle) : nullptr), true);

    const auto [left, top, right, bottom] = *destination;
    // A raster display is drawn to from a memory DC. Other devices, such as printers, get the
    // pixels and their description directly.
    if (GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY)
        return StretchBlt(dc, left, top, right - left, bottom - top, MemoryDC(dc, handle), 0, 0,
                          section.width(), section.height(), SRCCOPY);
    const int rowsDrawn =
        StretchDIBits(dc, left, top, right - left, bottom - top, 0, 0, section.width(), section.height(),
                      section.bits(), section.info().get(), DIB_RGB_COLORS, SRCCOPY);
    return rowsDrawn != static_cast<int>(GDI_ERROR);
}

int __stdcall DSStoreDIBSectionInBMPFile(const char* path, HBITMAP handle) {
    const Section section(handle);
    if (!section) return 0;
    // GDI may still have drawing calls queued. The rows are read straight from memory below, so
    // these must be finished first.
    GdiFlush();
    const SectionInfo info = section.info();
    // The table in memory has room for 256 colours, but the file gets as many as the depth has: at
    // 4 bits, 40 + 16 * 4 = 104 bytes.
    return writeBmpFile(path, recordBytes(info).first(info.sizeWith(section.colorCount())), section.rows());
}

HPALETTE __stdcall DSCreatePaletteForDIBSection(HBITMAP handle) {
    const Section section(handle);
    if (!section) return nullptr;
    std::array<PALETTEENTRY, kMostColors> entries;
    std::ranges::transform(section.colors(), entries.begin(), [](const RGBQUAD& color) {
        return PALETTEENTRY{color.rgbRed, color.rgbGreen, color.rgbBlue};
    });
    // A section of 4 bits yields a palette of 16 entries. Releasing the handle passes ownership to
    // the caller.
    return guarded(nullptr,
                   [&] { return makePalette(std::span(entries).first(section.colorCount())).release(); });
}

BITMAPINFO* __stdcall DSGetBITMAPINFOForDIBSection(HBITMAP handle) {
    const Section section(handle);
    if (!section) return nullptr;
    const SectionInfo info = section.info();
    // The block has room for 256 colours at any depth. It comes from malloc and now belongs to the
    // caller.
    void* block = std::malloc(info.sizeWith(kMostColors));
    if (block) std::memcpy(block, &info, info.sizeWith(kMostColors));
    return static_cast<BITMAPINFO*>(block);
}

// Null for a handle that is no section. The pixels belong to the section and go when it is
// deleted.
void* __stdcall DSGetPointerToDIBSectionImageBits(HBITMAP handle) { return Section(handle).bits(); }
