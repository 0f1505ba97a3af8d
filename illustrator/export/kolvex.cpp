// The translator that the host calls, and the options that it asks the host for.
#include "illustrator/export/kolvex.h"

#include "common/draft_file.h"
#include "common/script_values.h"
#include "host/translators.h"
#include "illustrator/export/file_structure.h"

namespace kolvex {
namespace {

// Offers the export to the host and runs it when called. The handler copies the path, asks the
// user's options, and lets writeFile fill a draft through an open stream. The draft replaces the
// target only after the export has succeeded and the stream has been finished.
constexpr TranslatorFilter kFilter = ",Adobe Illustrator (*.ai),*.ai,TEXT";

// Cancelling is not an error: status stays OP_OK, and exportObjects returns it before any draft is
// opened.
struct Answer {
    int status = OP_OK;
    bool isCancelled = false;
    Options options;
};

// The host's procedure leaves an array of names, each followed by its value.
Answer askForOptions() {
    hostExecFormattedScript("aGetKolvexOptions");
    const OwnedValue pairs = OwnedValue::pop();
    if (!pairs->isArray()) return {.status = ERR_TYPE};
    const int count = hostGetArrayLength(*pairs);
    // An odd count would leave the last name without a value, and the loop would read past the
    // end.
    if (count % 2 != 0) return {.status = ERR_ARRAY_LENGTH};

    Options options;
    for (int i = 0; i < count; i += 2) {
        const ScriptValue key = elementOf(*pairs, i), value = elementOf(*pairs, i + 1);
        if (key.type() != ValueType::Name) continue;
        const std::string_view name = hostGetNameChars(key);
        // A value that is not a Boolean counts as false. For "ok" that means cancelled, whereas a
        // missing "ok" cancels nothing.
        const bool isOn = value.type() == ValueType::Boolean && hostIsValueTrue(value);
        if (name == "ok" && !isOn) return {.isCancelled = true};
        if (name == "chain" && isOn) options.chain = true;
        if (name == "extext" && isOn) options.texts = true;
        if (name == "exMeztor" && isOn) options.annotations = true;
    }
    return {.options = options};
}

int exportObjects(const char* path, ObjectList* objects) {
    const Answer answer = askForOptions();
    if (answer.status != OP_OK || answer.isCancelled) return answer.status;
    // An export that stops early leaves no file, and what was there stays.
    DraftFile draft(path);
    const std::string& draftPath = draft.open();
    // An empty draft path means that no draft could be opened; it ends in the same failure as a
    // stream that does not open.
    File output(draftPath.empty() ? nullptr : std::fopen(draftPath.c_str(), "wt"));
    if (!output) return OP_FAILED;

    const LongOperation busy;
    ExportContext context(answer.options, output.get(), objects);
    const int status = writeFile(context, illustrator::iniFilePath());
    // Finished even when writeFile failed, and before the commit. The context holds only a plain
    // pointer to the stream, so it must not write after this.
    const bool isWritten = finishFile(std::move(output));
    if (status != OP_OK) return status;
    return isWritten && draft.commit() ? OP_OK : OP_FAILED;
}

int exportHandler(const char* path, int pathLength, int /*options*/, ObjectList* objects) {
    // The copy belongs to this block and outlives the export; without it the handler fails at
    // once.
    const HostBlock<char[]> name(hostMakeTextCopy(path, pathLength));
    return name ? guarded(OP_FAILED, [&] { return exportObjects(name.get(), objects); }) : OP_FAILED;
}

} // namespace
} // namespace kolvex

int KolvexInit() {
    hostRegisterTranslator(kolvex::kFilter, kolvex::exportHandler, TRANSLATOR_EXPORT);
    return 0;
}
