// Messages where a module has no resources.
#include "illustrator/export/errors.h"

namespace kolvex {

// Picks the text by number from fixed strings and puts the argument in place of its mark.
std::optional<std::string> messageText(int message, const char* argument) {
    std::string text;
    switch (message) {
    case MESSAGE_INTERNAL_ERROR:      text = TEXT_INTERNAL_ERROR; break;
    case MESSAGE_CANNOT_OPEN:         text = TEXT_CANNOT_OPEN; break;
    case MESSAGE_BAD_SETTINGS:        text = TEXT_BAD_SETTINGS; break;
    case MESSAGE_NUMBER_OUT_OF_RANGE: text = TEXT_NUMBER_OUT_OF_RANGE; break;
    default:                          return std::nullopt;
    }
    // The argument is touched only when the mark is found, so it may be null for texts without
    // one.
    if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

} // namespace kolvex
