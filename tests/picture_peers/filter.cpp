// A graphics filter. It knows the records by their offsets alone, as another maker's would.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include <windows.h>

namespace {

constexpr std::int16_t kUnknownFormat = 5301;
constexpr std::int16_t kNotPrepared = 5302;

bool prepared = false;

} // namespace

extern "C" void WINAPI GetFilterPref(void* instance, HWND window, void*, int) {
    prepared = instance && IsWindow(window);
}

// "square" is 200 by 100 units at 100 to the inch, black on the left, and sets no window extent. "nothing"
// succeeds without a picture.
extern "C" std::int16_t WINAPI importPicture(HDC, const char* file, char* picture, void*) {
    const std::string_view name = file + 10;
    if (!std::exchange(prepared, false)) return kNotPrepared;
    if (name != "square") return name == "nothing" ? 0 : kUnknownFormat;

    const HDC recorder = CreateMetaFileA(nullptr);
    PatBlt(recorder, 0, 0, 100, 100, BLACKNESS);
    const std::int32_t fields[] = {HandleToLong(CloseMetaFile(recorder)), 0, 0, 200, 100, 100};
    std::memcpy(picture, fields, 22);
    return 0;
}
