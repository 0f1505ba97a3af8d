// The export types that write surfaces and solids as triangles, and say why when they write none.
#include "common/objects.h"
#include "host/translators.h"
#include "standin/orvane/files.h"
#include "standin/orvane/script/interpreter.h"
#include "standin/orvane/shapes/members.h"
#include "standin/orvane/solids/interface.h"
#include "standin/orvane/solids/solids.h"
#include "standin/orvane/translators.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace standin {
namespace {

// A binary stereolithography file gives its number of triangles, in four bytes, after a title of 80.
constexpr std::size_t kBinaryTitleSize = 80;
// Longer than any line of a text file of triangles, which names a keyword and three numbers.
constexpr std::size_t kLongestLine = 256;

constexpr const char* kNoTriangle =
    "no triangle is left once the corners are rounded to the file's numbers of "
    "about 7 digits: the surfaces and solids are too small for how far they lie "
    "from the origin";

// An entry of the script dictionary aFacetOptions, if a script has made one.
Value option(std::string_view key, const Value& otherwise) {
    const Value* options = lookUp(intern("aFacetOptions"));
    const Value* entry = options ? options->asDictionary().find(intern(key)) : nullptr;
    return entry ? *entry : otherwise;
}

// What the solid-model interface makes faces of: surfaces and volumes, in clumps and symbols too.
bool holdsFaces(ObjectHeader* object) {
    if (hostIsObjectOfClass(object, "skelda") || hostIsObjectOfClass(object, "volume")) return true;
    if (!hostIsObjectOfClass(object, "clump") && !hostIsObjectOfClass(object, "instanc2")) return false;
    return std::ranges::any_of(childrenOf(object), holdsFaces);
}

// In a text file each triangle begins with a line whose first word is "facet"; a binary file counts them.
// What is written to a device is not read back, and counts as written.
bool holdsTriangle(const std::string& path, bool binary) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return !error;
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    if (binary) {
        std::array<std::uint8_t, kBinaryTitleSize + sizeof(std::uint32_t)> head{};
        if (std::fread(head.data(), 1, head.size(), file.get()) != head.size()) return false;
        return std::any_of(head.begin() + kBinaryTitleSize, head.end(),
                           [](std::uint8_t byte) { return byte; });
    }
    char line[kLongestLine];
    while (std::fgets(line, sizeof line, file.get())) {
        const std::string_view text(line);
        const std::size_t start = std::min(text.find_first_not_of(" \t"), text.size());
        if (text.substr(start).starts_with("facet")) return true;
    }
    return false;
}

// The solid-model interface's answer, in words that say what to look at. It fails alike whether it made no
// face, could not facet one or could not write a triangle.
std::string explainAnswer(int answer, double scale) {
    if (answer != FK_FAILURE) return "the solid-model interface answered " + std::to_string(answer);
    std::string reason =
        "the solid-model interface could not facet the surfaces and solids or write their "
        "triangles (status 1001): look for a surface whose boundary does not close, limits in "
        "zkExportSettings that cannot be met";
    if (scale != 1) reason += ", a scale of " + Value(scale).toSource() + " that does not suit them";
    return reason + " or a full disk";
}

template <PolygonFileKind kind>
Failure writeFacets(const std::string& path, const std::string& target, ObjectList* objects) {
    // The kernel would only answer that it failed.
    if (!File(std::fopen(target.c_str(), "wb"))) return systemError("write", path);

    const bool text = option("text", false).asBool();
    const double scale = option("scale", 1.0).asReal();
    const PolygonFileRequest request{.kind = kind,
                                     .flags = text ? 0u : unsigned{STL_BINARY},
                                     .tolerance = option("tolerance", 1e-5).asReal(),
                                     .scale = scale,
                                     .objects = objects,
                                     .fileName = target.c_str()};
    if (const int answer = quorlin::FKCPolygonOut(&request); answer != FK_SUCCESS)
        return explainAnswer(answer, scale);
    if (!holdsTriangle(target, kind == POLYGON_FILE_STL && !text)) return kNoTriangle;
    return std::nullopt;
}

template <PolygonFileKind kind>
int exportFacets(const char* path, int pathLength, int options, ObjectList* objects) {
    const Outcome outcome = attempt([&] {
        if (!std::ranges::any_of(membersOf(objects), holdsFaces))
            fail(OP_NOTHING, options & EXPORT_SELECTION_ONLY
                                 ? "nothing selected has a surface or a solid"
                                 : "nothing in the drawing has a surface or a solid");
        const std::string fileName(path, static_cast<std::size_t>(pathLength));
        const Failure failure = replaceFile(fileName, [&](const std::string& target) {
            return writeFacets<kind>(fileName, target, objects);
        });
        if (failure) fail(ERR_FAILED, *failure);
    });
    if (!outcome) explainExportFailure(outcome.message);
    return outcome.status;
}

} // namespace

void registerFacetExports() {
    hostRegisterTranslator(",Stereolithography (*.stl),*.stl,.STL", exportFacets<POLYGON_FILE_STL>,
                           TRANSLATOR_EXPORT);
    hostRegisterTranslator(",Render facets (*.slp),*.slp,.SLP", exportFacets<POLYGON_FILE_SLP>,
                           TRANSLATOR_EXPORT);
}

} // namespace standin
