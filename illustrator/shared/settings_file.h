// The settings file that lies beside a module. A line that begins with "+[" heads a section:
//
//     +[FontMap]
//     FontA=OutputFontA
//     $DefaultFont=OutputFontB
//     +[Prolog]
//     ...
//
// Section names are given with their brackets and compared without regard to case. A section may occur more
// than once; its parts are then read as one, in file order.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace illustrator {

// The module's path with ".INI" for its extension; none when its name has no extension.
std::optional<std::string> iniFilePath(std::string_view modulePath);
// The same for the module that this code is part of.
std::optional<std::string> iniFilePath();

class SettingsFile {
public:
    explicit SettingsFile(std::string_view content = {});

    // None when the file cannot be read.
    static std::optional<SettingsFile> read(const std::string& path);

    // The text under every header that begins with the name.
    std::string readIniSection(std::string_view name) const;

    // The lines under every header that is the name and nothing more. They keep their line ends, and one of
    // more than 511 characters comes as several. Valid as long as this object.
    std::vector<std::string_view> linesOfSection(std::string_view name) const;

private:
    struct Section {
        std::string header; // without the "+" and the line end
        std::vector<std::string> lines;
    };

    std::vector<Section> sections;
};

struct FontMap {
    std::map<std::string, std::string, std::less<>> entries;

    // The name's entry, else that of "$DefaultFont", else the name itself.
    std::string lookUp(std::string_view name) const;
};

// The lines "key=value" of the section [FontMap]. Nothing is trimmed, and a later key replaces an earlier.
FontMap loadFontMap(const SettingsFile& settings);

} // namespace illustrator
