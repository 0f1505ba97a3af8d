// Editing and searching text objects, sorting names, and the list of translations.
#include "launch/launch.h"

#include "common/files.h"
#include "common/script_values.h"
#include "launch/text_operand.h"
#include "text/text.h"

#include <algorithm>
#include <cstring>

using namespace launch;

namespace {

// A run that starts inside the range begins again after the new characters, and later runs move with theirs.
void moveRuns(ParaRec& para, std::uint32_t start, std::uint32_t end, std::uint32_t newEnd) {
    for (StyleRun& run : para.runs.all().subspan(std::min(para.runs.count, 1u))) {
        if (run.start >= end)
            run.start = run.start - end + newEnd;
        else if (run.start > start)
            run.start = newEnd;
    }
}

bool replaceCharacters(ParaRec& para, std::uint32_t start, std::uint32_t end, std::string_view chars) {
    if (chars.size() > kMaxParagraphLength - (para.length - (end - start))) return false;
    const auto newEnd = static_cast<std::uint32_t>(start + chars.size());
    const std::uint32_t rest = para.length - end;
    if (newEnd + rest > para.capacity) {
        if (hostResizeBuffer(&para.chars, static_cast<int>(newEnd + rest)) != 0) return false;
        para.capacity = newEnd + rest;
    }
    hostMoveBytes(para.chars + end, para.chars + newEnd, static_cast<int>(rest));
    std::ranges::copy(chars, para.chars + start);
    para.length = newEnd + rest;
    moveRuns(para, start, end, newEnd);
    para.changed = 1;
    return true;
}

void writeTranslations(std::FILE* input, std::FILE* output) {
    constexpr int kMaxLineLength = 512;
    for (char line[kMaxLineLength + 1]; std::fgets(line, sizeof line, input);) {
        const std::size_t length = std::strcspn(line, "\n");
        line[length] = '\0';
        int translationLength = 0;
        if (const char* translation = hostFindTranslation(line, static_cast<int>(length), &translationLength))
            std::fprintf(output, "(%s) (%.*s)\n", line, translationLength, translation);
    }
}

} // namespace

int txtInsert(ObjectHeader* text, const char* chars, int length, int start, int end, int& whole) {
    whole = 0;
    ParaRec* para = static_cast<TextObject*>(text)->paraHead;
    if (!para) return OP_OK;

    const int cutEnd = std::min(end, static_cast<int>(para->length));
    if (cutEnd != end) hostDebugPrint("Variable over two lines\n");
    if (length < 0 || start < 0 || start > cutEnd) return OP_OK;
    hostBeginObjectChange(text, 1); // erased, and kept for undo
    const bool replaced = replaceCharacters(*para, start, cutEnd, {chars, static_cast<std::size_t>(length)});
    // Changed without a layout, the box may no longer be as high as the lines: the text fits it as it is
    // brought up to date.
    if (replaced) static_cast<TextObject*>(text)->set(TEXT_UNFITTED);
    hostUpdateObject(text, 1);
    whole = replaced && cutEnd == end;
    return OP_OK;
}

int txtSrchChar(ObjectHeader* object, const char* chars, int length, int start, int& position) {
    const auto& text = *static_cast<TextObject*>(object);
    position = -1;
    int paraStart = 0;
    for (const ParaRec* para = text.paraHead; para && length > 0 && position < 0; para = text.after(para)) {
        const std::size_t found = para->text().find(chars[0], std::max(start, paraStart) - paraStart);
        if (found != std::string_view::npos) position = paraStart + static_cast<int>(found);
        paraStart += static_cast<int>(para->length);
    }
    return OP_OK;
}

int vSortNames(const ScriptValue& names) {
    if (!names.isArray()) return ERR_TYPE;
    return guarded(ERR_FAILED, [&] {
        std::vector<std::string_view> sorted;
        for (int i = 0; i < hostGetArrayLength(names); ++i) {
            const ScriptValue name = elementOf(names, i);
            if (name.type() != ValueType::String) return ERR_TYPE;
            sorted.push_back(*textOf(name));
        }
        std::ranges::sort(sorted);
        return std::ranges::all_of(sorted, [](auto name) { return pushString(name) == OP_OK; }) ? OP_OK
                                                                                                : ERR_FAILED;
    });
}

int aDoTranslate(const char* path, int length) {
    return withTerminated(path, length, [](const char* inputPath) {
        const File input(std::fopen(inputPath, "r"));
        if (const File output{input ? std::fopen("out.txt", "w") : nullptr})
            writeTranslations(input.get(), output.get());
    });
}
