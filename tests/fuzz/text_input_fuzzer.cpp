// Plain text from a file or the clipboard. The first byte chooses the flags, the alignment and the character
// set.
#include "common/files.h"
#include "common/script_values.h"
#include "host/files.h"
#include "host/text_editing.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"
#include "standin/orvane/text_editing.h"
#include "standin/orvane/view/recorder.h"
#include "text/text.h"

#include <cstdlib>
#include <string>

namespace {

// The bytes after the first take two routes: as characters, they fill a new text box and are
// inserted into it again; as a file, they are imported and exported by script. The word selection
// is made before the insertion, so the order of these calls matters. The caller sets the character
// set beforehand and checks for leftover blocks afterwards.
void typeAndImport(std::span<const std::uint8_t> bytes, int flags, int alignment) {
    const std::string_view chars = textOf(bytes);
    ObjectList* list = nullptr;
    TextObject* text = txMakeTextBox(chars.data(), static_cast<int>(chars.size()), 1.0, 1.0, {}, &list);
    hostSetParaStyleAttr(text, *OwnedValue::name("align"), *OwnedValue(alignment));
    pushObjects(list);
    hostExecScript("420 310 aTextDblSel");

    const standin::Recorder screen;
    txSetInsFlags(flags);
    hostInsertText(text, chars.data(), static_cast<int>(chars.size()));
    const char* path = hostGetTempFilePath("input.txt");
    if (!writeFile(path, bytes)) std::abort();
    // Import and export share one path, so the import has to come first: the export writes over
    // its input.
    if (hostExecFormattedScript("(%s) %d aTextImport (%s) 2 aTextExport", path, flags, path) != 0)
        std::abort();
    hostDeleteFile(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    return textInit();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int blocks = standin::liveBlockCount();
    standin::setDoubleByteText(data[0] & 0x10);
    // The shift binds tighter than the mask. A first byte of 0x1E gives flags 2, alignment 3 and,
    // through bit 4 above, double-byte text.
    typeAndImport({data + 1, size - 1}, data[0] & 3, data[0] >> 2 & 3);
    standin::reset();
    if (standin::liveBlockCount() > blocks) std::abort();
    return 0;
}
