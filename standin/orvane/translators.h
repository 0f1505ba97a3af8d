// Reading and writing files in any format, which the extension of the path chooses.
#pragma once

#include "host/translators.h"
#include "standin/orvane/api.h"
#include "standin/orvane/script/run.h"

#include <string>
#include <vector>

namespace standin {

struct Translator {
    std::string label;
    std::string patterns; // "*.wmf;*.emf"
    std::string fileType;
    TranslatorHandler handler;
    int flags;
    ExportOptionsDialog optionsDialog = nullptr;
    ExportNameFixup nameFixup = nullptr;

    bool imports() const { return (flags & TRANSLATOR_IMPORT) != 0; }
};

// In the order of registration.
STANDIN_API const std::vector<Translator>& translators();

// Adds a drawing file, or what a translator reads, to the document. An import of nothing has failed.
STANDIN_API Outcome readDocument(const std::string& path);
// Saves or exports the whole document.
STANDIN_API Outcome writeDocument(const std::string& path);

// An export type of the host's own says why it failed, and the export's message gives that in place of the
// words for its status.
void explainExportFailure(std::string reason);

} // namespace standin
