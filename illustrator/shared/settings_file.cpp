// Finding the settings file, splitting it into sections, and reading its font map.
#include "illustrator/shared/settings_file.h"

#include "common/files.h"
#include "illustrator/shared/platform.h"

#include <algorithm>

namespace illustrator {
namespace {

constexpr std::size_t kMaxLineLength = 511;
constexpr std::size_t kNowhere = std::string_view::npos;

// What text mode does on Windows, so that every build reads the same lines.
std::string withPlainLineEnds(std::string_view content) {
    std::string text;
    for (std::size_t i = 0; i < content.size(); ++i)
        if (!content.substr(i).starts_with("\r\n")) text += content[i];
    return text;
}

std::string_view takeLine(std::string_view& text) {
    std::string_view line = text.substr(0, kMaxLineLength);
    if (const std::size_t end = line.find('\n'); end != kNowhere) line = line.substr(0, end + 1);
    text.remove_prefix(line.size());
    return line;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    const auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(a, b, {}, folded, folded);
}

} // namespace

std::optional<std::string> iniFilePath(std::string_view modulePath) {
    const std::size_t dot = modulePath.find_last_of("./\\");
    if (dot == kNowhere || modulePath[dot] != '.') return std::nullopt;
    return std::string(modulePath.substr(0, dot)) + ".INI";
}

std::optional<std::string> iniFilePath() { return iniFilePath(moduleFileName()); }

SettingsFile::SettingsFile(std::string_view content) {
    const std::string text = withPlainLineEnds(content);
    for (std::string_view rest = text; !rest.empty();) {
        const std::string_view line = takeLine(rest);
        if (line.starts_with("+["))
            sections.push_back({std::string(line.substr(0, line.find('\n')).substr(1)), {}});
        else if (!sections.empty())
            sections.back().lines.emplace_back(line);
    }
}

std::optional<SettingsFile> SettingsFile::read(const std::string& path) {
    const std::optional<Bytes> content = readFile(path.c_str());
    if (!content) return std::nullopt;
    return SettingsFile(textOf(*content));
}

std::string SettingsFile::readIniSection(std::string_view name) const {
    std::string text;
    for (const Section& section : sections)
        if (equalsIgnoringCase(std::string_view(section.header).substr(0, name.size()), name))
            for (const std::string& line : section.lines) text += line;
    return text;
}

std::vector<std::string_view> SettingsFile::linesOfSection(std::string_view name) const {
    std::vector<std::string_view> lines;
    for (const Section& section : sections)
        if (equalsIgnoringCase(section.header, name))
            lines.insert(lines.end(), section.lines.begin(), section.lines.end());
    return lines;
}

std::string FontMap::lookUp(std::string_view name) const {
    auto entry = entries.find(name);
    if (entry == entries.end()) entry = entries.find("$DefaultFont");
    return entry != entries.end() ? entry->second : std::string(name);
}

FontMap loadFontMap(const SettingsFile& settings) {
    const std::string section = settings.readIniSection("[FontMap]");
    FontMap map;
    std::string_view rest = section;
    for (std::size_t end; (end = rest.find('\n')) != kNowhere; rest.remove_prefix(end + 1)) {
        const std::string_view line = rest.substr(0, end);
        if (const std::size_t equals = line.find('='); equals != kNowhere)
            map.entries[std::string(line.substr(0, equals))] = line.substr(equals + 1);
    }
    return map;
}

} // namespace illustrator
