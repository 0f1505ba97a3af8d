// Building filters and default extensions from file types, matching names to patterns, and reading authors.
#include "filedialogs/file_names.h"

#include <algorithm>

namespace filedialogs {
namespace {

constexpr std::size_t kLongestDefaultPattern = 6; // "*." and four characters

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Takes what comes before the separator off the text, and the separator with it.
std::string_view takeUpTo(std::string_view& text, char separator) {
    const std::string_view taken = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(text.size(), taken.size() + 1));
    return taken;
}

// Takes the first pattern off the list, and answers it from its first dot on.
std::string_view takeExtension(std::string_view& patterns) {
    const std::string_view pattern = takeUpTo(patterns, ';');
    return pattern.substr(std::min(pattern.size(), pattern.find('.')));
}

bool hasExtension(std::string_view name, std::string_view extension) {
    return !extension.empty() && name.size() >= extension.size() &&
           equalsIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, upperCase, upperCase);
}

std::string filterText(std::span<const FileType> types) {
    std::string text;
    for (const FileType& type : types) text += type.description + '\0' + type.patterns + '\0';
    return text + '\0';
}

std::string takeDefaultExtension(std::span<FileType> types) {
    if (types.size() != 1) return {};
    std::string& pattern = types[0].patterns;
    if (!pattern.starts_with("*.") || pattern.size() > kLongestDefaultPattern || pattern[2] == '*') return {};
    std::ranges::transform(pattern, pattern.begin(), upperCase);
    return pattern.substr(2);
}

std::string withExtension(std::string_view name, std::string_view patterns) {
    for (std::string_view rest = patterns; !rest.empty();)
        if (hasExtension(name, takeExtension(rest))) return std::string(name);
    const std::string_view first = takeExtension(patterns);
    return std::string(name).append(first.find_first_of("*?") == std::string_view::npos ? first : "");
}

std::string patternForName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string("*").append(name.substr(dot));
}

std::string_view authorOf(std::string_view summary) {
    takeUpTo(summary, '\n');
    return takeUpTo(summary, '\n');
}

} // namespace filedialogs
