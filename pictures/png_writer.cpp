// Checks a PNG request and drives libpng.
#include "pictures/png_writer.h"

#include "common/guards.h"
#include "pictures/device.h"

#include <bit>
#include <cstdarg>
#include <ctime>

namespace pictures {
namespace {

// Turns a request into a PNG file through libpng. writePngRequest validates the numbers, settles
// the file name and opens the file; writeToFile owns the libpng structures, and writeImage sets
// the jump target for errors and sends header, rows and end in that order. Rows are fetched one at
// a time through the request's function. Trouble inside libpng comes back as a text for
// writePngRequest to report.
constexpr int kDeepestSample = 16;

// The depths, all powers of two, that a colour type allows, as a mask; 0 for no colour type.
int allowedDepths(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:       return 1 | 2 | 4 | 8 | 16;
    case PNG_COLOR_TYPE_PALETTE:    return 1 | 2 | 4 | 8;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB_ALPHA:  return 8 | 16;
    default:                        return 0;
    }
}

bool checkRequest(const PngWriteRequest& request) {
    const int depth = request.bitDepth;
    if (request.width <= 0 || request.height <= 0)
        return pngFailure("Invalid PNG image dimension.\n \t\t\twidth: %d\nHeight: %d", request.width,
                          request.height);
    if (depth <= 0 || depth > kDeepestSample) return pngFailure("Invalid PNG bit depth.");
    if (allowedDepths(request.colorType) == 0)
        return pngFailure("Invalid PNG color type %d.", request.colorType);
    // Depths serve as bits of the mask, so 3 would match both 1 and 2; the single-bit test keeps
    // it out.
    if (!std::has_single_bit(static_cast<unsigned>(depth)) || !(depth & allowedDepths(request.colorType)))
        return pngFailure("Bit depth of %d is invalid\nfor color type %d", depth, request.colorType);
    if (request.paletteCount < 0 || request.paletteCount > PNG_MAX_PALETTE_LENGTH)
        return pngFailure("PNG error: Invalid number of colors in palette: %d", request.paletteCount);
    return true;
}

// libpng leaves these three by longjmp, so nothing in them may have a destructor.

void describeImage(png_structp png, png_infop info, const PngWriteRequest& request) {
    png_set_IHDR(png, info, request.width, request.height, request.bitDepth, request.colorType,
                 request.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The colour bit is missing from the gray types, which may not carry a palette; for RGB a
    // palette is only a suggestion to viewers.
    if (request.paletteCount > 0 && (request.colorType & PNG_COLOR_MASK_COLOR))
        png_set_PLTE(png, info, request.palette, request.paletteCount);
    if (request.gamma > 0) png_set_gAMA(png, info, request.gamma);
    if (request.textCount > 0) png_set_text(png, info, request.texts, request.textCount);
    if (request.writeTime) {
        png_time now;
        png_convert_from_time_t(&now, std::time(nullptr));
        png_set_tIME(png, info, &now);
    }
    if (request.transparentColor || (request.transparencyCount > 0 && request.transparency))
        png_set_tRNS(png, info, request.transparency, request.transparencyCount, request.transparentColor);
}

void writeRows(png_structp png, const PngWriteRequest& request) {
    // An interlaced image takes seven passes, and libpng wants every row in each, so the row
    // function is asked for the same row again and must answer alike.
    const int passes = request.interlace ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < request.height; ++y) {
            const png_const_bytep row = request.rowPointers(y);
            // png_error does not return: it jumps back to the setjmp in writeImage.
            if (!row) png_error(png, "A row is missing");
            png_write_row(png, row);
        }
    }
}

bool writeImage(png_structp png, png_infop info, std::FILE* file, const PngWriteRequest& request) {
    // Answers 0 at first; an error in a call below comes back here with another value. It has to
    // stand ahead of those calls, or the jump would have no valid target.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_write_status_fn(png, request.statusCallback);
    describeImage(png, info, request);
    png_write_info(png, info);
    writeRows(png, request);
    png_write_end(png, info);
    return true;
}

// Closes the file. Answers what went wrong, or null.
const char* writeToFile(File file, const PngWriteRequest& request) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return "Pnglib couldn't create a write structure";
    png_infop info = png_create_info_struct(png);
    // Stands before the test of info, so that the write structure is also freed when info is null.
    const ScopeExit destroy([&] { png_destroy_write_struct(&png, &info); });
    if (!info) return "Pnglib couldn't create an info structure.";
    // The file is given up only after the image is whole, and failing to finish it counts as a
    // failure too.
    const bool written = writeImage(png, info, file.get(), request) && finishFile(std::move(file));
    return written ? nullptr : "Pnglib error [from setjmp()].";
}

} // namespace

bool writePngRequest(const PngWriteRequest& request) {
    // Opening with "wb" empties an existing file, so bad requests are turned away first.
    if (!checkRequest(request)) return false;
    const std::optional<std::string> name = request.fileName ? request.fileName : askForPngFileName();
    if (!name) return false;
    File file(std::fopen(name->c_str(), "wb"));
    if (!file) return pngFailure("Couldn't create png file %s.", name->c_str());
    const char* trouble = writeToFile(std::move(file), request);
    return trouble ? pngFailure(trouble) : true;
}

void pngMessage(PngMessageKind kind, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // A longer text is cut to 511 characters and the terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    showMessageBox("Quenby file processor", text, kind == PNG_FAILURE);
}

} // namespace pictures
