// Exports as BMP and PNG.
#include "pictures/bitmap_export.h"

#include "pictures/export_options.h"
#include "pictures/file_bytes.h"
#include "pictures/gdi_win32.h"
#include "pictures/png_writer.h"
#include "pictures/rendering.h"

namespace pictures {
namespace {

// Both drawing functions have the same signature, so the mode only picks which one is called. A
// width or height below kSmallestPicture is raised to it, each on its own: an asked size of 0 by
// 600 keeps its 600 and gets kSmallestPicture across.
Bitmap drawAsAsked(int selection, const PixOptions& options) {
    const auto draw = options.mode != 0 ? drawScopeToBitmap : drawDocumentToBitmap;
    return draw(selection, std::max(options.width, kSmallestPicture),
                std::max(options.height, kSmallestPicture));
}

// The string from pathOf lives until the end of the full expression, so its c_str() stays valid
// for the whole call. A bitmap that gives no DIB comes back as ERR_FAILED, and a file that cannot
// be written as ERR_CANNOT_WRITE.
int saveAsBmp(const char* path, int pathLength, const Bitmap& bitmap) {
    return pcSaveBitmap(pathOf(path, pathLength).c_str(), bitmap.get());
}

int saveAsPng(const std::string& path, const Bitmap& bitmap) {
    const std::optional<DibHeader> header = dibHeaderFor(bitmap.get(), false, false);
    if (!header) return ERR_FAILED;
    BitmapRows rows(bitmap.get(), *header);
    const PngOptions options{.fileName = path.c_str(), .colorType = PNG_COLOR_TYPE_RGB, .writeTime = 1};
    // The writer asks for rows by number through the lambda, which reads them from `rows`; `rows`,
    // the bitmap and `path`, whose characters the options point to, must therefore outlive this
    // call.
    writeDibAsPng({options, rows.lead(), [&](int number) { return rows.row(number); }});
    return OP_OK;
}

} // namespace

int exportFittedBmp(const char* path, int pathLength, int options, ObjectList* objects, int width,
                    int height) {
    return saveAsBmp(path, pathLength, drawFittedToBitmap(objects, options, width, height));
}

int exportPng(const char* path, int pathLength, int options, ObjectList*) {
    return guarded(int{ERR_FAILED}, [&]() -> int {
        // The check is handed the dialog, so it comes first: before the options are read, and
        // before the wait cursor appears.
        const int selection = batchOptionsCheck(options, pixOptionsDialog);
        const WaitCursor waiting;
        return saveAsPng(pathOf(path, pathLength), drawAsAsked(selection, readPixOptions()));
    });
}

} // namespace pictures

using namespace pictures;

int pcBmpExport(const char* path, int pathLength, int options, ObjectList* objects) {
    return guarded(int{ERR_FAILED}, [&] {
        return saveAsBmp(path, pathLength,
                         drawObjectsToBitmap(targetDC(), objects, objectsScreenRect(objects), options));
    });
}

// The object list is ignored: what is drawn follows from the selection that the check answers and
// from the mode in the options.
int pcBmpExportX(const char* path, int pathLength, int options, ObjectList*) {
    return guarded(int{ERR_FAILED}, [&] {
        const int selection = batchOptionsCheck(options, pixOptionsDialog);
        const PixOptions asked = readPixOptions();
        const WaitCursor waiting;
        const int status = saveAsBmp(path, pathLength, drawAsAsked(selection, asked));
        // A failed save takes precedence; the status read with the options counts only once the
        // file is written.
        return status != OP_OK ? status : asked.status;
    });
}
