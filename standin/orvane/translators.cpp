// The registry of translators, and the commands that load, save, import and export.
#include "standin/orvane/translators.h"

#include "common/files.h"
#include "common/objects.h"
#include "host/shapes.h"
#include "host/view.h"
#include "standin/orvane/console.h"
#include "standin/orvane/document.h"
#include "standin/orvane/files.h"
#include "standin/orvane/script/interpreter.h"
#include "standin/orvane/streams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ranges>
#include <unordered_set>
#include <vector>

namespace standin {
namespace {

constexpr std::string_view kDrawingExtension = ".orv";
constexpr int kDefaultDecimals = 16;
constexpr int kEnhancedMetafile = 0;
constexpr int kPlaceableMetafile = 2;

// Extensions that a translator reads although its filter does not list them.
constexpr std::pair<std::string_view, std::string_view> kImportSynonyms[] = {
    {".iges", ".igs"}, {".eps", ".ai"}, {".pdf", ".ai"}};

std::vector<Translator> registry;

// What the running export has said of its failure.
std::string exportFailure;

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> fields(1);
    for (const char c : text) {
        if (c == separator)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string extensionOf(const std::string& path) {
    const std::size_t dot = path.find_last_of("./\\");
    return dot != std::string::npos && path[dot] == '.' ? lowerCase(path.substr(dot)) : "";
}

int addTranslator(TranslatorFilter filter, TranslatorHandler handler, int flags, ExportOptionsDialog dialog,
                  ExportNameFixup fixup) {
    const std::vector<std::string> fields = split(filter, ',');
    if (fields.size() != 4 || !fields[0].empty()) {
        hostReportInternalError("The translator filter \"%s\" is malformed.", filter);
        return ERR_SYNTAX;
    }
    const Translator added{fields[1], fields[2], fields[3], handler, flags, dialog, fixup};
    std::erase_if(registry, [&](const Translator& old) {
        return old.label == added.label && old.imports() == added.imports();
    });
    registry.push_back(added);
    return OP_OK;
}

Translator translatorFor(const std::string& path, bool imports) {
    std::string extension = extensionOf(path);
    for (const auto& [synonym, listed] : kImportSynonyms)
        if (imports && extension == synonym) extension = listed;
    for (const Translator& translator : registry)
        for (const std::string& pattern : split(translator.patterns, ';'))
            if (translator.imports() == imports && lowerCase(pattern) == '*' + extension) return translator;
    fail(ERR_UNDEFINED, path + ": no translator " + (imports ? "reads" : "writes") + " files of this type");
}

const Translator* findExportType(std::string_view label) {
    const auto found = std::ranges::find_if(registry, [&](const Translator& translator) {
        return !translator.imports() && translator.label == label;
    });
    return found == registry.end() ? nullptr : &*found;
}

Translator exportType(const std::string& label) {
    if (!findExportType(label)) fail(ERR_UNDEFINED, "no export type is called " + label);
    return *findExportType(label);
}

void requireFile(const std::string& path, const char* trouble) {
    if (!File(std::fopen(path.c_str(), "rb")))
        fail(ERR_FAILED, path + ": " + trouble + ": " + std::strerror(errno));
}

void requireDone(const Failure& failure) {
    if (failure) fail(ERR_FAILED, *failure);
}

// Brings the objects up to date, and what they hold at any depth: the members of a container before the
// container, which their update brings up to date in turn, so that what a writer then asks of a member, as
// its box for the preview, makes nothing follow. Each container is gone through once, however many instances
// share it. The walk keeps one list of what is still to be visited, into which each object's children are
// listed straight, all of them or, where memory runs out, a throw of std::bad_alloc.
void bringUpToDate(const std::vector<ObjectHeader*>& objects) {
    struct Visit {
        ObjectHeader* object;
        bool membersDone;
    };
    struct Walk {
        std::vector<Visit> pending;
        bool isWhole = true;
    } walk;
    const ObjectProc list = [](ObjectHeader* child, void* context) {
        auto& walk = *static_cast<Walk*>(context);
        if (!walk.isWhole) return;
        try {
            walk.pending.push_back({child, false});
        } catch (const std::bad_alloc&) {
            walk.isWhole = false;
        }
    };
    for (ObjectHeader* object : objects | std::views::reverse) walk.pending.push_back({object, false});
    std::unordered_set<ObjectHeader*> containersSeen;
    while (!walk.pending.empty() && !isOperationRefused()) {
        const Visit visit = walk.pending.back();
        const std::size_t mark = walk.pending.size();
        walk.pending.back().membersDone = true; // visited again once its members are
        if (!visit.membersDone) hostForEachChild(visit.object, list, &walk);
        if (!walk.isWhole) throw std::bad_alloc();
        const bool hasMembers = walk.pending.size() > mark;
        if (hasMembers && containersSeen.insert(visit.object).second) continue;
        walk.pending.resize(mark - 1);
        if (!hasMembers && visit.object->hasFlag(OBJECT_OUT_OF_DATE)) hostUpdateObject(visit.object, 0);
    }
}

// What a file holds is brought up to date before anything is written. Should that make an object refuse, as
// one that follows another may, the net undoes the word, which then says why: nothing is written, so no file
// is made and one that was there stays as it was.
bool isReadyToWrite(auto&& objects) {
    std::vector<ObjectHeader*> listed;
    for (ObjectHeader* object : objects) listed.push_back(object);
    bringUpToDate(listed);
    return !isOperationRefused();
}

// A drawing file is written whole or not at all: where drawing its preview makes an object refuse all the
// same, nothing is written, and the net undoes the word.
void writeDrawing(const std::string& path) {
    if (!isReadyToWrite(drawingObjects())) return;
    const Failure failure = saveDrawing(path);
    if (isOperationRefused()) return;
    requireDone(failure);
}

void load(const std::string& path) {
    requireDone(loadDrawing(path));
    fileChoices().documentPath = path;
}

void save(const std::string& path) {
    writeDrawing(path);
    if (!isOperationRefused()) fileChoices().documentPath = path;
}

// Inserts what the translator reads, and answers it. An import is one operation, be it a word or not.
Value importFile(const std::string& path) {
    OperationNet net;
    const Translator translator = translatorFor(path, true);
    requireFile(path, "cannot be read");
    ObjectList* list = nullptr;
    const int status = translator.handler.importer(path.c_str(), static_cast<int>(path.size()), 0, &list);
    const Value imported = list;
    if (status != OP_OK) fail(status, path + ": import: " + describeStatus(status));
    if (membersOf(list).empty()) fail(OP_NOTHING, path + ": nothing was imported");
    hostInsertObjectList(list);
    if (const Failure failure = net.settle()) fail(ERR_FAILED, path + ": import: " + *failure);
    return imported;
}

std::string fixedName(const Translator& type, const std::string& path) {
    constexpr std::size_t kRoomForExtension = 8;
    char name[kExportNameCapacity] = "";
    if (!type.nameFixup || path.size() + kRoomForExtension > sizeof name) return path;
    return type.nameFixup(path.c_str(), name) == 0 ? name : path;
}

// What an export's target held before its handler wrote it. Should the handler make an object refuse all the
// same, as asking for a box may bring one up to date, the net undoes the word, and the target is put back: a
// file that was not there goes, and one that was gets its bytes again; a link stays a link, whether the file
// that it names was there or not. A target that is no regular file, or that could not be read, is left to the
// handler.
class KeptTarget {
public:
    explicit KeptTarget(const std::string& path) : path(path) {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        existed = fs::exists(status);
        if (fs::is_regular_file(status)) bytes = readFile(path.c_str());
    }

    void putBack() const {
        namespace fs = std::filesystem;
        std::error_code error;
        if (!existed) {
            // A link that named nothing was written through: the file that it names now goes, the link stays.
            const fs::path made = fs::is_symlink(path, error) ? fs::canonical(path, error) : fs::path(path);
            if (!error && fs::is_regular_file(made, error)) fs::remove(made, error);
            return;
        }
        if (!bytes) return;
        replaceFile(path, [&](const std::string& target) {
            return writeFile(target.c_str(), *bytes) ? Failure() : systemError("write", path);
        });
    }

private:
    std::string path;
    bool existed = false;
    std::optional<Bytes> bytes;
};

// The handler's answer decides, but for handlers that answer 0 once a message box has told the user of a
// failure. An alert that a module posts on the way (a layout's notice) does not make the export fail.
void runExport(const Translator& type, const std::string& path, int options, ObjectList* objects) {
    if (!isReadyToWrite(membersOf(objects))) return;
    const KeptTarget kept(path);
    const int earlierMessageBoxes = reports().messageBoxes;
    exportFailure.clear();
    const int status = type.handler.exporter(path.c_str(), static_cast<int>(path.size()), options, objects);
    const std::string reason = std::exchange(exportFailure, {});
    if (isOperationRefused()) return kept.putBack();
    if (status != OP_OK)
        fail(status, path + ": export: " + (reason.empty() ? describeStatus(status) : reason));
    if (reports().messageBoxes > earlierMessageBoxes) fail(OP_FAILED, path + ": export: failed");
}

// Options of picture exports that no script has chosen: the window's size, and the format that the name asks
// for.
Value defaultPictureOptions(const std::string& path) {
    const PixelRect window = hostGetCurrentView()->rect;
    const PixelPoint size{window.right - window.left, window.bottom - window.top};
    const int format = extensionOf(path) == ".emf" ? kEnhancedMetafile : kPlaceableMetafile;
    const Value options = Value::newDictionary();
    const auto supply = [&](std::string_view name, std::vector<Value> numbers) {
        if (!lookUp(intern(name))) options.asDictionary().set(intern(name), std::move(numbers));
    };
    supply("pix_options_array", {size.x, size.y, 0});
    supply("pavro_options_array", {format, size.x, size.y});
    return options;
}

void exportFile(const std::string& path, bool selectionOnly) {
    const Translator type = translatorFor(path, false);
    const Value objects = Value::listOf(selectionOnly ? selectedObjects() : drawingObjects());
    dictionaryStack().push_back(defaultPictureOptions(path));
    const ScopeExit endOptions([] { dictionaryStack().pop_back(); });
    const int options = kDefaultDecimals | (selectionOnly ? EXPORT_SELECTION_ONLY : 0);
    runExport(type, fixedName(type, path), options, objects.asList());
}

// The words that the export dialog runs

void exportAs(const std::string& label, const std::string& path, bool selectionOnly, int decimals,
              ObjectList* objects) {
    if (std::exchange(fileChoices().exportSelection, false)) selectionOnly = true;
    const int options = (decimals & EXPORT_DECIMALS_MASK) | (selectionOnly ? EXPORT_SELECTION_ONLY : 0);
    runExport(exportType(label), path, options, objects);
}

// The one format that the host writes itself is its drawing file.
void exportOwnFormat(const std::string& /*label*/, const std::string& path, int /*decimals*/,
                     bool selectionOnly) {
    if (selectionOnly) fail(ERR_RANGE, "a drawing file holds the whole drawing");
    writeDrawing(path);
}

void pushFileTypes(const Value& labelsToSkip, int kind) {
    for (const Translator& translator : registry) {
        if (translator.imports() != (kind == TRANSLATOR_IMPORT)) continue;
        const auto isThis = [&](const Value& label) { return label.equals(translator.label); };
        if (std::ranges::any_of(labelsToSkip.asArray(), isThis)) continue;
        for (const std::string& field : {translator.label, translator.patterns, translator.fileType})
            push(field);
    }
}

void pushCurrentDocument() {
    if (!hostGetCurrentDocument()) return push(false);
    const Value document = Value::newDictionary();
    document.asDictionary().set(intern("title"), fileChoices().documentPath);
    push(document);
    push(true);
}

void showExportOptions(const std::string& label) {
    const Translator type = exportType(label);
    if (!type.optionsDialog) fail(OP_NOTHING, label + " has no options");
    type.optionsDialog(hostGetWindowHandle(kFrameWindow));
}

const WordSet kFileWords([] {
    defineWord("aLoad", load);
    defineWord("aSave", save);
    defineWord("aImport", importFile);
    defineWord("aExport", [](const std::string& path) { exportFile(path, false); });
    defineWord("aExportSelected", [](const std::string& path) { exportFile(path, true); });
    defineWord("aExportOptions", showExportOptions);
    defineWord("aXlateOut", exportAs);
    defineWord("aExportAction", exportOwnFormat);
    defineWord("aExportList", [] { return std::vector<Value>{"Orvane drawing (*.orv)", "*.orv", ".ORV"}; });
    defineWord("aXlateFTypes", pushFileTypes);
    defineWord("aCurDocX", pushCurrentDocument);
});

} // namespace

const std::vector<Translator>& translators() { return registry; }

Outcome readDocument(const std::string& path) {
    return attempt([&] { extensionOf(path) == kDrawingExtension ? load(path) : void(importFile(path)); });
}

Outcome writeDocument(const std::string& path) {
    return attempt([&] { extensionOf(path) == kDrawingExtension ? save(path) : exportFile(path, false); });
}

void explainExportFailure(std::string reason) { exportFailure = std::move(reason); }

} // namespace standin

using namespace standin;

int hostRegisterTranslator(TranslatorFilter filter, TranslatorHandler handler, int flags) {
    return addTranslator(filter, handler, flags, nullptr, nullptr);
}

int hostRegisterExportType(TranslatorFilter filter, ExportHandler handler, int flags,
                           ExportOptionsDialog optionsDialog, ExportNameFixup nameFixup) {
    return addTranslator(filter, handler, flags & ~TRANSLATOR_IMPORT, optionsDialog, nameFixup);
}

int hostFindExportType(int kind, const char* label, int labelLength, int& flags,
                       ExportOptionsDialog& optionsDialog, ExportNameFixup& nameFixup) {
    const Translator* const type = findExportType({label, static_cast<std::size_t>(labelLength)});
    if (!type || kind != TRANSLATOR_EXPORT) return ERR_UNDEFINED;
    flags = type->flags;
    optionsDialog = type->optionsDialog;
    nameFixup = type->nameFixup;
    return OP_OK;
}

void hostSetExportSelection(int selectionOnly) { fileChoices().exportSelection = selectionOnly != 0; }

void hostPrepareImport() { hostSetImportMode(0); }

void hostSetOpenReadOnly(int readOnly) { fileChoices().openReadOnly = readOnly != 0; }

void hostSetChosenFileType(const ScriptValue& type) {
    attempt([&] { fileChoices().chosenType = Value::copyOf(type).toSource(); });
}
