// Reading the program's arguments.
#include "standin/program/command_line.h"

#include <charconv>
#include <utility>

namespace {

// The whole text must be the number: for "12px" the parse stops at "p", short of the end, and is
// refused. Overflow is reported through error.
std::optional<int> parseExtent(std::string_view text) {
    int pixels = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pixels);
    const bool whole = error == std::errc{} && end == text.data() + text.size();
    return whole && pixels > 0 && pixels <= standin::kMaxViewSize ? std::optional(pixels) : std::nullopt;
}

// Splits at the first "x", so "800x600x2" leaves "600x2" as the height, which parseExtent refuses.
std::optional<WindowSize> parseSize(std::string_view text) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const std::optional<int> width = parseExtent(text.substr(0, cross));
    const std::optional<int> height = parseExtent(text.substr(cross + 1));
    return width && height ? std::optional(WindowSize{*width, *height}) : std::nullopt;
}

} // namespace

// Reads from the front and stops at the first mistake, keeping what was set before it. A repeated
// option overwrites the earlier one. A program name left in the span would become a word.
CommandLine parseCommandLine(std::span<char* const> arguments) {
    CommandLine line;
    // The exchange moves the span on and yields the old one, whose front is the argument taken.
    // The check matters for an option that comes last without its value, as front on an empty span
    // is undefined.
    const auto next = [&]() -> std::string_view {
        return arguments.empty() ? "" : std::exchange(arguments, arguments.subspan(1)).front();
    };
    while (!arguments.empty() && line.mistake.empty()) {
        const std::string_view argument = next();
        // What follows is taken as words, even "--trace".
        if (argument == "--") {
            while (!arguments.empty()) line.words.emplace_back(next());
        } else if (argument == "--trace") {
            line.trace = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--view") {
            line.view = standin::standardViewNamed(next());
            if (!line.view) line.mistake = "--view takes top, front, right or iso";
        } else if (argument == "--size") {
            line.size = parseSize(next());
            if (!line.size)
                line.mistake = "--size takes WxH, each from 1 to " + std::to_string(standin::kMaxViewSize);
        } else if (argument.size() > 1 && argument.starts_with('-')) {
            line.mistake = "unknown option " + std::string(argument);
        } else {
            // A lone "-" is a word too, but "-5" counts as an unknown option unless "--" precedes
            // it.
            line.words.emplace_back(argument);
        }
    }
    return line;
}
