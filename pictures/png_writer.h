// Writing PNG files with libpng. Whatever goes wrong is shown to the user in a message box.
#pragma once

#include "pictures/dib.h"

#include <functional>

#include <png.h>

namespace pictures {

// Gives a row by its number, so that no copy of the whole image is needed. The row stays valid until the next
// call; null fails the writing.
using RowSource = std::function<const std::uint8_t*(int row)>;

// What a PNG file may have beside its pixels.
struct PngOptions {
    const char* fileName = nullptr; // null asks the user
    int colorType = PNG_COLOR_TYPE_GRAY;
    int interlace = 0;
    double gamma = 0; // written when above 0
    int textCount = 0;
    const png_text* texts = nullptr;
    int writeTime = 0;
    const png_byte* transparency = nullptr;
    int transparencyCount = 0;
    const png_color_16* transparentColor = nullptr;
    png_write_status_ptr statusCallback = nullptr;
};

// The colour type is gray, RGB or palette, and must suit the DIB's depth.
struct PngDibRequest : PngOptions {
    const std::uint8_t* dib = nullptr; // the header and the colour table
    RowSource bits;                    // counted from the bottom
};

struct PngWriteRequest : PngOptions {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int paletteCount = 0;
    const png_color* palette = nullptr;
    RowSource rowPointers; // counted from the top
};

// True when the file was written. A failure of libpng leaves the part that was.
bool writeDibAsPng(const PngDibRequest& request);
bool writePngRequest(const PngWriteRequest& request);

enum PngMessageKind { PNG_INFORMATION = 0, PNG_FAILURE = 1 };

// printf, of at most 511 characters, into a message box.
[[gnu::format(printf, 2, 3)]] void pngMessage(PngMessageKind kind, const char* format, ...);

// Reports a failure, and answers false.
template <class... Arguments>
bool pngFailure(const char* format, Arguments... arguments) {
    if constexpr (sizeof...(arguments) == 0)
        pngMessage(PNG_FAILURE, "%s", format);
    else
        pngMessage(PNG_FAILURE, format, arguments...);
    return false;
}

} // namespace pictures
