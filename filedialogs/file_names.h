// What the dialogs do with names, patterns and summaries. None of it needs a window or the host.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace filedialogs {

struct FileType {
    std::string description;
    std::string patterns; // "*.igs;*.iges"
};

// The types as the common dialogs take them: each text ends with a zero byte, and one more ends the list.
std::string filterText(std::span<const FileType> types);

// When the only type has one short extension, turns its pattern to upper case and answers that extension.
// Else empty.
std::string takeDefaultExtension(std::span<FileType> types);

// The name itself if it ends with the extension of any of the patterns; else with that of the first, unless
// that holds a wildcard.
std::string withExtension(std::string_view name, std::string_view patterns);

// What to propose in place of a name that the dialog refused: "*" and its extension, or nothing.
std::string patternForName(std::string_view name);

// The second line of a document's summary.
std::string_view authorOf(std::string_view summary);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace filedialogs
