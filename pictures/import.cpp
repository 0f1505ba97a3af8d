// The import of BMP and WMF files.
#include "pictures/import.h"

#include "common/checked_math.h"
#include "common/guards.h"
#include "pictures/bmp_file.h"
#include "pictures/classes.h"
#include "pictures/file_bytes.h"
#include "pictures/wmf_file.h"

namespace pictures {
namespace {

// Reads BMP and WMF files into picture objects and settles their size or place. A metafile goes
// through importMetafile and is centred on the next cascade point; a bitmap goes through
// loadBmpAsBitmap and gets its size from frameSizeFor. The cascade count is shared by all callers
// of nextCascadePoint and runs on until restartCascade.
constexpr PixelPoint kCascadeStep{5, 4};
constexpr double kMetresPerInch = 0.0254;

int picturesPlaced = 0;

Vec3 pointNearCentre(const PixelPoint& offset) {
    PixelPoint centre{};
    hostGetViewRefPoint(kViewCentre, &centre.x, &centre.y, nullptr, nullptr);
    Vec3 world;
    hostMapPixelToWorld({centre.x + offset.x, centre.y + offset.y}, world);
    return world;
}

LoadedBitmap refuse(const char* alert, const std::string& path) {
    hostPostAlert(0, alert, path.c_str());
    return {};
}

double resolutionFor(const LoadedBitmap& loaded, int flags, int resolution) {
    // The file's own resolution comes first unless the flag rules it out, then a positive
    // argument, then that of the device.
    if (loaded.pixelsPerInch > 0 && !(flags & kIgnoreFileResolution)) return loaded.pixelsPerInch;
    return resolution > 0 ? resolution : hostGetDeviceResolution();
}

ObjectList* importMetafile(const std::string& path, const Vec3& centre) {
    const std::optional<Bytes> file = readFile(path.c_str());
    const std::optional<WindowsMetafile> picture = file ? readWindowsMetafile(*file) : std::nullopt;
    Metafile metafile = picture ? metafileFromBits(picture->bits) : nullptr;
    // A metafile exists only if the picture was read, so picture->size is reached only when there
    // is one.
    return metafile ? makeMetaObject(std::move(metafile), {}, picture->size, centre) : nullptr;
}

} // namespace

Vec3 viewCentre() { return pointNearCentre({}); }

Vec3 nextCascadePoint() {
    // The count before the increment is used: the first picture lands on the centre, the third 10
    // pixels across and 8 down from it.
    const int steps = picturesPlaced++;
    return pointNearCentre({steps * kCascadeStep.x, steps * kCascadeStep.y});
}

void restartCascade() { picturesPlaced = 0; }

double viewScale() {
    double scale[2];
    hostGetViewScale(nullptr, scale);
    return scale[0];
}

Size frameSizeFor(int width, int height, double resolution) {
    // The inset is added on both sides in pixels, before the division. Without it, 300 pixels at
    // 100 per inch and a view scale of 2 would give 1.5.
    const auto inches = [&](double pixels) { return (pixels + 2 * kBitmapInset) / resolution / viewScale(); };
    return {inches(width), inches(height)};
}

LoadedBitmap loadBmpAsBitmap(HDC__* dc, const std::string& path) {
    const std::optional<Bytes> file = readFile(path.c_str());
    if (!file) return refuse("TCan't open file '^0'", path);
    // This first look at the header serves only to choose the alert; readBmpFile starts again from
    // the whole file.
    if (ByteReader reader(*file); !readDibHeader(reader))
        return refuse("T^0 is not a Legitimate DIB File!", path);

    const std::optional<Dib> dib = readBmpFile(*file);
    Bitmap bitmap = dib ? bitmapFromDib(*dib, dc) : nullptr;
    if (!bitmap) return refuse("TTCould not create bitmap!", path);
    const DibHeader header = dib->header();
    // Adding a half rounds to the nearest whole number: 3780 pixels per metre give 96.012, hence
    // 96. A file with 0 stays at 0, which means unknown.
    return {std::move(bitmap), header.width, header.rowCount(), header.bitCount,
            truncateTo(header.xPixelsPerMetre * kMetresPerInch + 0.5)};
}

} // namespace pictures

using namespace pictures;

// The cascade point is taken before the file is read, so an import that fails uses up a step as
// well.
int pcPavroImport(const char* path, int pathLength, int, ObjectList** result) {
    *result = guarded(nullptr, [&] { return importMetafile(pathOf(path, pathLength), nextCascadePoint()); });
    return *result ? OP_OK : ERR_FAILED;
}

int pcBmpImportWithRes(const char* path, int pathLength, int flags, int resolution, ObjectList** result) {
    *result = nullptr;
    return guarded(int{ERR_FAILED}, [&]() -> int {
        LoadedBitmap loaded = loadBmpAsBitmap(nullptr, pathOf(path, pathLength));
        // The user has already had an alert, so the answer is OP_OK with a null result.
        if (!loaded.bitmap) return OP_OK;
        const Size size = frameSizeFor(loaded.width, loaded.height, resolutionFor(loaded, flags, resolution));
        *result = makeBitmapObject(std::move(loaded.bitmap), size, loaded.bitCount);
        return *result ? OP_OK : ERR_FAILED;
    });
}

int pcBmpImport(const char* path, int pathLength, int, ObjectList** result) {
    // With the file's resolution ignored and 0 passed in, resolutionFor falls through to the
    // device's.
    return pcBmpImportWithRes(path, pathLength, kIgnoreFileResolution, 0, result);
}
