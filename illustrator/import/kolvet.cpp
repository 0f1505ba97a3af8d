// The exports: the choice of a reader by the file's first bytes, and the one place where errors are caught.
#include "illustrator/import/kolvet.h"

#include "common/files.h"
#include "common/objects.h"
#include "host/translators.h"
#include "illustrator/import/errors.h"
#include "illustrator/import/graphics_state.h"
#include "illustrator/import/illustrator_body.h"
#include "illustrator/import/pdf_document.h"
#include "illustrator/shared/platform.h"
#include "illustrator/shared/units.h"

namespace kolvet {
namespace {

// Runs one import from the path to a list of new objects. Kolvet copies the path and starts an
// ImportJob, which opens a group list, sets the unit scale and picks a reader by the first four
// characters. The readers return nothing: their objects gather in the open group list, which is
// released at the end. Errors travel as exceptions up to Kolvet, which turns them into a message
// and -1.
constexpr std::string_view kPdfSignature = "%PDF";
constexpr std::string_view kIllustratorSignature = "%!PS";

const DocumentRecord& activeDocument() {
    const DocumentRecord* document = hostGetActiveDocPtr();
    if (!document) raiseImportError("can't access current document");
    return *document;
}

class ImportJob {
public:
    explicit ImportJob(std::string path) : path(std::move(path)) {}

    ObjectList* run() const {
        // The list has to be open before a reader starts, because addObject adds to whichever list
        // is innermost.
        GroupList objects;
        forgetWarnings();
        unitScale = illustrator::pointsPerDrawingUnit(activeDocument());
        const std::string signature = readSignature();
        // The content is a temporary of the statement that reads it, so a reader must finish
        // within that statement and keep no view of the bytes.
        if (signature == kPdfSignature)
            PdfDocument(textOf(readContent())).readDocument();
        else if (signature == kIllustratorSignature)
            readAiFile(textOf(readContent()));
        else
            raiseImportError("%1: unknown format [%2]", path.c_str(), signature.c_str());
        return allocated(objects.release());
    }

private:
    File open(const char* mode) const {
        File file(std::fopen(path.c_str(), mode));
        if (!file) raiseImportError("%1: can't open file", path.c_str());
        return file;
    }

    // The first four characters of the first line.
    std::string readSignature() const {
        char start[kPdfSignature.size() + 1];
        // fgets stores at most four characters here and the closing zero, so "%!PS-Adobe" gives
        // "%!PS". An empty file gives an empty signature, which ends as an unknown format.
        return std::fgets(start, sizeof start, open("r").get()) ? start : "";
    }

    Bytes readContent() const {
        // Binary mode keeps the bytes as they are in the file, so positions counted in them hold.
        std::optional<Bytes> content = readAll(open("rb").get());
        if (!content) raiseImportError("read failed");
        return std::move(*content);
    }

    std::string path;
};

} // namespace
} // namespace kolvet

int KolvetInit() {
    hostRegisterTranslator(",Adobe Illustrator ,*.ai,TEXT", Kolvet, TRANSLATOR_IMPORT);
    return 0;
}

int Kolvet(const char* path, int pathLength, int, ObjectList** result) {
    const LongOperation operation;
    *result = nullptr;
    // No exception may leave this function for the host. The handler also takes std::bad_alloc,
    // which addObject throws.
    try {
        const HostBlock<char> pathCopy(kolvet::allocated(hostMakeTextCopy(path, pathLength)));
        *result = kolvet::ImportJob(pathCopy.get()).run();
        return 0;
    } catch (const std::exception& error) {
        guarded([&] { illustrator::showErrorBox("AI Importer", error.what()); });
        return -1;
    }
}
