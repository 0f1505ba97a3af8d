// The structure of a PDF file: its trailer, its cross-reference table, and the way to its first page.
#pragma once

#include "illustrator/import/tokens.h"
#include "illustrator/shared/settings_file.h"

namespace kolvet {

class PdfDocument {
public:
    // The bytes of the file must outlive the document.
    explicit PdfDocument(std::string_view file);

    // Adds the objects of the first page to the open group list.
    void readDocument();

    // The object of that number, which is parsed when it is first asked for.
    const PDFToken& resolveIndirect(int number);

    // The font that the page calls by this name, without the tag of a subset.
    std::string fontBaseName(std::string_view resourceName) const;

    const illustrator::FontMap fontMap;

private:
    struct XrefEntry {
        std::int32_t offset = 0; // 0 for a free or unknown object
        TokenPtr object;
    };

    std::int32_t readTrailer();
    void readCrossReferences(std::int32_t offset);
    const PDFDictToken& firstPage() const;
    TokenPtr parseObjectAt(std::int32_t offset);

    std::string_view file;
    std::vector<XrefEntry> entries; // by object number
    std::unique_ptr<PDFDictToken> trailer;
    const PDFDictToken* fontResources = nullptr;
    int objectsBeingParsed = 0;
};

} // namespace kolvet
