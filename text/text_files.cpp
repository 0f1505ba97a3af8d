// Importing a plain-text file into a text box and exporting a text's characters to one.
#include "text/text_files.h"

#include "common/files.h"
#include "host/document.h"
#include "host/drawing.h"
#include "host/text_editing.h"
#include "text/copying.h"
#include "text/editing.h"
#include "text/layout.h"
#include "text/restyling.h"
#include "text/text_tool.h"
#include "text/tokens.h"

#include <string>

namespace texts {

namespace {

enum ExportFlag : int { EXPORT_SELECTION = 1, EXPORT_LINES = 2 };

constexpr long kMaxImportSize = 0x8000;
constexpr std::size_t kBlockSize = 256;
constexpr int kWorkPerBlock = 32;

// Wide enough for a line of a letter, in inches.
constexpr double kImportBoxWidth = 7.0;
constexpr double kImportBoxHeight = 1.0;

void warnIfTooLarge(std::FILE* file) {
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);
    if (size <= kMaxImportSize) return;
    char limit[16];
    hostFormatString(limit, "%ld", kMaxImportSize);
    hostPostAlert(0, "WFile size greater than ^0, text partially imported.", limit);
}

// As much of the file as an import takes; none when it cannot be read.
std::optional<std::string> readStart(std::FILE* file) {
    std::string bytes(kMaxImportSize, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    if (std::ferror(file)) return std::nullopt;
    warnIfTooLarge(file);
    if (bytes.size() == kMaxImportSize && endsInLeadByte(bytes)) bytes.pop_back();
    return bytes;
}

// A block ends neither inside a paragraph break of two bytes nor inside a double-byte character.
std::string_view firstBlock(std::string_view bytes) {
    std::size_t end = 0;
    while (end < std::min(bytes.size(), kBlockSize))
        end +=
            std::max<std::size_t>(reflowBreakLength(bytes.substr(end)), characterEnd(bytes.substr(end), 0));
    return bytes.substr(0, end);
}

int ImportFile(TextObject& text, const std::string& path, int flags) {
    const File file(std::fopen(path.c_str(), "r"));
    if (!file) return OP_FAILED;
    const LongOperation busy;
    const std::optional<std::string> bytes = readStart(file.get());
    if (!bytes) return OP_FAILED;

    txSetInsFlags(flags & INSERT_REFLOW);
    const ScopeExit interactiveAgain([] { txSetInsFlags(INSERT_INTERACTIVE); });
    InsertionInParts whole(text, *bytes);
    for (std::string_view rest = *bytes; !rest.empty() && !hostPollUserBreak(kWorkPerBlock);) {
        const std::string_view block = firstBlock(rest);
        if (!InsertBytes(text, block)) {
            whole.finish();
            hostPostAlert(0, "WThe text cannot take the rest of the file, text partially imported.", nullptr);
            return OP_FAILED;
        }
        rest.remove_prefix(block.size());
        if (hostPollUserBreak(kWorkPerBlock)) break;
    }
    whole.finish();
    return OP_OK;
}

Vec3 viewCentre() {
    PixelPoint pixel{};
    hostGetViewRefPoint(kViewCentre, &pixel.x, &pixel.y, nullptr, nullptr);
    Vec3 point;
    hostMapPixelToWorld(pixel, point);
    return point;
}

int importIntoNewBox(const std::string& path, int flags, int& made) {
    NewTextBox box = newTextBox(viewCentre(), kImportBoxWidth, kImportBoxHeight);
    if (!box.list) return box.status;
    TextObject* text = &box.text();
    hostSetTextSelection(text, 0.0, 0.0);
    const int status = ImportFile(*text, path, flags);
    fitNaturalWidth(*text);
    hostFinishTextBox(text);
    made = 1;
    hostInsertObjectList(box.list.release());
    return status;
}

int ExportFile(TextObject& text, const std::string& path, int flags) {
    const Owned<TextObject> selection = flags & EXPORT_SELECTION ? copySelection(text) : nullptr;
    if ((flags & EXPORT_SELECTION) && !selection) {
        hostExecFormattedScript("(%s) aAlert",
                                hostTranslateText("You must select the text to export from the text tool."));
        return OP_OK;
    }
    const std::string chars = TextToString(selection ? *selection : text,
                                           flags & EXPORT_LINES ? LineEnds::Lines : LineEnds::Paragraphs);
    File file(std::fopen(path.c_str(), "w"));
    if (!file) return OP_FAILED;
    const bool whole = std::fwrite(chars.data(), 1, chars.size(), file.get()) == chars.size();
    return finishFile(std::move(file)) && whole ? OP_OK : OP_NOTHING;
}

template <class Action>
int withSelectedText(Action action) {
    ObjectHeader* object = membersOf(txGroupSel()).front();
    if (!object) return OP_NOTHING;
    TextObject* text = objectAs<TextObject>(object, kTextClassName);
    return text ? action(*text) : OP_FAILED;
}

} // namespace

int aTextImport(const char* path, int pathLength, int flags, int& made) {
    made = 0;
    const std::string name(viewOf(path, pathLength));
    if (!txGroupSel()) return importIntoNewBox(name, flags, made);
    return withSelectedText([&](TextObject& text) {
        hostInvalidateObject(&text, 0);
        return ImportFile(text, name, flags);
    });
}

int aTextExport(const char* path, int pathLength, int flags) {
    const std::string name(viewOf(path, pathLength));
    return withSelectedText([&](TextObject& text) { return ExportFile(text, name, flags); });
}

} // namespace texts
