// The state of one export, which every writer works on.
#pragma once

#include "host/document.h"
#include "illustrator/export/chains.h"
#include "illustrator/shared/settings_file.h"

#include <array>
#include <cstdio>
#include <set>

namespace kolvex {

struct Options {
    bool chain = false; // open paths of one pen are joined where they meet
    bool texts = false;
    bool annotations = false; // dimensions, balloons, tolerance frames and labels
};

// Pens are ordered by colour, then weight, then dash.
struct Pen {
    std::uint8_t color = 0;
    std::uint8_t weight = 0; // 0 to 7
    std::uint8_t dash = 0;

    auto operator<=>(const Pen&) const = default;
};

// What is in force in the file, and so need not be written again.
struct WrittenStyle {
    std::optional<int> strokeColor;
    std::optional<int> fillColor;
    std::optional<std::pair<int, int>> weightAndDash;
};

using CollectedPaths = std::map<Pen, ElementList>;
using Rgb = std::array<std::uint16_t, 3>;

struct LayerRecord {
    std::uint8_t index;
    std::string name; // escaped
    Rgb color;
    bool isVisible;
};

// A reader of the file takes reals as floats: a number that is not finite, or beyond the range of a float,
// cannot be written, and requireWritable raises MESSAGE_NUMBER_OUT_OF_RANGE for it. Other values pass.
bool isWritable(double number);
void requireWritable(double number);
inline void requireWritable(const auto&) {}
// The number that a reader takes a real for, once written with "%G".
double asWritten(double number);

struct ExportContext {
    ExportContext(Options options, std::FILE* output, ObjectList* objects)
        : options(options), output(output), objects(objects) {}

    // A failed write shows when the file is closed.
    void writeBytes(const char* bytes, std::size_t count);
    void writeText(std::string_view text);
    // For a line of numbers and operators. Names and texts may be of any length, and go through writeText.
    // A real that the file cannot hold stops the export (requireWritable).
    template <class... Values>
    void writeFormatted(const char* format, Values... values) {
        (requireWritable(values), ...);
        writeLine(format, values...);
    }

    Options options;
    std::FILE* output;
    ObjectList* objects;

    const DocumentRecord* document = nullptr;
    double baseScale = 0; // points per drawing unit
    double scale = 0;     // the same, times the drawing scale

    Pen pen;
    WrittenStyle written;
    bool isCollecting = false; // paths go to `collectedPaths`, not to the file
    bool isInside = false;     // within a composite object whose pen overrides those of its parts
    CollectedPaths collectedPaths;

    illustrator::SettingsFile settings;
    illustrator::FontMap fontMap;
    std::map<std::string, std::string, std::less<>> variables; // the values of placeholders
    // Placeholders whose number the file cannot hold: the export stops only where one of them is written.
    std::set<std::string, std::less<>> unwritableVariables;
    std::set<std::string> usedFonts;
    bool isCopyingFontSection = false;

    std::vector<LayerRecord> layers; // in the order in which they are met
    std::map<int, std::vector<ObjectHeader*>> objectsByLayer;
    int currentLayer = 0;

private:
    [[gnu::format(printf, 2, 3)]] void writeLine(const char* format, ...);
};

// The bytes as they can stand between the parentheses of a PostScript string.
std::string escapeName(std::string_view text);

} // namespace kolvex
