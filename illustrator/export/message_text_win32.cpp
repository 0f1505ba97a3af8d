// Messages from the module's resources: its message table if it has one, else its string table.
#include "common/module.h"
#include "illustrator/export/errors.h"

#include <windows.h>

namespace kolvex {

// Lets FormatMessageA fill in the argument for either source, using one buffer that is copied into
// the returned string. No text from both sources means no message.
std::optional<std::string> messageText(int message, const char* argument) {
    constexpr DWORD kCapacity = 1024;
    const auto id = static_cast<UINT>(message);
    char text[kCapacity];
    const auto address = reinterpret_cast<DWORD_PTR>(argument);
    // The argument fills two slots, so a pattern that also uses "%2" gets the same text instead of
    // reading beyond the array.
    DWORD_PTR arguments[] = {address, address};
    const auto formatFrom = [&](DWORD kind, const void* source) {
        return FormatMessageA(kind | FORMAT_MESSAGE_ARGUMENT_ARRAY, source, id, 0, text, kCapacity,
                              reinterpret_cast<va_list*>(arguments)) != 0;
    };
    if (formatFrom(FORMAT_MESSAGE_FROM_HMODULE, moduleInstance)) return text;

    char pattern[kCapacity];
    const bool hasPattern = LoadStringA(static_cast<HINSTANCE>(moduleInstance), id, pattern, kCapacity) != 0;
    if (hasPattern && formatFrom(FORMAT_MESSAGE_FROM_STRING, pattern)) return text;
    return std::nullopt;
}

} // namespace kolvex
