// Calling a graphics filter.
#include "pictures/graphics_filter.h"

#include "pictures/classes.h"

#include <windows.h>

namespace pictures {
namespace {

// Has a filter library read a picture file and turns the metafile it hands back into a "meta"
// object. importThroughFilter finds the import entry, calls the preferences entry first where
// there is one, and then runs the import. The filled FilterPicture goes to objectFrom, which takes
// over its metafile handle.
constexpr int kImportOrdinal = 2;

using PreferencesEntry = void(WINAPI*)(void* instance, void* window, void* preferences, int flags);
using ImportEntry = std::int16_t(WINAPI*)(HDC printer, FilterFile* file, FilterPicture* picture,
                                          void* preferences);

template <class Entry>
Entry entryOf(HMODULE filter, const char* name) {
    // A library that did not load gives a null entry too, so the caller needs only one test.
    return filter ? reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(filter, name)))
                  : nullptr;
}

ObjectList* objectFrom(const FilterPicture& picture) {
    Metafile metafile(static_cast<HMETAFILE>(LongToHandle(picture.metafile)));
    if (!metafile) return nullptr;
    const PixelRect box{picture.left, picture.top, picture.right, picture.bottom};
    const double unitsPerInch = picture.unitsPerInch != 0 ? picture.unitsPerInch : 1;
    // Multiplying by 1.0 first makes the subtraction in double, where distant edges cannot
    // overflow. A box 2880 units wide at 1440 per inch gives 2 inches.
    const Size size{(1.0 * box.right - box.left) / unitsPerInch, (1.0 * box.bottom - box.top) / unitsPerInch};
    return makeMetaObject(std::move(metafile), box, size, {});
}

} // namespace

int importThroughFilter(const char* library, const char* fileName, ObjectList** result) {
    *result = nullptr;
    FilterFile file{};
    // The terminator needs a place too, so the longest name has 127 characters.
    if (std::strlen(fileName) >= sizeof file.name) return ERR_RANGE;
    std::strcpy(file.name, fileName);

    const HMODULE filter = LoadLibraryA(library);
    const auto importPicture = entryOf<ImportEntry>(filter, MAKEINTRESOURCEA(kImportOrdinal));
    if (!importPicture) return ERR_FAILED;
    if (const auto askPreferences = entryOf<PreferencesEntry>(filter, "GetFilterPref"))
        askPreferences(hostGetFilterWindowRef(), hostGetWindowHandle(kDocumentWindow), nullptr, 0);

    FilterPicture picture{};
    if (const int error = importPicture(nullptr, &file, &picture, nullptr); error != 0) return error;
    *result = objectFrom(picture);
    return *result ? OP_OK : ERR_FAILED;
}

} // namespace pictures
