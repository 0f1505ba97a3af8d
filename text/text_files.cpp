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

#include <optional>
#include <string>
#include <utility>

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

// What an import of bytes into a text did: its status, and whether any of the bytes went in.
struct Imported {
    int status;
    bool tookAny;
};

// Inserts the bytes in blocks, asking between them whether the user breaks off, which keeps what went in.
Imported insertInBlocks(TextObject& text, std::string_view bytes, int flags) {
    const LongOperation busy;
    txSetInsFlags(flags & INSERT_REFLOW);
    const ScopeExit interactiveAgain([] { txSetInsFlags(INSERT_INTERACTIVE); });
    InsertionInParts whole(text, bytes);
    bool tookAny = false;
    for (std::string_view rest = bytes; !rest.empty() && !hostPollUserBreak(kWorkPerBlock);) {
        const std::string_view block = firstBlock(rest);
        const Insertion inserted = InsertBytes(text, block);
        if (inserted == Insertion::Refused) {
            whole.finish();
            hostPostAlert(0, "WThe text cannot take the rest of the file, text partially imported.", nullptr);
            return {OP_FAILED, tookAny};
        }
        rest.remove_prefix(block.size());
        tookAny = tookAny || inserted == Insertion::Made;
        if (hostPollUserBreak(kWorkPerBlock)) break;
    }
    whole.finish();
    return {OP_OK, tookAny};
}

std::optional<std::string> readFileStart(const std::string& path) {
    const File file(std::fopen(path.c_str(), "r"));
    if (!file) return std::nullopt;
    return readStart(file.get());
}

int ImportFile(TextObject& text, const std::string& path, int flags) {
    const std::optional<std::string> bytes = readFileStart(path);
    return bytes ? insertInBlocks(text, *bytes, flags).status : OP_FAILED;
}

// The file read for an import into a selected text, while the host passes the import on to the text.
struct ImportUnderWay {
    std::string_view bytes;
    int flags;
    int status = OP_NOTHING; // until a text takes it
};
ImportUnderWay* importUnderWay = nullptr;

// An import into a selected text is a change of that text, which goes through the host as typing does: the
// host keeps the text for undo, passes the change on to what stands in the text's place where undo or redo
// put a copy there, and passes it to no text where that is out of the drawing. The host passes on an empty
// insertion, which the text answers by taking the file (takeImport). A text that takes only part of the file
// has changed, and answers so, so that the host keeps it for undo; the import then fails. One that takes
// nothing is as it was, and answers so, so that the host lets go of what it kept and no step is left.
int importIntoText(TextObject& text, const std::string& path, int flags) {
    const std::optional<std::string> bytes = readFileStart(path);
    if (!bytes) return OP_FAILED;
    if (bytes->empty()) return OP_OK; // no change, and so no step for undo
    ImportUnderWay import{.bytes = *bytes, .flags = flags};
    importUnderWay = &import;
    const ScopeExit ended([] { importUnderWay = nullptr; });
    hostInvalidateObject(&text, 0);
    // -1 where the text is out of the drawing, where no text took the file, or where nothing went in.
    const int answer = hostInsertText(&text, "", 0);
    return answer == 0 || answer == -1 ? import.status : answer;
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
    return withSelectedText([&](TextObject& text) { return importIntoText(text, name, flags); });
}

std::optional<int> takeImport(TextObject& text) {
    if (!importUnderWay) return std::nullopt;
    ImportUnderWay& import = *std::exchange(importUnderWay, nullptr);
    const Imported imported = insertInBlocks(text, import.bytes, import.flags);
    import.status = imported.status;
    // One that took nothing is as it was, and answers as a text that the insertion is not for, so that the
    // host lets go of what it kept for undo.
    return imported.tookAny ? 0 : -1;
}

int aTextExport(const char* path, int pathLength, int flags) {
    const std::string name(viewOf(path, pathLength));
    return withSelectedText([&](TextObject& text) { return ExportFile(text, name, flags); });
}

} // namespace texts
