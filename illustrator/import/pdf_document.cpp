// Only the last trailer, the first subsection of its table and the first page are read.
#include "illustrator/import/pdf_document.h"

#include "illustrator/import/page_content.h"
#include "illustrator/import/parser.h"
#include "illustrator/import/streams.h"

#include <utility>

namespace kolvet {
namespace {

// Finds a PDF's trailer, loads the cross-reference offsets that it points at, and runs the
// contents of the first page through a parser. The trailer has to come first, since its Root entry
// leads to the page, and the table second, since the references on that way are resolved through
// its entries. An object is parsed when it is first asked for and then stays in its entry, so what
// is handed out points into the document's own storage. One callback serves both the trailer and
// the objects, while the page contents run with another.
constexpr std::size_t kTrailerSearchLength = 1024;
constexpr std::size_t kEntryKindIndex = 17; // in "0000000000 65535 f"
constexpr std::size_t kSubsetTagLength = 7; // as in "ABCDEF+Helvetica"

illustrator::FontMap fontMapBesideModule() {
    using illustrator::SettingsFile;
    const std::optional<std::string> path = illustrator::iniFilePath();
    if (!path) raiseImportError("internal error");
    // When the read gives nothing, empty settings take its place; only a missing path ends the
    // import here.
    return loadFontMap(SettingsFile::read(*path).value_or(SettingsFile()));
}

void pushReference(PdfParser& parser) {
    // Operands are popped in reverse: for "12 0 R" the generation 0 comes off first, then the
    // number 12.
    const int generation = parser.popInt();
    const int number = parser.popInt();
    parser.push(std::make_unique<PDFIndirectToken>(*parser.owner, number, generation));
}

// The operators of the trailer and of objects.
bool objectCallback(PdfParser& parser, std::string_view name, OperatorCode) {
    if (name == "R") {
        pushReference(parser);
    } else if (name == "obj") {
        // The number and generation in front of "obj" are dropped, since an object is known by the
        // table entry that led to it.
        parser.popInt();
        parser.popInt();
    } else if (name == "endobj") {
        // The run ends with the object's value on the stack, where parseObjectAt pops it.
        parser.stop();
    } else if (name == "startxref") {
        // The offset is written behind its keyword, so the run needs one more token, which
        // readTrailer then pops.
        parser.stopAfterNextToken();
    } else if (name == "stream") {
        // The dictionary only serves to read the body and is then dropped, so the value of a
        // stream object is a string of its decoded bytes.
        parser.push(std::make_unique<PDFStringToken>(readStreamBody(parser.input, *parser.popDictionary())));
    } else {
        return false;
    }
    return true;
}

// The input behind the last line "trailer".
PdfInput findTrailer(std::string_view file) {
    std::optional<PdfInput> found;
    if (file.size() >= kTrailerSearchLength)
        for (PdfInput tail(file.substr(file.size() - kTrailerSearchLength)); !tail.atEnd();)
            if (tail.readLine() == "trailer") found = PdfInput(tail.rest());
    if (!found) raiseImportError("cannot find trailer");
    return *found;
}

std::int32_t offsetInEntry(std::string_view line) {
    // An entry in use such as "0000000015 00000 n" gives 15. A free one gives 0, which
    // parseObjectAt refuses.
    const bool isFree = line.size() > kEntryKindIndex && line[kEntryKindIndex] == 'f';
    return isFree ? 0 : takeInteger(line);
}

// Null when the key is missing or its value is of another kind.
template <class Token>
const Token* member(const PDFDictToken& dictionary, std::string_view key) {
    // References are followed before the kind is tested, so it makes no difference whether the
    // value stands in the dictionary itself or in an object of its own.
    return dictLookup(dictionary, key).value().as<Token>();
}

template <class Token>
const Token& required(const Token* token, const char* message) {
    if (!token) raiseImportError(message);
    return *token;
}

} // namespace

PdfDocument::PdfDocument(std::string_view file) : fontMap(fontMapBesideModule()), file(file) {}

void PdfDocument::readDocument() {
    readCrossReferences(readTrailer());
    const PDFDictToken& page = firstPage();
    // Set before the contents run, so that fontBaseName can answer meanwhile. The pointer stays
    // good because the dictionary belongs to the trailer or to an entry of the table.
    if (const auto* resources = member<PDFDictToken>(page, "Resources"))
        fontResources = member<PDFDictToken>(*resources, "Font");
    if (const auto* contents = member<PDFStringToken>(page, "Contents")) {
        PdfInput input(contents->text);
        PdfParser(this, input, contentCallback).run();
    }
}

// Answers the offset of the cross-reference table.
std::int32_t PdfDocument::readTrailer() {
    PdfInput input = findTrailer(file);
    PdfParser parser(this, input, objectCallback);
    parser.run();
    // The offset was pushed after the trailer dictionary, so it has to be popped first.
    const std::int32_t tableOffset = parser.popInt();
    trailer = parser.popDictionary();
    return tableOffset;
}

void PdfDocument::readCrossReferences(std::int32_t offset) {
    PdfInput input(file);
    input.seek(offset);
    input.readLine(); // "xref"
    std::string_view range = input.readLine();
    const auto takeCount = [&] {
        const std::int32_t count = takeInteger(range);
        // No count may exceed the file's size in bytes, so a damaged number cannot make the resize
        // below ask for memory out of all proportion.
        if (count < 0 || std::cmp_greater(count, file.size())) raiseImportError("itemid is invalid");
        return static_cast<std::size_t>(count);
    };
    // Each call takes its number off the front of the line, so their order matters. "3 2" gives
    // five entries, of which 3 and 4 get offsets, while 0 to 2 keep offset 0 as unknown.
    const std::size_t first = takeCount();
    entries.resize(first + takeCount());
    for (std::size_t number = first; number < entries.size(); ++number)
        entries[number].offset = offsetInEntry(input.readLine());
}

const PDFDictToken& PdfDocument::firstPage() const {
    const auto& top = required(trailer.get(), "format error: no trailer dict");
    const auto& root = required(member<PDFDictToken>(top, "Root"), "format error: no root element");
    const auto& pages = required(member<PDFDictToken>(root, "Pages"), "format error: no /Pages element");
    const auto& kids = required(member<PDFArrayToken>(pages, "Kids"), "format error: no /Kids element");
    // An empty array gives null, and so the same error as a first kid that is no dictionary.
    const auto* page = kids.elements.empty() ? nullptr : kids.elements.front()->value().as<PDFDictToken>();
    return required(page, "format error: no /Page1 element");
}

const PDFToken& PdfDocument::resolveIndirect(int number) {
    if (number <= 0 || number >= std::ssize(entries)) raiseImportError("itemid is invalid");
    XrefEntry& entry = entries[static_cast<std::size_t>(number)];
    // The entry stays empty until its parse is done, so an object that needs itself is parsed
    // again and again until the depth limit ends it. The reference to the entry holds meanwhile,
    // as only readCrossReferences resizes the table.
    if (!entry.object) entry.object = parseObjectAt(entry.offset);
    return *entry.object;
}

// The length of a stream may be another object, so this recurs. Each parse has an input of its own.
TokenPtr PdfDocument::parseObjectAt(std::int32_t offset) {
    // Offset 0 marks a free or unknown object. The count of parses now open bounds the recursion.
    if (offset <= 0 || objectsBeingParsed == kMaxReferenceDepth)
        raiseImportError("cannot deference indirect object");
    const ScopedValue nested(objectsBeingParsed, objectsBeingParsed + 1);
    PdfInput input(file);
    input.seek(offset);
    PdfParser parser(this, input, objectCallback);
    parser.run();
    if (parser.isStackEmpty()) raiseImportError("reference to NULL object");
    return parser.pop();
}

std::string PdfDocument::fontBaseName(std::string_view resourceName) const {
    if (!fontResources || !fontResources->entries.contains(resourceName))
        raiseImportError("no font resource");
    const auto& font = required(member<PDFDictToken>(*fontResources, resourceName), "expected dictionary");
    const std::string& name = dictLookup(font, "BaseFont").getString();
    // In "ABCDEF+Helvetica" the plus is at index 6, and the part from index 7 is "Helvetica". A
    // name with nothing behind the plus is kept whole.
    const bool isSubset = name.size() > kSubsetTagLength && name[kSubsetTagLength - 1] == '+';
    return isSubset ? name.substr(kSubsetTagLength) : name;
}

} // namespace kolvet
