// Turns a DIB into the rows and the palette that a PNG file wants.
#include "common/host_memory.h"
#include "pictures/png_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace pictures {
namespace {

// Writes a device-independent bitmap as a PNG. writeDibAsPng checks the header, then the depth
// against the colour type asked for, and only then picks a path: gray rows pass through unchanged,
// palette images get their colour table reordered, and RGB images are converted row by row into
// one shared buffer. The three paths meet in writeRows, which turns the picture over, since the
// source counts its rows from the bottom.
constexpr std::uint32_t kVersion4HeaderSize = 108;
constexpr int kRgbBits = 24;

using Masks = std::array<std::uint32_t, 3>; // red, green, blue

template <class T>
T valueAt(const std::uint8_t* bytes) {
    return ByteReader({bytes, sizeof(T)}).read<T>();
}

bool checkHeader(const PngDibRequest& request) {
    // The size is read alone first, because the old core header is shorter than a DibHeader and
    // must be turned away before a whole one is read.
    const auto size = valueAt<std::uint32_t>(request.dib);
    if (size == kCoreHeaderSize) return pngFailure("DIB has BITMAPCOREHEADER.\n\rUnsupported DIB type.");
    if (size != kInfoHeaderSize && size != kVersion4HeaderSize)
        return pngFailure("Invalid DIB BITMAPINFOHEADER");
    if (const auto header = valueAt<DibHeader>(request.dib); header.isRunLength())
        return pngFailure("DIB Compression Type: %d, not supported.", header.compression);
    if (request.transparencyCount < 0 || request.transparencyCount > PNG_MAX_PALETTE_LENGTH)
        return pngFailure("Illegal # of transparent entries in palette: %d.", request.transparencyCount);
    return true;
}

// Judges the depth of the DIB, not of the PNG: 32 bits pass for RGB because writeAsRgb later
// brings each sample to 8.
bool checkDepth(int bitCount, int colorType) {
    const auto among = [&](std::initializer_list<int> depths) {
        return std::ranges::count(depths, bitCount) > 0 ||
               pngFailure("Bit depth of %d is invalid\nfor color type %d.", bitCount, colorType);
    };
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:    return among({1, 2, 4, 8, 16});
    case PNG_COLOR_TYPE_PALETTE: return among({1, 2, 4, 8});
    case PNG_COLOR_TYPE_RGB:     return among({16, 24, 32});
    default:                     return pngFailure("Invalid color type: %d", colorType);
    }
}

bool writeRows(PngWriteRequest& png, const RowSource& fromBottom) {
    // For a height of 100, PNG row 0 is source row 99. The function refers to the parameters here,
    // so the request has to be written before this returns.
    png.rowPointers = [&](int y) { return fromBottom(png.height - 1 - y); };
    return writePngRequest(png);
}

bool writeWithPalette(PngWriteRequest& png, const PngDibRequest& request, const DibHeader& header) {
    const std::uint32_t mostColors = 1u << header.bitCount;
    if (header.colorsUsed > mostColors)
        return pngFailure("Invalid biClrUsed field value: %d", header.colorsUsed);
    std::vector<png_color> palette(header.colorCount());
    const std::uint8_t* entry = request.dib + header.size;
    for (png_color& color : palette) {
        color = {entry[2], entry[1], entry[0]};
        entry += kColorEntrySize;
    }
    // The request keeps a bare pointer, so the vector must outlive writeRows.
    png.palette = palette.data();
    png.paletteCount = static_cast<int>(palette.size());
    return writeRows(png, request.bits);
}

// The bits of a pixel under a mask, moved to the top of a byte. A wider field keeps its top eight.
std::uint8_t component(std::uint32_t pixel, std::uint32_t mask) {
    // The green mask 0x03E0 has 22 zeros in front, so a full field moves to 0xF8000000 and comes
    // out as 0xF8. A mask of zero has 32, too far to shift, and is answered apart.
    return mask == 0 ? 0 : static_cast<std::uint8_t>((pixel & mask) << std::countl_zero(mask) >> 24);
}

Masks masksOf(const PngDibRequest& request, const DibHeader& header) {
    // The masks lie at the same offset, whether they follow the 40-byte header or are part of the
    // longer one.
    if (header.compression == DIB_BIT_FIELDS) return valueAt<Masks>(request.dib + kInfoHeaderSize);
    return header.bitCount == 16 ? Masks{0x7C00, 0x03E0, 0x001F} : Masks{0xFF0000, 0x00FF00, 0x0000FF};
}

void swapRedAndBlue(const std::uint8_t* source, std::uint8_t* rgb, int width) {
    for (int x = 0; x < width; ++x, source += 3, rgb += 3) {
        rgb[0] = source[2];
        rgb[1] = source[1];
        rgb[2] = source[0];
    }
}

template <class Pixel>
void unpackPixels(const std::uint8_t* source, std::uint8_t* rgb, int width, const Masks& masks) {
    for (int x = 0; x < width; ++x, source += sizeof(Pixel))
        for (const std::uint32_t mask : masks) *rgb++ = component(valueAt<Pixel>(source), mask);
}

void convertRow(const DibHeader& header, const Masks& masks, const std::uint8_t* source, std::uint8_t* rgb) {
    switch (header.bitCount) {
    case 16: return unpackPixels<std::uint16_t>(source, rgb, header.width, masks);
    case 32: return unpackPixels<std::uint32_t>(source, rgb, header.width, masks);
    default: return swapRedAndBlue(source, rgb, header.width);
    }
}

bool writeAsRgb(PngWriteRequest& png, const PngDibRequest& request, const DibHeader& header) {
    if (header.compression != DIB_PLAIN &&
        (header.compression != DIB_BIT_FIELDS || header.bitCount == kRgbBits))
        return pngFailure("Invalid DIB Compression Type: %d.", header.compression);
    // Held in 64 bits and compared before the cast, so that a size beyond an int ends in the
    // message below.
    const std::uint64_t size = rowStride(kRgbBits, header.width);
    const HostBlock<std::uint8_t[]> rgb(size <= std::numeric_limits<int>::max()
                                            ? allocateBlock<std::uint8_t>(static_cast<int>(size))
                                            : nullptr);
    if (!rgb) return pngFailure("Couldn't allocate enough memory");

    const Masks masks = masksOf(request, header);
    // The request came with the DIB's 16, 24 or 32 bits a pixel; PNG counts the bits of a sample.
    png.bitDepth = 8;
    return writeRows(png, [&](int row) {
        // Each call overwrites the same buffer, so a row must be used up before the next is asked
        // for. A null source is passed on and makes the writer fail.
        const std::uint8_t* source = request.bits(row);
        if (source) convertRow(header, masks, source, rgb.get());
        return source ? rgb.get() : nullptr;
    });
}

} // namespace

bool writeDibAsPng(const PngDibRequest& request) {
    if (!checkHeader(request)) return false;
    const auto header = valueAt<DibHeader>(request.dib);
    if (!checkDepth(header.bitCount, request.colorType)) return false;

    PngWriteRequest png{PngOptions(request), header.width, header.height, header.bitCount};
    if (png.width <= 0 || png.height <= 0) return writePngRequest(png); // which says so
    switch (request.colorType) {
    case PNG_COLOR_TYPE_RGB:     return writeAsRgb(png, request, header);
    case PNG_COLOR_TYPE_PALETTE: return writeWithPalette(png, request, header);
    default:                     return writeRows(png, request.bits);
    }
}

} // namespace pictures
