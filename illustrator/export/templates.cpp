// Copying sections, and what their placeholders stand for.
#include "illustrator/export/templates.h"

#include "illustrator/export/errors.h"
#include "illustrator/export/objects.h"
#include "illustrator/export/paths.h"

namespace kolvex {
namespace {

// Copies a section of the settings to the output, replacing each name between the marks. Variables
// are looked up first, then a few built-in names that write the layer's objects or the fonts.
// Those for fonts copy a further section once per font, so copySection can call itself through
// them. Settings, variables, used fonts and the current layer must be in place beforehand.
constexpr std::string_view kOpening = "<:", kClosing = ":>";
constexpr std::size_t kMaxPlaceholderLength = 31;

// A layer can be read without those before it, so it relies on no style of theirs.
void writeLayerData(ExportContext& context) {
    const std::vector<ObjectHeader*>& objects = context.objectsByLayer[context.currentLayer];
    context.written = {};
    context.isCollecting = context.options.chain;
    // Written directly and not noted in `written`, so the first object still writes its own
    // colours.
    if (!objects.empty()) context.writeText("0 A\n1 Ap\n0 O\n1 1 1 Xa\n0 R\n0 0 0 XA\n");
    for (ObjectHeader* object : objects) writeObject(context, object);
    // Paths collected from the layer follow whatever its objects wrote directly, and still belong
    // to this layer.
    flushCollected(context);
}

// One name on each line of a continued comment.
void writeFontList(ExportContext& context) {
    std::string_view separator;
    for (const std::string& font : context.usedFonts) {
        // The separator is empty for the first font only: fonts A and B give "A", then "%%+ B" on
        // the next line.
        context.writeText(std::exchange(separator, "\n%%+ "));
        context.writeText(font);
    }
}

void copyForEachFont(ExportContext& context, std::string_view section) {
    // A font section that asks for a font section would copy itself without end. One flag serves
    // both sections, so neither can contain the other.
    if (context.isCopyingFontSection) raiseExportError(MESSAGE_BAD_SETTINGS);
    const ScopedValue copying(context.isCopyingFontSection, true);
    for (const std::string& font : context.usedFonts) {
        context.variables["FontName"] = font;
        copySection(context, section);
    }
}

// An unknown name stands for nothing.
void replacePlaceholder(ExportContext& context, std::string_view name) {
    // Checked first, because such a name has been removed from the variables and would otherwise
    // stand for nothing.
    if (context.unwritableVariables.contains(name)) raiseExportError(MESSAGE_NUMBER_OUT_OF_RANGE);
    if (const auto variable = context.variables.find(name); variable != context.variables.end())
        context.writeText(variable->second);
    else if (name == "LayerData")
        writeLayerData(context);
    else if (name == "FontList")
        writeFontList(context);
    else if (name == "IncludeFont")
        copyForEachFont(context, "[IncludeFont]");
    else if (name == "FontEncoding")
        copyForEachFont(context, "[FontEncoding]");
}

void expandLine(ExportContext& context, std::string_view line) {
    for (std::size_t opening; (opening = line.find(kOpening)) != std::string_view::npos;) {
        context.writeText(line.substr(0, opening));
        line.remove_prefix(opening + kOpening.size());
        const std::size_t nameLength = line.find(kClosing); // beyond any limit when it is not closed
        // A name of 31 characters passes and one of 32 stops the export, as does a missing closing
        // mark.
        if (nameLength > kMaxPlaceholderLength) raiseExportError(MESSAGE_BAD_SETTINGS);
        replacePlaceholder(context, line.substr(0, nameLength));
        // The scan goes on behind the closing mark, so replaced text is not searched again. With
        // iXMin at 10, "a<:iXMin:>b" becomes "a10b".
        line.remove_prefix(nameLength + kClosing.size());
    }
    context.writeText(line);
}

} // namespace

void copySection(ExportContext& context, std::string_view name) {
    for (const std::string_view line : context.settings.linesOfSection(name)) expandLine(context, line);
}

} // namespace kolvex
