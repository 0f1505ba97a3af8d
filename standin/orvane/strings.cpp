// Copying and formatting of texts.
#include "common/host_memory.h"
#include "standin/orvane/console.h"

#include <cstdio>
#include <cstring>

namespace standin {

std::string formatTextV(const char* format, va_list arguments) {
    va_list measured;
    va_copy(measured, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measured);
    va_end(measured);
    if (length <= 0) return {};

    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::string formatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatTextV(format, arguments);
    va_end(arguments);
    return text;
}

} // namespace standin

char* hostMakeTextCopy(const char* text, int length) {
    if (!text || length < 0) length = 0;
    char* copy = allocateBlock<char>(length + 1);
    if (copy) hostMoveBytes(text, copy, length);
    return copy;
}

char* hostDupString(const char* text) {
    return text ? hostMakeTextCopy(text, static_cast<int>(std::strlen(text))) : nullptr;
}

void hostFreeString(char** text) { freeBlock(*text); }

int hostFormatStringV(char* buffer, const char* format, va_list arguments) {
    return std::vsprintf(buffer, format, arguments);
}

int hostFormatString(char* buffer, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = hostFormatStringV(buffer, format, arguments);
    va_end(arguments);
    return length;
}

char* hostFormatTemplate(const char* pattern, int length, int count, const char* const* texts,
                         const int* lengths) {
    std::string result;
    for (int i = 0; i < length; ++i) {
        const int index = pattern[i] == '^' && i + 1 < length ? pattern[i + 1] - '0' : -1;
        if (index < 0 || index > 9) {
            result += pattern[i];
            continue;
        }
        if (index < count && texts[index])
            result.append(texts[index], static_cast<std::size_t>(lengths[index]));
        ++i;
    }
    return hostMakeTextCopy(result.data(), static_cast<int>(result.size()));
}
