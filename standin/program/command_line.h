// The program's arguments.
#pragma once

#include "standin/orvane/view/controls.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct WindowSize {
    int width;
    int height;
};

struct CommandLine {
    std::vector<std::string> words; // the command, then its operands
    std::optional<standin::StandardView> view;
    std::optional<WindowSize> size;
    bool trace = false;
    bool help = false;
    std::string mistake; // empty when the options are well formed
};

// Options may stand anywhere before a "--".
CommandLine parseCommandLine(std::span<char* const> arguments);
