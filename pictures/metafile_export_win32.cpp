// Exports as Windows and enhanced metafiles.
#include "common/checked_math.h"
#include "common/drawing_dc_win32.h"
#include "common/drawing_guards.h"
#include "host/alerts.h"
#include "host/document.h"
#include "host/files.h"
#include "pictures/export_options.h"
#include "pictures/file_bytes.h"
#include "pictures/gdi_win32.h"
#include "pictures/rendering.h"
#include "pictures/wmf_file.h"

namespace pictures {
namespace {

// The application's name and the picture's.
constexpr char kDescription[] = "QVLT\0MIRK2005\0";

MetafileFormat lastFormat = FORMAT_ENHANCED;

int savePlaceable(const std::string& path, const PixelRect& bounds, std::span<const std::uint8_t> bits) {
    const int unitsPerInch = hostRoundToInt(ROUND_NEAREST, hostGetDeviceResolution());
    return writePlaceableMetafile(path.c_str(), grownBy(bounds, 1), unitsPerInch, bits) ? OP_OK
                                                                                        : ERR_CANNOT_WRITE;
}

// The devices paint only as far as a Windows metafile's 16-bit numbers reach, so a picture that reaches
// farther is refused, with an alert, before anything is drawn: an enhanced one would be left blank beyond
// them, and the plain formats are converted from it.
bool isRefusedForSize(const PixelRect& frame) {
    if (fitsMetafile(frame)) return false;
    hostPostAlert(0, hostTranslateText("TA picture this large cannot be made into a metafile"), nullptr);
    return true;
}

// The objects alone

std::optional<Bytes> recordObjects(ObjectList* objects, const PixelRect& rect) {
    const std::string temporary = hostGetTempFilePath("ozt_____.tmp");
    const HDC recorder = startMetafile(temporary.c_str(), rect);
    if (!recorder) return std::nullopt;
    const ScopeExit removeFile([&] { hostDeleteFile(temporary.c_str()); });
    {
        const ViewFlagsScope outlinesOnly(hostGetViewFlags() | kViewSkipsDetail | kViewGreysMetafiles);
        drawObjectsOn(recorder, objects);
    }
    const Metafile recorded(CloseMetaFile(recorder));
    return recorded ? readFile(temporary.c_str()) : std::nullopt;
}

// The document

void sizeView(ViewRecord& view, PixelRect& wanted, int scale) {
    if (scale != 0) {
        for (int* length : {&view.origin.x, &view.origin.y, &view.rect.right, &view.rect.bottom})
            *length = truncateTo(1.0 * *length * scale);
    } else {
        view.rect.right = std::max(wanted.right, kSmallestPicture);
        view.rect.bottom = std::max(wanted.bottom, kSmallestPicture);
    }
    wanted = view.rect;
}

void traceLastError() {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                   text, sizeof text, nullptr);
    hostDebugPrint("%s", text);
}

Bytes enhancedBits(HENHMETAFILE picture) {
    Bytes bits(GetEnhMetaFileBits(picture, 0, nullptr));
    bits.resize(GetEnhMetaFileBits(picture, static_cast<UINT>(bits.size()), bits.data()));
    return bits;
}

Bytes windowsBits(HENHMETAFILE picture) {
    const WindowDC screen(nullptr, nullptr);
    Bytes bits(GetWinMetaFileBits(picture, 0, nullptr, MM_ANISOTROPIC, screen));
    bits.resize(
        GetWinMetaFileBits(picture, static_cast<UINT>(bits.size()), bits.data(), MM_ANISOTROPIC, screen));
    return bits;
}

// The picture's frame lies within the 16 bits of a Windows metafile's window, whatever the format, or it
// would not have been made. The devices paint no farther, so the placeable header's bounds, of what was
// drawn, are cut to 16 bits, and what is cut lies beyond the window.
int savePicture(const std::string& path, HENHMETAFILE picture, MetafileFormat format) {
    ENHMETAHEADER header{};
    if (!picture || GetEnhMetaFileHeader(picture, sizeof header, &header) == 0) return ERR_FAILED;
    const Bytes bits = format == FORMAT_ENHANCED ? enhancedBits(picture) : windowsBits(picture);
    if (bits.empty()) return ERR_FAILED;
    const RECTL& drawn = header.rclBounds;
    if (format == FORMAT_PLACEABLE)
        return savePlaceable(path, {drawn.left, drawn.top, drawn.right, drawn.bottom}, bits);
    return writeFile(path.c_str(), bits) ? OP_OK : ERR_CANNOT_WRITE;
}

} // namespace
} // namespace pictures

using namespace pictures;

int pcPavroExport(const char* path, int pathLength, int, ObjectList* objects) {
    return guarded(int{ERR_FAILED}, [&] {
        const PixelRect rect = objectsScreenRect(objects);
        if (isRefusedForSize(rect)) return int{ERR_FAILED};
        const std::optional<Bytes> bits = recordObjects(objects, rect);
        return bits ? savePlaceable(pathOf(path, pathLength), rect, *bits) : int{ERR_FAILED};
    });
}

HENHMETAFILE pcPavroCreateX(int flags, PixelRect& rect, int scale) {
    DocumentRecord* document = hostGetDocumentRecord();
    const HDC recorder = document ? CreateEnhMetaFileA(targetDC(), nullptr, nullptr, kDescription) : nullptr;
    if (!recorder) return nullptr;

    const HWND focus = GetFocus();
    ViewRecord view{};
    hostMapViewToDC(recorder, view);
    sizeView(view, rect, scale);
    if (isRefusedForSize(view.rect)) {
        DeleteEnhMetaFile(CloseEnhMetaFile(recorder));
        return nullptr;
    }
    drawDocumentOn(recorder, document, view, flags & kPictureOfSelection, true);
    const HENHMETAFILE picture = CloseEnhMetaFile(recorder);
    if (!picture) traceLastError();
    if (focus) SetFocus(focus);
    return picture;
}

int pcPavroExportX(const char* path, int pathLength, int options, ObjectList*) {
    return guarded(int{ERR_FAILED}, [&] {
        const int selection = batchOptionsCheck(options, pavroOptionsDialog);
        const MetafileOptions asked = readMetafileOptions(lastFormat);
        lastFormat = asked.format;
        const WaitCursor waiting;
        PixelRect rect{0, 0, asked.width, asked.height};
        const EnhancedMetafile picture(pcPavroCreateX(selection, rect, 0));
        const int status = savePicture(pathOf(path, pathLength), picture.get(), asked.format);
        return status != OP_OK ? status : asked.status;
    });
}
